// The simulator's frame log file: when ORVANE_SIMULATOR_LOG names a file,
// every frame a simulated device receives or sends is appended to it as one
// line, for following a run of the application from outside:
//
//   0966 > EA 02 29 C1      a command frame the device with product ID
//                           0966 received
//   0966 < ED ...           a reply frame it made ready
//
// Product ID and bytes in upper-case hexadecimal. The variable is looked at
// for every frame, so setting or changing it takes effect at once; each line
// is flushed as it is written. Safe from any thread.
#pragma once

#include <QByteArray>

#include <cstdint>

namespace SimulatorLog {

enum class Direction { Received, Sent };

// The line for one frame, without the line end.
QByteArray line(uint16_t productId, Direction direction, const QByteArray &frame);

// Appends the frame's line to the file that ORVANE_SIMULATOR_LOG names;
// nothing when it is unset or empty.
void append(uint16_t productId, Direction direction, const QByteArray &frame);

} // namespace SimulatorLog
