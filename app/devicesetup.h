// Chooses the HID backend the device link runs on: the simulated device
// family when ORVANE_SIMULATOR names devices, otherwise hidapi.
#pragma once

#include <QByteArray>
#include <QString>

class HidBackend;

namespace DeviceSetup {
// Reads ORVANE_SIMULATOR (e.g. "W71,receiver") and, when it names devices,
// installs a simulated backend with those devices in the device link. The
// item "bluetooth" puts a simulated adapter under the Bluetooth test's
// adapter check instead. Returns false (and logs why) when the variable
// names an unknown device.
bool installBackendFromEnvironment();

// Shows a busy cursor over the application while the GUI thread waits for
// device work (see runDeviceWork).
void installBusyCursor();

// The text to show where a device action finds no keyboard: `usual` ("No
// keyboard is plugged!"), or, once after devices of the family were found
// but could not be opened, a message that names each failed node once, as
// the device it is (a keyboard, the receiver, a firmware loader): with how
// to install the udev rule for those refused for want of permission
// (EACCES, EPERM), with the system's reason for any other failure. When no
// keyboard is among them, `usual` comes first.
QString noKeyboardText(const QString &usual);

// Get-reports that answer "not yet" before a simulated device's reply shows,
// so that the running application goes through its reply polling.
constexpr int SimulatorReplyDelayPolls = 1;

// Builds a simulated backend holding the devices of `deviceList` (names
// separated by commas, as ORVANE_SIMULATOR gives them), each answering
// after SimulatorReplyDelayPolls polls; nullptr with `error` set when an
// item is unknown. Its keyboards deliver the key presses of a Bluetooth
// burst through deliverKeyBurst.
HidBackend *createSimulatedBackend(const QString &deviceList, QString *error);

// Delivers the key presses (HID usages, in order) of a simulated keyboard's
// Bluetooth burst to the widget that holds the keyboard grab, one every
// 10 ms from the event loop; a press while no widget holds the grab is lost.
void deliverKeyBurst(const QByteArray &presses);
} // namespace DeviceSetup
