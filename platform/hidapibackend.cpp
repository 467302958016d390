#include "hidapibackend.h"

#include "platform/linkconfig.h"
#include "platform/reportdescriptor.h"

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <hidapi.h>
#include <libudev.h>

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcHidapi, "orvane.hidapi")

namespace HidapiReports {

std::array<uint8_t, 8> toSetFeatureBuffer(const std::array<uint8_t, 8> &report)
{
    // hidapi wants the report number in byte 0 followed by the data: the
    // link's report already has that shape (0x01, then 7 frame bytes).
    return report;
}

std::vector<uint8_t> getFeatureRequestBuffer(Layout layout)
{
    std::vector<uint8_t> buffer(layout == Layout::Numbered ? 9 : 8, 0);
    buffer[0] = 0x01;
    return buffer;
}

GetResult fromGetFeatureBuffer(Layout layout, const std::vector<uint8_t> &buffer, int received,
                               std::array<uint8_t, 8> &frameBytes)
{
    frameBytes.fill(0);
    if (received < 0)
        return GetResult::Error;
    const int offset = layout == Layout::Numbered ? 1 : 0;
    if (received < offset + 8 || int(buffer.size()) < offset + 8)
        return GetResult::Short;
    std::copy_n(buffer.begin() + offset, 8, frameBytes.begin());
    return GetResult::Ok;
}

} // namespace HidapiReports

namespace {

// The hidapi handle of a node opened with hid_open_path.
class HidrawHandle : public HidapiHandle
{
public:
    explicit HidrawHandle(hid_device *handle) : m_handle(handle) {}
    ~HidrawHandle() override { hid_close(m_handle); }

    int sendFeatureReport(const uint8_t *data, std::size_t length) override
    {
        return hid_send_feature_report(m_handle, data, length);
    }
    int getFeatureReport(uint8_t *data, std::size_t length) override
    {
        return hid_get_feature_report(m_handle, data, length);
    }

private:
    hid_device *m_handle;
};

// What udev says of a hidraw node ("/dev/hidraw3"), read in one look-up so
// that a node number reused meanwhile cannot pair one device's identity with
// another's port. Empty where udev cannot say.
struct NodeFacts
{
    // The sysfs path of the node: it names the HID device instance, which is
    // new each time a device is plugged in, even at a node number used
    // before.
    QByteArray identity;
    // The USB port path of the device the node belongs to ("1-2.4"). Unlike
    // the identity it names the port, not the device instance: a device that
    // restarts into its firmware loader comes back with the same one. Empty
    // when the device is not on USB itself: on another bus (Bluetooth, also
    // through a USB adapter, whose port is the adapter's), or when its bus
    // cannot be read.
    QByteArray location;
};

bool matches(const char *value, const char *expected)
{
    return value && std::strcmp(value, expected) == 0;
}

// The USB port of the device a hidraw node belongs to, when that device is
// on USB itself (see NodeFacts::location). The parents live as long as
// their child: not referenced separately.
QByteArray usbPort(udev_device *hidraw)
{
    // The HID device's HID_ID: bus, vendor and product in hex
    // ("0003:00003151:00000966").
    udev_device *hid = udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr);
    const QByteArray hidId = hid ? QByteArray(udev_device_get_property_value(hid, "HID_ID")) : QByteArray();
    bool read = false;
    const uint bus = hidId.left(hidId.indexOf(':')).toUInt(&read, 16);
    if (!read || bus != BUS_USB)
        return {};
    // The nearest USB device above the node, unless a Bluetooth host stands
    // in between: then the USB device is the host's adapter.
    for (udev_device *above = udev_device_get_parent(hidraw); above; above = udev_device_get_parent(above)) {
        const char *subsystem = udev_device_get_subsystem(above);
        if (matches(subsystem, "bluetooth"))
            return {};
        if (matches(subsystem, "usb") && matches(udev_device_get_devtype(above), "usb_device"))
            return QByteArray(udev_device_get_sysname(above));
    }
    return {};
}

NodeFacts nodeFacts(udev *context, const char *path)
{
    NodeFacts facts;
    if (!context || !path)
        return facts;
    const char *slash = std::strrchr(path, '/');
    udev_device *device = udev_device_new_from_subsystem_sysname(context, "hidraw", slash ? slash + 1 : path);
    if (!device)
        return facts;
    facts.identity = QByteArray(udev_device_get_syspath(device));
    facts.location = usbPort(device);
    udev_device_unref(device);
    return facts;
}

} // namespace

class HidapiBackend::Device : public HidDevice
{
public:
    Device(const Found &found, std::unique_ptr<HidapiHandle> handle, HidapiReports::Layout layout)
        : m_vendor(found.vendorId), m_product(found.productId), m_usagePage(found.usagePage),
          m_usage(found.usage), m_productString(found.product), m_path(found.path), m_location(found.location),
          m_layout(layout), m_handle(std::move(handle))
    {
    }

    uint16_t vendorId() const override { return m_vendor; }
    uint16_t productId() const override { return m_product; }
    uint16_t usagePage() const override { return m_usagePage; }
    uint16_t usage() const override { return m_usage; }
    std::optional<QByteArray> productString() const override { return m_productString; }
    QByteArray location() const override { return m_location; }

    int setFeatureReport(const std::array<uint8_t, 8> &report) override
    {
        return withHandle([&](HidapiHandle &handle) {
            const auto buffer = HidapiReports::toSetFeatureBuffer(report);
            // A report the device took only in part is not sent.
            const int written = handle.sendFeatureReport(buffer.data(), buffer.size());
            return written == int(buffer.size()) ? 0 : -1;
        });
    }

    int getFeatureReport(std::array<uint8_t, 8> &frameBytes) override
    {
        return withHandle([&](HidapiHandle &handle) {
            auto buffer = HidapiReports::getFeatureRequestBuffer(m_layout);
            const int received = handle.getFeatureReport(buffer.data(), buffer.size());
            switch (HidapiReports::fromGetFeatureBuffer(m_layout, buffer, received, frameBytes)) {
            case HidapiReports::GetResult::Ok:
                return 0;
            case HidapiReports::GetResult::Short:
                qCWarning(lcHidapi, "%s: feature report 1 read short: %d bytes, %d expected", m_path.constData(),
                          received, int(buffer.size()));
                return -1;
            case HidapiReports::GetResult::Error:
                break;
            }
            return -1;
        });
    }

    // Called on the GUI thread when the device is removed, possibly while
    // another thread is in a report call on it that blocks for seconds: it
    // never waits for that call. The node is closed here when no call is
    // under way, otherwise by the call as soon as it returns.
    void close() override
    {
        m_closing.store(true);
        std::unique_lock<std::mutex> guard(m_handleLock, std::try_to_lock);
        if (guard.owns_lock())
            m_handle.reset();
    }

private:
    // One report call at a time on the node; a close asked for meanwhile is
    // carried out by the call, before or after it talks to the node.
    template<class Call>
    int withHandle(Call call)
    {
        int result = -1;
        {
            std::lock_guard<std::mutex> guard(m_handleLock);
            if (m_closing.load())
                m_handle.reset();
            if (!m_handle)
                return -1;
            result = call(*m_handle);
            if (m_closing.load())
                m_handle.reset();
        }
        // A close that came just as the call let go of the node, and found
        // it still taken: done here.
        if (m_closing.load()) {
            std::unique_lock<std::mutex> guard(m_handleLock, std::try_to_lock);
            if (guard.owns_lock())
                m_handle.reset();
        }
        return result;
    }

    std::mutex m_handleLock;
    std::atomic<bool> m_closing{false};
    uint16_t m_vendor, m_product, m_usagePage, m_usage;
    std::optional<QByteArray> m_productString;
    QByteArray m_path;
    QByteArray m_location;
    HidapiReports::Layout m_layout;
    std::unique_ptr<HidapiHandle> m_handle;
};

HidapiBackend::HidapiBackend(QObject *parent) : HidBackend(parent) {}

HidapiBackend::~HidapiBackend()
{
    delete m_notifier;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    m_devices.clear();
    if (m_udev)
        udev_unref(m_udev);
    if (m_hidInitialised)
        hid_exit();
}

int HidapiBackend::start(const QList<uint16_t> &vendorIds)
{
    if (m_hidInitialised)
        return 0;   // already watching
    m_vendorIds = vendorIds;
    if (hid_init() != 0) {
        qCWarning(lcHidapi) << "hid_init failed";
        return -1;
    }
    m_hidInitialised = true;

    m_udev = udev_new();
    if (m_udev)
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (m_monitor && udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) == 0
        && udev_monitor_enable_receiving(m_monitor) == 0) {
        m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &HidapiBackend::onUdevEvent);
    } else {
        qCWarning(lcHidapi) << "no udev monitor: devices attached later will not be seen";
    }

    // The devices present now are announced from the event loop, like later
    // attaches: all of them by the end of the first scan.
    QTimer::singleShot(0, this, [this] {
        rescan();
        finishPresentDevices();
    });
    return 0;
}

void HidapiBackend::onUdevEvent()
{
    if (udev_device *dev = udev_monitor_receive_device(m_monitor))
        udev_device_unref(dev);
    rescan();
}

QList<HidapiBackend::Found> HidapiBackend::enumerate()
{
    QList<Found> found;
    for (uint16_t vendor : qAsConst(m_vendorIds)) {
        hid_device_info *list = hid_enumerate(vendor, 0);
        for (hid_device_info *info = list; info; info = info->next) {
            Found entry;
            entry.path = QByteArray(info->path);
            const NodeFacts facts = nodeFacts(m_udev, info->path);
            entry.identity = facts.identity;
            entry.location = facts.location;
            entry.vendorId = info->vendor_id;
            entry.productId = info->product_id;
            entry.usagePage = info->usage_page;
            entry.usage = info->usage;
            if (info->product_string)
                entry.product = QString::fromWCharArray(info->product_string).toUtf8();
            found.append(entry);
        }
        hid_free_enumeration(list);
    }
    return found;
}

std::optional<QByteArray> HidapiBackend::reportDescriptor(const QByteArray &path)
{
    if (!m_udev || path.isEmpty())
        return std::nullopt;
    const int slash = path.lastIndexOf('/');
    const QByteArray sysname = path.mid(slash + 1);
    udev_device *hidraw = udev_device_new_from_subsystem_sysname(m_udev, "hidraw", sysname.constData());
    if (!hidraw)
        return std::nullopt;
    std::optional<QByteArray> descriptor;
    // The HID device above the hidraw node carries the descriptor (not
    // referenced separately: it lives as long as its child).
    if (udev_device *hid = udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr)) {
        QFile file(QString::fromLocal8Bit(udev_device_get_syspath(hid)) + QStringLiteral("/report_descriptor"));
        if (file.open(QIODevice::ReadOnly))
            descriptor = file.readAll();
    }
    udev_device_unref(hidraw);
    return descriptor;
}

bool HidapiBackend::stillPresent(const QByteArray &path, const QByteArray &identity)
{
    const QByteArray now = nodeFacts(m_udev, path.constData()).identity;
    if (!now.isEmpty())
        return identity.isEmpty() || now == identity;
    // udev cannot say: the node itself answers.
    return ::access(path.constData(), F_OK) == 0;
}

std::unique_ptr<HidapiHandle> HidapiBackend::open(const QByteArray &path, int *error)
{
    // Tried first on our own: hidapi keeps no errno to tell a missing
    // permission from a vanished node.
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = errno;
        return nullptr;
    }
    ::close(fd);
    hid_device *handle = hid_open_path(path.constData());
    if (!handle) {
        if (error)
            *error = EIO;
        return nullptr;
    }
    return std::make_unique<HidrawHandle>(handle);
}

void HidapiBackend::rescan()
{
    QHash<QByteArray, Device *> seen;
    QSet<QByteArray> nodesSeen;
    QList<Device *> attached;
    for (const Found &listed : enumerate()) {
        // One node, one device: only the first entry of a node (its first
        // collection) counts; the rest are its other collections.
        if (nodesSeen.contains(listed.path))
            continue;
        nodesSeen.insert(listed.path);

        QByteArray key = listed.path + '\n' + listed.identity;
        if (listed.identity.isEmpty()) {
            // The identity look-up failed: a device known at this node is
            // taken to be the same one rather than removed and attached.
            for (auto it = m_present.cbegin(); it != m_present.cend(); ++it) {
                if (it.key().startsWith(listed.path + '\n'))
                    key = it.key();
            }
        }
        if (Device *known = m_present.value(key)) {
            seen.insert(key, known);
            continue;
        }

        Found entry = listed;
        const std::optional<QByteArray> descriptor = reportDescriptor(entry.path);
        const ReportDescriptor::Summary summary =
            descriptor ? ReportDescriptor::parse(*descriptor) : ReportDescriptor::Summary{};
        if (summary.hasPrimaryUsage) {
            entry.usagePage = summary.primaryUsagePage;
            entry.usage = summary.primaryUsage;
        }
        if (entry.usagePage != 0x01 || entry.usage != 0x80)
            continue;

        std::unique_ptr<HidapiHandle> handle;
        HidapiReports::Layout layout = HidapiReports::Layout::Numbered;
        if (entry.vendorId == LinkConfig::FamilyVendorId) {
            int error = 0;
            handle = open(entry.path, &error);
            if (!handle) {
                const QString reason = QString::fromLocal8Bit(std::strerror(error));
                qCWarning(lcHidapi, "cannot open %s: %s", entry.path.constData(), qPrintable(reason));
                // Tried again at the next event; the user is told once.
                if (!m_deniedReported.contains(key)) {
                    m_deniedReported.insert(key);
                    emit deviceInaccessible(QString::fromLocal8Bit(entry.path), reason, error, entry.productId);
                }
                continue;
            }
            if (!descriptor || !summary.wellFormed) {
                qCInfo(lcHidapi, "%s: report descriptor not readable; feature report 1 read as report ID + 8 bytes",
                       entry.path.constData());
            } else if (summary.numberedReports) {
                qCInfo(lcHidapi, "%s: report IDs declared; feature report 1 read as report ID + 8 bytes",
                       entry.path.constData());
            } else {
                layout = HidapiReports::Layout::Unnumbered;
                qCInfo(lcHidapi, "%s: no report IDs declared; feature report 1 read as 8 bytes",
                       entry.path.constData());
            }
        }
        m_devices.push_back(std::make_unique<Device>(entry, std::move(handle), layout));
        seen.insert(key, m_devices.back().get());
        attached.append(m_devices.back().get());
    }

    // A device missing from the enumeration is gone only when its node is:
    // an enumeration that failed must not unplug every keyboard.
    for (auto it = m_present.cbegin(); it != m_present.cend(); ++it) {
        if (seen.contains(it.key()))
            continue;
        const int split = it.key().indexOf('\n');
        const QByteArray path = it.key().left(split);
        const QByteArray identity = it.key().mid(split + 1);
        if (!nodesSeen.contains(path) && stillPresent(path, identity)) {
            qCWarning(lcHidapi, "%s is missing from the enumeration but still present: kept", path.constData());
            seen.insert(it.key(), it.value());
        }
    }

    const auto previous = m_present;
    m_present = seen;
    for (auto it = previous.cbegin(); it != previous.cend(); ++it) {
        if (!seen.contains(it.key())) {
            emit deviceRemoved(it.value());
            // Whoever held it has let go during the signal: the node is dead.
            it.value()->close();
        }
    }
    for (Device *device : qAsConst(attached))
        emit deviceAttached(device);
}
