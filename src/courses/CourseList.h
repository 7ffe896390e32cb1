// The lessons of one day, page by page by cursor: the schedule's day list.
#pragma once

#include "api/ZQListData.h"

class CourseList : public ZQListData {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("CourseList");
    static inline const QString kListPath = QStringLiteral("/app/lesson/list.do");

    explicit CourseList(QObject *parent = nullptr);

    // The day, "yyyy-MM-dd".
    QString dateStr() const { return _dateStr; }
    void setDateStr(const QString &dateStr) { _dateStr = dateStr; }

protected:
    void doRefreshOperation(TaskQueue *queue) override;
    void doGetMoreOperation(TaskQueue *queue, const QString &nextCursor) override;

private:
    void addPageTask(TaskQueue *queue, const QString &cursor);

    QString _dateStr;
};
