// Firmware flashing benchmark: a 64 KiB image flashed into the simulated W71
// by FirmwareUpdate on its own thread, the keyboard restarting as the loader
// and back, every report taking 1 ms and every pause real. The figure is
// printed beside the reports the flash needed times 1 ms plus the pauses the
// procedure takes on that path (500 ms before the loader poll, 10 ms after
// each block), and the ratio of the two beside its bound, MaxRatio; the exit
// status is 1 when a flash failed or a ratio is beyond it.
//
// The second figure is the same flash started from the main window's
// Keyboard → Update Firmware → Keyboard (offscreen), driving its window-modal
// progress dialog; besides the time it prints the largest step the dialog's
// bar took, in percent of its range.
#include "app/mainwindow.h"
#include "device/qzusb.h"
#include "firmware/firmwareimage.h"
#include "firmware/firmwareupdate.h"
#include "firmware/flashprocedure.h"
#include "platform/simulatedbackend.h"
#include "platform/simulateddevices.h"
#include "support/globals.h"
#include "support/prompts.h"

#include <QAction>
#include <QApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

constexpr std::chrono::microseconds ReportLatency{1000};
// The simulated reports keep a schedule, so the time is the reports' and the
// pauses' plus the host's own work: 5 % leaves room for that work and shows a
// regression.
constexpr double MaxRatio = 1.05;
constexpr int ImageSize = 64 * 1024;

// Answers the main window's file dialog with the image and every box with OK.
class BenchResponder : public Prompts::Responder
{
public:
    explicit BenchResponder(QString path) : m_path(std::move(path)) { Prompts::setResponder(this); }
    ~BenchResponder() override { Prompts::setResponder(nullptr); }
    Prompts::MessageAnswer answerMessage(const Prompts::MessageRequest &request) override
    {
        messages << request.title + QLatin1Char('|') + request.text;
        return {QMessageBox::Ok, -1};
    }
    QString answerFile(const Prompts::FileRequest &) override { return m_path; }
    QStringList messages;

private:
    QString m_path;
};

struct Figure
{
    qint64 elapsed = 0;
    qint64 bound = 0;
    double largestStep = 0;   // percent, second figure only
};

// One flash of a fresh simulated W71: by a bare FirmwareUpdate, or through
// the main window's manual update.
bool benchFlash(bool throughWindow, Figure *figure)
{
    resetDeviceLink();
    auto *backend = new SimulatedBackend;
    setHidBackend(backend);
    if (Initialize_HID(nullptr) != 0)
        return false;
    // Every device seen on the bus, restarted ones included, for counting reports.
    QList<SimulatedDevice *> seen;
    QObject::connect(backend, &HidBackend::deviceAttached, backend, [&seen](HidDevice *device) {
        if (auto *simulated = dynamic_cast<SimulatedDevice *>(device); simulated && !seen.contains(simulated))
            seen.append(simulated);
    });
    auto *keyboard = backend->attach(std::make_unique<SimulatedKeyboard>(0x0966, "W71"));
    QCoreApplication::processEvents();
    const std::shared_ptr<SimulatedKeyboardState> state = keyboard->state();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("W71.bin"));
    const QByteArray image =
        FirmwareImage::build(ImageSize, FirmwareImage::Kind::Application, QByteArray::fromHex("0102030405060708090a"), 71);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
            return false;
    }

    FlashResult result;
    QElapsedTimer timer;
    int reportsBefore = 0;
    if (!throughWindow) {
        backend->setReportLatency(ReportLatency);
        QThread thread;
        auto *worker = new FirmwareUpdate(path, 0);
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::started, worker, &FirmwareUpdate::process);
        QEventLoop loop;
        QObject::connect(worker, &FirmwareUpdate::done, &loop, [&](const FlashResult &r) {
            result = r;
            loop.quit();
        });
        timer.start();
        thread.start();
        loop.exec();
        figure->elapsed = timer.elapsed();
        thread.quit();
        thread.wait();
        delete worker;
    } else {
        g_pid = 0x0966;
        g_mode = QStringLiteral("PRX365N");   // no view: only the dialog is drawn
        BenchResponder responder(path);
        {
            MainWindow window;
            window.show();
            QCoreApplication::processEvents();
            // The window's start-up reads are not part of the flash.
            for (const SimulatedDevice *device : qAsConst(seen))
                reportsBefore += device->setReportCount() + device->getReportCount();
            backend->setReportLatency(ReportLatency);
            int lastValue = 0;
            int largest = 0;
            int maximum = 1;
            QEventLoop loop;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
                if (!window.isFirmwareBusy())
                    loop.quit();
            });
            timer.start();
            window.findChild<QAction *>(QStringLiteral("actionKeyboard"))->trigger();
            if (auto *dialog = window.findChild<QProgressDialog *>()) {
                if (auto *bar = dialog->findChild<QProgressBar *>()) {
                    QObject::connect(bar, &QProgressBar::valueChanged, [&, bar](int value) {
                        if (value < 0)
                            return;   // the dialog's reset at its end
                        maximum = std::max(1, bar->maximum());
                        largest = std::max(largest, value - lastValue);
                        lastValue = value;
                    });
                }
            }
            watch.start(1);
            loop.exec();
            figure->elapsed = timer.elapsed();
            figure->largestStep = 100.0 * largest / maximum;
            result.step = responder.messages == QStringList{QStringLiteral("|The firmware update was successful.")}
                              ? FlashStep::None
                              : FlashStep::Write;
            if (!result.ok())
                std::printf("boxes: %s\n", qPrintable(responder.messages.join(QLatin1String("; "))));
        }
    }
    QCoreApplication::processEvents();

    if (!result.ok() || state->flash.application != image) {
        std::printf("flash failed: %s\n", qPrintable(result.describe()));
        return false;
    }
    int reports = -reportsBefore;
    for (const SimulatedDevice *device : qAsConst(seen))
        reports += device->setReportCount() + device->getReportCount();
    const qint64 pauses = FlashProcedure::SettleBeforePollMs
                          + qint64(ImageSize / FirmwareImage::BlockSize) * FlashProcedure::AfterBlockMs;
    figure->bound = qint64(reports) * ReportLatency.count() / 1000 + pauses;
    std::printf("  (%d reports x 1 ms, %lld ms of pauses)\n", reports, static_cast<long long>(pauses));
    resetDeviceLink();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("orvane.*.debug=false"));

    Figure bare;
    if (!benchFlash(false, &bare))
        return 1;
    const double bareRatio = double(bare.elapsed) / double(bare.bound);
    std::printf("flash: %lld ms; reports and pauses %lld ms; ratio %.3f, bound %.2f\n",
                static_cast<long long>(bare.elapsed), static_cast<long long>(bare.bound), bareRatio, MaxRatio);

    Figure window;
    if (!benchFlash(true, &window))
        return 1;
    const double windowRatio = double(window.elapsed) / double(window.bound);
    std::printf("flash with progress dialog: %lld ms; reports and pauses %lld ms; ratio %.3f, bound %.2f; "
                "largest progress step %.2f %%\n",
                static_cast<long long>(window.elapsed), static_cast<long long>(window.bound), windowRatio, MaxRatio,
                window.largestStep);
    std::printf("  (%.1f %% slower than the bare flash)\n",
                100.0 * double(window.elapsed - bare.elapsed) / double(std::max<qint64>(1, bare.elapsed)));
    const bool within = bareRatio <= MaxRatio && windowRatio <= MaxRatio;
    if (!within)
        std::printf("beyond its bound\n");
    std::fflush(stdout);
    return within ? 0 : 1;
}
