// The institution's courses page by page by cursor, with the eight filter fields that go with
// every page: the class-course, type-4 and category lists and the course pickers.
#pragma once

#include "api/ZQListData.h"

class CourseAllList : public ZQListData {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("CourseAllList");
    static inline const QString kListPath = QStringLiteral("/app/course/list.do");

    explicit CourseAllList(QObject *parent = nullptr);

    // The course-list pages must not come from another filter's cache.
    QString getCacheKey() const override { return QString(); }

    QString courseStatus() const { return _courseStatus; }
    void setCourseStatus(const QString &value) { _courseStatus = value; }
    QString subjectId() const { return _subjectId; }
    void setSubjectId(const QString &value) { _subjectId = value; }
    QString lessonWay() const { return _lessonWay; }
    void setLessonWay(const QString &value) { _lessonWay = value; }
    QString order() const { return _order; }
    void setOrder(const QString &value) { _order = value; }
    QString orderBy() const { return _orderBy; }
    void setOrderBy(const QString &value) { _orderBy = value; }
    // Sent as "key".
    QString searchKey() const { return _searchKey; }
    void setSearchKey(const QString &value) { _searchKey = value; }
    QString groupId() const { return _groupId; }
    void setGroupId(const QString &value) { _groupId = value; }
    QString courseType() const { return _courseType; }
    void setCourseType(const QString &value) { _courseType = value; }

protected:
    void doRefreshOperation(TaskQueue *queue) override;
    void doGetMoreOperation(TaskQueue *queue, const QString &nextCursor) override;

private:
    void addPageTask(TaskQueue *queue, const QString &cursor);

    QString _courseStatus = QStringLiteral("0");
    QString _subjectId = QStringLiteral("0");
    QString _lessonWay = QStringLiteral("0");
    QString _order = QStringLiteral("0");
    QString _orderBy = QStringLiteral("0");
    QString _searchKey = QStringLiteral("");
    QString _groupId = QStringLiteral("0");
    QString _courseType = QStringLiteral("2");
};
