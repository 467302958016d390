// A fresh device link over a simulated backend, set up per test function:
// what the device tests have in common.
#pragma once

#include "platform/simulatedbackend.h"

#include <QCoreApplication>

#include <memory>

class SimulatedLink
{
public:
    // Resets the link, installs a new simulated backend and starts it. The
    // reply wait gives up after `maxPolls` polls, without sleeping between them.
    explicit SimulatedLink(int maxPolls = 5);
    // Back to a bare link, no backend.
    ~SimulatedLink();

    SimulatedLink(const SimulatedLink &) = delete;
    SimulatedLink &operator=(const SimulatedLink &) = delete;

    bool started() const { return m_started; }
    SimulatedBackend *backend() const { return m_backend; }

    // Plugs a device in and lets its attach notification arrive.
    template<class T>
    T *plug(std::unique_ptr<T> device)
    {
        T *raw = m_backend->attach(std::move(device));
        settle();
        return raw;
    }
    // Unplugs a device and lets its removal notification arrive.
    void unplug(SimulatedDevice *device)
    {
        m_backend->remove(device);
        settle();
    }
    // Lets pending attach and removal notifications arrive.
    static void settle() { QCoreApplication::processEvents(); }

private:
    SimulatedBackend *m_backend;
    bool m_started;
};
