// Whether the window keeps painting while the device link works: the largest
// gap between two paints of a probe widget that repaints as fast as it can,
// during
//
//   silent keyboard   20 s with the main window open, from the moment a W71
//                     is attached that takes every command and never
//                     answers, each get-report blocking 1 s (the version poll
//                     runs into it).
//   download all      "Download All" on the coding page with eight full
//                     coding slots, against the simulated W71 the application
//                     runs with (one poll late per reply, polls 20 ms apart).
//   blocking gets     one version read on the GUI thread from a keyboard
//                     that never answers, each get-report blocking 300 ms.
//
// Each line: "<what>: <n> ms, bound 100 ms". The exit status is 1 when a
// figure is beyond its bound or a download failed. Without a display it runs
// on the offscreen platform.
#include "bench/mainwindowbench.h"

#include "app/devicesetup.h"
#include "app/mainwindow.h"
#include "device/qzusb.h"
#include "model/keyboard.h"
#include "model/vidpid.h"
#include "platform/linkconfig.h"
#include "platform/simulatedbackend.h"
#include "platform/simulateddevices.h"
#include "support/globals.h"
#include "support/prompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using namespace MainWindowBench;

constexpr qint64 GapBoundMs = 100;
constexpr int ProbeRestMs = 5;

// A small window that asks for its next paint as soon as it has painted
// (after a rest of 5 ms), and remembers the largest gap between two paints
// while measuring.
class Probe : public QWidget
{
public:
    Probe()
    {
        setWindowTitle(QStringLiteral("probe"));
        resize(60, 60);
        m_clock.start();
    }

    // When the largest gap of the last measurement ended, from its start.
    qint64 largestAt() const { return m_largestAt; }

    // Runs `work`, with the event loop turning until the probe has painted
    // once before and once after it; returns the largest gap in between.
    qint64 measure(const std::function<void()> &work)
    {
        waitForPaint();
        m_measuring = true;
        m_largest = 0;
        m_start = m_clock.elapsed();
        work();
        waitForPaint();
        m_measuring = false;
        return m_largest;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qint64 now = m_clock.elapsed();
        if (m_measuring && now - m_lastPaint > m_largest) {
            m_largest = now - m_lastPaint;
            m_largestAt = now - m_start;
        }
        m_lastPaint = now;
        ++m_paints;
        QPainter(this).fillRect(rect(), (m_paints & 1) ? Qt::darkGreen : Qt::darkBlue);
        // A short rest before asking again: a probe that spins a whole core
        // is the first thread a loaded machine puts aside.
        QThread::msleep(ProbeRestMs);
        update();
    }

private:
    void waitForPaint()
    {
        const int before = m_paints;
        update();
        while (m_paints == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }

    QElapsedTimer m_clock;
    qint64 m_lastPaint = 0;
    qint64 m_largest = 0;
    qint64 m_largestAt = 0;
    qint64 m_start = 0;
    int m_paints = 0;
    bool m_measuring = false;
};

Probe *g_probe = nullptr;

bool line(const char *what, qint64 ms)
{
    std::printf("%s: %lld ms, bound %lld ms\n", what, static_cast<long long>(ms),
                static_cast<long long>(GapBoundMs));
    if (ms > GapBoundMs && g_probe)
        std::printf("  (the gap ended %lld ms into the measurement)\n", static_cast<long long>(g_probe->largestAt()));
    std::fflush(stdout);
    return ms <= GapBoundMs;
}

// A keyboard that takes every command and never answers.
std::unique_ptr<SimulatedDevice> silentKeyboard(std::chrono::milliseconds getBlock)
{
    auto device =
        std::make_unique<SimulatedDevice>(LinkConfig::FamilyVendorId, uint16_t(W71Pid), QByteArray("W71"));
    device->setCommandHandler([](uint8_t, const QByteArray &) { return std::optional<SimulatedDevice::Reply>(); });
    device->setGetReportBlock(getBlock);
    return device;
}

// A fresh link on a simulated backend, default reply waits.
SimulatedBackend *freshLink()
{
    resetDeviceLink();
    auto *backend = new SimulatedBackend;
    setHidBackend(backend);
    Initialize_HID(nullptr);
    g_pid = W71Pid;
    g_mode = VidPid::W71;
    return backend;
}

void pump(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

bool benchSilentKeyboard(Probe &probe)
{
    SimulatedBackend *backend = freshLink();
    Answer answer;
    Prompts::setResponder(&answer);
    bool ok;
    {
        // The keyboard comes while the window is open: the version poll,
        // which reads while its label is empty, meets it.
        MainWindow window;
        window.show();
        pump(500);
        ok = line("silent keyboard, 20 s", probe.measure([backend] {
                      backend->attach(silentKeyboard(std::chrono::milliseconds(1000)));
                      pump(20000);
                  }));
        dropKeys();
    }
    Prompts::setResponder(nullptr);
    resetDeviceLink();
    return ok;
}

bool benchDownloadAll(Probe &probe)
{
    SimulatedBackend *backend = applicationW71Link();
    auto *keyboard = static_cast<SimulatedKeyboard *>(backend->devices().value(0));

    Answer answer;
    Prompts::setResponder(&answer);
    bool ok = false;
    {
        MainWindow window;
        window.show();
        stopVersionPoll(window);
        window.findChild<QToolButton *>(QStringLiteral("tbCoding"))->click();
        fillCoding(*MainWindow::sg_keyboard);
        // The window's own first paints are not what is measured.
        pump(500);
        auto *download = window.findChild<QToolButton *>(QStringLiteral("tbDownload"));
        QElapsedTimer clock;
        clock.start();
        const qint64 gap = probe.measure([download] { download->click(); });
        const auto &scripts = keyboard->state()->scripts;
        const bool written = answer.failures == 0
                             && std::all_of(scripts.cbegin(), scripts.cend(), [](const auto &s) { return s.complete; });
        ok = line("download all, eight coding slots", gap) && written;
        std::printf("  (%lld ms, %d commands)\n", static_cast<long long>(clock.elapsed()),
                    keyboard->commandLog().size());
        if (!written)
            std::printf("download all: not everything was written\n");
        dropKeys();
    }
    Prompts::setResponder(nullptr);
    resetDeviceLink();
    return ok;
}

bool benchBlockingGets(Probe &probe)
{
    SimulatedBackend *backend = freshLink();
    backend->attach(silentKeyboard(std::chrono::milliseconds(300)));
    QCoreApplication::processEvents();
    int result = 0;
    QElapsedTimer clock;
    clock.start();
    const qint64 gap = probe.measure([&result] {
        char version[FirmwareVersionCapacity] = {};
        result = getFirmwareVersion(version);
    });
    const bool ok = line("exchange with gets of 300 ms", gap) && result < 0;
    std::printf("  (no reply after %lld ms)\n", static_cast<long long>(clock.elapsed()));
    resetDeviceLink();
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    offscreenWithoutDisplay();
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("orvane.*.debug=false\norvane.*.warning=false"));
    QTemporaryDir home;
    curPath = home.path();
    curLang = QStringLiteral("EN");

    Probe probe;
    probe.show();
    g_probe = &probe;

    bool ok = benchSilentKeyboard(probe);
    ok = benchDownloadAll(probe) && ok;
    ok = benchBlockingGets(probe) && ok;
    return ok ? 0 : 1;
}
