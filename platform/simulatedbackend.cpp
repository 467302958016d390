/*
 * Simulates devices of the keyboard family and the bus they attach to. A device's set reports feed
 * a command assembler; each complete frame is logged, handed to the command handler, and its reply
 * is split into reports that later gets hand out one per poll. Test hooks inject one-shot faults:
 * a failed set or get, a corrupted, short, raw or missing reply, or removal on the next command.
 * The backend owns every device until it is destroyed, gives each a port location, and announces
 * attach and removal through queued calls, only for devices that match the watched vendors and
 * usage. Restarts remove a device and attach its successor at the same location on the current
 * pacer's clock.
 */
#include "simulatedbackend.h"

#include "platform/linkconfig.h"
#include "platform/pacer.h"
#include "platform/simulatorlog.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QThread>

#include <thread>

Q_LOGGING_CATEGORY(lcSimulator, "orvane.simulator")

namespace {
// What a report to or from an unplugged or closed device returns.
constexpr int DeviceGone = -1;
// What a set of a report the device does not have returns.
constexpr int ReportRefused = -1;

QByteArray toBytes(const std::vector<uint8_t> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), int(v.size()));
}
} // namespace

// A command's payload is the span onCommandFrame passes as data: from byte 3 up to the last byte.
// A reply's byte 1 gives a length, and its payload is that length minus 3 bytes from byte 4 on,
// capped so the last byte stays out. For example, an 8-byte reply with length 6 yields bytes 4 to
// 6.
QByteArray SimulatedDevice::LoggedFrame::payload() const
{
    if (direction == Command)
        return bytes.size() >= 4 ? bytes.mid(3, bytes.size() - 4) : QByteArray();
    if (bytes.size() < 5)
        return {};
    const int length = uint8_t(bytes[1]);
    return length >= 3 ? bytes.mid(4, qMin(length - 3, bytes.size() - 5)) : QByteArray();
}

SimulatedDevice::SimulatedDevice(uint16_t vendorId, uint16_t productId, std::optional<QByteArray> product,
                                 uint16_t usagePage, uint16_t usage)
    : m_vendorId(vendorId), m_productId(productId), m_usagePage(usagePage), m_usage(usage),
      m_product(std::move(product))
{
}

SimulatedDevice::~SimulatedDevice() = default;

// The due time is computed under the lock, but the sleep happens outside it, so other calls on the
// device are not held up. Without a slot, this returns at once.
void SimulatedDevice::sleepLatency()
{
    ReportSchedule::Clock::time_point due;
    {
        QMutexLocker locker(&m_lock);
        if (m_schedule.slot().count() == 0)
            return;
        due = m_schedule.next(ReportSchedule::Clock::now());
    }
    std::this_thread::sleep_until(due);
}

int SimulatedDevice::setFeatureReport(const std::array<uint8_t, 8> &report)
{
    // The latency is paid before the plugged and closed checks, so a report to a gone device waits
    // too. The counter below counts every call, failed ones included.
    sleepLatency();
    QMutexLocker locker(&m_lock);
    ++m_setReports;
    if (!m_plugged || m_closed)
        return DeviceGone;

    // Only feature report 1 exists: any other is refused, as a device
    // stalls a request for a report it does not have.
    if (report[0] != FrameCodec::ReportId)
        return ReportRefused;

    // m_reportInFrame counts, from 1, the reports of the frame being assembled. With
    // failSetReport(2, code), the second report returns code without reaching the assembler, and
    // both the trigger and the count are cleared, so the fault fires once.
    ++m_reportInFrame;
    if (m_failSetAt != 0 && m_reportInFrame == m_failSetAt) {
        // The report never arrived: the device keeps the part of the frame
        // it has, and the next reports continue it.
        const int code = m_failSetCode;
        m_failSetAt = 0;
        m_reportInFrame = 0;
        return code;
    }

    switch (m_assembler.feed(report)) {
    case FrameCodec::CommandAssembler::State::Incomplete:
        return 0;
    // Reported as success to the host even though the report is ignored.
    case FrameCodec::CommandAssembler::State::Invalid:
        m_reportInFrame = 0;
        qCDebug(lcSimulator, "device %04X ignores a report outside a command frame", m_productId);
        return 0;
    case FrameCodec::CommandAssembler::State::Complete:
        break;
    }
    // The frame and its checksum state are read before reset() discards them.
    m_reportInFrame = 0;
    const std::vector<uint8_t> frame = m_assembler.frame();
    const bool checksumOk = m_assembler.checksumOk();
    m_assembler.reset();
    logFrame({LoggedFrame::Command, toBytes(frame)});
    // logFrame has just appended this frame, and the log keeps at least one entry, so last() is
    // it.
    SimulatorLog::append(m_productId, SimulatorLog::Direction::Received, m_log.last().bytes);
    if (m_backend)
        m_backend->logCommand(this, toBytes(frame));
    m_pendingReply.clear();   // a new command replaces a reply that was never read
    // A bad-checksum frame is still logged and still discards the pending reply, but it gets no
    // reply of its own.
    if (!checksumOk) {
        qCDebug(lcSimulator, "device %04X drops a command frame with a bad checksum", m_productId);
        return 0;
    }
    onCommandFrame(frame);
    return 0;
}

void SimulatedDevice::onCommandFrame(const std::vector<uint8_t> &frame)
{
    // One-shot: the command is swallowed without a reply, and the device unplugs itself.
    if (m_removeOnCommand) {
        m_removeOnCommand = false;
        unplugSelf();
        return;
    }
    // Byte 2 is the command, and the data runs from byte 3 up to the frame's last byte.
    const uint8_t command = frame[2];
    const QByteArray data = toBytes(std::vector<uint8_t>(frame.begin() + 3, frame.end() - 1));
    const std::optional<Reply> reply = handleCommand(command, data);

    // The injected fault and raw reply are taken and cleared for every command, whether or not a
    // reply follows, so each one applies to a single command.
    const ReplyFault fault = m_replyFault;
    m_replyFault = ReplyFault::None;
    std::optional<QByteArray> raw = std::move(m_rawReply);
    m_rawReply.reset();

    // The handler may have unplugged the device; no reply is queued then.
    if (!m_plugged)
        return;
    std::vector<uint8_t> out;
    // A raw reply is sent as given, even when the handler returned none, and no fault is applied
    // to it.
    if (raw) {
        out.assign(raw->begin(), raw->end());
    } else {
        if (!reply || fault == ReplyFault::NoReply)
            return;
        out = FrameCodec::encodeReplyFrame(command, reply->status,
                                           reinterpret_cast<const uint8_t *>(reply->data.constData()),
                                           std::size_t(reply->data.size()));
        // BadChecksum flips every bit of the last byte. ShortReply replaces the whole frame with
        // four bytes: marker, 0x02, command, and their XOR.
        if (fault == ReplyFault::BadChecksum)
            out.back() ^= 0xFF;
        else if (fault == ReplyFault::ShortReply)
            out = {FrameCodec::ReplyMarker, 0x02, command, uint8_t(FrameCodec::ReplyMarker ^ 0x02 ^ command)};
    }
    logFrame({LoggedFrame::Reply, toBytes(out)});
    SimulatorLog::append(m_productId, SimulatorLog::Direction::Sent, m_log.last().bytes);
    for (const auto &report : FrameCodec::splitReplyFrame(out))
        m_pendingReply.push_back(report);
    // Each reply restarts the delay. With 2, the first two gets return zeros, and the third
    // returns the reply's first report.
    m_delayLeft = m_replyDelay;
}

int SimulatedDevice::getFeatureReport(std::array<uint8_t, 8> &frameBytes)
{
    // The block runs outside the lock, so close() can go ahead while a get is blocked here.
    if (const long long block = m_getBlockMs.load())
        QThread::msleep(ulong(block));
    sleepLatency();
    QMutexLocker locker(&m_lock);
    ++m_getReports;
    // Zeroed first, so every path without data returns all-zero bytes.
    frameBytes.fill(0);
    if (!m_plugged || m_closed)
        return DeviceGone;
    // Checked before the pending reply, so the failed poll consumes no report; it fires once.
    if (m_failGetCode != 0) {
        const int code = m_failGetCode;
        m_failGetCode = 0;
        return code;
    }
    // With no reply queued, success with zero bytes means nothing is ready yet.
    if (m_pendingReply.empty())
        return 0;
    if (m_delayLeft > 0) {
        --m_delayLeft;
        return 0;
    }
    frameBytes = m_pendingReply.front();
    m_pendingReply.pop_front();
    // replyTaken runs, still under the device lock, once the last report of a reply has been read.
    if (m_pendingReply.empty())
        replyTaken();
    return 0;
}

void SimulatedDevice::setGetReportBlock(std::chrono::milliseconds block)
{
    // Negative values clamp to 0, which means no block; the value is atomic, so it is read without
    // the lock.
    m_getBlockMs = qMax<long long>(0, block.count());
}

// Leaves m_plugged alone: a closed device stays on the bus but answers every report with
// DeviceGone.
void SimulatedDevice::close()
{
    QMutexLocker locker(&m_lock);
    m_closed = true;
    m_pendingReply.clear();
}

std::optional<SimulatedDevice::Reply> SimulatedDevice::handleCommand(uint8_t command, const QByteArray &data)
{
    if (m_handler)
        return m_handler(command, data);
    // Without a handler, every command gets a default-constructed Reply.
    return Reply{};
}

// Marks the device unplugged, then lets the backend take it off the bus and announce the removal.
void SimulatedDevice::unplugSelf()
{
    QMutexLocker locker(&m_lock);
    m_plugged = false;
    m_pendingReply.clear();
    if (m_backend)
        m_backend->remove(this);
}

void SimulatedDevice::setCommandHandler(CommandHandler handler)
{
    QMutexLocker locker(&m_lock);
    m_handler = std::move(handler);
}

void SimulatedDevice::setReplyDelayPolls(int polls)
{
    QMutexLocker locker(&m_lock);
    m_replyDelay = qMax(0, polls);
}

void SimulatedDevice::setReportLatency(std::chrono::microseconds latency)
{
    QMutexLocker locker(&m_lock);
    m_schedule.setSlot(latency);
}

void SimulatedDevice::injectReplyFault(ReplyFault fault)
{
    QMutexLocker locker(&m_lock);
    m_replyFault = fault;
}

void SimulatedDevice::injectRawReply(const QByteArray &frame)
{
    QMutexLocker locker(&m_lock);
    m_rawReply = frame;
}

void SimulatedDevice::failSetReport(int k, int errorCode)
{
    QMutexLocker locker(&m_lock);
    m_failSetAt = k;
    m_failSetCode = errorCode;
}

void SimulatedDevice::failGetReport(int errorCode)
{
    QMutexLocker locker(&m_lock);
    m_failGetCode = errorCode;
}

void SimulatedDevice::removeOnNextCommand()
{
    QMutexLocker locker(&m_lock);
    m_removeOnCommand = true;
}

QList<SimulatedDevice::LoggedFrame> SimulatedDevice::frameLog() const
{
    QMutexLocker locker(&m_lock);
    return m_log;
}

QList<SimulatedDevice::LoggedFrame> SimulatedDevice::commandLog() const
{
    QMutexLocker locker(&m_lock);
    QList<LoggedFrame> commands;
    for (const auto &entry : m_log) {
        if (entry.direction == LoggedFrame::Command)
            commands.append(entry);
    }
    return commands;
}

void SimulatedDevice::logFrame(LoggedFrame entry)
{
    m_log.append(std::move(entry));
    // The caller holds m_lock. The oldest entries are dropped once the limit is passed.
    while (m_log.size() > m_logLimit)
        m_log.removeFirst();
}

void SimulatedDevice::setFrameLogLimit(int entries)
{
    QMutexLocker locker(&m_lock);
    // At least one entry is always kept, and the m_log.last() calls after logFrame rely on that.
    m_logLimit = qMax(1, entries);
    while (m_log.size() > m_logLimit)
        m_log.removeFirst();
}

void SimulatedDevice::clearFrameLog()
{
    QMutexLocker locker(&m_lock);
    m_log.clear();
}

int SimulatedDevice::setReportCount() const
{
    QMutexLocker locker(&m_lock);
    return m_setReports;
}

int SimulatedDevice::getReportCount() const
{
    QMutexLocker locker(&m_lock);
    return m_getReports;
}

bool SimulatedDevice::isClosed() const
{
    QMutexLocker locker(&m_lock);
    return m_closed;
}

bool SimulatedDevice::isPlugged() const
{
    QMutexLocker locker(&m_lock);
    return m_plugged;
}

// ---------------------------------------------------------------------------

SimulatedBackend::SimulatedBackend(QObject *parent) : HidBackend(parent) {}

SimulatedBackend::~SimulatedBackend() = default;

int SimulatedBackend::start(const QList<uint16_t> &vendorIds)
{
    // Devices attached before start were listed but not announced; they are announced now, each as
    // a queued call.
    QMutexLocker locker(&m_lock);
    m_started = true;
    m_vendorIds = vendorIds;
    for (SimulatedDevice *device : qAsConst(m_plugged))
        announceAttach(device);
    // Queued behind the attach notifications above.
    QMetaObject::invokeMethod(this, [this] { finishPresentDevices(); }, Qt::QueuedConnection);
    return 0;
}

bool SimulatedBackend::matches(const SimulatedDevice *device) const
{
    // A device that fails this check stays on the bus and in devices() but is never announced.
    return m_vendorIds.contains(device->vendorId()) && device->usagePage() == 0x01 && device->usage() == 0x80;
}

void SimulatedBackend::setAttachHook(std::function<void(SimulatedDevice *)> hook)
{
    QMutexLocker locker(&m_lock);
    m_attachHook = std::move(hook);
}

void SimulatedBackend::attachDevice(std::unique_ptr<SimulatedDevice> device)
{
    SimulatedDevice *raw = device.get();
    // A device without a location gets the next "sim-N": the first two become sim-1 and sim-2.
    // restart sets the location beforehand, so a restarted device keeps its port.
    if (!raw->m_location) {
        QMutexLocker locker(&m_lock);
        raw->m_location = QByteArrayLiteral("sim-") + QByteArray::number(++m_ports);
    }
    std::function<void(SimulatedDevice *)> hook;
    {
        QMutexLocker locker(&m_lock);
        hook = m_attachHook;
    }
    // The hook runs before the device is on the bus and outside the bus lock, so it can configure
    // the device.
    if (hook)
        hook(raw);
    {
        // Outside the bus lock: a device takes its own lock first, then the bus lock.
        std::chrono::microseconds latency;
        {
            QMutexLocker locker(&m_lock);
            latency = m_latency;
        }
        // Only a positive bus latency overrides the device's own; zero leaves it as it is.
        if (latency.count() > 0)
            raw->setReportLatency(latency);
    }
    QMutexLocker locker(&m_lock);
    raw->m_backend = this;
    // m_owned keeps the device alive until the backend is destroyed, so a removal never frees it.
    m_owned.push_back(std::move(device));
    m_plugged.append(raw);
    // Before start, the device is only listed; start announces it.
    if (m_started)
        announceAttach(raw);
}

QByteArray SimulatedDevice::location() const
{
    return m_location.value_or(QByteArray());
}

void SimulatedDevice::setLocation(const QByteArray &location)
{
    m_location = location;
}

void SimulatedBackend::remove(SimulatedDevice *device)
{
    {
        // The device lock is taken first, then the bus lock, the same order attachDevice keeps.
        // The device is marked unplugged even when it is no longer listed; in that case nothing is
        // announced, so a second removal is silent.
        QMutexLocker deviceLocker(&device->m_lock);
        device->m_plugged = false;
        device->m_pendingReply.clear();
    }
    QMutexLocker locker(&m_lock);
    if (!m_plugged.removeOne(device))
        return;
    if (m_started)
        announceRemoval(device);
}

void SimulatedBackend::setRestartTiming(const RestartTiming &timing)
{
    QMutexLocker locker(&m_lock);
    m_restartTiming = timing;
}

SimulatedBackend::RestartTiming SimulatedBackend::restartTiming() const
{
    QMutexLocker locker(&m_lock);
    return m_restartTiming;
}

void SimulatedBackend::restart(SimulatedDevice *leaving, std::function<std::unique_ptr<SimulatedDevice>()> next)
{
    // The timing is read once, when the restart is asked for.
    const RestartTiming timing = restartTiming();
    // The device it restarts as is plugged in where it was.
    auto comeBack = [this, next, where = leaving->location()] {
        // Without a factory, nothing comes back.
        if (!next)
            return;
        std::unique_ptr<SimulatedDevice> device = next();
        device->setLocation(where);
        attach(std::move(device));
    };
    auto leave = [this, leaving, timing, comeBack] {
        remove(leaving);
        // With leaveAfterMs 100 and attachAfterMs 200, the removal happens at 100 ms and the new
        // device at 300 ms on the pacer's clock. Both steps use this backend as context, so they
        // are dropped if it is destroyed first.
        if (!timing.attachAfterMs)
            return;   // the next device never attaches
        if (*timing.attachAfterMs <= 0)
            comeBack();
        else
            Pacer::current()->schedule(*timing.attachAfterMs, this, comeBack);
    };
    if (timing.leaveAfterMs <= 0)
        leave();
    else
        Pacer::current()->schedule(timing.leaveAfterMs, this, leave);
}

void SimulatedBackend::logCommand(SimulatedDevice *device, const QByteArray &frame)
{
    // Called from setFeatureReport with the device's lock held; it takes m_busLogLock, not the bus
    // lock, and drops the oldest commands past BusLogLimit.
    QMutexLocker locker(&m_busLogLock);
    m_busLog.append({device->productId(), device, frame});
    while (m_busLog.size() > BusLogLimit)
        m_busLog.removeFirst();
}

QList<SimulatedBackend::BusCommand> SimulatedBackend::busCommandLog() const
{
    QMutexLocker locker(&m_busLogLock);
    return m_busLog;
}

void SimulatedBackend::clearBusCommandLog()
{
    QMutexLocker locker(&m_busLogLock);
    m_busLog.clear();
}

void SimulatedBackend::setReportLatency(std::chrono::microseconds latency)
{
    QMutexLocker locker(&m_lock);
    // Applies only to devices attached from now on; those already on the bus keep their latency.
    m_latency = latency;
}

QList<SimulatedDevice *> SimulatedBackend::devices() const
{
    QMutexLocker locker(&m_lock);
    // A copy of every plugged device, matching or not.
    return m_plugged;
}

void SimulatedBackend::announceAttach(SimulatedDevice *device)
{
    if (!matches(device))
        return;
    // Queued even on the owning thread, so listeners are never called synchronously. The raw
    // pointer stays valid because the backend owns the device.
    QMetaObject::invokeMethod(this, [this, device] { emit deviceAttached(device); }, Qt::QueuedConnection);
}

void SimulatedBackend::announceRemoval(SimulatedDevice *device)
{
    if (!matches(device))
        return;
    QMetaObject::invokeMethod(this, [this, device] { emit deviceRemoved(device); }, Qt::QueuedConnection);
}

// The whole list is parsed before anything attaches, so one bad name attaches nothing. Names are
// trimmed, empty ones are skipped, and "receiver" and "loader" match case-insensitively.
bool SimulatedBackend::attachFromList(const QString &deviceList, const std::function<int(const QString &)> &pidForModel,
                                      QString *error, const DeviceFactory &factory)
{
    struct Item { uint16_t pid; QByteArray product; };
    QList<Item> items;
    const QStringList names = deviceList.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &rawName : names) {
        const QString name = rawName.trimmed();
        if (name.isEmpty())
            continue;
        if (name.compare(QLatin1String("receiver"), Qt::CaseInsensitive) == 0) {
            items.append({SimulatedDevice::ReceiverPid, QByteArrayLiteral("2.4G Receiver")});
        } else if (name.compare(QLatin1String("loader"), Qt::CaseInsensitive) == 0) {
            items.append({SimulatedDevice::LoaderPid, QByteArrayLiteral("ISP Loader")});
        } else if (const int equals = name.indexOf(QLatin1Char('=')); equals >= 0) {
            // NAME=PID: a keyboard whose name has no product ID of its own.
            const QString product = name.left(equals).trimmed();
            bool ok = false;
            // Base 0 accepts hex and octal prefixes: "Foo=0x1234" gives product ID 0x1234 with
            // product string "Foo".
            const uint pid = name.mid(equals + 1).trimmed().toUInt(&ok, 0);
            // A product ID of 0 or above 0xFFFF is rejected, as is an empty name.
            if (product.isEmpty() || !ok || pid == 0 || pid > 0xFFFF) {
                if (error)
                    *error = QStringLiteral("bad simulated device \"%1\": expected NAME=PID").arg(name);
                return false;
            }
            items.append({uint16_t(pid), product.toUtf8()});
        } else {
            // Without a lookup callback, every other name counts as unknown.
            const int pid = pidForModel ? pidForModel(name) : -1;
            if (pid < 0 || pid > 0xFFFF) {
                if (error)
                    *error = QStringLiteral("unknown simulated device \"%1\"").arg(name);
                return false;
            }
            items.append({uint16_t(pid), name.toUtf8()});
        }
    }
    for (const Item &item : qAsConst(items)) {
        std::unique_ptr<SimulatedDevice> device =
            factory ? factory(item.pid, item.product) : nullptr;
        // A factory that returns nullptr, or no factory at all, falls back to a plain device of
        // the family vendor with the listed product ID and name.
        if (!device)
            device = std::make_unique<SimulatedDevice>(LinkConfig::FamilyVendorId, item.pid, item.product);
        attach(std::move(device));
    }
    return true;
}
