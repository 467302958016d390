// The flashing procedure, once for both carriers (FirmwareUpdate and
// UpdateFirmwareThread): one image file into the keyboard or the RF receiver
// through the device's firmware loader, in named steps:
//
//   probe    read and check the image, pick the handle, profile checks and
//            the command that enters the loader, the flash size check
//   detach   wait for the loader to attach as a device of its own (when the
//            device restarts as one)
//   write    version query, profile check, erase, 64-byte blocks (bank by
//            bank for images over 64 KiB), protect
//   attach   reset; a J2734 device is waited for and switched out of the
//            J2734 mode
//   cleanup  always: logs the outcome and drops the image
//
// Runs on a worker thread. Every pause goes through the Pacer; no pause is
// taken while the device link is locked (each command locks it for its own
// exchange only), so attach and removal notifications keep arriving on the
// GUI thread meanwhile.
//
// Progress: report(i, N) before block i, report(N / 64, N) after a complete
// success, report(0, 0) when the file cannot be opened; nothing else. The
// terminal result comes back from run() on every path.
#pragma once

#include "firmwareimage.h"
#include "flashresult.h"

#include <QString>

#include <functional>

class Pacer;

class FlashProcedure
{
public:
    // The two carriers log slightly differently.
    enum class Carrier {
        Single,   // FirmwareUpdate: poll values, block addresses, "firmware1:"
        List,     // UpdateFirmwareThread: "isp_pid:", "firmware:"
    };
    using Reporter = std::function<void(int p, int size)>;

    // Pauses of the procedure, in milliseconds.
    static constexpr int SettleBeforePollMs = 500;   // before the first loader or device poll
    static constexpr int PollIntervalMs = 1000;      // after each poll that finds nothing
    static constexpr int MaxPolls = 21;
    static constexpr int AfterBlockMs = 10;          // after every block written

    // deviceType: 0 keyboard, 1 receiver. `pacer` may be null (Pacer::current()).
    FlashProcedure(Carrier carrier, int deviceType, Pacer *pacer, Reporter report);

    FlashResult run(const QString &path);

private:
    FlashResult probe(const QString &path);
    FlashResult detach();
    FlashResult write();
    FlashResult attach();
    void cleanup(const FlashResult &result);

    bool needsLoaderWait() const;
    // The failure rule of a step applied to a command's result: true when the
    // procedure stops (logged with the step's line).
    bool fails(FlashStep step, int result) const;
    void emitReport(int p, int size) const;

    const Carrier m_carrier;
    const int m_deviceType;
    Pacer *m_pacer;
    Reporter m_report;

    // Working state of one run.
    FirmwareImage m_image;
    uint8_t m_handle = 0;
};
