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
