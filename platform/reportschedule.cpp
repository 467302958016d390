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
    if (m_lastDue && now <= *m_lastDue + m_slot)
        *m_lastDue += m_slot;   // asked within the running slot
    else
        m_lastDue = now + m_slot;   // the first report, or one after a pause
    return *m_lastDue;
}
