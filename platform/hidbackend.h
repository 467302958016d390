// The small HID interface that the device link runs on. Two implementations:
// HidapiBackend (hidraw + libudev, real keyboards) and SimulatedBackend (the
// simulated device family used by tests and demos). Nothing above this layer
// knows which one runs.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

// One attached HID device (one top-level collection). Objects are owned by
// their backend and stay valid until the backend is destroyed, also after
// close(): a closed device answers every report operation with an error.
class HidDevice
{
public:
    virtual ~HidDevice() = default;

    virtual uint16_t vendorId() const = 0;
    virtual uint16_t productId() const = 0;
    virtual uint16_t usagePage() const = 0;
    virtual uint16_t usage() const = 0;
    // The USB product string as UTF-8; nullopt when the device has none.
    virtual std::optional<QByteArray> productString() const = 0;
    // Where the device is plugged in: its USB port path (bus and ports, as
    // "1-2.4"). A device keeps it when it restarts (into its firmware
    // loader and back), and another device has another one while both are
    // attached. Empty when the backend cannot tell (a device not on USB, a
    // lookup that failed): such a device cannot be told from another one
    // that attaches after it.
    virtual QByteArray location() const { return {}; }

    // Sends feature report 1. `report` is {0x01, 7 frame bytes}.
    // Returns 0, or a negative platform error code.
    virtual int setFeatureReport(const std::array<uint8_t, 8> &report) = 0;
    // Reads feature report 1 into `frameBytes`: 8 frame bytes, no report-ID
    // byte. Returns 0, or a negative platform error code.
    virtual int getFeatureReport(std::array<uint8_t, 8> &frameBytes) = 0;
    // Releases the OS handle. Idempotent. Called on the GUI thread, also
    // while another thread is in a report call on the device that may block
    // for seconds: it must not wait for that call (the handle may then be
    // released as the call returns).
    virtual void close() = 0;

    // Set by the device link as soon as the device's removal is announced,
    // before the link has let go of it: an exchange under way on the device
    // ends at its next report instead of waiting for a reply that cannot
    // come. Safe from any thread; never cleared.
    void markGone() { m_gone.store(true, std::memory_order_release); }
    bool isGone() const { return m_gone.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_gone{false};
};

// Attach and removal notifications are delivered on the thread that owns the
// backend (the GUI thread), from its event loop: the devices present when
// start() is called are announced through the loop too, never synchronously.
class HidBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~HidBackend() override = default;

    // Starts watching for devices whose vendor ID is one of `vendorIds` and
    // whose usage is page 1 / usage 0x80. Returns 0, or negative when the
    // watch cannot be started.
    virtual int start(const QList<uint16_t> &vendorIds) = 0;

    // A short name for logs ("hidapi", "simulator").
    virtual QString name() const = 0;

    // Whether every device present when start() was called has been
    // announced (its deviceAttached emitted): true from the emission of
    // presentDevicesAnnounced() on, also when there were none.
    bool presentDevicesKnown() const { return m_presentDevicesKnown; }

signals:
    void deviceAttached(HidDevice *device);
    void deviceRemoved(HidDevice *device);
    // Emitted once, after the attach notifications of the devices present
    // at start().
    void presentDevicesAnnounced();
    // A device of the keyboard family is attached but cannot be opened (no
    // udev rule, the user is not at the active seat, the node is busy or
    // gone...). `node` names it, `reason` is the system's error text,
    // `error` its errno and `productId` the device's product ID as the
    // system lists it. Announced once per node.
    void deviceInaccessible(const QString &node, const QString &reason, int error, quint16 productId);

protected:
    // For implementations: called once the attach notifications of the
    // devices present at start() have been emitted. Only the first call counts.
    void finishPresentDevices()
    {
        if (m_presentDevicesKnown)
            return;
        m_presentDevicesKnown = true;
        emit presentDevicesAnnounced();
    }

private:
    bool m_presentDevicesKnown = false;
};
