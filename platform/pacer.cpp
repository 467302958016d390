/*
 * Holds the process-wide current pacer in an atomic pointer, falling back to one real pacer whose
 * clock starts at its first reading. Scheduling first hops to the context's thread, then starts a
 * timer there.
 */
#include "pacer.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {
std::atomic<Pacer *> g_current{nullptr};

RealPacer &realPacer()
{
    static RealPacer pacer;
    return pacer;
}

const QElapsedTimer &startTime()
{
    // Started on first use, so now() counts from the first reading of the clock, not from program
    // start.
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}
} // namespace

Pacer *Pacer::current()
{
    Pacer *pacer = g_current.load();
    return pacer ? pacer : &realPacer();
}

void Pacer::setCurrent(Pacer *pacer)
{
    g_current = pacer;
}

qint64 RealPacer::now() const
{
    return startTime().elapsed();
}

void RealPacer::pause(int ms)
{
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

void RealPacer::schedule(int ms, QObject *context, std::function<void()> action)
{
    if (!context)
        return;
    // Lets the queued call skip the timer when the context is destroyed before it runs; the timer
    // itself is parented to the context and dies with it.
    QPointer<QObject> guard(context);
    // The timer must start in the context's thread.
    QMetaObject::invokeMethod(
        context,
        [guard, ms, action = std::move(action)] {
            if (guard)
                QTimer::singleShot(qMax(0, ms), guard.data(), action);
        },
        Qt::QueuedConnection);
}
