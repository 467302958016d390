// The hidapi backend's enumeration through the real hidapi and libudev, over
// a sysfs tree mocked with umockdev: which nodes it lists, and each node's
// identity and USB port, for the ways a keyboard can be plugged in. Runs
// under umockdev's preload library (umockdev 0.17).
//
// What the tests see of the testbed, and what of the machine they run on:
// - /sys is the testbed's, with each device's uevent properties (HID_ID and
//   the like). So is every /dev path the testbed holds; any other /dev path
//   is the machine's. The testbed holds each node named here, and their
//   numbers (hidraw203 on) are far above those a machine gives its nodes.
// - libudev's event socket is the testbed's: no event of the machine comes
//   in. What libudev makes of it depends on the machine's /run/udev/control
//   and /dev, but nothing checked here does: the tests ask for their scans
//   themselves.
// - The udev database is the machine's: the preload leaves /run/udev alone,
//   even where the testbed holds a run/udev/data of its own. For each device
//   libudev is asked a property of, it reads /run/udev/data/<id> and lays the
//   properties found there over the uevent ones; <id> is "c<major>:<minor>"
//   for a device with a device number, "+<subsystem>:<name>" otherwise. No
//   device here has a device number, so the records would be
//   "+hid:0003:3151:0966.FA01", "+hidraw:hidraw203", "+usb:99-2:1.1" and the
//   like. Their names are ones a running machine does not reach: HID
//   instances counted from 0xFA01 where the kernel counts from 0001, USB bus
//   99 where the kernel numbers its buses below 64, Bluetooth host hci99. A
//   machine that holds a record of one all the same fails the test, which
//   names the record: its properties would stand in for the mocked ones.

// GLib's headers before Qt's: they use `signals` as a name, which Qt defines.
#include <umockdev.h>

#include "device/qzusb.h"
#include "device/roles.h"
#include "platform/hidapibackend.h"
#include "platform/linkconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtTest>

#include <hidapi.h>
#include <libudev.h>
#include <sys/sysmacros.h>

#include <memory>
#include <vector>

namespace {

constexpr uint16_t BusUsb = 0x0003;
constexpr uint16_t BusBluetooth = 0x0005;

// System Control first, then the vendor collection of feature report 1.
const QByteArray KeyboardDescriptor = QByteArray::fromHex("05 01 09 80 A1 01 19 81 29 83 15 00 25 01 75 01 95 03 81 02 "
                                                          "95 05 81 01 C0 06 00 FF 09 01 A1 01 15 00 26 FF 00 75 08 "
                                                          "95 08 09 01 B1 02 C0");

// libudev's database: the machine's own, which the preload library does not
// redirect.
const QString UdevData = QStringLiteral("/run/udev/data/");

// The name of the record in the udev database that libudev reads for the
// device at `syspath`: by its device number where it has one ("c240:3"),
// else by its subsystem and name ("+hid:0003:3151:0966.FA01"). Network
// interfaces and drivers, whose records are named otherwise, are not mocked
// here.
QString udevRecord(const QByteArray &syspath)
{
    udev *context = udev_new();
    udev_device *device = context ? udev_device_new_from_syspath(context, syspath.constData()) : nullptr;
    QString record;
    if (device) {
        const dev_t number = udev_device_get_devnum(device);
        const QByteArray subsystem(udev_device_get_subsystem(device));
        if (major(number) != 0)
            record = QString::asprintf("%c%u:%u", subsystem == "block" ? 'b' : 'c', major(number), minor(number));
        else
            record = QLatin1Char('+') + QString::fromLatin1(subsystem) + QLatin1Char(':')
                     + QString::fromLatin1(udev_device_get_sysname(device));
        udev_device_unref(device);
    }
    if (context)
        udev_unref(context);
    return record;
}

// A sysfs tree with its devices' uevent properties, mocked. While it lives,
// UMOCKDEV_DIR points the preload library at it. A /dev path the testbed
// does not hold goes through to the machine's own /dev: every node the
// backend may ask after is kept in the testbed.
class MockedSysfs
{
public:
    MockedSysfs() : m_bed(umockdev_testbed_new()) {}
    ~MockedSysfs() { g_object_unref(m_bed); }
    MockedSysfs(const MockedSysfs &) = delete;
    MockedSysfs &operator=(const MockedSysfs &) = delete;

    // A device with its uevent properties (name, value, name, value, ...);
    // returns its sysfs path. `name` may hold directories ("bluetooth/hci99").
    QByteArray add(const char *subsystem, const QByteArray &name, const QByteArray &parent,
                   QList<QByteArray> properties = {})
    {
        std::vector<gchar *> values;
        for (QByteArray &value : properties)
            values.push_back(value.data());
        values.push_back(nullptr);
        gchar *noAttributes[] = {nullptr};
        gchar *path = umockdev_testbed_add_devicev(m_bed, subsystem, name.constData(),
                                                   parent.isEmpty() ? nullptr : parent.constData(), noAttributes,
                                                   values.data());
        const QByteArray syspath(path);
        g_free(path);
        m_devices.append(syspath);
        m_records.append({syspath, udevRecord(syspath)});
        return syspath;
    }

    // The records that the machine's udev database holds for devices added
    // so far, removed ones too: libudev would read each as its device's.
    // Looked for through the preload library, as libudev looks.
    QStringList machineRecords() const
    {
        QStringList found;
        for (const auto &[syspath, record] : m_records) {
            if (record.isEmpty())
                found.append("no record name for " + QString::fromLatin1(syspath));
            else if (QFileInfo::exists(UdevData + record))
                found.append(UdevData + record);
        }
        return found;
    }

    QByteArray usbDevice(const QByteArray &parent, const QByteArray &port)
    {
        return add("usb", port, parent, {"DEVTYPE", "usb_device"});
    }
    QByteArray usbInterface(const QByteArray &device, int number)
    {
        const QByteArray port = device.mid(device.lastIndexOf('/') + 1);
        return add("usb", port + ":1." + QByteArray::number(number), device, {"DEVTYPE", "usb_interface"});
    }

    // A HID device of the family's vendor with its hidraw node ("hidraw203")
    // below `parent`, laid out as the kernel does; returns the node's sysfs
    // path. Its instance is counted up as the kernel does, though from
    // 0xFA01. The node has no device number: libudev would take its record
    // by one ("c240:3"), and a machine has those.
    QByteArray hidNode(const QByteArray &parent, uint16_t bus, uint16_t productId, const QByteArray &node)
    {
        const uint16_t vendor = LinkConfig::FamilyVendorId;
        const QByteArray hidName =
            QString::asprintf("%04X:%04X:%04X.%04X", bus, vendor, productId, m_nextInstance++).toLatin1();
        const QByteArray hid = add("hid", hidName, parent,
                                   {"HID_ID", QString::asprintf("%04X:%08X:%08X", bus, vendor, productId).toLatin1(),
                                    "HID_NAME", "Keyboard", "HID_UNIQ", ""});
        QByteArray descriptor = KeyboardDescriptor;
        umockdev_testbed_set_attribute_binary(m_bed, hid.constData(), "report_descriptor",
                                              reinterpret_cast<guint8 *>(descriptor.data()), descriptor.size());
        const QByteArray hidraw = add("hidraw", "hidraw/" + node, hid, {"DEVNAME", "/dev/" + node});
        umockdev_testbed_set_attribute_link(m_bed, hidraw.constData(), "device", "../../../" + hidName);
        keepNode(node);
        m_nodes.insert("/dev/" + node, hidraw);
        return hidraw;
    }

    // Removes the device at `syspath` and everything below it from the
    // testbed. One by one, deepest first: umockdev's removal of a device
    // leaves the class and bus links of the devices below it.
    void remove(const QByteArray &syspath)
    {
        for (int i = m_devices.size() - 1; i >= 0; --i) {
            const QByteArray &device = m_devices.at(i);
            if (device == syspath || device.startsWith(syspath + '/')) {
                umockdev_testbed_remove_device(m_bed, device.constData());
                m_devices.removeAt(i);
            }
        }
        for (auto it = m_nodes.begin(); it != m_nodes.end();) {
            if (!m_devices.contains(it.value()))
                it = m_nodes.erase(it);
            else
                ++it;
        }
    }

    // The /dev node ("hidraw203") is there, whatever udev knows of it.
    void keepNode(const QByteArray &node)
    {
        gchar *root = umockdev_testbed_get_root_dir(m_bed);
        const QString dev = QString::fromLocal8Bit(root) + QStringLiteral("/dev");
        g_free(root);
        QDir().mkpath(dev);
        QFile file(dev + QLatin1Char('/') + QString::fromLatin1(node));
        if (!file.exists())
            file.open(QIODevice::WriteOnly);
    }

    // The sysfs path of the hidraw node at `devnode` ("/dev/hidraw203");
    // empty once it has been removed.
    QByteArray syspath(const QByteArray &devnode) const { return m_nodes.value(devnode); }

private:
    UMockdevTestbed *m_bed;
    QList<QByteArray> m_devices;             // sysfs paths, each after its parent
    QList<std::pair<QByteArray, QString>> m_records;   // sysfs path -> udev record, of all devices added
    QHash<QByteArray, QByteArray> m_nodes;   // /dev path -> sysfs path of the hidraw node
    int m_nextInstance = 0xFA01;
};

// What open() gives: hid_open_path fails on a mocked node (its ioctls do),
// and nothing here talks to a device.
class SilentNode : public HidapiHandle
{
public:
    int sendFeatureReport(const uint8_t *, std::size_t) override { return -1; }
    int getFeatureReport(uint8_t *, std::size_t) override { return -1; }
};

class MockedHidapi : public HidapiBackend
{
public:
    MockedHidapi()
    {
        connect(this, &HidBackend::deviceAttached, this, [this](HidDevice *device) {
            const QByteArray port = device->location();
            events.append(QString::asprintf("attached %04X", device->productId())
                          + (port.isEmpty() ? QStringLiteral(", no port") : " at " + QString::fromLatin1(port)));
        });
        connect(this, &HidBackend::deviceRemoved, this, [this](HidDevice *device) {
            events.append(QString::asprintf("removed %04X", device->productId()));
        });
    }

    QStringList events;

    using HidapiBackend::enumerate;
    using HidapiBackend::rescan;
    using HidapiBackend::stillPresent;

protected:
    std::unique_ptr<HidapiHandle> open(const QByteArray &, int *) override { return std::make_unique<SilentNode>(); }
};

enum class Layout {
    UsbKeyboard,
    LoaderAtItsPort,
    OnAHub,
    BluetoothClassic,
    BluetoothLe,
    NodeUdevForgot,
    TwoNodesOfOneKeyboard,
};

} // namespace

Q_DECLARE_METATYPE(Layout)
Q_DECLARE_METATYPE(TrailVerdict)

class TestHidapiUdev : public QObject
{
    Q_OBJECT

    std::unique_ptr<MockedSysfs> m_sys;
    QPointer<MockedHidapi> m_backend;

    void startBackend()
    {
        m_backend = new MockedHidapi;
        QCOMPARE(m_backend->start({LinkConfig::FamilyVendorId}), 0);
        QTRY_VERIFY(m_backend->presentDevicesKnown());
    }

    // Plugs in what `layout` says. Where the layout has a history, the
    // backend (started) scans in between, as a udev event would have it.
    void lay(Layout layout)
    {
        switch (layout) {
        case Layout::UsbKeyboard:
            m_sys->hidNode(m_sys->usbInterface(m_sys->usbDevice({}, "99-2"), 1), BusUsb, 0x0966, "hidraw203");
            break;
        case Layout::LoaderAtItsPort:
            // The keyboard restarts as its loader: it leaves, and the loader
            // comes at its port and, as the kernel gives it, at its node.
            lay(Layout::UsbKeyboard);
            m_backend->rescan();
            m_sys->remove("/sys/devices/99-2");
            m_sys->hidNode(m_sys->usbInterface(m_sys->usbDevice({}, "99-2"), 0), BusUsb, 0x0001, "hidraw203");
            break;
        case Layout::OnAHub: {
            const QByteArray hub = m_sys->usbInterface(m_sys->usbDevice({}, "99-2"), 0);
            m_sys->hidNode(m_sys->usbInterface(m_sys->usbDevice(hub, "99-2.4"), 1), BusUsb, 0x0966, "hidraw203");
            break;
        }
        case Layout::BluetoothClassic: {
            // Through the Bluetooth host of a USB adapter, itself at a port.
            const QByteArray adapter = m_sys->usbInterface(m_sys->usbDevice({}, "99-10"), 0);
            const QByteArray host = m_sys->add("bluetooth", "bluetooth/hci99", adapter, {"DEVTYPE", "host"});
            const QByteArray link = m_sys->add("bluetooth", "hci99:256", host, {"DEVTYPE", "link"});
            m_sys->hidNode(link, BusBluetooth, 0x0966, "hidraw205");
            break;
        }
        case Layout::BluetoothLe:
            m_sys->hidNode(m_sys->add("misc", "virtual/misc/uhid", {}), BusBluetooth, 0x0966, "hidraw206");
            break;
        case Layout::NodeUdevForgot:
            lay(Layout::UsbKeyboard);
            m_backend->rescan();
            m_sys->remove(m_sys->syspath("/dev/hidraw203"));
            m_sys->keepNode("hidraw203");
            break;
        case Layout::TwoNodesOfOneKeyboard: {
            const QByteArray keyboard = m_sys->usbDevice({}, "99-2");
            m_sys->hidNode(m_sys->usbInterface(keyboard, 0), BusUsb, 0x0966, "hidraw203");
            m_sys->hidNode(m_sys->usbInterface(keyboard, 1), BusUsb, 0x0966, "hidraw204");
            break;
        }
        }
    }

    // Empty, or why the machine's udev database keeps the test from telling
    // the truth about what has been laid.
    QString machineRecordsInTheWay() const
    {
        const QStringList records = m_sys->machineRecords();
        if (records.isEmpty())
            return {};
        return "this machine's udev database holds " + records.join(QLatin1String(", "))
               + ", which libudev would read as a mocked device's record: this test cannot run truthfully on this"
                 " machine";
    }

private slots:
    void init()
    {
        m_sys = std::make_unique<MockedSysfs>();
        QVERIFY2(umockdev_in_mock_environment(), "not under umockdev's preload library: /sys is the machine's own");
    }
    void cleanup()
    {
        resetDeviceLink();
        delete m_backend;
        m_sys.reset();
    }

    // None of the machine's own devices reaches these tests.
    void emptyTestbedListsNothing()
    {
        hid_device_info *all = hid_enumerate(0, 0);
        QVERIFY(!all);
        hid_free_enumeration(all);
        startBackend();
        QVERIFY(m_backend->enumerate().isEmpty());
        QVERIFY(m_backend->events.isEmpty());
    }

    void nodesAndTheirPorts_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<QStringList>("ports");    // "node=port"; empty port: none
        QTest::addColumn<QStringList>("events");   // attaches and removals, first scan on

        QTest::newRow("USB keyboard") << Layout::UsbKeyboard << QStringList{"/dev/hidraw203=99-2"}
                                      << QStringList{"attached 0966 at 99-2"};
        QTest::newRow("its loader at the same port")
            << Layout::LoaderAtItsPort << QStringList{"/dev/hidraw203=99-2"}
            << QStringList{"attached 0966 at 99-2", "removed 0966", "attached 0001 at 99-2"};
        QTest::newRow("on a hub") << Layout::OnAHub << QStringList{"/dev/hidraw203=99-2.4"}
                                  << QStringList{"attached 0966 at 99-2.4"};
        QTest::newRow("Bluetooth Classic under a USB adapter")
            << Layout::BluetoothClassic << QStringList{"/dev/hidraw205="} << QStringList{"attached 0966, no port"};
        QTest::newRow("Bluetooth LE under uhid")
            << Layout::BluetoothLe << QStringList{"/dev/hidraw206="} << QStringList{"attached 0966, no port"};
        // Kept, as when udev's look-up fails while the node is still there.
        QTest::newRow("node udev no longer knows")
            << Layout::NodeUdevForgot << QStringList{"/dev/hidraw203="} << QStringList{"attached 0966 at 99-2"};
        QTest::newRow("two nodes of one keyboard")
            << Layout::TwoNodesOfOneKeyboard << QStringList{"/dev/hidraw203=99-2", "/dev/hidraw204=99-2"}
            << QStringList{"attached 0966 at 99-2", "attached 0966 at 99-2"};
    }
    void nodesAndTheirPorts()
    {
        QFETCH(Layout, layout);
        QFETCH(QStringList, ports);
        QFETCH(QStringList, events);
        startBackend();
        lay(layout);
        if (const QString why = machineRecordsInTheWay(); !why.isEmpty())
            QFAIL(qPrintable(why));
        m_backend->rescan();
        QCOMPARE(m_backend->events, events);

        const QList<HidapiBackend::Found> listed = m_backend->enumerate();
        for (const QString &expected : qAsConst(ports)) {
            const QByteArray node = expected.section(QLatin1Char('='), 0, 0).toLatin1();
            const QByteArray port = expected.section(QLatin1Char('='), 1).toLatin1();
            const QByteArray syspath = m_sys->syspath(node);
            int entries = 0;
            for (const HidapiBackend::Found &entry : listed) {
                if (entry.path != node)
                    continue;
                ++entries;
                QVERIFY(!entry.identity.isEmpty());
                QCOMPARE(entry.identity, syspath);
                QCOMPARE(entry.location, port);
            }
            if (syspath.isEmpty()) {
                // Not listed, and udev says nothing of it: only the node
                // answers, whatever identity was recorded.
                QCOMPARE(entries, 0);
                QVERIFY(m_backend->stillPresent(node, "/sys/devices/another/hidraw/hidraw203"));
            } else {
                QCOMPARE(entries, 2);   // its two top-level collections
            }
        }
    }

    // What an online update looks at before it asks the update service:
    // whether the keyboard it would update can be followed by its port.
    void followingByPort_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<TrailVerdict>("verdict");
        QTest::newRow("USB keyboard") << Layout::UsbKeyboard << TrailVerdict::Followed;
        QTest::newRow("Bluetooth Classic keyboard") << Layout::BluetoothClassic << TrailVerdict::NoPort;
    }
    void followingByPort()
    {
        QFETCH(Layout, layout);
        QFETCH(TrailVerdict, verdict);
        lay(layout);
        if (const QString why = machineRecordsInTheWay(); !why.isEmpty())
            QFAIL(qPrintable(why));
        m_backend = new MockedHidapi;
        setHidBackend(m_backend);
        QCOMPARE(Initialize_HID(nullptr), 0);
        QTRY_COMPARE(get_USB_PID(), 0x0966);
        QCOMPARE(followSince(takeRoleSnapshot(), HANDLE_KEYBOARD), verdict);
    }
};

QTEST_GUILESS_MAIN(TestHidapiUdev)
#include "tst_hidapiudev.moc"
