// The courses the institution's public home page recommends, in home-page order.
#pragma once

#include "api/ZQListData.h"

class CourseRecommendList : public ZQListData {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("CourseRecommendList");
    static inline const QString kListPath = QStringLiteral("/app/course/recommend/list.do");

    explicit CourseRecommendList(QObject *parent = nullptr);

protected:
    void doRefreshOperation(TaskQueue *queue) override;
    void doGetMoreOperation(TaskQueue *queue, const QString &nextCursor) override;
};
