// The simulated device family: keyboards, the RF receiver and the firmware
// loader, speaking the link's frames over simulated feature reports.
//
// Transport level (this file): outgoing reports are assembled into command
// frames; each complete frame is handed to handleCommand(), whose reply is
// cut into incoming reports. A new command always replaces a reply that was
// never read. Faults can be injected per exchange, and every frame is logged.
#pragma once

#include "hidbackend.h"

#include <QList>
#include <QMutex>
#include <QRecursiveMutex>
#include <QVector>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "codec/framecodec.h"
#include "platform/reportschedule.h"

class SimulatedBackend;

class SimulatedDevice : public HidDevice
{
public:
    static constexpr uint16_t ReceiverPid = 0x0012;
    static constexpr uint16_t LoaderPid = 0x0001;

    struct Reply
    {
        uint8_t status = 0;
        QByteArray data;
    };

    // One entry of the frame log: a command frame the device received, or a
    // reply frame it made ready.
    struct LoggedFrame
    {
        enum Direction { Command, Reply } direction;
        QByteArray bytes;    // the whole frame
        uint8_t command() const { return bytes.size() > 2 ? uint8_t(bytes[2]) : 0; }
        QByteArray payload() const;   // command data, or reply data
        uint8_t status() const { return direction == Reply && bytes.size() > 3 ? uint8_t(bytes[3]) : 0; }
    };

    // Faults for the next exchange (each is used once, then cleared).
    enum class ReplyFault {
        None,
        NoReply,        // the command is taken, no reply ever comes
        BadChecksum,    // the reply's checksum byte is flipped
        ShortReply,     // the reply's length byte is 2 (L < 3)
    };

    SimulatedDevice(uint16_t vendorId, uint16_t productId, std::optional<QByteArray> product,
                    uint16_t usagePage = 0x01, uint16_t usage = 0x80);
    ~SimulatedDevice() override;

    // HidDevice
    uint16_t vendorId() const override { return m_vendorId; }
    uint16_t productId() const override { return m_productId; }
    uint16_t usagePage() const override { return m_usagePage; }
    uint16_t usage() const override { return m_usage; }
    std::optional<QByteArray> productString() const override { return m_product; }
    QByteArray location() const override;
    int setFeatureReport(const std::array<uint8_t, 8> &report) override;
    int getFeatureReport(std::array<uint8_t, 8> &frameBytes) override;
    void close() override;

    // ---- configuration ----
    // Where the device is plugged in. Unset, the bus gives it a port of its
    // own when it is attached ("sim-1", "sim-2", ...), and a device that a
    // restart brings takes the port of the one that left. Set an empty
    // location, before attaching, for a device whose place the backend
    // cannot tell; the same location as another's for one plugged in again
    // at its port.
    void setLocation(const QByteArray &location);
    // Answers commands when no subclass does: the handler's reply, or no reply
    // when it returns nullopt. Without a handler every command gets status 0
    // and no data.
    using CommandHandler = std::function<std::optional<Reply>(uint8_t command, const QByteArray &data)>;
    void setCommandHandler(CommandHandler handler);
    // Get-reports that answer all zeros before a reply becomes visible.
    void setReplyDelayPolls(int polls);
    // Time each report takes (set and get), for benchmarks. Default 0. It is
    // a schedule, not a sleep per report: a report is done one latency after
    // the one before it was due (ReportSchedule), so n reports in a row take
    // n latencies on any machine; one asked for after a pause of the host
    // takes a whole latency from then.
    void setReportLatency(std::chrono::microseconds latency);

    // ---- fault injection ----
    void injectReplyFault(ReplyFault fault);
    // The next reply is exactly these frame bytes (any marker, length, checksum).
    void injectRawReply(const QByteArray &frame);
    // Report k (1-based) of the next command fails with `errorCode`. The
    // device keeps the reports before it as a partial frame, which the next
    // reports continue: the next command then gets no valid reply.
    void failSetReport(int k, int errorCode);
    // The next get-report fails with `errorCode`.
    void failGetReport(int errorCode);
    // Every get-report blocks this long before it answers, as a device that
    // lets each request run into the USB timeout. 0 (the default): none.
    void setGetReportBlock(std::chrono::milliseconds block);
    // The device is unplugged as soon as the next command frame is complete.
    void removeOnNextCommand();

    // ---- observation ----
    // The frame log keeps the most recent entries only (a ring), so that a
    // long run does not grow it without end: by default DefaultFrameLogLimit
    // entries, room for the frames of a 256 KiB flash image.
    static constexpr int DefaultFrameLogLimit = 16384;
    void setFrameLogLimit(int entries);
    QList<LoggedFrame> frameLog() const;
    QList<LoggedFrame> commandLog() const;   // the Command entries only
    void clearFrameLog();
    int setReportCount() const;
    int getReportCount() const;
    bool isClosed() const;
    bool isPlugged() const;

protected:
    // The command set. The base answers through the handler (see above).
    // Called with the device's state lock held; may call unplugSelf().
    virtual std::optional<Reply> handleCommand(uint8_t command, const QByteArray &data);

    // Called (with the state lock held) when the host has read the last
    // report of a reply.
    virtual void replyTaken() {}

    // The device leaves the bus (a restart, for instance): reports fail from
    // now on and the backend announces the removal from its event loop.
    void unplugSelf();
    SimulatedBackend *backend() const { return m_backend; }

private:
    friend class SimulatedBackend;
    void sleepLatency();
    void logFrame(LoggedFrame entry);   // state lock held
    void onCommandFrame(const std::vector<uint8_t> &frame);

    const uint16_t m_vendorId, m_productId, m_usagePage, m_usage;
    const std::optional<QByteArray> m_product;
    SimulatedBackend *m_backend = nullptr;
    std::optional<QByteArray> m_location;   // set before the device is attached

    mutable QRecursiveMutex m_lock;
    CommandHandler m_handler;
    FrameCodec::CommandAssembler m_assembler;
    std::deque<FrameCodec::Report> m_pendingReply;
    int m_replyDelay = 0;
    int m_delayLeft = 0;
    ReportSchedule m_schedule;
    ReplyFault m_replyFault = ReplyFault::None;
    std::optional<QByteArray> m_rawReply;
    int m_failSetAt = 0;
    int m_failSetCode = 0;
    int m_reportInFrame = 0;
    int m_failGetCode = 0;
    std::atomic<long long> m_getBlockMs{0};
    bool m_removeOnCommand = false;
    bool m_closed = false;
    bool m_plugged = true;
    int m_setReports = 0;
    int m_getReports = 0;
    QList<LoggedFrame> m_log;
    int m_logLimit = DefaultFrameLogLimit;
};

class SimulatedBackend : public HidBackend
{
    Q_OBJECT
public:
    explicit SimulatedBackend(QObject *parent = nullptr);
    ~SimulatedBackend() override;

    int start(const QList<uint16_t> &vendorIds) override;
    QString name() const override { return QStringLiteral("simulator"); }

    // Plugs a device in. Before start() it is announced by start(); after it,
    // from the event loop of the backend's thread. Like the real watch, only
    // a device that matches (a vendor ID given to start(), usage page 1,
    // usage 0x80) is announced; others are plugged but never seen by the
    // link. Safe from any thread.
    template<class T>
    T *attach(std::unique_ptr<T> device)
    {
        T *raw = device.get();
        attachDevice(std::unique_ptr<SimulatedDevice>(device.release()));
        return raw;
    }
    // Unplugs a device: its reports fail at once, and the removal is
    // announced from the event loop. Safe from any thread.
    void remove(SimulatedDevice *device);

    QList<SimulatedDevice *> devices() const;      // plugged devices, in attach order
    bool isStarted() const { return m_started; }

    // How a restarting device (one entering or leaving its loader) goes: it
    // leaves the bus `leaveAfterMs` after the host has read its reply, and
    // the device it restarts as attaches `attachAfterMs` after that, or
    // never (nullopt). Times run on Pacer::current(); all zero (the default)
    // makes the restart happen at once, within the reply's last report.
    struct RestartTiming
    {
        int leaveAfterMs = 0;
        std::optional<int> attachAfterMs = 0;
    };
    void setRestartTiming(const RestartTiming &timing);

    // Called with every device plugged in from now on (those a restart
    // brings included), before the link hears of it: a test sets up a
    // device that has yet to appear (a loader's faults, say). Runs on the
    // thread that plugs the device in (for a restart: inside the exchange of
    // the device that restarts), so it only sets up the new device.
    void setAttachHook(std::function<void(SimulatedDevice *)> hook);
    RestartTiming restartTiming() const;
    // `leaving` leaves the bus and `next` (when given) attaches in its place,
    // by the restart timing.
    void restart(SimulatedDevice *leaving, std::function<std::unique_ptr<SimulatedDevice>()> next);

    // Every command frame any device of this bus received, in order, with
    // the receiving device's product ID: one log across restarts. Keeps the
    // last BusLogLimit entries.
    struct BusCommand
    {
        uint16_t productId;
        SimulatedDevice *device;
        QByteArray frame;
    };
    static constexpr int BusLogLimit = 65536;
    QList<BusCommand> busCommandLog() const;
    void clearBusCommandLog();

    // The report latency of every device attached from now on (restarted
    // devices included); devices already plugged keep theirs.
    void setReportLatency(std::chrono::microseconds latency);

    // Builds the devices named by a comma-separated list such as
    // "W71,receiver,loader": "receiver", "loader", or a keyboard model name,
    // resolved to its product ID by `pidForModel` (negative: unknown model).
    // The keyboard's product string is its model name. "NAME=PID" gives a
    // keyboard the product string NAME and the product ID PID (decimal or
    // 0x-hexadecimal, 1 to 0xFFFF), for names without a product ID of their
    // own. Devices are made by
    // `factory` when given (so richer simulated devices can be plugged in),
    // else as plain SimulatedDevice. Returns false with `error` set when an
    // item is not known.
    using DeviceFactory = std::function<std::unique_ptr<SimulatedDevice>(uint16_t pid, const QByteArray &product)>;
    bool attachFromList(const QString &deviceList, const std::function<int(const QString &)> &pidForModel,
                        QString *error, const DeviceFactory &factory = {});

private:
    void attachDevice(std::unique_ptr<SimulatedDevice> device);
    void announceAttach(SimulatedDevice *device);
    void announceRemoval(SimulatedDevice *device);
    friend class SimulatedDevice;
    void logCommand(SimulatedDevice *device, const QByteArray &frame);
    bool matches(const SimulatedDevice *device) const;

    mutable QMutex m_lock;
    std::vector<std::unique_ptr<SimulatedDevice>> m_owned;
    QList<SimulatedDevice *> m_plugged;
    bool m_started = false;
    QList<uint16_t> m_vendorIds;
    RestartTiming m_restartTiming;
    std::function<void(SimulatedDevice *)> m_attachHook;
    mutable QMutex m_busLogLock;   // taken under a device's lock: never the other way round
    QList<BusCommand> m_busLog;
    std::chrono::microseconds m_latency{0};
    int m_ports = 0;   // ports given out
};
