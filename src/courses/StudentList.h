// The students of a class course on one day, page by page by cursor: the class detail's list.
#pragma once

#include "api/ZQListData.h"

class StudentList : public ZQListData {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("StudentList");
    static inline const QString kListPath = QStringLiteral("/app/lesson/classDetail.do");

    explicit StudentList(QObject *parent = nullptr);

    QString classCourseNumber() const { return _classCourseNumber; }
    void setClassCourseNumber(const QString &number) { _classCourseNumber = number; }
    // The day, "yyyy-MM-dd".
    QString dateStr() const { return _dateStr; }
    void setDateStr(const QString &dateStr) { _dateStr = dateStr; }

protected:
    void doRefreshOperation(TaskQueue *queue) override;
    void doGetMoreOperation(TaskQueue *queue, const QString &nextCursor) override;

private:
    void addPageTask(TaskQueue *queue, const QString &cursor);

    QString _classCourseNumber;
    QString _dateStr;
};
