// The device link over the hidapi backend, end to end, against hidraw nodes
// that follow the kernel's buffer rules: a node whose report descriptor
// declares report IDs and one that does not must both carry every exchange.
#include "device/qzusb.h"
#include "platform/simulateddevices.h"

#include "common/logcapture.h"
#include "scriptedhidapi.h"

#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// System Control first, then the vendor collection of feature report 1,
// with or without report IDs.
QByteArray keyboardDescriptor(bool numbered)
{
    const QByteArray id = numbered ? hex("85 02") : QByteArray();
    const QByteArray featureId = numbered ? hex("85 01") : QByteArray();
    return hex("05 01 09 80 A1 01") + id + hex("19 81 29 83 15 00 25 01 75 01 95 03 81 02 95 05 81 01 C0")
           + hex("06 00 FF 09 01 A1 01") + featureId + hex("15 00 26 FF 00 75 08 95 08 09 01 B1 02 C0");
}
} // namespace

class TestHidapiLink : public QObject
{
    Q_OBJECT

    ScriptedHidapi *m_backend = nullptr;
    KernelHidraw *m_node = nullptr;
    std::shared_ptr<SimulatedKeyboard> m_keyboard;

    void plugKeyboard(bool numbered)
    {
        resetDeviceLink();
        m_keyboard = std::make_shared<SimulatedKeyboard>(0x0966, "W71");
        m_backend = new ScriptedHidapi;
        m_backend->present = foundEntries({"/dev/hidraw3|hid.0005|0966"});
        m_backend->descriptors.insert("/dev/hidraw3", keyboardDescriptor(numbered));
        m_backend->makeHandle = [this, numbered](const HidapiBackend::Found &) {
            auto node = std::make_unique<KernelHidraw>(m_keyboard, numbered);
            m_node = node.get();
            return node;
        };
        setHidBackend(m_backend);
        QCOMPARE(Initialize_HID(nullptr), 0);
        setReplyPolling(20, std::chrono::milliseconds(0));
        QTRY_COMPARE(get_USB_PID(), 0x0966);
    }

private slots:
    void cleanup()
    {
        resetDeviceLink();
        m_keyboard.reset();
        m_node = nullptr;
    }

    void exchangesPerLayout_data()
    {
        QTest::addColumn<bool>("numbered");
        QTest::addColumn<QString>("exchange");
        for (bool numbered : {true, false}) {
            const char *kind = numbered ? "numbered" : "unnumbered";
            for (const char *exchange : {"version query", "multi-report reply", "macro write", "short read"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(kind, exchange))) << numbered << exchange;
        }
    }
    void exchangesPerLayout()
    {
        QFETCH(bool, numbered);
        QFETCH(QString, exchange);
        LogCapture log(QStringLiteral("orvane.hidapi"));
        plugKeyboard(numbered);
        QVERIFY(m_node);
        QCOMPARE(log.count(numbered ? "/dev/hidraw3: report IDs declared; feature report 1 read as report ID + 8 bytes"
                                    : "/dev/hidraw3: no report IDs declared; feature report 1 read as 8 bytes"),
                 1);

        char version[30] = {};
        if (exchange == "version query") {
            m_keyboard->state()->firmwareVersion = "V1";   // one report
            QCOMPARE(getFirmwareVersion(version), 0);
            QCOMPARE(decodeVersionText(version, 30), QStringLiteral("V1"));
        } else if (exchange == "multi-report reply") {
            m_keyboard->state()->firmwareVersion = "KB1.23/RF4.56/RGB7.89";   // L = 24: three reports
            QCOMPARE(getFirmwareVersion(version), 0);
            QCOMPARE(decodeVersionText(version, 30), QStringLiteral("KB1.23/RF4.56/RGB7.89"));
        } else if (exchange == "macro write") {
            QByteArray record = hex("05 00 04 00 04 02 05 00 05 02");
            record.prepend(char(3));   // slot 3
            QCOMPARE(writeMacro(reinterpret_cast<uint8_t *>(record.data()), uint8_t(record.size())), 0);
            QCOMPARE(m_keyboard->state()->macroSlot(3).left(record.size() - 1), record.mid(1));
        } else {
            m_node->shortBy = 1;
            QCOMPARE(getFirmwareVersion(version), -1);
            QCOMPARE(log.count(QStringLiteral("/dev/hidraw3: feature report 1 read short: %1 bytes, %2 expected")
                                   .arg(numbered ? 8 : 7)
                                   .arg(numbered ? 9 : 8)),
                     1);   // the first poll fails the exchange
        }
    }

    // The keyboard is unplugged while a worker's read of it blocks in the
    // node (a device that lets each request run into the USB timeout). The
    // GUI thread takes the removal without waiting for that read: when the
    // removal has been handled, no read has returned yet. The node is
    // closed once the read is back, off the GUI thread.
    void removalDuringABlockingRead()
    {
        resetDeviceLink();
        struct Record
        {
            QSemaphore entered, release;
            std::atomic<int> readsReturned{0};
            std::atomic<int> readsAtClose{-1};
            std::atomic<bool> closedOnGuiThread{false};
        } record;
        // A node whose reads block until the test lets them go.
        class BlockingNode : public HidapiHandle
        {
        public:
            explicit BlockingNode(Record &record) : m_record(record) {}
            ~BlockingNode() override
            {
                m_record.readsAtClose = m_record.readsReturned.load();
                m_record.closedOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            }
            int sendFeatureReport(const uint8_t *, std::size_t length) override { return int(length); }
            int getFeatureReport(uint8_t *, std::size_t) override
            {
                m_record.entered.release();
                m_record.release.tryAcquire(1, 10000);
                ++m_record.readsReturned;
                return -1;
            }

        private:
            Record &m_record;
        };
        m_backend = new ScriptedHidapi;
        m_backend->present = foundEntries({"/dev/hidraw3|hid.0005|0966"});
        m_backend->makeHandle = [&record](const HidapiBackend::Found &) {
            return std::make_unique<BlockingNode>(record);
        };
        setHidBackend(m_backend);
        QCOMPARE(Initialize_HID(nullptr), 0);
        QTRY_COMPARE(get_USB_PID(), 0x0966);

        int workerResult = 0;
        std::thread worker([&workerResult] {
            char version[30] = {};
            workerResult = getFirmwareVersion(version);
        });
        QVERIFY(record.entered.tryAcquire(1, 10000));

        m_backend->present.clear();
        m_backend->rescan();
        const int readsAtRemoval = record.readsReturned;
        const int closesAtRemoval = record.readsAtClose;
        record.release.release();
        worker.join();

        QCOMPARE(readsAtRemoval, 0);
        QCOMPARE(closesAtRemoval, -1);   // still open: the read was in it
        QCOMPARE(workerResult, -1);
        QCOMPARE(record.readsAtClose.load(), 1);
        QVERIFY(!record.closedOnGuiThread);
        QTRY_COMPARE(get_USB_PID(), 0xFFFF);
        QVERIFY(!myIOHIDDeviceRef);
    }
};

QTEST_GUILESS_MAIN(TestHidapiLink)
#include "tst_hidapilink.moc"
