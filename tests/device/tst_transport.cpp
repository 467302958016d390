// The HID transport against the simulated device family: exchanges, reply
// assembly, hostile replies, role bookkeeping and one exchange at a time.
#include "device/qzusb.h"
#include "platform/linkconfig.h"
#include "platform/simulatedbackend.h"

#include "common/logcapture.h"
#include "common/simulatedlink.h"

#include <QKeyEvent>
#include <QSocketNotifier>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include <unistd.h>

Q_DECLARE_METATYPE(TrailVerdict)

namespace {
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

std::unique_ptr<SimulatedDevice> keyboard(uint16_t pid = 0x0966, const char *name = "W71")
{
    return std::make_unique<SimulatedDevice>(LinkConfig::FamilyVendorId, pid, QByteArray(name));
}
std::unique_ptr<SimulatedDevice> receiver()
{
    return std::make_unique<SimulatedDevice>(LinkConfig::FamilyVendorId, 0x0012, QByteArray("2.4G Receiver"));
}
std::unique_ptr<SimulatedDevice> loader()
{
    return std::make_unique<SimulatedDevice>(LinkConfig::FamilyVendorId, 0x0001, QByteArray("ISP Loader"));
}

QByteArray replyData()
{
    return QByteArray(reinterpret_cast<const char *>(hid_data.buf + 4), hid_data.len);
}

// getFirmwareVersion's result, called on a worker thread or on this one.
int firmwareVersionOn(bool onWorker)
{
    int result = 1;
    char version[30] = {};
    if (onWorker) {
        std::thread worker([&] { result = getFirmwareVersion(version); });
        worker.join();
    } else {
        result = getFirmwareVersion(version);
    }
    return result;
}

// From device work: lets the GUI thread's wait run a queued call and
// returns once it has (false if it never did).
bool guiTurn()
{
    std::atomic<bool> served{false};
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&served] { served = true; }, Qt::QueuedConnection);
    for (int i = 0; i < 10000 && !served; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return served;
}

// Records the events it is given: their type and, for keys, the key.
class EventRecorder : public QObject
{
public:
    QStringList seen;

protected:
    bool event(QEvent *event) override
    {
        QString entry = QString::number(int(event->type()));
        if (const auto *key = dynamic_cast<const QKeyEvent *>(event))
            entry += QLatin1Char(' ') + key->text();
        seen << entry;
        return true;
    }
};

QString entry(QEvent::Type type, const QString &text = QString())
{
    return text.isEmpty() ? QString::number(int(type)) : QStringLiteral("%1 %2").arg(int(type)).arg(text);
}
} // namespace

class TestTransport : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimulatedLink> m_link;
    SimulatedBackend *m_backend = nullptr;

    // Plugs devices in and lets their attach notifications arrive.

private slots:
    void init()
    {
        m_link = std::make_unique<SimulatedLink>(50);
        m_backend = m_link->backend();
        QVERIFY(m_link->started());
    }
    void cleanup() { m_link.reset(); }

    // ---- sending ----

    void sendWithoutDeviceReturnsMinusOne()
    {
        LogCapture log(QStringLiteral("orvane.device"));
        QCOMPARE(sendCommand_IO(nullptr, 0xA6, nullptr, 0), -1);
        QCOMPARE(sendCommand_Dongle(0xF5, nullptr, 0), -1);
        QVERIFY(log.lines().isEmpty());
    }

    void sendLogsAndDeliversEveryReport()
    {
        SimulatedDevice *kb = m_link->plug(keyboard());
        LogCapture log(QStringLiteral("orvane.device"));
        uint8_t data[] = {0x05, 0x4A, 0x12, 0xFF, 0x00, 0x00};
        QCOMPARE(sendCommand_IO(myIOHIDDeviceRef, 0x47, data, 6), 0);
        QCOMPARE(log.lines(), QStringList({"Send command: EA 08 47 05 4A 12 FF", "Send command: 00 00 07 00 00 00 00"}));
        QCOMPARE(kb->commandLog().size(), 1);
        QCOMPARE(kb->commandLog().first().bytes, hex("EA 08 47 05 4A 12 FF 00 00 07"));
    }

    void sendStopsAtFirstFailingReport()
    {
        SimulatedDevice *kb = m_link->plug(keyboard());
        const int platformError = int(0xE00002BC);   // a typical negative platform code
        kb->failSetReport(3, platformError);
        uint8_t data[16] = {};
        LogCapture log(QStringLiteral("orvane.device"));
        QCOMPARE(sendCommand_IO(myIOHIDDeviceRef, 0x2A, data, 16), platformError);   // 20-byte frame, 3 reports
        QCOMPARE(kb->setReportCount(), 3);   // two delivered, the third refused, none after it
        QCOMPARE(log.lines().size(), 3);
        QVERIFY(kb->commandLog().isEmpty());
    }

    // A send that failed mid-frame leaves the device holding the reports it
    // got: the next command continues that frame and gets no valid reply;
    // the one after it is a fresh frame again.
    void partialFrameSpoilsTheNextCommand()
    {
        SimulatedDevice *kb = m_link->plug(keyboard());
        kb->failSetReport(3, -5);   // 14 of the 20 frame bytes arrive
        uint8_t data[16] = {};
        char version[30] = {};
        DeviceLinkLock lock;
        QCOMPARE(sendCommand_IO(myIOHIDDeviceRef, 0x2A, data, 16), -5);
        QCOMPARE(getFirmwareVersion(version), -1);
        QCOMPARE(kb->commandLog().size(), 1);   // the spoilt frame, dropped for its checksum
        QVERIFY(kb->commandLog().first().bytes.startsWith(hex("EA 12 2A")));
        QCOMPARE(getFirmwareVersion(version), 0);
        QCOMPARE(kb->commandLog().last().bytes, hex("EA 02 A6 4E"));
    }

    void onlyReportOneIsTaken_data()
    {
        QTest::addColumn<int>("reportId");
        QTest::addColumn<int>("result");
        QTest::newRow("report 1") << 1 << 0;
        QTest::newRow("report 0") << 0 << -1;
        QTest::newRow("report 2") << 2 << -1;
    }
    void onlyReportOneIsTaken()
    {
        QFETCH(int, reportId);
        QFETCH(int, result);
        SimulatedDevice *kb = m_link->plug(keyboard());
        const std::array<uint8_t, 8> report{uint8_t(reportId), 0xEA, 0x02, 0xA6, 0x4E, 0x00, 0x00, 0x00};
        QCOMPARE(kb->setFeatureReport(report), result);
        QCOMPARE(kb->commandLog().size(), result == 0 ? 1 : 0);
    }

    // The frame log keeps the most recent entries only.
    void frameLogIsARing()
    {
        SimulatedDevice *kb = m_link->plug(keyboard());
        kb->setCommandHandler([](uint8_t command, const QByteArray &) {
            return SimulatedDevice::Reply{0, QByteArray(1, char(command))};
        });
        kb->setFrameLogLimit(3);
        char out[30] = {};
        for (uint8_t command : {0xB1, 0xB2, 0xB3})
            QCOMPARE(testRFKeyboard(command, nullptr, 0, reinterpret_cast<uint8_t *>(out), nullptr), 0);
        const auto log = kb->frameLog();
        QCOMPARE(log.size(), 3);
        QCOMPARE(log[0].direction, SimulatedDevice::LoggedFrame::Reply);
        QCOMPARE(log[0].command(), uint8_t(0xB2));
        QCOMPARE(log[1].direction, SimulatedDevice::LoggedFrame::Command);
        QCOMPARE(log[1].command(), uint8_t(0xB3));
        QCOMPARE(log[2].command(), uint8_t(0xB3));
    }

    void payloadsBeyondTheLengthByteAreNotSent_data()
    {
        QTest::addColumn<bool>("dongle");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("reports");
        QTest::newRow("253 bytes: the largest frame") << false << 253 << 0 << 37;
        QTest::newRow("254 bytes") << false << 254 << -1 << 0;
        QTest::newRow("255 bytes") << false << 255 << -1 << 0;
        QTest::newRow("receiver, 253 bytes") << true << 253 << 0 << 37;
        QTest::newRow("receiver, 254 bytes") << true << 254 << -1 << 0;
    }
    void payloadsBeyondTheLengthByteAreNotSent()
    {
        QFETCH(bool, dongle);
        QFETCH(int, n);
        QFETCH(int, result);
        QFETCH(int, reports);
        SimulatedDevice *device = m_link->plug(dongle ? receiver() : keyboard());
        uint8_t data[255];
        std::fill(std::begin(data), std::end(data), uint8_t(0x5A));
        const int rc = dongle ? sendCommand_Dongle(0xF5, data, uint8_t(n))
                              : sendCommand_IO(myIOHIDDeviceRef, 0x2A, data, uint8_t(n));
        QCOMPARE(rc, result);
        QCOMPARE(device->setReportCount(), reports);
        if (result == 0)
            QCOMPARE(uint8_t(device->commandLog().first().bytes.at(1)), uint8_t(n + 2));
    }

    // ---- receiving ----

    void exchangeReadsWorkedExample()
    {
        SimulatedDevice *kb = m_link->plug(keyboard());
        kb->injectRawReply(hex("ED 07 F6 00 12 34 56 78 14"));
        DeviceLinkLock lock;
        QCOMPARE(sendCommand_IO(myIOHIDDeviceRef, 0xF6, nullptr, 0), 0);
        QCOMPARE(recvRepsonse_IO(myIOHIDDeviceRef), 0);
        QCOMPARE(hid_data.len, uint16_t(4));
        QCOMPARE(hid_data.cmd, uint8_t(0xF6));
        QCOMPARE(hid_data.status, uint8_t(0));
        QCOMPARE(replyData(), hex("12 34 56 78"));
        QCOMPARE(kb->getReportCount(), 2);   // the first report and one continuation
    }

    void continuationReportsPerLength_data()
    {
        QTest::addColumn<int>("dataBytes");
        QTest::addColumn<int>("reports");
        // L = data + 3; reports = 1 + ceil((L - 6) / 8) for L >= 7.
        QTest::newRow("L=6") << 3 << 1;
        QTest::newRow("L=7") << 4 << 2;
        QTest::newRow("L=14") << 11 << 2;
        QTest::newRow("L=15") << 12 << 3;
        QTest::newRow("L=255") << 252 << 33;
    }
    void continuationReportsPerLength()
    {
        QFETCH(int, dataBytes);
        QFETCH(int, reports);
        SimulatedDevice *kb = m_link->plug(keyboard());
        QByteArray payload(dataBytes, 0);
        for (int i = 0; i < dataBytes; ++i)
            payload[i] = char(i * 7 + 1);
        kb->setCommandHandler([payload](uint8_t, const QByteArray &) {
            return SimulatedDevice::Reply{0, payload};
        });
        DeviceLinkLock lock;
        QCOMPARE(sendCommand_IO(myIOHIDDeviceRef, 0xB6, nullptr, 0), 0);
        QCOMPARE(recvRepsonse_IO(myIOHIDDeviceRef), 0);
        QCOMPARE(kb->getReportCount(), reports);
        QCOMPARE(int(hid_data.len), dataBytes);
        QCOMPARE(replyData(), payload);
    }

    void markerOnLastPollIsAccepted_data()
    {
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("result");
        QTest::newRow("marker on poll 50 of 50") << 49 << 0;
        QTest::newRow("no marker within 50 polls") << 50 << -1;
    }
    void markerOnLastPollIsAccepted()
    {
        QFETCH(int, delay);
        QFETCH(int, result);
        SimulatedDevice *kb = m_link->plug(keyboard());
        kb->setReplyDelayPolls(delay);
        DeviceLinkLock lock;
        QCOMPARE(sendCommand_IO(myIOHIDDeviceRef, 0xA6, nullptr, 0), 0);
        QCOMPARE(recvRepsonse_IO(myIOHIDDeviceRef), result);
        QCOMPARE(kb->getReportCount(), result == 0 ? delay + 1 : 50);
    }

    void pollsWaitBetweenTries()
    {
        SimulatedDevice *kb = m_link->plug(keyboard());
        setReplyPolling(4, std::chrono::milliseconds(10));
        kb->setReplyDelayPolls(3);
        QElapsedTimer timer;
        timer.start();
        DeviceLinkLock lock;
        QCOMPARE(sendCommand_IO(myIOHIDDeviceRef, 0xA6, nullptr, 0), 0);
        QCOMPARE(recvRepsonse_IO(myIOHIDDeviceRef), 0);
        QVERIFY(timer.elapsed() >= 30);
    }

    void hostileReplies_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("result");
        QTest::newRow("bad checksum") << hex("ED 07 F6 00 12 34 56 78 15") << -2;
        QTest::newRow("L = 2") << hex("ED 02 F6 19") << -2;
        QTest::newRow("L = 0") << hex("ED 00") << -2;
        QTest::newRow("L = 1") << hex("ED 01 00 EC") << -2;
        QTest::newRow("L = 255 of zeros, checksum wrong") << hex("ED FF") << -2;
        QTest::newRow("echo of another command is accepted") << hex("ED 03 B0 00 5E") << 0;
    }
    void hostileReplies()
    {
        QFETCH(QByteArray, raw);
        QFETCH(int, result);
        SimulatedDevice *kb = m_link->plug(keyboard());

        // A good reply first: a failed one must leave its fields alone.
        kb->injectRawReply(hex("ED 04 A6 07 31 79"));
        DeviceLinkLock lock;
        QCOMPARE(sendCommand_IO(myIOHIDDeviceRef, 0xA6, nullptr, 0), 0);
        QCOMPARE(recvRepsonse_IO(myIOHIDDeviceRef), 0);
        QCOMPARE(hid_data.status, uint8_t(7));

        kb->injectRawReply(raw);
        LogCapture log(QStringLiteral("orvane.device"));
        QCOMPARE(sendCommand_IO(myIOHIDDeviceRef, 0xA6, nullptr, 0), 0);
        QCOMPARE(recvRepsonse_IO(myIOHIDDeviceRef), result);
        if (result == 0) {
            QCOMPARE(hid_data.cmd, uint8_t(0xB0));
            QVERIFY(log.lines().contains("Reply echoes command B0, the command sent was A6"));
        } else {
            QCOMPARE(hid_data.len, uint16_t(1));
            QCOMPARE(hid_data.cmd, uint8_t(0xA6));
            QCOMPARE(hid_data.status, uint8_t(7));
        }
    }

    void injectedFaults_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        QTest::newRow("no reply") << int(SimulatedDevice::ReplyFault::NoReply) << -1;
        QTest::newRow("bad checksum") << int(SimulatedDevice::ReplyFault::BadChecksum) << -2;
        QTest::newRow("short reply") << int(SimulatedDevice::ReplyFault::ShortReply) << -2;
    }
    void injectedFaults()
    {
        QFETCH(int, fault);
        QFETCH(int, result);
        SimulatedDevice *kb = m_link->plug(keyboard());
        kb->injectReplyFault(SimulatedDevice::ReplyFault(fault));
        DeviceLinkLock lock;
        QCOMPARE(sendCommand_IO(myIOHIDDeviceRef, 0xA6, nullptr, 0), 0);
        QCOMPARE(recvRepsonse_IO(myIOHIDDeviceRef), result);
        // The fault is used once: the next exchange succeeds.
        QCOMPARE(sendCommand_IO(myIOHIDDeviceRef, 0xA6, nullptr, 0), 0);
        QCOMPARE(recvRepsonse_IO(myIOHIDDeviceRef), 0);
    }

    void readErrorsGiveMinusOne()
    {
        SimulatedDevice *kb = m_link->plug(keyboard());
        DeviceLinkLock lock;
        kb->failGetReport(-5);
        QCOMPARE(sendCommand_IO(myIOHIDDeviceRef, 0xA6, nullptr, 0), 0);
        QCOMPARE(recvRepsonse_IO(myIOHIDDeviceRef), -1);

        // A failing continuation report too.
        kb->setCommandHandler([](uint8_t, const QByteArray &) { return SimulatedDevice::Reply{0, QByteArray(20, 'x')}; });
        QCOMPARE(sendCommand_IO(myIOHIDDeviceRef, 0xA6, nullptr, 0), 0);
        std::array<uint8_t, 8> first{};
        QCOMPARE(kb->getFeatureReport(first), 0);   // the test takes the first report itself...
        kb->failGetReport(-5);
        QCOMPARE(recvRepsonse_IO(myIOHIDDeviceRef), -1);   // ...so the link's next read fails
    }

    void staleReplyIsReplacedByNextCommand()
    {
        SimulatedDevice *kb = m_link->plug(keyboard());
        kb->setCommandHandler([](uint8_t command, const QByteArray &) {
            return SimulatedDevice::Reply{0, QByteArray(1, char(command))};
        });
        DeviceLinkLock lock;
        QCOMPARE(sendCommand_Dongle(0xF5, nullptr, 0), -1);   // no receiver yet
        QCOMPARE(sendCommand_IO(myIOHIDDeviceRef, 0xF5, nullptr, 0), 0);   // reply never read
        QCOMPARE(sendCommand_IO(myIOHIDDeviceRef, 0xF6, nullptr, 0), 0);
        QCOMPARE(recvRepsonse_IO(myIOHIDDeviceRef), 0);
        QCOMPARE(hid_data.cmd, uint8_t(0xF6));
    }

    void removalMidExchangeFailsQuickly()
    {
        SimulatedDevice *kb = m_link->plug(keyboard());
        setReplyPolling(60000, std::chrono::milliseconds(20));
        kb->removeOnNextCommand();
        {
            DeviceLinkLock lock;
            QCOMPARE(sendCommand_IO(myIOHIDDeviceRef, 0xA6, nullptr, 0), 0);
            QCOMPARE(recvRepsonse_IO(myIOHIDDeviceRef), -1);
        }
        // The first poll that finds the device gone ends the exchange.
        QVERIFY2(kb->getReportCount() <= 1, qPrintable(QString::number(kb->getReportCount())));
        QCoreApplication::processEvents();
        QCOMPARE(get_USB_PID(), 0xFFFF);
        QVERIFY(kb->isClosed());
    }

    // ---- roles ----

    // A second start changes nothing: the notifications still arrive once.
    void startingTwiceConnectsOnce()
    {
        QCOMPARE(Initialize_HID(nullptr), 0);
        LogCapture log(QStringLiteral("orvane.device"));
        m_link->plug(keyboard());
        QCOMPARE(log.lines().filter(QStringLiteral("(Attached - ")).size(), 1);
        QCOMPARE(log.count(QStringLiteral("W71")), 1);
    }

    void attachLinesForKeyboardAndReceiver()
    {
        LogCapture log(QStringLiteral("orvane.device"));
        SimulatedDevice *kb = m_link->plug(keyboard());
        m_link->plug(receiver());
        const QStringList lines = log.lines();
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[0].startsWith("(Attached - context: 0x0, result: 0x00000000, sender: "));
        QVERIFY(lines[0].endsWith(QString::asprintf("device: %p)", static_cast<void *>(kb))));
        QCOMPARE(lines[1], QString::asprintf("(Open device - vendorID = %04X, productID = 0966)",
                                             unsigned(LinkConfig::FamilyVendorId)));
        QCOMPARE(lines[2], QStringLiteral("W71"));
        QVERIFY(lines[3].startsWith("(Attached - "));
        QCOMPARE(lines[4], QStringLiteral("(Dongle Open device)"));
        QCOMPARE(get_USB_PID(), 0x0966);
        QCOMPARE(QString(get_USB_Model()), QStringLiteral("W71"));
        QVERIFY(dongleIOHIDDeviceRef != nullptr);
    }

    void receiverLeavesKeyboardAlone()
    {
        m_link->plug(receiver());
        QCOMPARE(get_USB_PID(), 0xFFFF);
        QCOMPARE(QString(get_USB_Model()), QString());
        m_link->plug(keyboard());
        SimulatedDevice *rx2 = m_link->plug(receiver());
        QCOMPARE(get_USB_PID(), 0x0966);
        QCOMPARE(QString(get_USB_Model()), QStringLiteral("W71"));
        QCOMPARE(dongleIOHIDDeviceRef, static_cast<HidDeviceRef>(rx2));
    }

    void loaderHoldsBothRoles()
    {
        SimulatedDevice *kb = m_link->plug(keyboard());
        m_link->unplug(kb);   // the keyboard restarts as the loader
        SimulatedDevice *isp = m_link->plug(loader());
        QCOMPARE(get_USB_PID(), 1);
        QCOMPARE(get_ISP_PID(), 1);
        QCOMPARE(QString(get_USB_Model()), QStringLiteral("ISP Loader"));
        QCOMPARE(myIOHIDDeviceRef, static_cast<HidDeviceRef>(isp));
        QCOMPARE(ispIOHIDDeviceRef, static_cast<HidDeviceRef>(isp));

        m_link->unplug(isp);
        QCOMPARE(get_USB_PID(), 0xFFFF);
        QCOMPARE(get_ISP_PID(), 0xFFFF);
        QCOMPARE(QString(get_USB_Model()), QString());
        QVERIFY(!myIOHIDDeviceRef && !ispIOHIDDeviceRef);
        QVERIFY(isp->isClosed());
    }

    void lastKeyboardWins()
    {
        SimulatedDevice *first = m_link->plug(keyboard(0x0966, "W71"));
        SimulatedDevice *second = m_link->plug(keyboard(0x103B, "GN374u"));
        QCOMPARE(get_USB_PID(), 0x103B);
        QCOMPARE(QString(get_USB_Model()), QStringLiteral("GN374u"));
        QVERIFY(first->isClosed());   // the replaced handle is not leaked
        m_link->unplug(second);
        QCOMPARE(get_USB_PID(), 0xFFFF);   // no keyboard, though the first is still attached
        QCOMPARE(QString(get_USB_Model()), QString());
    }

    // The loaders attached are known by their ports: the one holding the
    // role (the latest) and one it displaced, until each is unplugged. The
    // observer hears of each keyboard and receiver that attaches as itself,
    // of no loader, and of none that is left aside while an update is
    // followed.
    void loadersByPortAndAttachesAsItself()
    {
        QList<QPair<QByteArray, int>> told;
        setAsItselfObserver([&told](const HidDevice &device, HidHandleType role) {
            told.append({device.location(), int(role)});
        });
        // Removed however the function ends: `told` goes with it.
        const auto removeObserver = qScopeGuard([] { setAsItselfObserver({}); });
        auto at = [](std::unique_ptr<SimulatedDevice> device, const char *port) {
            device->setLocation(port);
            return device;
        };
        SimulatedDevice *first = m_link->plug(at(loader(), "1-1"));
        SimulatedDevice *second = m_link->plug(at(loader(), "1-2"));
        QCOMPARE(ispIOHIDDeviceRef, static_cast<HidDeviceRef>(second));
        QVERIFY(first->isClosed());
        QVERIFY(loaderAttachedAt("1-1") && loaderAttachedAt("1-2"));
        QVERIFY(!loaderAttachedAt("1-3") && !loaderAttachedAt(QByteArray()));
        QCOMPARE(loadersAttached(), 2);
        m_link->unplug(first);
        QVERIFY(!loaderAttachedAt("1-1") && loaderAttachedAt("1-2"));
        QCOMPARE(loadersAttached(), 1);

        m_link->plug(at(keyboard(), "1-3"));
        m_link->plug(at(receiver(), "1-4"));
        beginFollowing(takeRoleSnapshot(), HANDLE_DONGLE);
        SimulatedDevice *aside = m_link->plug(at(receiver(), "1-5"));
        m_link->unplug(aside);
        endFollowing();
        m_link->unplug(second);
        QVERIFY(!loaderAttachedAt("1-2"));
        QCOMPARE(loadersAttached(), 0);
        const QList<QPair<QByteArray, int>> expected{{"1-3", HANDLE_KEYBOARD}, {"1-4", HANDLE_DONGLE}};
        QCOMPARE(told, expected);
    }

    void removalOfDeviceWithoutHandleOnlyLogs()
    {
        SimulatedDevice *first = m_link->plug(keyboard(0x0966, "W71"));
        m_link->plug(keyboard(0x103B, "GN374u"));
        LogCapture log(QStringLiteral("orvane.device"));
        m_link->unplug(first);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().startsWith("(Detached - context: 0x0, result: 0x00000000, sender: "));
        QCOMPARE(get_USB_PID(), 0x103B);
    }

    void ignoredDevicesOnlyLog_data()
    {
        QTest::addColumn<int>("vendor");
        QTest::addColumn<int>("product");
        QTest::newRow("further vendor 1") << int(LinkConfig::ExtraVendorId1) << 0x0966;
        QTest::newRow("further vendor 2") << int(LinkConfig::ExtraVendorId2) << 0x0012;
        QTest::newRow("unknown product") << int(LinkConfig::FamilyVendorId) << 0x1234;
    }
    void ignoredDevicesOnlyLog()
    {
        QFETCH(int, vendor);
        QFETCH(int, product);
        LogCapture log(QStringLiteral("orvane.device"));
        m_link->plug(std::make_unique<SimulatedDevice>(uint16_t(vendor), uint16_t(product), QByteArray("X")));
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().startsWith("(Attached - "));
        QCOMPARE(get_USB_PID(), 0xFFFF);
        QVERIFY(!myIOHIDDeviceRef && !dongleIOHIDDeviceRef && !ispIOHIDDeviceRef);
    }

    // Only the collection the link matches is seen: the other interfaces of
    // a keyboard, and devices of vendors outside the list, are never announced.
    void unmatchedCollectionsAreNotSeen_data()
    {
        QTest::addColumn<int>("vendor");
        QTest::addColumn<int>("usagePage");
        QTest::addColumn<int>("usage");
        QTest::newRow("keyboard interface of a family keyboard") << int(LinkConfig::FamilyVendorId) << 0x01 << 0x06;
        QTest::newRow("consumer-control collection") << int(LinkConfig::FamilyVendorId) << 0x0C << 0x01;
        QTest::newRow("vendor outside the list") << 0x9999 << 0x01 << 0x80;
    }
    void unmatchedCollectionsAreNotSeen()
    {
        QFETCH(int, vendor);
        QFETCH(int, usagePage);
        QFETCH(int, usage);
        LogCapture log(QStringLiteral("orvane.device"));
        SimulatedDevice *device = m_link->plug(std::make_unique<SimulatedDevice>(
            uint16_t(vendor), uint16_t(0x0966), QByteArray("W71"), uint16_t(usagePage), uint16_t(usage)));
        QCOMPARE(get_USB_PID(), 0xFFFF);
        QVERIFY(!myIOHIDDeviceRef);
        m_link->unplug(device);
        QCOMPARE(log.lines(), QStringList());
    }

    void productStringRules_data()
    {
        QTest::addColumn<QByteArray>("product");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("fits") << QByteArray("T325A Emoji Pro") << true << QByteArray("T325A Emoji Pro");
        QTest::newRow("shorter than the one before") << QByteArray("K1") << true << QByteArray("K1");
        QTest::newRow("31 bytes kept whole") << QByteArray(31, 'A') << true << QByteArray(31, 'A');
        QTest::newRow("ASCII cut at 31") << QByteArray(40, 'B') << true << QByteArray(31, 'B');
        // 30 ASCII bytes then a 3-byte character: it would need bytes 30..32.
        QTest::newRow("never cuts a character") << QByteArray(30, 'C') + QString("键").toUtf8() << true
                                                << QByteArray(30, 'C');
        QTest::newRow("missing keeps the earlier text") << QByteArray() << false << QByteArray("W71");
    }
    void productStringRules()
    {
        QFETCH(QByteArray, product);
        QFETCH(bool, present);
        QFETCH(QByteArray, expected);
        m_link->plug(keyboard());
        std::optional<QByteArray> name;
        if (present)
            name = product;
        m_link->plug(std::make_unique<SimulatedDevice>(LinkConfig::FamilyVendorId, 0x103B, name));
        QCOMPARE(QByteArray(get_USB_Model()), expected);
        QCOMPARE(usb_model[31], '\0');
    }

    // ---- one exchange at a time, and a GUI thread that never waits long ----

    // A worker waits on a keyboard that does not answer. Meanwhile the GUI
    // thread gets a removal and an attach, and tries an exchange of its own:
    // none of it waits for the worker, the role changes follow once the
    // worker's exchange has ended, and the keyboard's removal ends that
    // exchange at its next poll.
    void guiThreadNeverWaitsOnAWorkersExchange()
    {
        SimulatedDevice *kb = m_link->plug(keyboard());
        SimulatedDevice *rx = m_link->plug(receiver());
        kb->injectReplyFault(SimulatedDevice::ReplyFault::NoReply);
        // The worker would wait a minute; the GUI thread's own exchanges 5 polls.
        setReplyPolling(60000, std::chrono::milliseconds(1), 5);

        std::atomic<bool> exchangeDone{false};
        int workerResult = 1;
        std::thread worker([&] {
            char version[30] = {};
            workerResult = getFirmwareVersion(version);
            exchangeDone = true;
        });
        while (kb->getReportCount() == 0 && !exchangeDone)   // the worker is in its reply wait
            QThread::usleep(100);

        m_link->unplug(rx);
        const bool doneAfterRemoval = exchangeDone;
        const bool receiverStillHeld = dongleIOHIDDeviceRef == rx;   // its role waits for the link
        SimulatedDevice *rx2 = m_link->plug(receiver());
        const bool doneAfterAttach = exchangeDone;
        char id[4] = {};
        const int guiResult = Vell_GetDongleID(id);   // the link is busy: given up
        const bool doneAfterGuiExchange = exchangeDone;

        m_link->unplug(kb);
        const int pollsAtRemoval = kb->getReportCount();
        worker.join();

        QVERIFY(!doneAfterRemoval);
        QVERIFY(receiverStillHeld);
        QVERIFY(!doneAfterAttach);
        QCOMPARE(guiResult, -1);
        QVERIFY(!doneAfterGuiExchange);
        QCOMPARE(workerResult, -1);
        QVERIFY(kb->getReportCount() <= pollsAtRemoval + 1);

        // The worker's end hands the role changes to the GUI thread.
        QTRY_COMPARE(dongleIOHIDDeviceRef, static_cast<HidDeviceRef>(rx2));
        QCOMPARE(get_USB_PID(), 0xFFFF);
        QVERIFY(!myIOHIDDeviceRef);
        QVERIFY(rx->isClosed());
        QVERIFY(kb->isClosed());
        QCOMPARE(Vell_GetDongleID(id), 0);
    }

    // The reply wait's length depends on the thread: the GUI thread gives up
    // after its short budget, a worker waits the long one.
    void replyWaitPerThread_data()
    {
        QTest::addColumn<bool>("onWorker");
        QTest::addColumn<int>("polls");
        QTest::newRow("GUI thread") << false << 7;
        QTest::newRow("worker thread") << true << 40;
    }
    void replyWaitPerThread()
    {
        QFETCH(bool, onWorker);
        QFETCH(int, polls);
        SimulatedDevice *kb = m_link->plug(keyboard());
        kb->injectReplyFault(SimulatedDevice::ReplyFault::NoReply);
        setReplyPolling(40, std::chrono::milliseconds(0), 7);
        QCOMPARE(firmwareVersionOn(onWorker), -1);
        QCOMPARE(kb->getReportCount(), polls);
    }

    // The reply wait is wall time, however long each get-report blocks:
    // gets of 60 ms against a bound of 10 polls of 10 ms (GUI thread) or 20
    // polls of 10 ms (worker) end the wait after a few gets, not after 10
    // or 20 of them.
    void replyWaitIsTimeWhenGetsBlock_data()
    {
        QTest::addColumn<bool>("onWorker");
        QTest::addColumn<int>("maxGets");   // ceil(bound / 60 ms) + 1
        QTest::newRow("GUI thread, 100 ms") << false << 3;
        QTest::newRow("worker thread, 200 ms") << true << 5;
    }
    void replyWaitIsTimeWhenGetsBlock()
    {
        QFETCH(bool, onWorker);
        QFETCH(int, maxGets);
        SimulatedDevice *kb = m_link->plug(keyboard());
        kb->injectReplyFault(SimulatedDevice::ReplyFault::NoReply);
        kb->setGetReportBlock(std::chrono::milliseconds(60));
        setReplyPolling(20, std::chrono::milliseconds(10), 10);
        QCOMPARE(firmwareVersionOn(onWorker), -1);
        QVERIFY(kb->getReportCount() >= 1);
        QVERIFY2(kb->getReportCount() <= maxGets, qPrintable(QString::number(kb->getReportCount())));
    }

    // A command called on the GUI thread runs its exchange elsewhere while
    // the GUI thread goes on with queued calls (paints come that way), but
    // not with timers; device work that a queued call starts meanwhile is
    // given up, and nothing of it reaches the device.
    void guiThreadWaitsForItsExchangeInAnEventLoop()
    {
        SimulatedDevice *kb = m_link->plug(keyboard());
        kb->setReplyDelayPolls(3);
        kb->setGetReportBlock(std::chrono::milliseconds(20));

        bool exchanging = false;
        bool queuedRanDuringExchange = false;
        bool busySeenByQueuedCall = false;
        int nestedResult = 1;
        bool timerFiredDuringExchange = false;
        bool timerFired = false;
        // Due long before the exchange ends (a zero timeout would be a queued call).
        QTimer::singleShot(1, [&] {
            timerFired = true;
            timerFiredDuringExchange = exchanging;
        });
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                queuedRanDuringExchange = exchanging;
                busySeenByQueuedCall = isDeviceLinkBusy();
                char other[4] = {};
                nestedResult = Vell_GetKeyboardInfo(other, 4);
            },
            Qt::QueuedConnection);

        int begins = 0, ends = 0;
        setGuiWaitHooks([&] { ++begins; }, [&] { ++ends; });
        exchanging = true;
        char version[30] = {};
        const int result = getFirmwareVersion(version);
        exchanging = false;
        setGuiWaitHooks({}, {});
        QCOMPARE(begins, 1);   // the busy cursor, once the GUI thread had to wait
        QCOMPARE(ends, 1);

        QCOMPARE(result, 0);
        QVERIFY(queuedRanDuringExchange);
        QVERIFY(busySeenByQueuedCall);
        QCOMPARE(nestedResult, -1);
        QCOMPARE(kb->commandLog().size(), 1);
        QCOMPARE(kb->commandLog().first().command(), uint8_t(0xA6));
        QVERIFY(!isDeviceLinkBusy());
        QTRY_VERIFY(timerFired);
        QVERIFY(!timerFiredDuringExchange);
    }

    // The event dispatcher the tests run with (glib, Qt's default) serves
    // socket notifiers inside a loop run with ExcludeSocketNotifiers. A
    // notifier of the link's (below its backend, as the udev monitor's is)
    // on a pipe written during device work fires only once the work has
    // ended, and then once; any other (the window system's connection) is
    // served meanwhile.
    void socketNotifierWaitsForDeviceWork()
    {
        struct Pipe
        {
            int fds[2] = {-1, -1};
            std::atomic<int> fired{0};
            std::unique_ptr<QSocketNotifier> notifier;
            ~Pipe()
            {
                notifier.reset();
                ::close(fds[0]);
                ::close(fds[1]);
            }
            bool open(QObject *parent)
            {
                if (::pipe(fds) != 0)
                    return false;
                notifier = std::make_unique<QSocketNotifier>(fds[0], QSocketNotifier::Read, parent);
                QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] {
                    char byte;
                    if (::read(fds[0], &byte, 1) == 1)
                        ++fired;
                });
                return true;
            }
            bool write()
            {
                const char byte = 'x';
                return ::write(fds[1], &byte, 1) == 1;
            }
        };
        Pipe link;
        Pipe other;
        QVERIFY(link.open(hidBackend()));
        QVERIFY(other.open(nullptr));

        int linkFiredDuringWork = -1;
        bool otherServed = false;
        const int result = runDeviceWork([&] {
            if (!link.write() || !other.write())
                return -1;
            // Turns of the wait after the writes: a notifier it serves fires
            // meanwhile.
            for (int turn = 0; turn < 200 && !otherServed; ++turn)
                otherServed = guiTurn() && other.fired == 1;
            linkFiredDuringWork = link.fired;
            return 0;
        });
        QCOMPARE(result, 0);
        QVERIFY(otherServed);
        QCOMPARE(linkFiredDuringWork, 0);
        QVERIFY(link.notifier->isEnabled());
        QTRY_COMPARE(link.fired.load(), 1);
    }

    // Input during device work: key presses and releases, pointer enter and
    // leave reach their receiver once the work has ended, in their order;
    // clicks, the wheel and the keys that press a button or close a dialog
    // are dropped.
    void inputDuringDeviceWork()
    {
        EventRecorder recorder;
        QStringList seenDuringWork;
        const int result = runDeviceWork([&] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&] {
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
                    QCoreApplication::sendEvent(&recorder, &press);
                    QEvent enter(QEvent::Enter);
                    QCoreApplication::sendEvent(&recorder, &enter);
                    QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                                      Qt::NoModifier);
                    QCoreApplication::sendEvent(&recorder, &click);
                    QCoreApplication::postEvent(&recorder, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A,
                                                                         Qt::NoModifier, QStringLiteral("a")));
                    QCoreApplication::postEvent(&recorder, new QEvent(QEvent::Leave));
                    QCoreApplication::postEvent(&recorder, new QWheelEvent(QPointF(1, 1), QPointF(1, 1), QPoint(),
                                                                           QPoint(0, 120), Qt::NoButton,
                                                                           Qt::NoModifier, Qt::NoScrollPhase, false));
                    // Keys that would press a button or close a dialog late.
                    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                            QCoreApplication::postEvent(&recorder, new QKeyEvent(type, key, Qt::NoModifier));
                    }
                    QCoreApplication::postEvent(&recorder, new QKeyEvent(QEvent::KeyPress, Qt::Key_B,
                                                                         Qt::NoModifier, QStringLiteral("b")));
                },
                Qt::QueuedConnection);
            const bool turned = guiTurn() && guiTurn();
            seenDuringWork = recorder.seen;
            return turned ? 0 : -1;
        });
        QCOMPARE(result, 0);
        QCOMPARE(seenDuringWork, QStringList());
        QTRY_COMPARE(recorder.seen.size(), 5);
        QCOMPARE(recorder.seen, (QStringList{entry(QEvent::KeyPress, "a"), entry(QEvent::Enter),
                                             entry(QEvent::KeyRelease, "a"), entry(QEvent::Leave),
                                             entry(QEvent::KeyPress, "b")}));
    }

    // Attach and removal notices during an operation change no role before
    // it has ended, and afterwards the roles are what they would be had each
    // been applied when it came. Meanwhile the operation's exchanges reach
    // its keyboard only, and fail once that one has gone.
    void operationKeepsItsKeyboard_data()
    {
        QTest::addColumn<QStringList>("events");   // "+B": B plugged in, "-A": A unplugged
        QTest::addColumn<QString>("holder");       // of the keyboard role afterwards ("": none)
        QTest::newRow("another keyboard attaches") << QStringList{"+B"} << "B";
        QTest::newRow("the keyboard is removed") << QStringList{"-A"} << "";
        QTest::newRow("removed, then another attaches") << QStringList{"-A", "+B"} << "B";
        QTest::newRow("another attaches, then the first is removed") << QStringList{"+B", "-A"} << "B";
        QTest::newRow("another attaches and is removed") << QStringList{"+B", "-B"} << "";
    }
    void operationKeepsItsKeyboard()
    {
        QFETCH(QStringList, events);
        QFETCH(QString, holder);
        SimulatedDevice *a = m_link->plug(keyboard(0x0966, "W71"));
        SimulatedDevice *b = nullptr;
        {
            DeviceOperation operation;
            for (const QString &event : qAsConst(events)) {
                if (event == "+B")
                    b = m_link->plug(keyboard(0x9085, "T325"));
                else
                    m_link->unplug(event == "-A" ? a : b);
                QCOMPARE(myIOHIDDeviceRef, static_cast<HidDeviceRef>(a));
                QCOMPARE(get_USB_PID(), 0x0966);
                QVERIFY(isDeviceLinkBusy());
                char version[30] = {};
                QCOMPARE(getFirmwareVersion(version), a->isPlugged() ? 0 : -1);
            }
            QVERIFY(!b || b->commandLog().isEmpty());
        }
        SimulatedDevice *expected = holder == "A" ? a : holder == "B" ? b : nullptr;
        QCOMPARE(myIOHIDDeviceRef, static_cast<HidDeviceRef>(expected));
        QCOMPARE(get_USB_PID(), expected ? int(expected->productId()) : 0xFFFF);
        QVERIFY(!isDeviceLinkBusy());
    }

    // A device followed through its restarts: what attached to its role and
    // the loader's since it was chosen, judged by where each is plugged in
    // and its product ID. Events: "L" its loader attaches at its port and
    // the device leaves, "R" the device comes back there (the loader
    // leaves), "-R" the device is unplugged, "+K@p" a keyboard with product
    // ID 0x9085 at port p, "+W@p" one with the device's own product ID,
    // "?" the device comes back where the backend cannot tell, "*" 70
    // plugs and unplugs at its port.
    void followThroughRestarts_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<TrailVerdict>("verdict");
        const int kb = HANDLE_KEYBOARD;
        const int rx = HANDLE_DONGLE;
        QTest::newRow("keyboard, nothing yet") << kb << QStringList() << TrailVerdict::Followed;
        QTest::newRow("keyboard, in its loader") << kb << QStringList{"L"} << TrailVerdict::Followed;
        QTest::newRow("keyboard, back twice") << kb << QStringList{"L", "R", "L", "R"} << TrailVerdict::Followed;
        QTest::newRow("keyboard, not back") << kb << QStringList{"L", "R", "-R"} << TrailVerdict::Gone;
        QTest::newRow("keyboard, another at another port")
            << kb << QStringList{"L", "R", "+K@9"} << TrailVerdict::Other;
        QTest::newRow("keyboard, one of its model at another port")
            << kb << QStringList{"L", "R", "+W@9"} << TrailVerdict::Other;
        QTest::newRow("keyboard, another model at its port")
            << kb << QStringList{"L", "R", "-R", "+K@1"} << TrailVerdict::Other;
        QTest::newRow("keyboard, another came and went")
            << kb << QStringList{"L", "R", "+K@9", "-K"} << TrailVerdict::Other;
        QTest::newRow("keyboard, back where nobody can tell") << kb << QStringList{"L", "?"} << TrailVerdict::Untold;
        QTest::newRow("keyboard, more attaches than remembered") << kb << QStringList{"*"} << TrailVerdict::Untold;
        // Another keyboard that took its role after them is not read as one
        // that held it before: what cannot be told is not followed.
        QTest::newRow("keyboard, another after more attaches than remembered")
            << kb << QStringList{"*", "+K@9"} << TrailVerdict::Untold;
        QTest::newRow("receiver, back") << rx << QStringList{"L", "R"} << TrailVerdict::Followed;
        QTest::newRow("receiver, a keyboard elsewhere is not its business")
            << rx << QStringList{"L", "R", "+K@9"} << TrailVerdict::Followed;
    }
    void followThroughRestarts()
    {
        QFETCH(int, role);
        QFETCH(QStringList, events);
        QFETCH(TrailVerdict, verdict);
        auto at = [](std::unique_ptr<SimulatedDevice> device, const QByteArray &port) {
            device->setLocation(port);
            return device;
        };
        const bool forReceiver = role == HANDLE_DONGLE;
        auto own = [&] { return forReceiver ? receiver() : keyboard(); };
        SimulatedDevice *device = m_link->plug(at(own(), "1"));
        const RoleSnapshot chosen = takeRoleSnapshot();
        SimulatedDevice *other = nullptr;
        for (const QString &event : qAsConst(events)) {
            if (event == "L" || event == "R" || event == "?") {
                m_link->unplug(device);
                device = m_link->plug(at(event == "L" ? loader() : own(), event == "?" ? "" : "1"));
            } else if (event == "-R") {
                m_link->unplug(device);
            } else if (event == "-K") {
                m_link->unplug(other);
            } else if (event.startsWith('+')) {
                other = m_link->plug(at(event[1] == 'K' ? keyboard(0x9085, "T325") : keyboard(),
                                        event.section('@', 1).toLatin1()));
            } else if (event == "*") {
                for (int i = 0; i < AttachJournalSize + 6; ++i) {
                    m_link->unplug(device);
                    device = m_link->plug(at(own(), "1"));
                }
            }
        }
        QCOMPARE(followSince(chosen, HidHandleType(role)), verdict);
    }

    // While an update's device is followed, a newcomer that would take one
    // of its roles takes it only as that device back at its port, or its
    // loader there; any other is left aside, counted in no attach, and
    // attaches when the following ends (unless it left meanwhile). Where the
    // device's own port is not known, only the arrival expected next (its
    // loader after expectLoader, itself after expectReturn) takes a role.
    void followingLeavesOthersAside_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QByteArray>("port");        // the chosen device's
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<bool>("aside");             // the newcomer holds no role while followed
        QTest::addColumn<TrailVerdict>("verdict");   // while followed
        QTest::addColumn<bool>("holdsAfter");        // the newcomer holds its role once the following ended
        const int kb = HANDLE_KEYBOARD;
        const int rx = HANDLE_DONGLE;
        // Events: L / R the device into its loader / back as itself (L? R?:
        // where the system does not say), -R it is unplugged, +K +W +L +X a
        // keyboard of another model, of its model, a loader, a receiver
        // plugged in @port (@?: where the system does not say), -N that one
        // unplugged again, eL / eR the following told to expect the loader /
        // the return, hold / release an operation that holds the roles, end
        // the following ended.
        QTest::newRow("keyboard, another keyboard elsewhere")
            << kb << QByteArray("1") << QStringList{"L", "R", "+K@9"} << true << TrailVerdict::Followed << true;
        QTest::newRow("keyboard, one of its model where the system does not say")
            << kb << QByteArray("1") << QStringList{"L", "+W@?"} << true << TrailVerdict::Followed << true;
        QTest::newRow("keyboard, a second loader elsewhere")
            << kb << QByteArray("1") << QStringList{"L", "+L@9"} << true << TrailVerdict::Followed << true;
        QTest::newRow("keyboard, a receiver is not its business")
            << kb << QByteArray("1") << QStringList{"L", "+X@9"} << false << TrailVerdict::Followed << true;
        QTest::newRow("keyboard, not back, another elsewhere")
            << kb << QByteArray("1") << QStringList{"L", "-R", "+K@9"} << true << TrailVerdict::Elsewhere << true;
        QTest::newRow("keyboard, not back, another where the system does not say")
            << kb << QByteArray("1") << QStringList{"L", "-R", "+K@?"} << true << TrailVerdict::Elsewhere << true;
        QTest::newRow("keyboard, not back, another model at its port")
            << kb << QByteArray("1") << QStringList{"L", "-R", "+K@1"} << true << TrailVerdict::Other << true;
        QTest::newRow("keyboard, another came and went")
            << kb << QByteArray("1") << QStringList{"L", "R", "+K@9", "-N"} << true << TrailVerdict::Followed << false;
        QTest::newRow("keyboard, pulled, nothing came")
            << kb << QByteArray("1") << QStringList{"L", "-R"} << false << TrailVerdict::Gone << false;
        // Its removal still waits (an operation holds the roles) when the
        // following ends: it is forgotten, and the device keeps its role.
        QTest::newRow("keyboard, another came and went, its removal waiting as the following ends")
            << kb << QByteArray("1") << QStringList{"L", "R", "+K@9", "hold", "-N", "end", "release"} << true
            << TrailVerdict::Followed << false;
        QTest::newRow("receiver, a keyboard elsewhere, which its loader's role would take")
            << rx << QByteArray("1") << QStringList{"L", "+K@9"} << true << TrailVerdict::Followed << true;
        QTest::newRow("receiver, another receiver elsewhere")
            << rx << QByteArray("1") << QStringList{"L", "R", "+X@9"} << true << TrailVerdict::Followed << true;
        QTest::newRow("no port, the first loader expected is its own")
            << kb << QByteArray() << QStringList{"eL", "L?", "+L@?"} << true << TrailVerdict::NoPort << true;
        // Its notice still waiting (an operation holds the roles) when the
        // loader is expected: it came before.
        QTest::newRow("no port, a loader before the enter command is not")
            << kb << QByteArray() << QStringList{"hold", "+L@?", "eL", "L?", "release"} << true
            << TrailVerdict::NoPort << true;
        QTest::newRow("no port, a keyboard before the restart is not its return")
            << kb << QByteArray() << QStringList{"eL", "L?", "+W@?", "eR", "R?"} << true << TrailVerdict::NoPort << true;
    }
    void followingLeavesOthersAside()
    {
        QFETCH(int, role);
        QFETCH(QByteArray, port);
        QFETCH(QStringList, events);
        QFETCH(bool, aside);
        QFETCH(TrailVerdict, verdict);
        QFETCH(bool, holdsAfter);
        auto at = [](std::unique_ptr<SimulatedDevice> device, const QByteArray &where) {
            device->setLocation(where);
            return device;
        };
        const auto deviceRole = HidHandleType(role);
        auto own = [&] { return deviceRole == HANDLE_DONGLE ? receiver() : keyboard(); };
        SimulatedDevice *device = m_link->plug(at(own(), port));
        const RoleSnapshot chosen = takeRoleSnapshot();
        beginFollowing(chosen, deviceRole);
        const int attachesBefore = attachCount(deviceRole);
        SimulatedDevice *newcomer = nullptr;
        HidHandleType newcomerRole = HANDLE_KEYBOARD;
        std::optional<DeviceOperation> operation;
        for (const QString &event : qAsConst(events)) {
            if (event == "hold") {
                operation.emplace();
            } else if (event == "release") {
                operation.reset();
            } else if (event == "eL") {
                expectLoader();
            } else if (event == "eR") {
                expectReturn();
            } else if (event == "end") {
                endFollowing();
            } else if (event.startsWith('L') || event.startsWith('R')) {
                m_link->unplug(device);
                device = m_link->plug(at(event[0] == 'L' ? loader() : own(), event.endsWith('?') ? "" : port));
            } else if (event == "-R") {
                m_link->unplug(device);
            } else if (event == "-N") {
                m_link->unplug(newcomer);
            } else if (event.startsWith('+')) {
                const QChar kind = event[1];
                const QByteArray where = event.section('@', 1).toLatin1();
                newcomer = m_link->plug(at(kind == 'K'   ? keyboard(0x9085, "T325")
                                           : kind == 'W' ? keyboard()
                                           : kind == 'L' ? loader()
                                                         : receiver(),
                                           where == "?" ? QByteArray() : where));
                newcomerRole = kind == 'L' ? HANDLE_ISP : kind == 'X' ? HANDLE_DONGLE : HANDLE_KEYBOARD;
            }
        }
        if (newcomer)
            QCOMPARE(*hidHandleTable[newcomerRole] != static_cast<HidDeviceRef>(newcomer), aside);
        QCOMPARE(followSince(chosen, deviceRole), verdict);
        if (events.contains("end"))
            QCOMPARE(*hidHandleTable[deviceRole], static_cast<HidDeviceRef>(device));
        if (events.endsWith("R?")) {
            // Back where the system does not say, as the return expected.
            QCOMPARE(*hidHandleTable[deviceRole], static_cast<HidDeviceRef>(device));
            QVERIFY(returnedSince(chosen, deviceRole, attachesBefore));
        }
        endFollowing();
        SimulatedLink::settle();
        if (!newcomer)
            return;
        QCOMPARE(*hidHandleTable[newcomerRole] == static_cast<HidDeviceRef>(newcomer), holdsAfter);
        if (!newcomer->isPlugged())
            QVERIFY(newcomer->isClosed());
    }

    // One rule tells the device followed and its loader, on its trail and
    // as a newcomer while the update is followed: a device that attaches in
    // place of the chosen one gets the same verdict both ways. While the
    // device has shown itself only as its loader, any product ID of its role
    // at its port is taken for its own, and learnt.
    void trailAndNewcomerAgree_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("chosenAsLoader");
        // What attaches in its place, one after another: "own" (its product
        // ID), "other" (another of its role), "loader", each @port (@?:
        // where the system does not say); the chosen device is at port 1.
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<bool>("its");   // the last one is the device or its loader
        const int kb = HANDLE_KEYBOARD;
        const int rx = HANDLE_DONGLE;
        for (bool asLoader : {false, true}) {
            const char *chosen = asLoader ? "chosen as its loader" : "chosen as itself";
            QTest::addRow("keyboard %s: itself at its port", chosen) << kb << asLoader << QStringList{"own@1"} << true;
            QTest::addRow("keyboard %s: its loader at its port", chosen)
                << kb << asLoader << QStringList{"loader@1"} << true;
            QTest::addRow("keyboard %s: another model at its port", chosen)
                << kb << asLoader << QStringList{"other@1"} << asLoader;
            QTest::addRow("keyboard %s: its model at another port", chosen)
                << kb << asLoader << QStringList{"own@9"} << false;
            QTest::addRow("keyboard %s: a loader at another port", chosen)
                << kb << asLoader << QStringList{"loader@9"} << false;
            QTest::addRow("keyboard %s: its model where the system does not say", chosen)
                << kb << asLoader << QStringList{"own@?"} << false;
            QTest::addRow("receiver %s: itself at its port", chosen) << rx << asLoader << QStringList{"own@1"} << true;
            QTest::addRow("receiver %s: its loader at its port", chosen)
                << rx << asLoader << QStringList{"loader@1"} << true;
            QTest::addRow("receiver %s: another at another port", chosen)
                << rx << asLoader << QStringList{"own@9"} << false;
            QTest::addRow("receiver %s: another where the system does not say", chosen)
                << rx << asLoader << QStringList{"own@?"} << false;
        }
        // Once it has shown its own product ID, another is not its own.
        QTest::newRow("keyboard chosen as its loader, back as itself: another model at its port")
            << kb << true << QStringList{"own@1", "other@1"} << false;
        QTest::newRow("keyboard chosen as its loader, back as itself: its loader again")
            << kb << true << QStringList{"own@1", "loader@1"} << true;
    }
    void trailAndNewcomerAgree()
    {
        QFETCH(int, role);
        QFETCH(bool, chosenAsLoader);
        QFETCH(QStringList, candidates);
        QFETCH(bool, its);
        const auto deviceRole = HidHandleType(role);
        auto make = [deviceRole](const QString &candidate) {
            const QString kind = candidate.section('@', 0, 0);
            std::unique_ptr<SimulatedDevice> device = kind == "loader"  ? loader()
                                                      : kind == "other" ? keyboard(0x9085, "T325")
                                                      : deviceRole == HANDLE_DONGLE ? receiver()
                                                                                    : keyboard();
            const QString where = candidate.section('@', 1);
            device->setLocation(where == "?" ? QByteArray() : where.toLatin1());
            return device;
        };
        for (bool asNewcomer : {false, true}) {
            m_link.reset();   // a fresh link per way of judging: the old one goes first
            m_link = std::make_unique<SimulatedLink>(50);
            SimulatedDevice *device = m_link->plug(make(chosenAsLoader ? "loader@1" : "own@1"));
            const RoleSnapshot chosen = takeRoleSnapshot();
            if (asNewcomer)
                beginFollowing(chosen, deviceRole);
            for (const QString &candidate : qAsConst(candidates)) {
                m_link->unplug(device);
                device = m_link->plug(make(candidate));
            }
            const HidHandleType taken = candidates.last().startsWith("loader") ? HANDLE_ISP : deviceRole;
            const bool judgedIts = asNewcomer ? *hidHandleTable[taken] == static_cast<HidDeviceRef>(device)
                                              : followSince(chosen, deviceRole) == TrailVerdict::Followed;
            if (asNewcomer)
                endFollowing();
            QVERIFY2(judgedIts == its, asNewcomer ? "as a newcomer" : "on its trail");
        }
    }

    // Replies are counted per role: a keyboard that answers again shows.
    void replyCountFollowsTheRole()
    {
        SimulatedDevice *kb = m_link->plug(keyboard());
        m_link->plug(receiver());
        char buffer[30] = {};
        QCOMPARE(getFirmwareVersion(buffer), 0);
        QCOMPARE(replyCount(HANDLE_KEYBOARD), 1);
        QCOMPARE(getFirmwareVersion4Dongle(buffer), 0);
        QCOMPARE(replyCount(HANDLE_KEYBOARD), 1);
        QCOMPARE(replyCount(HANDLE_DONGLE), 1);
        kb->injectReplyFault(SimulatedDevice::ReplyFault::NoReply);
        QCOMPARE(getFirmwareVersion(buffer), -1);
        kb->injectReplyFault(SimulatedDevice::ReplyFault::BadChecksum);
        QCOMPARE(getFirmwareVersion(buffer), -2);
        QCOMPARE(replyCount(HANDLE_KEYBOARD), 1);
    }

    void defaultReplyWaitOfTheGuiThreadIsShort()
    {
        resetDeviceLink();
        auto *backend = new SimulatedBackend;
        setHidBackend(backend);
        QCOMPARE(Initialize_HID(nullptr), 0);
        SimulatedDevice *kb = backend->attach(keyboard());
        SimulatedLink::settle();
        kb->injectReplyFault(SimulatedDevice::ReplyFault::NoReply);
        char version[30] = {};
        QCOMPARE(getFirmwareVersion(version), -1);
        // Polls 20 ms apart within the GUI thread's wait: never more than
        // its time allows, and the device was asked more than once.
        QVERIFY(kb->getReportCount() > 1);
        QVERIFY(kb->getReportCount() <= LinkConfig::GuiReplyWaitMs / 20 + 1);
    }

    // A notification delivered while the GUI thread itself holds the link
    // (inside a nested event loop) does not change the roles under it.
    void notificationsWaitForTheGuiThreadsOwnExchange()
    {
        SimulatedDevice *kb = m_link->plug(keyboard());
        {
            DeviceLinkLock lock;
            QVERIFY(lock.isLocked());
            HidDeviceRef device = myIOHIDDeviceRef;
            m_link->unplug(kb);
            QCOMPARE(myIOHIDDeviceRef, device);
            QCOMPARE(get_USB_PID(), 0x0966);
            QVERIFY(!kb->isClosed());
            // The device is marked gone all the same: nothing more goes to it.
            QCOMPARE(sendCommand_IO(device, 0xA6, nullptr, 0), -1);
            QCOMPARE(recvRepsonse_IO(device), -1);
        }
        QVERIFY(!myIOHIDDeviceRef);
        QCOMPARE(get_USB_PID(), 0xFFFF);
        QVERIFY(kb->isClosed());
    }
};

QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
