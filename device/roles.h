// Which device holds each of the link's three roles (keyboard, RF receiver,
// firmware loader), and the looks that tell whether a role changed hands
// since a moment noted before: a dialog that was open, or the files of a
// firmware update with their restarts in between.
//
// Read these on the GUI thread (where the roles change), or on another
// thread while it holds the link (DeviceLinkLock, device/qzusb.h).
#pragma once

#include <cstdint>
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

// ---- Following a device through its restarts ----
//
// A firmware update of several files restarts its device between them (into
// its loader and back). The device chosen for the update is followed by
// where it is plugged in (HidDevice::location), which a restart keeps, and
// by its product ID: every device that took the device's role or the
// loader's since it was chosen must be plugged in there, under the device's
// own product ID or the loader's.

enum class TrailVerdict : uint8_t {
    Followed,   // only the chosen device (or its loader) took the roles, and it is attached
    Gone,       // it is not attached: unplugged, or not back from its restart
    Other,      // another device took one of the roles meanwhile
    Untold,     // a device cannot be told from the chosen one: where it is
                // plugged in is not known, or too many attaches came to look back on
};

// The verdict on the device of `deviceRole` (HANDLE_KEYBOARD or
// HANDLE_DONGLE) that held it, or the loader's role, when `chosen` was
// taken.
TrailVerdict followSince(const RoleSnapshot &chosen, HidHandleType deviceRole);

// How many attaches per role the link remembers the devices of.
constexpr int AttachJournalSize = 64;
// The device of attach number `n` of `role` (attachCount numbers them from
// 1); null when there is no such attach or it is too long ago to be
// remembered.
HidDeviceRef attachedDevice(HidHandleType role, int n);
