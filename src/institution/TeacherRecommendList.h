// The institution's recommended teachers in home-page order, page by page by cursor; the
// recommended-teacher screen changes its rows in place when it removes or moves one.
#pragma once

#include "api/ZQListData.h"

class TeacherRecommendList : public ZQListData {
    Q_OBJECT
public:
    static inline const QString kListPath = QStringLiteral("/app/teacher/recommend/list.do");
    static inline const QString kCursorKey = QStringLiteral("next_cursor");
    // The online configuration value that limits the recommended teachers.
    static inline const QString kMaxCountKey = QStringLiteral("teacherRecommendMaxCount");
    static constexpr qint64 kDefaultMaxCount = 5;

    explicit TeacherRecommendList(QObject *parent = nullptr);

    // The limit, read afresh each time: the integer value of the online configuration value;
    // missing, 0 or less counts as 5.
    static qint64 recommendMaxCount();

protected:
    void doRefreshOperation(TaskQueue *queue) override;
    void doGetMoreOperation(TaskQueue *queue, const QString &nextCursor) override;

private:
    static void addPageTask(TaskQueue *queue, const QString &cursor);
};
