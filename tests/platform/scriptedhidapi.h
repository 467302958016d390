// A hidapi backend whose enumeration, report descriptors and node opening
// are scripted, and hidraw handles that follow the kernel's buffer rules for
// feature reports. For the tests of the hidapi backend.
#pragma once

#include "platform/hidapibackend.h"
#include "platform/linkconfig.h"
#include "platform/simulatedbackend.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

// A hidraw node over a device that speaks the link's reports, as the kernel
// (usbhid) passes feature reports between hidapi's buffer and the device:
// byte 0 of the buffer is the report number asked for; a numbered device
// sends its report ID before its 8 data bytes, an unnumbered one only the 8
// bytes, which land from byte 0 on. `shortBy` makes the device send that many
// bytes fewer.
class KernelHidraw : public HidapiHandle
{
public:
    KernelHidraw(std::shared_ptr<SimulatedDevice> device, bool numbered)
        : m_device(std::move(device)), m_numbered(numbered)
    {
    }

    int shortBy = 0;

    int sendFeatureReport(const uint8_t *data, std::size_t length) override
    {
        // Numbered: byte 0 is the ID, the rest the data. Unnumbered: the
        // whole buffer is the report's data. Both are 8 bytes on the wire.
        if (length != 8 || data[0] != 0x01)
            return -1;
        std::array<uint8_t, 8> report;
        std::copy_n(data, 8, report.begin());
        return m_device->setFeatureReport(report) == 0 ? int(length) : -1;
    }

    int getFeatureReport(uint8_t *data, std::size_t length) override
    {
        if (length == 0 || data[0] != 0x01)
            return -1;
        std::array<uint8_t, 8> frame;
        if (m_device->getFeatureReport(frame) != 0)
            return -1;
        QByteArray wire;
        if (m_numbered)
            wire.append(char(0x01));
        wire.append(reinterpret_cast<const char *>(frame.data()), 8);
        wire.chop(shortBy);
        const int n = qMin(int(length), wire.size());
        std::copy_n(wire.constData(), n, data);
        return n;
    }

private:
    std::shared_ptr<SimulatedDevice> m_device;
    bool m_numbered;
};

// A handle that only records its closing and answers sets with a chosen count.
class RecordingHandle : public HidapiHandle
{
public:
    RecordingHandle(QByteArray identity, std::shared_ptr<QStringList> events, std::shared_ptr<int> written)
        : m_identity(std::move(identity)), m_events(std::move(events)), m_written(std::move(written))
    {
    }
    ~RecordingHandle() override { m_events->append(QStringLiteral("close ") + QString::fromLatin1(m_identity)); }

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
        connect(this, &HidBackend::deviceInaccessible, this,
                [this](const QString &node, const QString &reason, int error) {
                    events->append(QStringLiteral("inaccessible %1: %2 (errno %3)").arg(node, reason).arg(error));
                });
    }

    QList<Found> present;                       // as hidapi lists them: one entry per collection
    QHash<QByteArray, QByteArray> descriptors;  // node -> report descriptor; none: unreadable
    QHash<QByteArray, int> openErrors;          // node -> errno of a failing open
    QStringList opened;                         // nodes opened, in order
    QSet<QByteArray> lingering;                 // identities still present though not listed
    // Makes the handle of an opened node; by default a RecordingHandle.
    std::function<std::unique_ptr<HidapiHandle>(const Found &)> makeHandle;
    std::shared_ptr<QStringList> events = std::make_shared<QStringList>();
    std::shared_ptr<int> written = std::make_shared<int>(8);
    QList<HidDevice *> attached;

    using HidapiBackend::rescan;

protected:
    QList<Found> enumerate() override { return present; }
    std::optional<QByteArray> reportDescriptor(const QByteArray &path) override
    {
        if (!descriptors.contains(path))
            return std::nullopt;
        return descriptors.value(path);
    }
    bool stillPresent(const QByteArray &, const QByteArray &identity) override
    {
        return lingering.contains(identity);
    }
    std::unique_ptr<HidapiHandle> open(const QByteArray &path, int *error) override
    {
        if (openErrors.contains(path)) {
            *error = openErrors.value(path);
            return nullptr;
        }
        for (const Found &entry : qAsConst(present)) {
            if (entry.path == path) {
                opened.append(QString::fromLatin1(path));
                if (makeHandle)
                    return makeHandle(entry);
                return std::make_unique<RecordingHandle>(entry.identity, events, written);
            }
        }
        *error = ENOENT;
        return nullptr;
    }
};

// "node|identity|pid[|page:usage[|vendor]]", e.g. "/dev/hidraw3|hid.0005|0966".
// Page and usage default to 1:80 (System Control), the vendor to the family's.
inline HidapiBackend::Found foundEntry(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    HidapiBackend::Found entry;
    entry.path = parts.value(0).toLatin1();
    entry.identity = parts.value(1).toLatin1();
    entry.productId = uint16_t(parts.value(2).toUInt(nullptr, 16));
    const QStringList usage = parts.value(3, QStringLiteral("1:80")).split(QLatin1Char(':'));
    entry.usagePage = uint16_t(usage.value(0).toUInt(nullptr, 16));
    entry.usage = uint16_t(usage.value(1).toUInt(nullptr, 16));
    entry.vendorId = parts.size() > 4 ? uint16_t(parts.value(4).toUInt(nullptr, 16)) : LinkConfig::FamilyVendorId;
    entry.product = QByteArray("device");
    return entry;
}

inline QList<HidapiBackend::Found> foundEntries(const QStringList &texts)
{
    QList<HidapiBackend::Found> list;
    for (const QString &text : texts)
        list.append(foundEntry(text));
    return list;
}
