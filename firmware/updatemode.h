// Which device a failed flash of this run of the application left in its
// firmware loader ("update mode") and by which route (a firmware file, or
// the online update), the firmware version each device last reported as
// itself, and whether the receiver's RF id check after its last online
// update is still owed.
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
// device's flash succeeds, or the device is seen attached as itself: a
// device that is so now, or has attached so since it was remembered, is not
// in update mode, and every question below forgets it then.
//
// Process-wide. enter() and leave() from any thread; ask the others on the
// GUI thread or with the device link held (they read the link's roles).
#pragma once

#include "updatedevice.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace UpdateMode {

// What keeps an update of a device from going into the loader attached.
enum class Blocker : uint8_t {
    None,       // nothing: the loader attached (if any) may be the device's own
    Keyboard,   // the keyboard is in update mode: the loader is its
    Receiver,   // the receiver is in update mode: the loader is its
    Unknown,    // a loader this run did not make, while the device is attached as itself
};

// The device in update mode, if any.
std::optional<UpdateDevice> device();
// How the device in update mode is recovered: by the route of the update
// that left it there. `otherwise` when `device` is not in update mode.
UpdateRoute routeOf(UpdateDevice device, UpdateRoute otherwise = UpdateRoute::Manual);
// An update by `route` left `device` in its loader (a failed flash, or an
// online list whose every file went in did not see it back as itself: its
// loader may hold it); or a flash of it succeeded (it is itself again).
void enter(UpdateDevice device, UpdateRoute route);
void leave(UpdateDevice device);

// While a loader is attached that is not `device`'s (flashing it would
// write into that loader): the device in update mode when that is the other
// one, Unknown when this run left no device in update mode and `device` is
// attached as itself. None otherwise.
Blocker blockedBy(UpdateDevice device);
// True while a loader is attached that may be `device`'s: it is not blocked
// by it (see blockedBy). An update of `device` goes into it.
bool mayBeIn(UpdateDevice device);

// The firmware version text `device` last reported as itself, noted when an
// update of it began (empty when none was).
void noteVersion(UpdateDevice device, const QString &version);
QString versionBefore(UpdateDevice device);

// The receiver's RF id was not checked after an online update that went in
// (it could not be followed back from its restart): the next online update
// of the receiver checks it, even when the service has nothing newer.
void oweRfIdCheck(bool owed);
bool rfIdCheckOwed();

// Forgets everything (tests).
void reset();

} // namespace UpdateMode
