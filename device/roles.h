// Which device holds each of the link's three roles (keyboard, RF receiver,
// firmware loader), and the looks that tell whether a role changed hands
// since a moment noted before: a dialog that was open, or the files of a
// firmware update with their restarts in between. Also the following of an
// update's device: from the update's first command to its last, no other
// device takes a role the update uses.
//
// Read these on the GUI thread (where the roles change), or on another
// thread while it holds the link (DeviceLinkLock, device/qzusb.h).
#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <initializer_list>

class HidDevice;

using HidDeviceRef = HidDevice *;

// Device handle types.
enum HidHandleType : uint8_t {
    HANDLE_KEYBOARD = 0,
    HANDLE_DONGLE = 1,
    HANDLE_ISP = 2,
};

// The devices holding the three roles at one moment, with their attach
// counts, so that a later look can tell whether a role changed hands
// meanwhile: its device left, another one took it, or a device attached
// anew (the same one plugged in again counts as new).
struct RoleSnapshot
{
    HidDeviceRef devices[3] = {};
    int attaches[3] = {};
};

enum class RoleChangeKind : uint8_t {
    None,          // the same device holds the role
    Left,          // the role is empty now: its device was unplugged
    CameAndWent,   // the role is empty now, but its device was not unplugged:
                   // another one took the role and was unplugged again (the
                   // device it displaced gets no role back)
    Came,          // a device holds the role, which was empty
    Replaced,      // another device (or one attached anew) holds it
};

struct RoleChange
{
    HidHandleType role = HANDLE_KEYBOARD;
    RoleChangeKind kind = RoleChangeKind::None;

    explicit operator bool() const { return kind != RoleChangeKind::None; }
};

RoleSnapshot takeRoleSnapshot();
// The first of `roles`, in the order given, whose device is not the one
// `before` saw; a RoleChange of kind None when every one is.
RoleChange roleChangeSince(const RoleSnapshot &before, std::initializer_list<HidHandleType> roles);

// Whether the keyboard or the receiver (`role` HANDLE_KEYBOARD or
// HANDLE_DONGLE) is attached as itself, under its own product ID: holding
// its role or, for a keyboard, waiting behind a loader that took the
// keyboard role. A device attached as itself is not in its firmware loader.
bool attachedAsItself(HidHandleType role);
// The device that makes it so; null when none.
HidDeviceRef deviceAsItself(HidHandleType role);
// Whether a firmware loader is attached at `port` (HidDevice::location):
// one holding the loader role, or one a later loader displaced from it that
// has not been unplugged. False for an empty port.
bool loaderAttachedAt(const QByteArray &port);
// How many firmware loaders are attached: the one holding the loader role
// and those a later loader displaced from it that have not been unplugged.
int loadersAttached();

// Told each time a keyboard or a receiver attaches as itself (under its own
// product ID, not the loader's) and takes its role (HANDLE_KEYBOARD or
// HANDLE_DONGLE): on the GUI thread, with the link held, after the roles
// have changed. One observer; an empty function removes it. It must not
// wait for anything, nor take the link on another thread.
using AsItselfObserver = std::function<void(const HidDevice &device, HidHandleType role)>;
void setAsItselfObserver(AsItselfObserver observer);

// How many attaches per role the link remembers the devices of.
constexpr int AttachJournalSize = 64;
// The device of attach number `n` of `role` (attachCount numbers them from
// 1); null when there is no such attach or it is too long ago to be
// remembered.
HidDeviceRef attachedDevice(HidHandleType role, int n);

// ---- Following an update's device ----
//
// A firmware update restarts its device: into its loader (a device of its
// own, product ID 0x0001) and back, once per file. The device chosen for the
// update (the loader that held the loader's role in `chosen`, into which the
// update goes, else the one that held `deviceRole`) is followed by where it is plugged in (HidDevice::location, its USB port,
// which a restart keeps) and by its product ID.
//
// Between beginFollowing() and endFollowing() (from the update's first
// command to its last), a device that attaches and would take a role the
// update uses (the device's own and the loader's; for a receiver also the
// keyboard role, which its loader takes) takes it only when it is the
// chosen device coming back or its loader: plugged in at the chosen
// device's port, under the device's own product ID or the loader's. Any
// other (another port, a port the system does not say, another product ID)
// is left aside: it takes no role and counts as no attach, so that nothing
// of the update reaches it; unplugged meanwhile (its removal applied, or
// still waiting when the following ends), it is forgotten. When the
// following ends, the other devices left aside attach, in their order, as
// if they had just been plugged in.
//
// One rule tells the device and its loader, for a newcomer and for the
// devices on its trail (followSince) alike: a loader, or a device whose
// product ID takes the device's role and is its own (learnt the first time
// it shows itself, when it was chosen as its loader), at its port.
//
// Where the chosen device's own port is not known, no newcomer can be told
// to be it by its port: the first loader to attach after expectLoader() is
// its loader, the first device of its own kind after expectReturn() is it
// back from its restart, and every other one is left aside.
//
// One update is followed at a time; beginFollowing() replaces what was.
void beginFollowing(const RoleSnapshot &chosen, HidHandleType deviceRole);
// The enter command is about to go out: the device restarts as its loader.
void expectLoader();
// The restart command is about to go out: the device comes back as itself.
void expectReturn();
void endFollowing();

enum class TrailVerdict : uint8_t {
    Followed,    // only the chosen device (or its loader) took its roles, and one of them is attached
    Gone,        // it is not attached, and no other device was plugged in meanwhile
    Elsewhere,   // it is not attached at its port, and a device was plugged in meanwhile at another
                 // port or where the system does not say (left aside: it may be the device, moved)
    Other,       // another device took its place: at its port under another product ID, or one of
                 // its roles (while the update is not followed)
    NoPort,      // where the chosen device is plugged in is not known: no device can be told to be it
    Untold,      // a device that took its roles cannot be told from it (where that one is plugged in
                 // is not known, while the update is not followed), or more attaches came than the
                 // link remembers
};

// The verdict on the device followed since `chosen` (see above).
TrailVerdict followSince(const RoleSnapshot &chosen, HidHandleType deviceRole);

// Whether, while the update of `chosen` is followed, a device that is not
// its device (nor its loader) was plugged in at its port and left aside.
bool leftAsideAtItsPort(const RoleSnapshot &chosen, HidHandleType deviceRole);

// Whether that device is back as itself since attach number `since` of
// `deviceRole` (attachCount before its restart): the role is held, under a
// product ID other than the loader's, by the device of its latest attach,
// which came after `since`, and nothing else took its roles. Where its port
// is not known, the one device expectReturn() let take the role counts.
bool returnedSince(const RoleSnapshot &chosen, HidHandleType deviceRole, int since);
