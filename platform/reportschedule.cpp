#include "reportschedule.h"

void ReportSchedule::setSlot(std::chrono::nanoseconds slot)
{
    m_slot = slot.count() > 0 ? slot : std::chrono::nanoseconds(0);
    m_lastDue.reset();
}

ReportSchedule::Clock::time_point ReportSchedule::next(Clock::time_point now)
{
    if (m_slot.count() == 0)
        return now;
    if (!m_lastDue) {
        m_lastDue = now + m_slot;
        return *m_lastDue;
    }
    // The first boundary after `now`, at least one slot after the last.
    const auto behind = now - *m_lastDue;
    long long slots = 1;
    if (behind > m_slot)
        slots = (behind.count() + m_slot.count() - 1) / m_slot.count();
    *m_lastDue += slots * m_slot;
    return *m_lastDue;
}
