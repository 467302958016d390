// Plugs simulated keyboards into a fresh device link for the shell's tests.
#pragma once

#include "device/qzusb.h"
#include "platform/simulatedbackend.h"
#include "platform/simulateddevices.h"

#include <QCoreApplication>

#include <memory>

class SimulatedKeyboards
{
public:
    // A fresh device link on a simulated backend with no device yet, whose
    // reply wait gives up quickly.
    SimulatedKeyboards()
    {
        resetDeviceLink();
        m_backend = new SimulatedBackend;
        setHidBackend(m_backend);
        Initialize_HID(nullptr);
        setReplyPolling(20, std::chrono::milliseconds(0));
    }
    ~SimulatedKeyboards() { resetDeviceLink(); }

    SimulatedBackend *backend() const { return m_backend; }

    // Plugs in a keyboard that answers the command set and lets its attach
    // notification arrive.
    SimulatedKeyboard *plug(uint16_t pid, const QByteArray &product)
    {
        SimulatedKeyboard *device = m_backend->attach(std::make_unique<SimulatedKeyboard>(pid, product));
        QCoreApplication::processEvents();
        return device;
    }

private:
    SimulatedBackend *m_backend = nullptr;   // owned by the device link
};
