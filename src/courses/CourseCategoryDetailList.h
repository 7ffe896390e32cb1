// The institution's categories with the number of courses in each, one page.
#pragma once

#include "api/ZQListData.h"

class CourseCategoryDetailList : public ZQListData {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("CourseCategoryDetailList");
    static inline const QString kListPath = QStringLiteral("/app/course/group/courses.do");

    explicit CourseCategoryDetailList(QObject *parent = nullptr);

protected:
    void doRefreshOperation(TaskQueue *queue) override;
    void doGetMoreOperation(TaskQueue *queue, const QString &nextCursor) override;
};
