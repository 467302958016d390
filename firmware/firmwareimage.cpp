/*
 * Sorts a byte image into a kind by markers at fixed distances from its end, then grades it by
 * size rules. The constructor settles the kind before the verdict, which reads it. build() makes
 * images of a chosen kind by writing the same markers at the same offsets the constructor looks
 * for. The markers are function-local statics, built on first use.
 */
#include "firmwareimage.h"

#include <QCoreApplication>

namespace {
// For N = 4096: the application marker sits at bytes 4080 and 4081, the loader marker at
// 4084..4088, and the profile at 4082..4091.
constexpr int ApplicationMarkerAt = 16;   // counted back from the end
constexpr int LoaderMarkerAt = 12;
constexpr int ProfileAt = 14;
constexpr int TrailerSize = 16;
} // namespace

const QByteArray &FirmwareImage::loaderRegionMarker()
{
    static const QByteArray marker = QByteArray::fromHex("7b6a6bcafa");
    return marker;
}

const QByteArray &FirmwareImage::applicationMarker()
{
    static const QByteArray marker = QByteArray::fromHex("7b6a");
    return marker;
}

const QByteArray &FirmwareImage::j2734Marker()
{
    static const QByteArray marker = QByteArray::fromHex("8b9b3babbbcb0b1bffff");
    return marker;
}

bool FirmwareImage::isLoaderRegionSize(qint64 size)
{
    // Only these three exact sizes count.
    return size == 3072 || size == 4096 || size == 8192;
}

FirmwareImage::FirmwareImage(QByteArray bytes) : m_bytes(std::move(bytes))
{
    const int n = m_bytes.size();
    if (n >= TrailerSize) {
        // At these sizes only the loader marker is looked for. An application marker there leaves
        // the kind Invalid.
        if (isLoaderRegionSize(n)) {
            if (m_bytes.mid(n - LoaderMarkerAt, loaderRegionMarker().size()) == loaderRegionMarker())
                m_kind = Kind::LoaderRegion;
        } else if (m_bytes.mid(n - ApplicationMarkerAt, applicationMarker().size()) == applicationMarker()) {
            // J2734 only when all 10 profile bytes equal its marker.
            m_kind = profile() == j2734Marker() ? Kind::J2734 : Kind::Application;
        }
    }

    // Order decides which refusal is reported. Size limits come before the marker check, and block
    // rules come after it. For example, 100 bytes with an application marker pass the marker check
    // and get NotWholeBlocks (100 % 64 = 36), while a 32-byte image with a marker gets TooSmall.
    if (n > MaxSize)
        m_verdict = Verdict::TooLarge;
    else if (n < TrailerSize)
        m_verdict = Verdict::TooSmall;
    else if (m_kind == Kind::Invalid)
        m_verdict = Verdict::MissingMarker;
    else if (n < BlockSize)
        m_verdict = Verdict::TooSmall;
    else if (n % BlockSize != 0)
        m_verdict = Verdict::NotWholeBlocks;
    else
        m_verdict = Verdict::Accepted;
}

QByteArray FirmwareImage::profile() const
{
    // Too short for a trailer: no profile.
    if (size() < TrailerSize)
        return {};
    return m_bytes.mid(size() - ProfileAt, ProfileSize);
}

const uint8_t *FirmwareImage::block(int index) const
{
    // Block 2 starts at byte 128. The offset is taken in qint64.
    return reinterpret_cast<const uint8_t *>(m_bytes.constData()) + qint64(index) * BlockSize;
}

QString FirmwareImage::verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Accepted:
        return {};
    case Verdict::MissingMarker:
        return QCoreApplication::translate("FirmwareImage", "The file is not a firmware image for this device.");
    case Verdict::TooSmall:
        return QCoreApplication::translate("FirmwareImage", "The firmware file is too small.");
    case Verdict::NotWholeBlocks:
        return QCoreApplication::translate("FirmwareImage",
                                           "The size of the firmware file is not a multiple of 64 bytes.");
    case Verdict::TooLarge:
        return QCoreApplication::translate("FirmwareImage", "The firmware file is larger than 16 MiB.");
    case Verdict::NotAFile:
        return QCoreApplication::translate("FirmwareImage", "The chosen firmware file is not a regular file.");
    }
    // Reached only by a value outside the enum's cases.
    return {};
}

QByteArray FirmwareImage::build(int size, Kind kind, const QByteArray &profile, quint32 seed)
{
    // Sizes below 16 grow to 16, so every trailer offset lies inside the array.
    QByteArray image(qMax(size, TrailerSize), 0);
    // A zero state would stay zero under xorshift, so seed 0 is replaced by a fixed nonzero start.
    quint32 x = seed ? seed : 0x9E3779B9u;
    for (char &c : image) {
        // xorshift32: content that differs between seeds and blocks
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x & 0xFF);
    }
    const int n = image.size();
    switch (kind) {
    case Kind::Invalid:
        // Clears what random content could have made into a marker.
        image.replace(n - ApplicationMarkerAt, 2, QByteArray(2, 0));
        if (isLoaderRegionSize(n))
            image.replace(n - LoaderMarkerAt, loaderRegionMarker().size(), QByteArray(loaderRegionMarker().size(), 0));
        break;
    case Kind::LoaderRegion:
        // The profile is cut or zero-padded to 10 bytes.
        image.replace(n - ProfileAt, ProfileSize, profile.leftJustified(ProfileSize, 0, true));
        // Written after the profile, this marker overwrites profile bytes 2..6. Only the profile's
        // first two and last three bytes remain.
        image.replace(n - LoaderMarkerAt, loaderRegionMarker().size(), loaderRegionMarker());
        break;
    case Kind::Application:
        image.replace(n - ApplicationMarkerAt, 2, applicationMarker());
        image.replace(n - ProfileAt, ProfileSize, profile.leftJustified(ProfileSize, 0, true));
        // A profile equal to the J2734 marker would read back as J2734, so its first byte is
        // zeroed to keep the kind Application.
        if (image.mid(n - ProfileAt, ProfileSize) == j2734Marker())
            image[n - ProfileAt] = char(0);
        break;
    case Kind::J2734:
        image.replace(n - ApplicationMarkerAt, 2, applicationMarker());
        // The given profile is ignored here.
        image.replace(n - ProfileAt, ProfileSize, j2734Marker());
        break;
    }
    return image;
}
