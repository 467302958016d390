// Transport benchmark: frame encoding and reply assembly throughput, and one
// exchange against a simulated keyboard that takes 1 ms per report. The
// exchange's time over its reports at 1 ms each (its ratio) is bounded by
// MaxRatio; the exit status is 1 when it is beyond it or an exchange failed.
#include "codec/framecodec.h"
#include "device/qzusb.h"
#include "platform/linkconfig.h"
#include "platform/simulatedbackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <cstdio>

namespace {
constexpr std::chrono::microseconds ReportLatency{1000};
// The simulated reports keep a schedule, so the time is the reports' plus
// the host's own work: 5 % leaves room for that work and shows a regression.
constexpr double MaxRatio = 1.05;

void benchEncode()
{
    uint8_t data[66];
    for (int i = 0; i < 66; ++i)
        data[i] = uint8_t(i);
    const int rounds = 200000;
    std::size_t sink = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        sink += FrameCodec::splitCommandFrame(FrameCodec::encodeCommandFrame(0xA1, data, 66)).size();
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("encode: %.0f frames/s (66 data bytes, 10 reports each; sink %zu)\n", rounds / seconds, sink);
}

void benchAssemble()
{
    std::vector<uint8_t> payload(252, 0x5A);
    const auto reports = FrameCodec::splitReplyFrame(FrameCodec::encodeReplyFrame(0x2B, 0, payload.data(), payload.size()));
    const int rounds = 200000;
    int ok = 0;
    uint8_t frame[FrameCodec::ReplyFrameCapacity];
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        const int count = 1 + FrameCodec::replyContinuationCount(reports[0][1]);
        for (int r = 0; r < count; ++r)
            std::copy(reports[std::size_t(r)].begin(), reports[std::size_t(r)].end(), frame + r * 8);
        ok += FrameCodec::checkReplyFrame(frame, std::size_t(count) * 8) == FrameCodec::ReplyCheck::Ok;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("assemble: %.0f replies/s (L = 255, 33 reports each; %d ok)\n", rounds / seconds, ok);
}

bool benchExchange()
{
    auto *backend = new SimulatedBackend;
    setHidBackend(backend);
    Initialize_HID(nullptr);
    auto *keyboard = backend->attach(
        std::make_unique<SimulatedDevice>(LinkConfig::FamilyVendorId, 0x0966, QByteArray("W71")));
    QCoreApplication::processEvents();
    keyboard->setReportLatency(ReportLatency);
    keyboard->setCommandHandler([](uint8_t, const QByteArray &) { return SimulatedDevice::Reply{0, QByteArray(30, 'i')}; });

    // A 64-byte flash block out (70-byte frame: 10 reports), a 30-byte reply in
    // (L = 33: 1 + 4 reports): 15 reports at 1 ms each is the bound.
    uint8_t block[66] = {0x1F, 0xC0};
    const int reports = FrameCodec::commandReportCount(70) + 1 + FrameCodec::replyContinuationCount(33);
    const int rounds = 20;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        DeviceLinkLock lock;
        if (sendCommand_IO(myIOHIDDeviceRef, 0xA1, block, 66) != 0 || recvRepsonse_IO(myIOHIDDeviceRef) != 0) {
            std::printf("exchange failed\n");
            return false;
        }
    }
    const double perExchange = double(timer.nsecsElapsed()) / 1e6 / rounds;
    const double reportsMs = reports * ReportLatency.count() / 1000.0;
    const double ratio = perExchange / reportsMs;
    std::printf("exchange: %.2f ms per exchange; %d reports x %.0f ms = %.0f ms; ratio %.3f, bound %.2f\n",
                perExchange, reports, ReportLatency.count() / 1000.0, reportsMs, ratio, MaxRatio);
    resetDeviceLink();
    return ratio <= MaxRatio;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("orvane.*.debug=false"));
    benchEncode();
    benchAssemble();
    if (!benchExchange()) {
        std::printf("beyond its bound\n");
        return 1;
    }
    return 0;
}
