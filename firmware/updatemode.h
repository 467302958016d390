// Which device a failed flash of this run of the application left in its
// firmware loader ("update mode"), and the firmware version each device last
// reported as itself.
//
// While that loader is attached, the other device may not be flashed: the
// loader would take its image (refused before any command). A loader whose
// device this run does not know (one attached when the application started,
// say) is not the device's that is attached as itself: that device may not
// be flashed either while it is there. An online update of a device in
// update mode asks the service with the version the device had before, never
// with the loader's own version text.
//
// One device at a time: the latest failure counts. Remembered until that
// device's flash succeeds. Process-wide; any thread.
#pragma once

#include <QString>

#include <cstdint>

namespace UpdateMode {

constexpr int None = -1;

// What keeps an update of a device from going into the loader attached.
enum class Blocker : uint8_t {
    None,       // nothing: the loader attached (if any) may be the device's own
    Keyboard,   // the keyboard is in update mode: the loader is its
    Receiver,   // the receiver is in update mode: the loader is its
    Unknown,    // a loader this run did not make, while the device is attached as itself
};

// 0 keyboard, 1 receiver, None.
int device();
// The flashing procedure's verdicts: a failed flash left `deviceType` in its
// loader, or a flash of it succeeded (it is itself again).
void enter(int deviceType);
void leave(int deviceType);

// While a loader is attached that is not `deviceType`'s (flashing
// `deviceType` would write into it): the device in update mode when that is
// the other one, Unknown when this run left no device in update mode and
// `deviceType` is attached as itself. None otherwise.
Blocker blockedBy(int deviceType);
// True while a loader is attached that may be `deviceType`'s: it is not
// blocked by it (see blockedBy). An update of `deviceType` goes into it.
bool mayBeIn(int deviceType);

// The firmware version text `deviceType` last reported as itself, noted when
// an update of it began (empty when none was).
void noteVersion(int deviceType, const QString &version);
QString versionBefore(int deviceType);

// Forgets everything (tests).
void reset();

} // namespace UpdateMode
