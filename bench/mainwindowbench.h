// What the benchmarks that run the main window against the simulated W71
// share: the device link as the application sets it up, an answer to every
// box, the keyboard's records filled and dropped.
#pragma once

#include "app/devicesetup.h"
#include "support/globals.h"
#include "app/mainwindow.h"
#include "support/prompts.h"
#include "device/qzusb.h"
#include "model/keyboard.h"
#include "model/vidpid.h"
#include "platform/simulatedbackend.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace MainWindowBench {

constexpr int W71Pid = 0x0966;

// Without a display, the offscreen platform.
inline void offscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Answers every box with OK and counts the ones that are not a success;
// with `describe`, prints each of those.
class Answer : public Prompts::Responder
{
public:
    explicit Answer(bool describe = false) : m_describe(describe) {}

    Prompts::MessageAnswer answerMessage(const Prompts::MessageRequest &request) override
    {
        if (request.icon != QMessageBox::Information) {
            ++failures;
            if (m_describe)
                std::printf("box: %s | %s\n", qPrintable(request.title), qPrintable(request.text));
        }
        return {QMessageBox::Ok, -1};
    }
    QString answerFile(const Prompts::FileRequest &) override { return QString(); }

    int failures = 0;

private:
    bool m_describe;
};

// A fresh device link on the simulated W71 the application runs with (one
// poll late per reply), the W71 the model; its backend.
inline SimulatedBackend *applicationW71Link()
{
    resetDeviceLink();
    QString error;
    auto *backend = static_cast<SimulatedBackend *>(DeviceSetup::createSimulatedBackend(QStringLiteral("W71"), &error));
    setHidBackend(backend);
    Initialize_HID(nullptr);
    QCoreApplication::processEvents();
    g_pid = W71Pid;
    g_mode = VidPid::W71;
    return backend;
}

// The window's version poll stopped, so that only the measured work talks
// to the device.
inline void stopVersionPoll(MainWindow &window)
{
    if (auto *poll = window.findChild<QTimer *>(QStringLiteral("versionPoll")))
        poll->stop();
}

// A step that lights one key red; its key is the caller's.
inline LedCode redKeyStep()
{
    LedCode step;
    step.type = LedCode::OneKey;
    step.effect = 1;
    step.red = 0xFF;
    step.brightness = 4;
    return step;
}

// Eight full coding slots: 64 one-key steps each, repeated 3 times.
inline void fillCoding(Keyboard &keyboard)
{
    LedCode step = redKeyStep();
    for (std::size_t slot = 0; slot < Keyboard::SlotCount; ++slot) {
        QList<LedCode> coding;
        for (int i = 0; i < 64; ++i) {
            step.scanCode = quint8(0x04 + i % 40);
            coding << step;
        }
        keyboard.codingLists[slot] = coding;
        keyboard.codingRepeat[slot] = 3;
    }
}

// The keys a main window read, freed before the next one reads its own.
inline void dropKeys()
{
    qDeleteAll(MainWindow::sg_keyboard->keys);
    MainWindow::sg_keyboard->keys.clear();
}

} // namespace MainWindowBench
