// While a firmware update runs nothing else may talk to a device: the main
// window marks the update, and every path that sends a device command (the
// downloads, the read-back, the diagnostics, the factory reset, the pages'
// own Download buttons) asks here first. GUI thread only.
#pragma once

class QWidget;

namespace UpdateGuard {

// Set by the main window from the start of an update to its end.
void setRunning(bool running);
bool isRunning();

// While an update runs: tells the user so in a critical box (parent
// `parent`) and returns true; otherwise returns false and shows nothing.
bool refuse(QWidget *parent);

} // namespace UpdateGuard
