/*
 * Stamps a task with the current time at construction and whenever its priority is set, even to
 * the same value.
 */
#include "framework/ScheduleTaskItem.h"

#include "sys/Clock.h"

ScheduleTaskItem::ScheduleTaskItem(qint64 taskID)
    : _taskID(quint64(taskID)), _createDate(sys::Clock::now())
{ }

void ScheduleTaskItem::setPriority(quint64 priority)
{
    _priority = priority;
    _createDate = sys::Clock::now();
}
