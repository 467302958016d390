// The pace of a simulated device's reports: a running schedule of slots of
// a fixed length. A report the host starts while the slot after the previous
// report runs is done when that slot ends, one slot after the previous
// report was due (not one slot after the host asked), so n reports in a row
// take n slots however long the host took in between, within a slot, and
// however late its sleeps woke it. A host that comes only after that slot
// has ended (after a pause of its own, a poll interval) starts a new slot:
// the device is never done sooner than one slot after it is asked, nor
// sooner than one slot after the report before.
#pragma once

#include <chrono>
#include <optional>

class ReportSchedule
{
public:
    using Clock = std::chrono::steady_clock;

    // The slot length; zero (the default) paces nothing. A change starts
    // the schedule anew.
    void setSlot(std::chrono::nanoseconds slot);
    std::chrono::nanoseconds slot() const { return m_slot; }

    // When a report that the host starts at `now` is done, and the schedule
    // moves on to it: `now` itself without pacing; the first report, or the
    // first after a change of the slot, is done one slot after `now`.
    Clock::time_point next(Clock::time_point now);

private:
    std::chrono::nanoseconds m_slot{0};
    std::optional<Clock::time_point> m_lastDue;
};
