// The pace of a simulated device's reports. Each report takes one slot of a
// fixed length on a running schedule, the way a bus serves one transfer per
// frame: a report the host starts before the next slot boundary is done at
// that boundary, however long the host took in between (or its sleep
// overshot), so n reports back to back take n slots, not n slots plus n
// overshoots. A host that comes later than that gets the first boundary
// after it arrives; the schedule never runs ahead to make up for lost time,
// so no report is done sooner than one slot after the one before it.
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
    // first after a change of the slot, ends one slot after `now`.
    Clock::time_point next(Clock::time_point now);

private:
    std::chrono::nanoseconds m_slot{0};
    std::optional<Clock::time_point> m_lastDue;
};
