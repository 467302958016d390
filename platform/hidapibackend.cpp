#include "hidapibackend.h"

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include <hidapi.h>
#include <libudev.h>

#include <algorithm>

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

class HidapiBackend::Device : public HidDevice
{
public:
    Device(const hid_device_info &info, hid_device *handle)
        : m_vendor(info.vendor_id), m_product(info.product_id), m_usagePage(info.usage_page),
          m_usage(info.usage), m_path(info.path), m_handle(handle)
    {
        if (info.product_string)
            m_productString = QString::fromWCharArray(info.product_string).toUtf8();
    }
    ~Device() override { close(); }

    uint16_t vendorId() const override { return m_vendor; }
    uint16_t productId() const override { return m_product; }
    uint16_t usagePage() const override { return m_usagePage; }
    uint16_t usage() const override { return m_usage; }
    std::optional<QByteArray> productString() const override { return m_productString; }
    QByteArray path() const { return m_path; }

    int setFeatureReport(const std::array<uint8_t, 8> &report) override
    {
        if (!m_handle)
            return -1;
        const auto buffer = HidapiReports::toSetFeatureBuffer(report);
        return hid_send_feature_report(m_handle, buffer.data(), buffer.size()) < 0 ? -1 : 0;
    }

    int getFeatureReport(std::array<uint8_t, 8> &frameBytes) override
    {
        if (!m_handle)
            return -1;
        auto buffer = HidapiReports::getFeatureRequestBuffer();
        const int received = hid_get_feature_report(m_handle, buffer.data(), buffer.size());
        return HidapiReports::fromGetFeatureBuffer(buffer, received, frameBytes) ? 0 : -1;
    }

    void close() override
    {
        if (m_handle) {
            hid_close(m_handle);
            m_handle = nullptr;
        }
    }

private:
    uint16_t m_vendor, m_product, m_usagePage, m_usage;
    QByteArray m_path;
    std::optional<QByteArray> m_productString;
    hid_device *m_handle;
};

HidapiBackend::HidapiBackend(QObject *parent) : HidBackend(parent) {}

HidapiBackend::~HidapiBackend()
{
    delete m_notifier;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
    m_devices.clear();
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

void HidapiBackend::rescan()
{
    QHash<QByteArray, Device *> seen;
    QList<Device *> attached;
    for (uint16_t vendor : qAsConst(m_vendorIds)) {
        hid_device_info *list = hid_enumerate(vendor, 0);
        for (hid_device_info *info = list; info; info = info->next) {
            if (info->usage_page != 0x01 || info->usage != 0x80)
                continue;
            const QByteArray key(info->path);
            if (Device *known = m_present.value(key)) {
                seen.insert(key, known);
                continue;
            }
            if (seen.contains(key))
                continue;
            hid_device *handle = hid_open_path(info->path);
            if (!handle) {
                qCWarning(lcHidapi, "cannot open %s (is the udev rule installed?)", info->path);
                continue;
            }
            m_devices.push_back(std::make_unique<Device>(*info, handle));
            seen.insert(key, m_devices.back().get());
            attached.append(m_devices.back().get());
        }
        hid_free_enumeration(list);
    }

    const auto previous = m_present;
    m_present = seen;
    for (auto it = previous.cbegin(); it != previous.cend(); ++it) {
        if (!seen.contains(it.key()))
            emit deviceRemoved(it.value());
    }
    for (Device *device : qAsConst(attached))
        emit deviceAttached(device);
}
