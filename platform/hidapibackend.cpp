#include "hidapibackend.h"

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <hidapi.h>
#include <libudev.h>

#include <algorithm>
#include <cstring>

Q_LOGGING_CATEGORY(lcHidapi, "orvane.hidapi")

namespace HidapiReports {

std::array<uint8_t, 8> toSetFeatureBuffer(const std::array<uint8_t, 8> &report)
{
    // hidapi wants the report ID in byte 0 followed by the data: the link's
    // report already has that shape (0x01, then 7 frame bytes).
    return report;
}

std::array<uint8_t, 9> getFeatureRequestBuffer()
{
    std::array<uint8_t, 9> buffer{};
    buffer[0] = 0x01;
    return buffer;
}

bool fromGetFeatureBuffer(const std::array<uint8_t, 9> &buffer, int received,
                          std::array<uint8_t, 8> &frameBytes)
{
    frameBytes.fill(0);
    if (received < 0)
        return false;
    // hidapi counts the report-ID byte it leaves in buffer[0].
    const int dataBytes = std::clamp(received - 1, 0, 8);
    std::copy_n(buffer.begin() + 1, dataBytes, frameBytes.begin());
    return true;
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

// The sysfs path of a hidraw node ("/dev/hidraw3"), or the node itself when
// udev cannot say. The sysfs path names the HID device instance, which is new
// each time a device is plugged in, even at a node number used before.
QByteArray nodeIdentity(udev *context, const char *path)
{
    if (!context || !path)
        return QByteArray(path);
    const char *slash = std::strrchr(path, '/');
    udev_device *device = udev_device_new_from_subsystem_sysname(context, "hidraw", slash ? slash + 1 : path);
    if (!device)
        return QByteArray(path);
    const QByteArray identity(udev_device_get_syspath(device));
    udev_device_unref(device);
    return identity;
}

} // namespace

class HidapiBackend::Device : public HidDevice
{
public:
    Device(const Found &found, std::unique_ptr<HidapiHandle> handle)
        : m_vendor(found.vendorId), m_product(found.productId), m_usagePage(found.usagePage),
          m_usage(found.usage), m_productString(found.product), m_handle(std::move(handle))
    {
    }

    uint16_t vendorId() const override { return m_vendor; }
    uint16_t productId() const override { return m_product; }
    uint16_t usagePage() const override { return m_usagePage; }
    uint16_t usage() const override { return m_usage; }
    std::optional<QByteArray> productString() const override { return m_productString; }

    int setFeatureReport(const std::array<uint8_t, 8> &report) override
    {
        if (!m_handle)
            return -1;
        const auto buffer = HidapiReports::toSetFeatureBuffer(report);
        // A report the device took only in part is not sent.
        const int written = m_handle->sendFeatureReport(buffer.data(), buffer.size());
        return written == int(buffer.size()) ? 0 : -1;
    }

    int getFeatureReport(std::array<uint8_t, 8> &frameBytes) override
    {
        if (!m_handle)
            return -1;
        auto buffer = HidapiReports::getFeatureRequestBuffer();
        const int received = m_handle->getFeatureReport(buffer.data(), buffer.size());
        return HidapiReports::fromGetFeatureBuffer(buffer, received, frameBytes) ? 0 : -1;
    }

    void close() override { m_handle.reset(); }

private:
    uint16_t m_vendor, m_product, m_usagePage, m_usage;
    std::optional<QByteArray> m_productString;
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

    // The devices present now are announced from the event loop, like later attaches.
    QTimer::singleShot(0, this, &HidapiBackend::rescan);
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
            if (info->usage_page != 0x01 || info->usage != 0x80)
                continue;
            Found entry;
            entry.path = QByteArray(info->path);
            entry.identity = nodeIdentity(m_udev, info->path);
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

std::unique_ptr<HidapiHandle> HidapiBackend::open(const QByteArray &path)
{
    hid_device *handle = hid_open_path(path.constData());
    if (!handle)
        return nullptr;
    return std::make_unique<HidrawHandle>(handle);
}

void HidapiBackend::rescan()
{
    QHash<QByteArray, Device *> seen;
    QList<Device *> attached;
    for (const Found &entry : enumerate()) {
        const QByteArray key = entry.path + '\n' + entry.identity;
        if (seen.contains(key))
            continue;
        if (Device *known = m_present.value(key)) {
            seen.insert(key, known);
            continue;
        }
        std::unique_ptr<HidapiHandle> handle = open(entry.path);
        if (!handle) {
            qCWarning(lcHidapi, "cannot open %s (is the udev rule installed?)", entry.path.constData());
            continue;
        }
        m_devices.push_back(std::make_unique<Device>(entry, std::move(handle)));
        seen.insert(key, m_devices.back().get());
        attached.append(m_devices.back().get());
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
