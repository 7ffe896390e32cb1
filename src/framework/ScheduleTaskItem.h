// A task to schedule: its identifier, a priority, the moment it was made or last reprioritised,
// and what it is about.
#pragma once

#include <QtGlobal>

#include <any>

class ScheduleTaskItem {
public:
    // Priority 0, created now (on the system clock).
    explicit ScheduleTaskItem(qint64 taskID);

    quint64 taskID() const { return _taskID; }
    void setTaskID(quint64 taskID) { _taskID = taskID; }
    quint64 priority() const { return _priority; }
    // Also moves the creation moment to now.
    void setPriority(quint64 priority);
    // Seconds since 1970.
    double createDate() const { return _createDate; }
    std::any object() const { return _object; }
    void setObject(std::any object) { _object = std::move(object); }

private:
    quint64 _taskID = 0;
    quint64 _priority = 0;
    double _createDate = 0;
    std::any _object;
};
