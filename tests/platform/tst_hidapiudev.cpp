// The hidapi backend's enumeration through the real hidapi and libudev, over
// a sysfs tree and udev properties mocked with umockdev: which nodes it
// lists, and each node's identity and USB port, for the ways a keyboard can
// be plugged in. Runs under umockdev's preload library, which sends the
// process's look-ups of /sys (and of the /dev nodes the testbed holds) to
// the testbed.

// GLib's headers before Qt's: they use `signals` as a name, which Qt defines.
#include <umockdev.h>

#include "device/qzusb.h"
#include "device/roles.h"
#include "platform/hidapibackend.h"
#include "platform/linkconfig.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QtTest>

#include <hidapi.h>

#include <memory>
#include <vector>

namespace {

constexpr uint16_t BusUsb = 0x0003;
constexpr uint16_t BusBluetooth = 0x0005;

// System Control first, then the vendor collection of feature report 1.
const QByteArray KeyboardDescriptor = QByteArray::fromHex("05 01 09 80 A1 01 19 81 29 83 15 00 25 01 75 01 95 03 81 02 "
                                                          "95 05 81 01 C0 06 00 FF 09 01 A1 01 15 00 26 FF 00 75 08 "
                                                          "95 08 09 01 B1 02 C0");

// A sysfs tree with its udev properties, mocked. While it lives, UMOCKDEV_DIR
// points the preload library at it. A /dev path the testbed does not hold
// goes through to the machine's own /dev: every node the backend may ask
// after is kept in the testbed.
class MockedSysfs
{
public:
    MockedSysfs() : m_bed(umockdev_testbed_new()) {}
    ~MockedSysfs() { g_object_unref(m_bed); }
    MockedSysfs(const MockedSysfs &) = delete;
    MockedSysfs &operator=(const MockedSysfs &) = delete;

    // A device with its udev properties (name, value, name, value, ...);
    // returns its sysfs path. `name` may hold directories ("bluetooth/hci0").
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
        return syspath;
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

    // A HID device of the family's vendor with its hidraw node ("hidraw3")
    // below `parent`, laid out as the kernel does; returns the node's sysfs
    // path. The node has no major:minor: udev would take the node's record
    // in the machine's own udev database by it.
    QByteArray hidNode(const QByteArray &parent, uint16_t bus, uint16_t productId, int instance, const QByteArray &node)
    {
        const uint16_t vendor = LinkConfig::FamilyVendorId;
        const QByteArray hidName = QString::asprintf("%04X:%04X:%04X.%04X", bus, vendor, productId, instance).toLatin1();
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

    // Removes the device at `syspath` and everything below it from sysfs
    // and udev. One by one, deepest first: umockdev's removal of a device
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

    // The /dev node ("hidraw3") is there, whatever udev knows of it.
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

    // The sysfs path of the hidraw node at `devnode` ("/dev/hidraw3");
    // empty once it has been removed.
    QByteArray syspath(const QByteArray &devnode) const { return m_nodes.value(devnode); }

private:
    UMockdevTestbed *m_bed;
    QList<QByteArray> m_devices;             // sysfs paths, each after its parent
    QHash<QByteArray, QByteArray> m_nodes;   // /dev path -> sysfs path of the hidraw node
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
            m_sys->hidNode(m_sys->usbInterface(m_sys->usbDevice({}, "1-2"), 1), BusUsb, 0x0966, 1, "hidraw3");
            break;
        case Layout::LoaderAtItsPort:
            // The keyboard restarts as its loader: it leaves, and the loader
            // comes at its port and, as the kernel gives it, at its node.
            lay(Layout::UsbKeyboard);
            m_backend->rescan();
            m_sys->remove("/sys/devices/1-2");
            m_sys->hidNode(m_sys->usbInterface(m_sys->usbDevice({}, "1-2"), 0), BusUsb, 0x0001, 2, "hidraw3");
            break;
        case Layout::OnAHub: {
            const QByteArray hub = m_sys->usbInterface(m_sys->usbDevice({}, "1-2"), 0);
            m_sys->hidNode(m_sys->usbInterface(m_sys->usbDevice(hub, "1-2.4"), 1), BusUsb, 0x0966, 1, "hidraw3");
            break;
        }
        case Layout::BluetoothClassic: {
            // Through the Bluetooth host of a USB adapter, itself at a port.
            const QByteArray adapter = m_sys->usbInterface(m_sys->usbDevice({}, "1-10"), 0);
            const QByteArray host = m_sys->add("bluetooth", "bluetooth/hci0", adapter, {"DEVTYPE", "host"});
            const QByteArray link = m_sys->add("bluetooth", "hci0:256", host, {"DEVTYPE", "link"});
            m_sys->hidNode(link, BusBluetooth, 0x0966, 7, "hidraw5");
            break;
        }
        case Layout::BluetoothLe:
            m_sys->hidNode(m_sys->add("misc", "virtual/misc/uhid", {}), BusBluetooth, 0x0966, 8, "hidraw6");
            break;
        case Layout::NodeUdevForgot:
            lay(Layout::UsbKeyboard);
            m_backend->rescan();
            m_sys->remove(m_sys->syspath("/dev/hidraw3"));
            m_sys->keepNode("hidraw3");
            break;
        case Layout::TwoNodesOfOneKeyboard: {
            const QByteArray keyboard = m_sys->usbDevice({}, "1-2");
            m_sys->hidNode(m_sys->usbInterface(keyboard, 0), BusUsb, 0x0966, 1, "hidraw3");
            m_sys->hidNode(m_sys->usbInterface(keyboard, 1), BusUsb, 0x0966, 2, "hidraw4");
            break;
        }
        }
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

        QTest::newRow("USB keyboard") << Layout::UsbKeyboard << QStringList{"/dev/hidraw3=1-2"}
                                      << QStringList{"attached 0966 at 1-2"};
        QTest::newRow("its loader at the same port")
            << Layout::LoaderAtItsPort << QStringList{"/dev/hidraw3=1-2"}
            << QStringList{"attached 0966 at 1-2", "removed 0966", "attached 0001 at 1-2"};
        QTest::newRow("on a hub") << Layout::OnAHub << QStringList{"/dev/hidraw3=1-2.4"}
                                  << QStringList{"attached 0966 at 1-2.4"};
        QTest::newRow("Bluetooth Classic under a USB adapter")
            << Layout::BluetoothClassic << QStringList{"/dev/hidraw5="} << QStringList{"attached 0966, no port"};
        QTest::newRow("Bluetooth LE under uhid")
            << Layout::BluetoothLe << QStringList{"/dev/hidraw6="} << QStringList{"attached 0966, no port"};
        // Kept, as when udev's look-up fails while the node is still there.
        QTest::newRow("node udev no longer knows")
            << Layout::NodeUdevForgot << QStringList{"/dev/hidraw3="} << QStringList{"attached 0966 at 1-2"};
        QTest::newRow("two nodes of one keyboard")
            << Layout::TwoNodesOfOneKeyboard << QStringList{"/dev/hidraw3=1-2", "/dev/hidraw4=1-2"}
            << QStringList{"attached 0966 at 1-2", "attached 0966 at 1-2"};
    }
    void nodesAndTheirPorts()
    {
        QFETCH(Layout, layout);
        QFETCH(QStringList, ports);
        QFETCH(QStringList, events);
        startBackend();
        lay(layout);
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
                QVERIFY(m_backend->stillPresent(node, "/sys/devices/another/hidraw/hidraw3"));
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
        m_backend = new MockedHidapi;
        setHidBackend(m_backend);
        QCOMPARE(Initialize_HID(nullptr), 0);
        QTRY_COMPARE(get_USB_PID(), 0x0966);
        QCOMPARE(followSince(takeRoleSnapshot(), HANDLE_KEYBOARD), verdict);
    }
};

QTEST_GUILESS_MAIN(TestHidapiUdev)
#include "tst_hidapiudev.moc"
