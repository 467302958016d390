// The main window against the simulated W71 as the application sets it up
// (DeviceSetup: it answers a poll late, so every exchange waits one poll
// interval of the link's reply wait), each report taking 1 ms:
//
//   download all         "Download All" on the macro, backlight and coding
//                        pages of a full W71 set: 10 keys with 31 key pairs
//                        each, 8 custom backlight slots of 16 keys, 8 coding
//                        slots of 64 steps repeated 3 times. Bound: what the
//                        device and the reply wait take, 1 ms per report and
//                        one 20 ms poll interval per late poll of each
//                        exchange, with 5 % for the host's own work.
//   open to main window  the start window's Open until the main window is
//                        shown (probe, window, W71 view, macro read-back).
//                        Bound: 1000 ms.
//
// Each line: "<name>: <ms> ms, bound <ms> ms". The exit status is 1 when a
// download failed or a figure is beyond its bound. Without a display it runs
// on the offscreen platform.
#include "bench/mainwindowbench.h"

#include "app/devicesetup.h"
#include "app/formboot.h"
#include "app/mainwindow.h"
#include "device/qzusb.h"
#include "model/keyboard.h"
#include "model/vidpid.h"
#include "platform/simulatedbackend.h"
#include "platform/simulateddevices.h"
#include "support/globals.h"
#include "support/prompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using namespace MainWindowBench;

constexpr std::chrono::microseconds ReportLatency{1000};
// The link's reply wait polls every 20 ms.
constexpr int PollIntervalMs = 20;
constexpr double DownloadSlack = 1.05;
constexpr qint64 OpenBoundMs = 1000;

struct Link
{
    Link() : backend(applicationW71Link())
    {
        keyboard = static_cast<SimulatedKeyboard *>(backend->devices().first());
        keyboard->setReportLatency(ReportLatency);
    }
    ~Link() { resetDeviceLink(); }

    int reports() const { return keyboard->setReportCount() + keyboard->getReportCount(); }

    SimulatedBackend *backend;
    SimulatedKeyboard *keyboard;
};

bool line(const char *name, qint64 ms, qint64 boundMs)
{
    std::printf("%s: %lld ms, bound %lld ms\n", name, static_cast<long long>(ms), static_cast<long long>(boundMs));
    return ms <= boundMs;
}

void fill(Keyboard &keyboard)
{
    int assigned = 0;
    for (SingleKey *key : qAsConst(keyboard.keys)) {
        if (!key->isMacroKey || assigned == 10)
            continue;
        key->mode = Constants::MODE_MACRO;
        key->keyCodes.clear();
        for (int i = 0; i < 31; ++i) {
            KeyCode press;
            press.type = KeyCode::Press;
            press.hidCode = 0x04 + i;
            KeyCode release = press;
            release.type = KeyCode::Release;
            key->keyCodes << press << release;
        }
        ++assigned;
    }

    LedCode step = redKeyStep();
    for (std::size_t slot = 0; slot < Keyboard::SlotCount; ++slot) {
        LedCode header;
        header.type = LedCode::AllKeys;
        header.effect = LedCode::CustomEffect;
        QList<LedCode> backlit{header};
        for (int i = 0; i < 16; ++i) {
            step.scanCode = quint8(0x04 + i);
            backlit << step;
        }
        keyboard.backlitLists[slot] = backlit;
    }
    fillCoding(keyboard);
}

bool benchDownloadAll()
{
    Link link;
    Answer answer(true);
    Prompts::setResponder(&answer);
    bool ok = false;
    {
        MainWindow window;
        stopVersionPoll(window);
        fill(*MainWindow::sg_keyboard);
        auto *download = window.findChild<QToolButton *>(QStringLiteral("tbDownload"));

        const int before = link.reports();
        link.backend->clearBusCommandLog();
        QElapsedTimer timer;
        timer.start();
        for (const char *page : {"tbMacro", "tbBacklit", "tbCoding"}) {
            window.findChild<QToolButton *>(QString::fromLatin1(page))->click();
            download->click();
        }
        const qint64 elapsed = timer.elapsed();
        const int reports = link.reports() - before;
        const auto &scripts = link.keyboard->state()->scripts;
        const bool written = answer.failures == 0
                             && std::all_of(scripts.cbegin(), scripts.cend(), [](const auto &s) { return s.complete; });
        const int exchanges = link.backend->busCommandLog().size();
        const int latePolls = exchanges * DeviceSetup::SimulatorReplyDelayPolls;
        const double deviceMs = reports * ReportLatency.count() / 1000.0 + double(latePolls) * PollIntervalMs;
        const qint64 bound = qint64(DownloadSlack * deviceMs);
        ok = line("download all", elapsed, bound) && written;
        std::printf("  (%d exchanges: %d reports x 1 ms + %d late polls x %d ms = %.0f ms, x %.2f)\n", exchanges,
                    reports, latePolls, PollIntervalMs, deviceMs, DownloadSlack);
        if (!written)
            std::printf("download all: not everything was written\n");
        dropKeys();
    }
    Prompts::setResponder(nullptr);
    return ok;
}

bool benchOpen()
{
    Link link;
    Answer answer(true);
    Prompts::setResponder(&answer);
    FormBoot boot;
    boot.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    boot.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    MainWindow *window = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *w = qobject_cast<MainWindow *>(widget); w && w->isVisible())
            window = w;
    }
    const qint64 elapsed = timer.elapsed();

    const bool ok = line("open to main window", elapsed, OpenBoundMs) && window && answer.failures == 0;
    if (window) {
        dropKeys();
        delete window;
    } else {
        std::printf("open to main window: no main window shown\n");
    }
    Prompts::setResponder(nullptr);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    offscreenWithoutDisplay();
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("orvane.*.debug=false"));
    QTemporaryDir home;
    curPath = home.path();
    curLang = QStringLiteral("EN");

    bool ok = benchDownloadAll();
    ok = benchOpen() && ok;
    return ok ? 0 : 1;
}
