// Which device a failed flash of this run of the application left in its
// firmware loader ("update mode"), and the firmware version each device last
// reported as itself.
//
// While that loader is attached, the other device may not be flashed: the
// loader would take its image (refused before any command). An online update
// of the device in update mode asks the service with the version the device
// had before, not with the loader's own version text.
//
// One device at a time: the latest failure counts. Remembered until that
// device's flash succeeds. Process-wide; any thread.
#pragma once

#include <QString>

namespace UpdateMode {

constexpr int None = -1;

// 0 keyboard, 1 receiver, None.
int device();
// The flashing procedure's verdicts: a failed flash left `deviceType` in its
// loader, or a flash of it succeeded (it is itself again).
void enter(int deviceType);
void leave(int deviceType);

// The device in update mode when its loader is attached and it is not
// `deviceType` (flashing `deviceType` would write into that loader); None
// otherwise.
int blockedBy(int deviceType);
// True while `deviceType` is the device in update mode and a loader is
// attached.
bool isIn(int deviceType);

// The firmware version text `deviceType` last reported as itself, noted when
// an update of it began (empty when none was).
void noteVersion(int deviceType, const QString &version);
QString versionBefore(int deviceType);

// Forgets everything (tests).
void reset();

} // namespace UpdateMode
