// The device a firmware update is for: the keyboard or its RF receiver.
// Where an update is handed on as a number (the deviceType of FirmwareUpdate
// and UpdateFirmwareThread), the keyboard is 0 and the receiver 1.
#pragma once

#include "device/roles.h"

#include <cstdint>

enum class UpdateDevice : uint8_t {
    Keyboard = 0,
    Receiver = 1,
};

// The number of `device` as a deviceType, and back (anything but 1 is the keyboard).
constexpr int deviceTypeOf(UpdateDevice device)
{
    return int(device);
}
constexpr UpdateDevice updateDeviceOf(int deviceType)
{
    return deviceType == 1 ? UpdateDevice::Receiver : UpdateDevice::Keyboard;
}

// How an update is made, and so how a device it left in update mode is
// recovered: with a firmware file (the user has it), or online again (the
// downloaded files are gone).
enum class UpdateRoute : uint8_t {
    Manual,
    Online,
};

// What the link knew of a device that was not back as itself by the end of
// the wait after the last file of an online update.
enum class NotBack : uint8_t {
    InItsLoader,   // attached, but only as its loader: in update mode
    Gone,          // not attached, and no other device was plugged in meanwhile
    Elsewhere,     // not attached at its port, and a device was plugged in meanwhile
                   // at another port or where the system does not say (it may be
                   // the device, moved)
    Other,         // another device took its place at its port
    Untold,        // a device that took its roles could not be told from it
    NoPort,        // its port is not known: whatever attached could not be told to be it
};

// What the link's verdict on the device followed (followSince) says of a
// device that is not back as itself.
constexpr NotBack notBackOf(TrailVerdict trail)
{
    switch (trail) {
    case TrailVerdict::Followed:
        // Only the device or its loader took its roles, and it is not back
        // as itself: its loader is what is attached.
        return NotBack::InItsLoader;
    case TrailVerdict::Gone:
        return NotBack::Gone;
    case TrailVerdict::Elsewhere:
        return NotBack::Elsewhere;
    case TrailVerdict::Other:
        return NotBack::Other;
    case TrailVerdict::Untold:
        return NotBack::Untold;
    case TrailVerdict::NoPort:
        break;
    }
    return NotBack::NoPort;
}

// The link role the device holds when it is attached as itself.
constexpr HidHandleType ownRoleOf(UpdateDevice device)
{
    return device == UpdateDevice::Receiver ? HANDLE_DONGLE : HANDLE_KEYBOARD;
}

// The other one.
constexpr UpdateDevice otherThan(UpdateDevice device)
{
    return device == UpdateDevice::Receiver ? UpdateDevice::Keyboard : UpdateDevice::Receiver;
}
