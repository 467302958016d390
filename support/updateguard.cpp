/*
 * One file-scope flag, written by setRunning, is the only state. refuse shows its critical box
 * only while the flag is set.
 */
#include "updateguard.h"

#include "support/prompts.h"

#include <QCoreApplication>

namespace {
bool g_running = false;
} // namespace

void UpdateGuard::setRunning(bool running)
{
    g_running = running;
}

bool UpdateGuard::isRunning()
{
    return g_running;
}

// The refusal goes through Prompts, so an installed responder or script answers it too.
bool UpdateGuard::refuse(QWidget *parent)
{
    if (!g_running)
        return false;
    // The main window's text, wherever the refusal comes from.
    Prompts::critical(parent, QStringLiteral("Update Firmware"),
                      QCoreApplication::translate("MainWindow",
                                                  "A firmware update is running. Please wait until it has ended."));
    return true;
}
