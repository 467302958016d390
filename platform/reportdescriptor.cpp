/*
 * Walks the descriptor's items once, tracking the current usage page, the first Usage since the
 * last main item and the collection depth. The first top-level Collection records the primary
 * usage, and any Report ID item marks the reports numbered. A truncated item stops the walk with
 * wellFormed left false; whatever was found before it is still returned.
 */
#include "reportdescriptor.h"

namespace ReportDescriptor {

namespace {
// Short-item prefixes without their size bits: tag (4 bits) and type (2 bits).
constexpr uint8_t UsagePageItem = 0x04;   // global
constexpr uint8_t ReportIdItem = 0x84;    // global
constexpr uint8_t UsageItem = 0x08;       // local
constexpr uint8_t CollectionItem = 0xA0;  // main
constexpr uint8_t EndCollectionItem = 0xC0;
constexpr uint8_t LongItemPrefix = 0xFE;
constexpr uint8_t TypeMask = 0x0C;
constexpr uint8_t MainType = 0x00;
} // namespace

Summary parse(const QByteArray &descriptor)
{
    Summary summary;
    const auto *bytes = reinterpret_cast<const uint8_t *>(descriptor.constData());
    const int size = descriptor.size();

    uint32_t usagePage = 0;
    uint32_t firstUsage = 0;   // the first Usage since the last main item
    bool haveUsage = false;
    int depth = 0;

    int i = 0;
    while (i < size) {
        const uint8_t prefix = bytes[i];
        // A long item is the 0xFE prefix, a data-size byte and a tag byte, then the data, so it
        // spans 3 + size bytes and is skipped unread.
        if (prefix == LongItemPrefix) {
            if (i + 1 >= size)
                return summary;
            const int dataSize = bytes[i + 1];
            i += 3 + dataSize;
            if (i > size)
                return summary;
            continue;
        }
        // Size bits 0, 1 and 2 mean that many data bytes, while 3 means 4; the value is
        // little-endian.
        const int dataSize = (prefix & 0x03) == 3 ? 4 : (prefix & 0x03);
        if (i + 1 + dataSize > size)
            return summary;
        uint32_t value = 0;
        for (int k = 0; k < dataSize; ++k)
            value |= uint32_t(bytes[i + 1 + k]) << (8 * k);
        const uint8_t item = prefix & 0xFC;

        if (item == ReportIdItem) {
            summary.numberedReports = true;
        } else if (item == UsagePageItem) {
            usagePage = value;
        } else if (item == UsageItem) {
            if (!haveUsage) {
                // A 4-byte usage already holds its page in its upper half. A shorter one joins the
                // current page: 05 01 09 80 gives 0x00010080.
                firstUsage = dataSize == 4 ? value : (usagePage << 16) | value;
                haveUsage = true;
            }
        } else if (item == CollectionItem) {
            if (depth == 0 && !summary.hasPrimaryUsage) {
                // A 4-byte usage carries its own page in the upper half.
                const uint32_t usage = haveUsage ? firstUsage : (usagePage << 16);
                summary.hasPrimaryUsage = true;
                summary.primaryUsagePage = uint16_t(usage >> 16);
                summary.primaryUsage = uint16_t(usage & 0xFFFF);
            }
            ++depth;
        } else if (item == EndCollectionItem) {
            if (depth > 0)
                --depth;
        }
        // Input, Output, Feature, Collection and End Collection all share main type 0, so each of
        // them ends the local usages.
        if ((prefix & TypeMask) == MainType)
            haveUsage = false;   // local items end with each main item
        i += 1 + dataSize;
    }
    summary.wellFormed = true;
    return summary;
}

} // namespace ReportDescriptor
