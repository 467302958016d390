// Command-set benchmark against the simulated devices, each report taking
// 1 ms: a whole macro area written and read back, and a 64 KiB image written
// block by block through the loader. Each figure is printed beside the
// number of reports the operation needs times the latency per report, and
// the ratio of the two beside its bound, MaxRatio. The exit status is 1 when
// an operation failed or a ratio is beyond its bound.
#include "codec/framecodec.h"
#include "device/qzusb.h"
#include "platform/simulatedbackend.h"
#include "platform/simulateddevices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <cstdio>
#include <vector>

namespace {

constexpr std::chrono::microseconds ReportLatency{1000};
// The simulated reports keep a schedule, so the time is the reports' plus
// the host's own work: 5 % leaves room for that work and shows a regression.
constexpr double MaxRatio = 1.05;
constexpr int MacroSlots = 128;
constexpr int ImageSize = 64 * 1024;
constexpr int BlockSize = 64;

// Reports of one exchange: the command frame's set-reports, then the reply's
// first report and its continuations.
int exchangeReports(int commandData, int replyData)
{
    return FrameCodec::commandReportCount(std::size_t(commandData) + 4) + 1
           + FrameCodec::replyContinuationCount(uint8_t(replyData + 3));
}

int reportsOf(const SimulatedDevice *device)
{
    return device->setReportCount() + device->getReportCount();
}

// Whether the operation took the reports counted and its ratio is within bounds.
bool printFigure(const char *name, qint64 elapsedMs, int reports, int boundReports)
{
    const int boundMs = int(boundReports * ReportLatency.count() / 1000);
    const double ratio = double(elapsedMs) / boundMs;
    std::printf("%-34s %6lld ms  (%d reports); %d reports x %.0f ms = %d ms; ratio %.3f, bound %.2f\n", name,
                static_cast<long long>(elapsedMs), reports, boundReports, ReportLatency.count() / 1000.0, boundMs,
                ratio, MaxRatio);
    return reports == boundReports && ratio <= MaxRatio;
}

SimulatedBackend *startLink()
{
    resetDeviceLink();
    auto *backend = new SimulatedBackend;
    setHidBackend(backend);
    Initialize_HID(nullptr);
    return backend;
}

bool benchMacroArea()
{
    SimulatedBackend *backend = startLink();
    auto state = std::make_shared<SimulatedKeyboardState>();
    state->macroSlotCount = MacroSlots;
    state->eraseMacros();
    auto *keyboard = backend->attach(std::make_unique<SimulatedKeyboard>(0x0966, "W71", state));
    QCoreApplication::processEvents();
    keyboard->setReportLatency(ReportLatency);

    // Every slot gets a whole 65-byte record (slot number + 64 bytes).
    const int bound = exchangeReports(0, 0) + MacroSlots * exchangeReports(65, 0)
                      + MacroSlots * exchangeReports(1, 64);
    const int before = reportsOf(keyboard);
    QElapsedTimer timer;
    timer.start();
    if (eraseMacro() != 0)
        return false;
    for (int slot = 1; slot <= MacroSlots; ++slot) {
        uint8_t record[65];
        record[0] = uint8_t(slot);
        for (int i = 1; i < 65; ++i)
            record[i] = uint8_t(slot + i);
        if (writeMacro(record, 65) != 0)
            return false;
    }
    std::vector<std::array<char, 65>> storage(MacroSlots);
    std::vector<char *> pages;
    for (auto &page : storage)
        pages.push_back(page.data());
    if (readAllMacro(MacroSlots, pages.data()) != 0)
        return false;
    const qint64 elapsed = timer.elapsed();
    for (int slot = 1; slot <= MacroSlots; ++slot) {
        if (uint8_t(storage[std::size_t(slot - 1)][64]) != uint8_t(slot + 64))
            return false;
    }
    const bool within = printFigure("macro area (128 slots) write+read", elapsed, reportsOf(keyboard) - before, bound);
    resetDeviceLink();
    return within;
}

bool benchFlashImage()
{
    SimulatedBackend *backend = startLink();
    auto *keyboard = backend->attach(std::make_unique<SimulatedKeyboard>(0x0966, "W71"));
    QCoreApplication::processEvents();
    const std::shared_ptr<SimulatedKeyboardState> state = keyboard->state();

    uint8_t sizeKB = 0;
    uint8_t extra[2] = {};
    if (enterISP(HANDLE_KEYBOARD, &sizeKB, extra) != 0 || sizeKB * 1024 != ImageSize)
        return false;
    QCoreApplication::processEvents();   // the keyboard restarts as the loader
    if (get_ISP_PID() != 1)
        return false;
    SimulatedDevice *loader = backend->devices().last();
    loader->setReportLatency(ReportLatency);

    QByteArray image(ImageSize, 0);
    for (int i = 0; i < ImageSize; ++i)
        image[i] = char((i * 13 + (i >> 8)) & 0xFF);

    const int blocks = ImageSize / BlockSize;
    const int bound = exchangeReports(0, 0) + exchangeReports(1, 0) + blocks * exchangeReports(BlockSize + 2, 0)
                      + exchangeReports(0, 0);
    const int before = reportsOf(loader);
    QElapsedTimer timer;
    timer.start();
    if (eraseChip(HANDLE_ISP) != 0 || programPage(HANDLE_ISP, 0) != 0)
        return false;
    for (int block = 0; block < blocks; ++block) {
        const auto *data = reinterpret_cast<const uint8_t *>(image.constData() + block * BlockSize);
        if (writeFlash(HANDLE_ISP, uint16_t(block * BlockSize), data, BlockSize) != 0)
            return false;
    }
    if (protectChip(HANDLE_ISP) != 0)
        return false;
    const qint64 elapsed = timer.elapsed();
    const int reports = reportsOf(loader) - before;
    if (resetKB(HANDLE_ISP) != 0 || state->flash.application != image)
        return false;
    const bool within = printFigure("64 KiB image, 64-byte blocks", elapsed, reports, bound);
    resetDeviceLink();
    return within;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("orvane.*.debug=false"));
    bool ok = benchMacroArea();
    ok = benchFlashImage() && ok;
    if (!ok)
        std::printf("a benchmark failed or is beyond its bound\n");
    return ok ? 0 : 1;
}
