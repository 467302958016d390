// Firmware flashing benchmark: a 64 KiB image flashed into the simulated W71
// by FirmwareUpdate on its own thread, the keyboard restarting as the loader
// and back, every report taking 1 ms and every pause real. The figure is
// printed beside its bound: the reports the flash needed times 1 ms, plus the
// pauses the procedure takes on that path (500 ms before the loader poll,
// 10 ms after each block).
#include "device/qzusb.h"
#include "firmware/firmwareimage.h"
#include "firmware/firmwareupdate.h"
#include "firmware/flashprocedure.h"
#include "platform/simulatedbackend.h"
#include "platform/simulateddevices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

constexpr std::chrono::microseconds ReportLatency{1000};
constexpr int ImageSize = 64 * 1024;

bool benchFlash()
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
    backend->setReportLatency(ReportLatency);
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

    QThread thread;
    auto *worker = new FirmwareUpdate(path, 0);
    worker->moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, worker, &FirmwareUpdate::process);
    QEventLoop loop;
    FlashResult result;
    QObject::connect(worker, &FirmwareUpdate::done, &loop, [&](const FlashResult &r) {
        result = r;
        loop.quit();
    });

    QElapsedTimer timer;
    timer.start();
    thread.start();
    loop.exec();
    const qint64 elapsed = timer.elapsed();
    thread.quit();
    thread.wait();
    delete worker;
    QCoreApplication::processEvents();

    if (!result.ok() || state->flash.application != image) {
        std::printf("flash failed: %s\n", qPrintable(result.describe()));
        return false;
    }
    int reports = 0;
    for (const SimulatedDevice *device : qAsConst(seen))
        reports += device->setReportCount() + device->getReportCount();
    const qint64 pauses = FlashProcedure::SettleBeforePollMs
                          + qint64(ImageSize / FirmwareImage::BlockSize) * FlashProcedure::AfterBlockMs;
    const qint64 bound = qint64(reports) * ReportLatency.count() / 1000 + pauses;
    std::printf("flash: %lld ms; bound %lld ms; ratio %.3f\n", static_cast<long long>(elapsed),
                static_cast<long long>(bound), double(elapsed) / double(bound));
    std::printf("  (%d reports x 1 ms, %lld ms of pauses)\n", reports, static_cast<long long>(pauses));
    resetDeviceLink();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("orvane.*.debug=false"));
    const bool ok = benchFlash();
    return ok ? 0 : 1;
}
