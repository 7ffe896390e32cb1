// The institution's categories (id and name) in their order, one page.
#pragma once

#include "api/ZQListData.h"

class CourseCategoryList : public ZQListData {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("CourseCategoryList");
    static inline const QString kListPath = QStringLiteral("/app/course/group/list.do");

    explicit CourseCategoryList(QObject *parent = nullptr);

protected:
    void doRefreshOperation(TaskQueue *queue) override;
    void doGetMoreOperation(TaskQueue *queue, const QString &nextCursor) override;
};
