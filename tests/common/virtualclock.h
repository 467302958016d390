// A Pacer on a virtual clock, for tests of code that pauses on a worker
// thread. A pause advances the clock at once; the actions scheduled up to the
// pause's end run (on their context's thread) in time order, and before the
// pause returns every event already posted to the GUI thread is delivered,
// so attach and removal notifications that are due have arrived before the
// paused code looks again. The GUI thread must run its event loop meanwhile
// (QTRY_*, QSignalSpy::wait).
#pragma once

#include "platform/pacer.h"

#include <QList>
#include <QMutex>
#include <QPointer>

#include <vector>

class VirtualClock : public Pacer
{
public:
    // `gui`: an object of the GUI thread (where notifications are delivered).
    explicit VirtualClock(QObject *gui);
    ~VirtualClock() override;

    qint64 now() const override;
    void pause(int ms) override;
    void schedule(int ms, QObject *context, std::function<void()> action) override;

    // Every pause taken, in order.
    QList<int> pauses() const;
    int pendingActions() const;

private:
    struct Event
    {
        qint64 due;
        quint64 sequence;
        QPointer<QObject> context;
        std::function<void()> action;
    };
    void runOnContext(const Event &event);
    void deliverPosted();

    QPointer<QObject> m_gui;
    mutable QMutex m_lock;
    qint64 m_now = 0;
    quint64 m_sequence = 0;
    std::vector<Event> m_events;
    QList<int> m_pauses;
};

// Makes a VirtualClock the current pacer while it lives.
class VirtualClockScope
{
public:
    explicit VirtualClockScope(VirtualClock *clock) { Pacer::setCurrent(clock); }
    ~VirtualClockScope() { Pacer::setCurrent(nullptr); }
    VirtualClockScope(const VirtualClockScope &) = delete;
    VirtualClockScope &operator=(const VirtualClockScope &) = delete;
};
