// What the device link needs to know of a HID report descriptor: whether
// its reports are numbered (the descriptor declares report IDs) and the
// usage of its first top-level collection (the device's primary usage).
// Pure functions over the descriptor bytes, as sysfs gives them.
#pragma once

#include <QByteArray>

#include <cstdint>

namespace ReportDescriptor {

struct Summary
{
    bool wellFormed = false;       // every item fitted in the bytes given
    bool numberedReports = false;  // a Report ID item occurs
    bool hasPrimaryUsage = false;  // a top-level collection was found
    uint16_t primaryUsagePage = 0;
    uint16_t primaryUsage = 0;
};

Summary parse(const QByteArray &descriptor);

} // namespace ReportDescriptor
