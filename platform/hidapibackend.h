// HidBackend over hidapi (hidraw) with attach/removal from a libudev monitor.
#pragma once

#include "hidbackend.h"

#include <QHash>
#include <QList>

#include <array>
#include <memory>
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

class HidapiBackend : public HidBackend
{
    Q_OBJECT
public:
    explicit HidapiBackend(QObject *parent = nullptr);
    ~HidapiBackend() override;

    int start(const QList<uint16_t> &vendorIds) override;
    QString name() const override { return QStringLiteral("hidapi"); }

private:
    class Device;
    void rescan();
    void onUdevEvent();

    QList<uint16_t> m_vendorIds;
    std::vector<std::unique_ptr<Device>> m_devices;   // every device ever seen; freed with the backend
    QHash<QByteArray, Device *> m_present;             // key: hidraw path + collection usage
    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    bool m_hidInitialised = false;
};
