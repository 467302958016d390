// The Bluetooth test, in two lines: (1) the computer's Bluetooth adapter
// works (a Low Energy discovery of 3000 ms ends normally), (2) the keyboard,
// asked over the link to send 100 key presses, delivers them over Bluetooth
// within the verdict delay while the dialog holds the keyboard grab. Texts
// are Chinese in every interface language, except "failed".
//
// A run: start -> adapter check -> key-sending request -> counting (keyboard
// grabbed) -> verdict. A new start abandons the run before it; closing the
// dialog abandons the current one. The grab is released on every way out.
#pragma once

#include "diagnostics/adapterdiscovery.h"

#include <QDialog>

class QTimer;

namespace Ui {
class DialogBluetoothTest;
}

class DialogBluetoothTest : public QDialog
{
    Q_OBJECT

public:
    explicit DialogBluetoothTest(QWidget *parent = nullptr);
    ~DialogBluetoothTest() override;

    static constexpr int DiscoveryTimeoutMs = 3000;
    static constexpr int ExpectedPresses = 100;   // 20 repeats of 5 usages
    static constexpr int DefaultVerdictDelayMs = 7000;

    // The time from a successful request to the verdict (tests shorten it).
    static void setVerdictDelay(int ms);
    static int verdictDelay();

    // Starts the adapter check (line 1).
    void inquiry();
    // Sends the key-sending request and starts counting (line 2).
    void testBluetooth();

public slots:
    // The adapter check ended normally: line 1 passed, line 2 starts.
    void findFinisth();

protected:
    // Counts every key press and shows the count; nothing is passed on, so
    // Escape and Return do not close the dialog.
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void start();
    void onDiscoveryError(QBluetoothDeviceDiscoveryAgent::Error error);
    void verdict();
    // Stops the running discovery, the pending verdict and the grab.
    void abandonRun();
    void releaseGrab();

    Ui::DialogBluetoothTest *ui;
    int m_count = 0;
    AdapterDiscovery *m_discoveryAgent = nullptr;   // the latest run's; a child of the dialog
    QTimer *m_verdictTimer;
};
