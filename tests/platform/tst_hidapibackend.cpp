// The hidapi backend's device bookkeeping, with enumeration and opening
// scripted: attach, removal, a device plugged in again at the node of one
// that has gone, nodes that cannot be opened, and what a report call's
// result means.
#include "platform/hidapibackend.h"

#include <QtTest>

#include <memory>

namespace {

// A scripted hidraw handle: records when it is closed, answers set-reports
// with the byte count the test chooses.
class FakeHandle : public HidapiHandle
{
public:
    FakeHandle(QByteArray identity, std::shared_ptr<QStringList> events, std::shared_ptr<int> written)
        : m_identity(std::move(identity)), m_events(std::move(events)), m_written(std::move(written))
    {
    }
    ~FakeHandle() override { m_events->append(QStringLiteral("close ") + QString::fromLatin1(m_identity)); }

    int sendFeatureReport(const uint8_t *, std::size_t) override { return *m_written; }
    int getFeatureReport(uint8_t *data, std::size_t length) override
    {
        std::fill(data + 1, data + length, uint8_t(0xED));
        return int(length);
    }

private:
    QByteArray m_identity;
    std::shared_ptr<QStringList> m_events;
    std::shared_ptr<int> m_written;
};

class ScriptedHidapi : public HidapiBackend
{
public:
    ScriptedHidapi()
    {
        connect(this, &HidBackend::deviceAttached, this, [this](HidDevice *device) {
            events->append(QString::asprintf("attached %04X", device->productId()));
            attached.append(device);
        });
        connect(this, &HidBackend::deviceRemoved, this, [this](HidDevice *device) {
            events->append(QString::asprintf("removed %04X", device->productId()));
        });
    }

    QList<Found> present;
    QSet<QByteArray> unopenable;
    std::shared_ptr<QStringList> events = std::make_shared<QStringList>();
    std::shared_ptr<int> written = std::make_shared<int>(8);
    QList<HidDevice *> attached;

    using HidapiBackend::rescan;

protected:
    QList<Found> enumerate() override { return present; }
    std::unique_ptr<HidapiHandle> open(const QByteArray &path) override
    {
        if (unopenable.contains(path))
            return nullptr;
        for (const Found &entry : qAsConst(present)) {
            if (entry.path == path)
                return std::make_unique<FakeHandle>(entry.identity, events, written);
        }
        return nullptr;
    }
};

// "node|identity|pid", e.g. "/dev/hidraw3|hid.0005|0966".
HidapiBackend::Found found(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    HidapiBackend::Found entry;
    entry.path = parts.value(0).toLatin1();
    entry.identity = parts.value(1).toLatin1();
    entry.vendorId = 0x1234;
    entry.productId = uint16_t(parts.value(2).toUInt(nullptr, 16));
    entry.usagePage = 0x01;
    entry.usage = 0x80;
    entry.product = QByteArray("device");
    return entry;
}

QList<HidapiBackend::Found> foundList(const QStringList &texts)
{
    QList<HidapiBackend::Found> list;
    for (const QString &text : texts)
        list.append(found(text));
    return list;
}

} // namespace

class TestHidapiBackend : public QObject
{
    Q_OBJECT
private slots:
    void presenceChanges_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("events");   // of the second scan

        const QString keyboard = "/dev/hidraw3|hid.0005|0966";
        QTest::newRow("still there") << QStringList{keyboard} << QStringList{keyboard} << QStringList{};
        QTest::newRow("gone: announced and closed")
            << QStringList{keyboard} << QStringList{}
            << QStringList{"removed 0966", "close hid.0005"};
        // The keyboard restarts as its firmware loader, which the kernel gives
        // the node the keyboard had: the keyboard has gone all the same.
        QTest::newRow("plugged in again at the same node")
            << QStringList{keyboard} << QStringList{"/dev/hidraw3|hid.0006|0001"}
            << QStringList{"removed 0966", "close hid.0005", "attached 0001"};
        QTest::newRow("a second device")
            << QStringList{keyboard} << QStringList{keyboard, "/dev/hidraw4|hid.0007|0012"}
            << QStringList{"attached 0012"};
        QTest::newRow("listed twice, opened once")
            << QStringList{} << QStringList{keyboard, keyboard} << QStringList{"attached 0966"};
    }
    void presenceChanges()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QStringList, events);
        ScriptedHidapi backend;
        backend.present = foundList(before);
        backend.rescan();
        backend.events->clear();
        backend.present = foundList(after);
        backend.rescan();
        QCOMPARE(*backend.events, events);
    }

    void nodeThatCannotBeOpenedIsTriedAgain()
    {
        ScriptedHidapi backend;
        backend.present = foundList({"/dev/hidraw3|hid.0005|0966"});
        backend.unopenable.insert("/dev/hidraw3");
        backend.rescan();
        QVERIFY(backend.events->isEmpty());
        backend.unopenable.clear();   // the udev rule has given access meanwhile
        backend.rescan();
        QCOMPARE(*backend.events, QStringList{"attached 0966"});
    }

    void setReportCountsOnlyWhenWhole_data()
    {
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("result");
        QTest::newRow("report ID and 7 bytes") << 8 << 0;
        QTest::newRow("taken in part") << 7 << -1;
        QTest::newRow("nothing taken") << 0 << -1;
        QTest::newRow("error") << -1 << -1;
    }
    void setReportCountsOnlyWhenWhole()
    {
        QFETCH(int, written);
        QFETCH(int, result);
        ScriptedHidapi backend;
        backend.present = foundList({"/dev/hidraw3|hid.0005|0966"});
        backend.rescan();
        QCOMPARE(backend.attached.size(), 1);
        *backend.written = written;
        const std::array<uint8_t, 8> report{0x01, 0xEA, 0x02, 0xA6, 0x4E, 0x00, 0x00, 0x00};
        QCOMPARE(backend.attached.first()->setFeatureReport(report), result);
    }

    void closedDeviceAnswersWithErrors()
    {
        ScriptedHidapi backend;
        backend.present = foundList({"/dev/hidraw3|hid.0005|0966"});
        backend.rescan();
        HidDevice *device = backend.attached.first();
        std::array<uint8_t, 8> frame{};
        QCOMPARE(device->getFeatureReport(frame), 0);
        QCOMPARE(frame[0], uint8_t(0xED));
        device->close();
        device->close();   // idempotent
        QCOMPARE(backend.events->count("close hid.0005"), 1);
        QCOMPARE(device->getFeatureReport(frame), -1);
        QCOMPARE(device->setFeatureReport({0x01}), -1);
    }
};

QTEST_GUILESS_MAIN(TestHidapiBackend)
#include "tst_hidapibackend.moc"
