// Which device a failed flash of this run of the application left in its
// firmware loader ("update mode"), where (the USB port of its loader) and
// as which device (its own product ID), by which route (a firmware file, or
// the online update), the firmware version each device last reported as
// itself, and whether the receiver's RF id check after its last online
// update is still owed.
//
// A device in update mode is the one whose loader is at its port. While a
// loader is attached there, an update of that device goes into it, and the
// other device may not be flashed (the loader would take its image). While
// its loader is attached and another loader, at another port, holds the
// loader role (the link gives it to the latest), neither device may be
// flashed: that one would take the image. Where the loader attached cannot
// be told to be its or another's (its own has left its port, or no port is
// known), an update of the device goes into it while it is the only loader
// attached, as into a loader whose device the run does not know; while more
// than one is attached, nothing goes into either. Such a loader (no device
// remembered in update mode: one attached when the application started,
// say) is not the device's that is attached as itself: that device may not
// be flashed either while it is there, and while several such loaders are
// attached no device may be. An online update of a device in update mode
// asks the service with the version the device had before, never with the
// loader's own version text.
//
// One device at a time: the latest failure counts. Remembered until that
// device's flash succeeds, or its own device is back: a device of its model
// (the keyboard's product ID; any receiver) that attaches as itself at its
// port, or anywhere while its loader is not attached at its port (it may
// have moved); where no port is known, one of its model anywhere while no
// loader is attached. Another model, at its port or elsewhere, plugged in or
// out, leaves the memory as it is. The link tells every attach as itself
// when it happens (setAsItselfObserver), and the memory ends then.
//
// Process-wide. enter() with the device link held (or on the GUI thread),
// leave() from any thread; ask the others on the GUI thread or with the
// device link held (they read the link's roles).
#pragma once

#include "updatedevice.h"

#include "device/roles.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace UpdateMode {

// What keeps an update of a device from going into the loader attached.
enum class Blocker : uint8_t {
    None,               // nothing: the loader attached (if any) may be the device's own
    Keyboard,           // the keyboard is in update mode: the loader may be its
    Receiver,           // the receiver is in update mode: the loader may be its
    Unknown,            // no device is remembered in update mode, and the device to
                        // update is attached as itself: the loader is another's
    KeyboardAndAnother, // the keyboard is in update mode, its loader at its port, and
                        // another loader, at another port, holds the loader role
    ReceiverAndAnother, // the same for the receiver
    KeyboardAmongLoaders, // the keyboard is in update mode, and more than one loader is
                          // attached, none at its port (or no port is known): which is its
                          // cannot be told
    ReceiverAmongLoaders, // the same for the receiver
    Loaders,            // no device is remembered in update mode, and more than one loader
                        // is attached: whose each is cannot be told
};

// Where an update left its device: the USB port of the device and of its
// loader (a restart keeps it; empty when not known) and its own product ID
// (0 when not known).
struct Place
{
    QByteArray port;
    int ownPid = 0;
};

// The device in update mode, if any.
std::optional<UpdateDevice> device();
// How the device in update mode is recovered: by the route of the update
// that left it there. `otherwise` when `device` is not in update mode.
UpdateRoute routeOf(UpdateDevice device, UpdateRoute otherwise = UpdateRoute::Manual);
// The device in update mode that `blocker` names (Keyboard, Receiver and
// their ...AndAnother and ...AmongLoaders); the keyboard for the others.
UpdateDevice deviceOf(Blocker blocker);

// Where an update of `device` flashes, from the roles `roles`: the loader
// when one is attached (as every run does), else the device itself. Its own
// product ID is the device's, or, for a loader, the one remembered of
// `device` in update mode, else `modelPid` (the model the window was opened
// for; 0 when not known). A receiver's is always known.
Place placeOf(UpdateDevice device, const RoleSnapshot &roles, int modelPid = 0);
// Whether `productId`, attached as itself, is of the model of `place`'s
// device (`device`): its own product ID, any keyboard where that is not
// known, any receiver for a receiver.
bool isOfItsModel(UpdateDevice device, const Place &place, int productId);

// An update by `route` left `device`, at `place`, in its loader (a failed
// flash, or an online list whose every file went in did not see it back as
// itself: its loader may hold it); not when its own device is attached as
// itself now. leave(): a flash of it succeeded (it is itself again).
void enter(UpdateDevice device, UpdateRoute route, const Place &place = {});
void leave(UpdateDevice device);

// While a loader is attached that is not `device`'s or cannot be told to
// be (flashing it would write into that loader): the device in update mode
// when that is the other one, Unknown when this run left no device in
// update mode and `device` is attached as itself, ...AndAnother when the
// loader holding the role is not the one of the device in update mode, which
// is attached at its port, ...AmongLoaders when more than one loader is
// attached and none is at that port (or no port is known), Loaders when
// more than one is attached and no device is remembered. None otherwise.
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
