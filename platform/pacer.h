// Time as the flashing procedure and the simulated devices see it. Every
// pause of the procedure and every delayed event of the simulator goes
// through a Pacer, so that tests can run them on a virtual clock and the
// application on the real one.
#pragma once

#include <QObject>

#include <chrono>
#include <functional>

class Pacer
{
public:
    virtual ~Pacer() = default;

    // Milliseconds since an arbitrary start, on this pacer's clock.
    virtual qint64 now() const = 0;
    // Blocks the calling thread for `ms` milliseconds of this clock.
    virtual void pause(int ms) = 0;
    // Runs `action` once `ms` milliseconds of this clock have passed, on the
    // thread of `context` (nothing when `context` is gone by then).
    virtual void schedule(int ms, QObject *context, std::function<void()> action) = 0;

    // The pacer used where none is given: the real clock unless replaced.
    static Pacer *current();
    // Replaces it (nullptr: the real clock again). The caller keeps ownership.
    static void setCurrent(Pacer *pacer);
};

// The real clock: pauses sleep, scheduled actions run from a timer in the
// event loop of the context's thread.
class RealPacer : public Pacer
{
public:
    qint64 now() const override;
    void pause(int ms) override;
    void schedule(int ms, QObject *context, std::function<void()> action) override;
};
