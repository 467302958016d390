// HidBackend over hidapi (hidraw) with attach/removal from a libudev monitor.
#pragma once

#include "hidbackend.h"

#include <QHash>
#include <QList>
#include <QSet>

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
// How hidraw lays out feature report 1 of a node. Through hidraw, byte 0 of
// the buffer names the report number going in; what comes back depends on
// whether the node's report descriptor declares report IDs:
//  - Numbered: the device sends the ID before the data, so a get returns
//    9 bytes, the ID first and the 8 frame bytes after it.
//  - Unnumbered: asked for report 1, the device sends its 8 bytes and they
//    land from byte 0 on: a get returns 8 bytes, the frame bytes at once.
// A set is the same 8 bytes on the wire for both kinds: {0x01, 7 frame
// bytes}, the report number first (for a numbered node it is the ID, for an
// unnumbered one the first data byte, as the link's report has it).
enum class Layout { Numbered, Unnumbered };

// Maps the link's outgoing report {0x01, 7 frame bytes} onto the buffer that
// hid_send_feature_report takes: report number first, 8 bytes in all.
std::array<uint8_t, 8> toSetFeatureBuffer(const std::array<uint8_t, 8> &report);
// The buffer hid_get_feature_report is called with: report number 1 in byte
// 0, 9 bytes for a numbered node, 8 for an unnumbered one.
std::vector<uint8_t> getFeatureRequestBuffer(Layout layout);
enum class GetResult { Ok, Error, Short };
// Takes the 8 frame bytes out of a get's buffer. `received` is hidapi's
// return value: negative is an error, fewer bytes than the layout's whole
// report is a short read (`frameBytes` then all zero).
GetResult fromGetFeatureBuffer(Layout layout, const std::vector<uint8_t> &buffer, int received,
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
    // hid_get_feature_report: the number of bytes read (a numbered node's
    // report ID included), or -1.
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

    // One top-level collection of a node as an enumeration lists it.
    struct Found
    {
        QByteArray path;       // the hidraw node, as hid_open_path takes it
        QByteArray identity;   // the node's sysfs path: it changes when a device is plugged in again;
                               // empty when udev could not say
        QByteArray location;   // the USB port path of the node's device ("1-2.4"): a restart keeps it;
                               // empty when udev could not say or the device is not on USB itself
                               // (Bluetooth has none, also through a USB adapter)
        uint16_t vendorId = 0;
        uint16_t productId = 0;
        uint16_t usagePage = 0;
        uint16_t usage = 0;
        std::optional<QByteArray> product;
    };

protected:
    // Every collection of the watched vendors present now, as hidapi lists
    // them: one entry per top-level collection, so a node with several
    // collections appears several times, its first collection first.
    virtual QList<Found> enumerate();
    // The report descriptor of a node (sysfs, through udev); nullopt when it
    // cannot be read.
    virtual std::optional<QByteArray> reportDescriptor(const QByteArray &path);
    // Whether a node that an enumeration no longer lists is still there as
    // the same device (`identity` as recorded; empty: any). Asked before a
    // removal is announced.
    virtual bool stillPresent(const QByteArray &path, const QByteArray &identity);
    // Opens a hidraw node; nullptr with *error set to the errno value when
    // it cannot be opened.
    virtual std::unique_ptr<HidapiHandle> open(const QByteArray &path, int *error);
    // Compares what is present with what was: a device that has gone is
    // announced as removed and its node closed, a new one is opened and
    // announced as attached. A device plugged in again at the node of one
    // that has gone counts as both. A node is a device when its first
    // top-level collection (its primary usage) is page 1 / usage 0x80; its
    // other collections never make a device of their own. Only nodes of the
    // family's vendor are opened; those of the other watched vendors are
    // announced unopened (the link ignores them).
    void rescan();

private:
    class Device;
    void onUdevEvent();

    QList<uint16_t> m_vendorIds;
    QSet<QByteArray> m_deniedReported;                // nodes whose failed open was announced
    std::vector<std::unique_ptr<Device>> m_devices;   // every device ever seen; freed with the backend
    QHash<QByteArray, Device *> m_present;            // key: hidraw path, '\n', sysfs identity
    udev *m_udev = nullptr;
    udev_monitor *m_monitor = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    bool m_hidInitialised = false;
};
