// Start-up: from the application object to the shown start window.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class FormBoot;

// The interface language from the setting file under the home folder as it
// is now: "EN" when its value is exactly "EN", otherwise (other values, no
// key, no file, an unreadable file) "CN". Never writes the file.
QString readSetting();

// Writes the operating system's product version to the debug log.
void getSysInfo();

namespace Startup {

// The longest start-up lets events run so that the devices already plugged
// in are announced.
constexpr int DeviceWaitMs = 2000;

// Runs start-up on the application object that exists already, in this
// order: start the device link, create the translator, read the language
// setting into curLang, log the system version, load and install the
// catalogue of curLang, let events run until the device link has announced
// the devices present at its start (at most `deviceWaitMs` on the pacer's
// clock; not at all when the link could not start), take the attached
// keyboard's product ID and name into g_pid and g_mode, build and show the
// start window. The caller keeps the window for the run.
//
// When no keyboard was taken, one that the link announces later, but
// within `deviceWaitMs` of the wait's start, is still taken into g_pid and
// g_mode and preselected, unless the user has chosen a model by then.
//
// When `steps` is given, one line per step is appended to it, naming the
// step and what it found, e.g. "language EN", "device wait: devices
// announced" (or ": time limit", ": no device link") or "keyboard 0x0966 W71".
std::unique_ptr<FormBoot> run(int deviceWaitMs = DeviceWaitMs, QStringList *steps = nullptr);

} // namespace Startup
