// The hidapi backend's device bookkeeping, with enumeration and opening
// scripted: attach, removal, a device plugged in again at the node of one
// that has gone, nodes that cannot be opened, and what a report call's
// result means.
#include "scriptedhidapi.h"

#include "platform/linkconfig.h"

#include <QtTest>

#include <memory>

namespace {
// Top-level collections, to build report descriptors from.
QByteArray collection(const QString &name)
{
    static const QHash<QString, QByteArray> pieces = {
        {"kb", QByteArray::fromHex("05010906a101050719e029e715002501750195088102c0")},   // keyboard
        {"sc", QByteArray::fromHex("05010980a10185021981298315002501750195038102c0")},   // system control
        {"cc", QByteArray::fromHex("050c0901a1018503150026ff03750a9501190029ff8100c0")}, // consumer control
    };
    return pieces.value(name);
}

// "node=sc+cc": the node's descriptor, its collections in that order.
void addDescriptors(ScriptedHidapi &backend, const QStringList &layouts)
{
    for (const QString &layout : layouts) {
        QByteArray descriptor;
        for (const QString &name : layout.section(QLatin1Char('='), 1).split(QLatin1Char('+')))
            descriptor += collection(name);
        backend.descriptors.insert(layout.section(QLatin1Char('='), 0, 0).toLatin1(), descriptor);
    }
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
        backend.present = foundEntries(before);
        backend.rescan();
        backend.events->clear();
        backend.present = foundEntries(after);
        backend.rescan();
        QCOMPARE(*backend.events, events);
    }

    // The devices present at start are announced from the event loop, and
    // the end of that first announcement is told once, after them.
    void presentDevicesAnnouncedAfterTheirAttaches()
    {
        ScriptedHidapi backend;
        backend.present = foundEntries({"/dev/hidraw3|hid.0005|0966", "/dev/hidraw4|hid.0007|0012"});
        connect(&backend, &HidBackend::presentDevicesAnnounced, this,
                [&backend] { backend.events->append(QStringLiteral("present devices announced")); });
        QCOMPARE(backend.start({LinkConfig::FamilyVendorId}), 0);
        QVERIFY(!backend.presentDevicesKnown());
        QVERIFY(backend.events->isEmpty());

        QTRY_VERIFY(backend.presentDevicesKnown());
        QCOMPARE(*backend.events, (QStringList{"attached 0966", "attached 0012", "present devices announced"}));
        backend.present.clear();
        backend.rescan();
        QCOMPARE(backend.events->count(QStringLiteral("present devices announced")), 1);
    }

    // A node is a device through its first top-level collection only, and
    // one node makes one device however many collections it lists.
    void matchingByPrimaryUsage_data()
    {
        QTest::addColumn<QStringList>("listed");        // hidapi's entries, one per collection
        QTest::addColumn<QStringList>("descriptors");
        QTest::addColumn<QStringList>("opened");

        const QString n3 = "/dev/hidraw3|hid.0005|0966";
        const QString n4 = "/dev/hidraw4|hid.0006|0966";
        QTest::newRow("system control the only collection")
            << QStringList{n3 + "|1:80"} << QStringList{"/dev/hidraw3=sc"} << QStringList{"/dev/hidraw3"};
        QTest::newRow("system control first of two: one device")
            << QStringList{n3 + "|1:80", n3 + "|c:1"} << QStringList{"/dev/hidraw3=sc+cc"}
            << QStringList{"/dev/hidraw3"};
        QTest::newRow("system control second")
            << QStringList{n3 + "|1:6", n3 + "|1:80"} << QStringList{"/dev/hidraw3=kb+sc"} << QStringList{};
        QTest::newRow("system control third")
            << QStringList{n3 + "|1:6", n3 + "|c:1", n3 + "|1:80"} << QStringList{"/dev/hidraw3=kb+cc+sc"}
            << QStringList{};
        QTest::newRow("descriptor unreadable: hidapi's first entry decides")
            << QStringList{n3 + "|c:1", n3 + "|1:80"} << QStringList{} << QStringList{};
        QTest::newRow("two interfaces of one keyboard")
            << QStringList{n3 + "|1:6", n4 + "|1:80", n4 + "|c:1"}
            << QStringList{"/dev/hidraw3=kb", "/dev/hidraw4=sc+cc"} << QStringList{"/dev/hidraw4"};
    }
    void matchingByPrimaryUsage()
    {
        QFETCH(QStringList, listed);
        QFETCH(QStringList, descriptors);
        QFETCH(QStringList, opened);
        ScriptedHidapi backend;
        backend.present = foundEntries(listed);
        addDescriptors(backend, descriptors);
        backend.rescan();
        QCOMPARE(backend.opened, opened);
        QCOMPARE(backend.attached.size(), opened.size());
        for (HidDevice *device : qAsConst(backend.attached)) {
            QCOMPARE(device->usagePage(), uint16_t(0x01));
            QCOMPARE(device->usage(), uint16_t(0x80));
        }
    }

    // Each device carries the port its own enumeration entry named; one
    // whose port udev could not say has none, so it is not taken for a
    // device at some other port.
    void devicesCarryTheirLocation()
    {
        ScriptedHidapi backend;
        backend.present = foundEntries({"/dev/hidraw3|hid.0005|0966", "/dev/hidraw4|hid.0007|0012",
                                        "/dev/hidraw5|hid.0009|0001"});
        backend.present[0].location = "1-2.4";
        backend.present[1].location = "3-1";
        backend.rescan();
        QCOMPARE(backend.attached.size(), 3);
        QCOMPARE(backend.attached.at(0)->location(), QByteArray("1-2.4"));
        QCOMPARE(backend.attached.at(1)->location(), QByteArray("3-1"));
        QVERIFY(backend.attached.at(2)->location().isEmpty());
    }

    // A family node that cannot be opened is announced once, with the
    // system's reason; it is tried again at every event. Nodes of the other
    // watched vendors are announced without being opened at all.
    void inaccessibleNodesAndOtherVendors()
    {
        ScriptedHidapi backend;
        backend.present = foundEntries({"/dev/hidraw3|hid.0005|0966",
                                        QString::asprintf("/dev/hidraw5|hid.0009|0966|1:80|%04X",
                                                          unsigned(LinkConfig::ExtraVendorId1))});
        backend.openErrors.insert("/dev/hidraw3", EACCES);
        backend.rescan();
        backend.rescan();
        const QString denied = QStringLiteral("inaccessible /dev/hidraw3: ") + QString::fromLocal8Bit(strerror(EACCES))
                               + QStringLiteral(" (errno %1)").arg(EACCES);
        QCOMPARE(*backend.events, (QStringList{denied, "attached 0966"}));
        QCOMPARE(backend.opened, QStringList{});   // the other vendor's node is not opened
        std::array<uint8_t, 8> frame{};
        QCOMPARE(backend.attached.first()->getFeatureReport(frame), -1);

        backend.openErrors.clear();   // access granted meanwhile
        backend.rescan();
        QCOMPARE(backend.opened, QStringList{"/dev/hidraw3"});
    }

    // An enumeration that lists nothing (it failed) or a node whose identity
    // cannot be looked up does not unplug what is still there.
    void failedLookUpsRemoveNothing_data()
    {
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("lingers");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("enumeration failed, node still there") << QStringList{} << true << QStringList{};
        QTest::newRow("enumeration empty, node gone") << QStringList{} << false
                                                      << QStringList{"removed 0966", "close hid.0005"};
        QTest::newRow("identity look-up failed") << QStringList{"/dev/hidraw3||0966"} << false << QStringList{};
    }
    void failedLookUpsRemoveNothing()
    {
        QFETCH(QStringList, after);
        QFETCH(bool, lingers);
        QFETCH(QStringList, events);
        ScriptedHidapi backend;
        backend.present = foundEntries({"/dev/hidraw3|hid.0005|0966"});
        backend.rescan();
        backend.events->clear();
        backend.present = foundEntries(after);
        if (lingers)
            backend.lingering.insert("hid.0005");
        backend.rescan();
        QCOMPARE(*backend.events, events);
    }

    void nodeThatCannotBeOpenedIsTriedAgain()
    {
        ScriptedHidapi backend;
        backend.present = foundEntries({"/dev/hidraw3|hid.0005|0966"});
        backend.openErrors.insert("/dev/hidraw3", EACCES);
        backend.rescan();
        backend.events->clear();
        backend.openErrors.clear();   // the udev rule has given access meanwhile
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
        backend.present = foundEntries({"/dev/hidraw3|hid.0005|0966"});
        backend.rescan();
        QCOMPARE(backend.attached.size(), 1);
        *backend.written = written;
        const std::array<uint8_t, 8> report{0x01, 0xEA, 0x02, 0xA6, 0x4E, 0x00, 0x00, 0x00};
        QCOMPARE(backend.attached.first()->setFeatureReport(report), result);
    }

    void closedDeviceAnswersWithErrors()
    {
        ScriptedHidapi backend;
        backend.present = foundEntries({"/dev/hidraw3|hid.0005|0966"});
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
