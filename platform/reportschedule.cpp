#include "reportschedule.h"

#include <algorithm>

void ReportSchedule::setSlot(std::chrono::nanoseconds slot)
{
    m_slot = slot.count() > 0 ? slot : std::chrono::nanoseconds(0);
    m_lastDue.reset();
}

ReportSchedule::Clock::time_point ReportSchedule::next(Clock::time_point now)
{
    if (m_slot.count() == 0)
        return now;
    m_lastDue = m_lastDue ? std::max(*m_lastDue + m_slot, now) : now + m_slot;
    return *m_lastDue;
}
