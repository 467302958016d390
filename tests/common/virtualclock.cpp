/*
 * Runs a test clock that moves only when code pauses. schedule() queues an action at now + ms,
 * numbered in call order. pause() takes the earliest queued action due by the pause's end,
 * breaking ties by that number. It moves the clock to the action, runs it on its context's thread
 * and flushes the GUI thread's posted events, then sets the clock to the end. Every field is
 * shared under m_lock.
 */
#include "virtualclock.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>

VirtualClock::VirtualClock(QObject *gui) : m_gui(gui) {}

VirtualClock::~VirtualClock() = default;

qint64 VirtualClock::now() const
{
    QMutexLocker locker(&m_lock);
    return m_now;
}

QList<int> VirtualClock::pauses() const
{
    QMutexLocker locker(&m_lock);
    return m_pauses;
}

int VirtualClock::pendingActions() const
{
    QMutexLocker locker(&m_lock);
    return int(m_events.size());
}

void VirtualClock::schedule(int ms, QObject *context, std::function<void()> action)
{
    QMutexLocker locker(&m_lock);
    // A negative delay counts as 0, and the sequence number makes actions due at the same time run
    // in the order they were scheduled.
    m_events.push_back({m_now + qMax(0, ms), m_sequence++, context, std::move(action)});
}

void VirtualClock::runOnContext(const Event &event)
{
    QObject *context = event.context.data();
    if (!context)
        return;
    // Running inline on the same thread is required, since a blocking queued call to one's own
    // thread would never return.
    if (context->thread() == QThread::currentThread())
        event.action();
    else
        QMetaObject::invokeMethod(context, event.action, Qt::BlockingQueuedConnection);
}

void VirtualClock::deliverPosted()
{
    QObject *gui = m_gui.data();
    if (!gui)
        return;
    if (gui->thread() == QThread::currentThread())
        QCoreApplication::processEvents();
    else
        QMetaObject::invokeMethod(gui, [] {}, Qt::BlockingQueuedConnection);
}

void VirtualClock::pause(int ms)
{
    qint64 target;
    {
        QMutexLocker locker(&m_lock);
        m_pauses.append(ms);
        target = m_now + qMax(0, ms);
    }
    for (;;) {
        Event event;
        {
            QMutexLocker locker(&m_lock);
            auto due = std::min_element(m_events.begin(), m_events.end(), [](const Event &a, const Event &b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (due == m_events.end() || due->due > target) {
                m_now = target;
                break;
            }
            event = std::move(*due);
            m_events.erase(due);
            m_now = qMax(m_now, event.due);
        }
        // The lock is released first so a running action can call schedule() or now() without
        // locking m_lock twice.
        runOnContext(event);
        deliverPosted();
    }
    deliverPosted();
}
