// HidBackend over hidapi (hidraw) with attach/removal from a libudev monitor.
#pragma once

#include "hidbackend.h"

#include <QHash>
#include <QList>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
struct hid_device_;
struct udev;
struct udev_monitor;

namespace HidapiReports {
// Maps the link's outgoing report {0x01, 7 frame bytes} onto the buffer that
// hid_send_feature_report takes: report ID first, 8 bytes in all.
std::array<uint8_t, 8> toSetFeatureBuffer(const std::array<uint8_t, 8> &report);
// hid_get_feature_report is called with a 9-byte buffer whose byte 0 is the
// report ID (1); it returns the report ID followed by the data. The link wants
// the 8 frame bytes without the report-ID byte. `received` is hidapi's
// return value; fewer data bytes than 8 leave the rest zero. Returns false
// when hidapi reported an error.
std::array<uint8_t, 9> getFeatureRequestBuffer();
bool fromGetFeatureBuffer(const std::array<uint8_t, 9> &buffer, int received,
                          std::array<uint8_t, 8> &frameBytes);
} // namespace HidapiReports

// An open hidraw node: the two hidapi report calls a device makes. Destroying
// it closes the node.
class HidapiHandle
{
public:
    virtual ~HidapiHandle() = default;
    // hid_send_feature_report: the number of bytes written, or -1.
    virtual int sendFeatureReport(const uint8_t *data, std::size_t length) = 0;
    // hid_get_feature_report: the number of bytes read, report ID included,
    // or -1.
    virtual int getFeatureReport(uint8_t *data, std::size_t length) = 0;
};

class HidapiBackend : public HidBackend
{
    Q_OBJECT
public:
    explicit HidapiBackend(QObject *parent = nullptr);
    ~HidapiBackend() override;

    int start(const QList<uint16_t> &vendorIds) override;
    QString name() const override { return QStringLiteral("hidapi"); }

    // One matching collection as an enumeration lists it.
    struct Found
    {
        QByteArray path;       // the hidraw node, as hid_open_path takes it
        QByteArray identity;   // the node's sysfs path: it changes when a device is plugged in again
        uint16_t vendorId = 0;
        uint16_t productId = 0;
        uint16_t usagePage = 0;
        uint16_t usage = 0;
        std::optional<QByteArray> product;
    };

protected:
    // The matching collections (usage page 1, usage 0x80) present now.
    virtual QList<Found> enumerate();
    // Opens a hidraw node; nullptr when it cannot be opened.
    virtual std::unique_ptr<HidapiHandle> open(const QByteArray &path);
    // Compares what is present with what was: a device that has gone is
    // announced as removed and its node closed, a new one is opened and
    // announced as attached. A device plugged in again at the node of one
    // that has gone counts as both.
    void rescan();

private:
    class Device;
    void onUdevEvent();

    QList<uint16_t> m_vendorIds;
    std::vector<std::unique_ptr<Device>> m_devices;   // every device ever seen; freed with the backend
    QHash<QByteArray, Device *> m_present;             // key: hidraw path and sysfs identity
    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    bool m_hidInitialised = false;
};
