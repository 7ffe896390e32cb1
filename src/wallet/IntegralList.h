// The institution's point changes page by page by cursor; the additional data of a page holds
// the current total ("orgIntegral") and the rules page's address ("integralURL").
#pragma once

#include "api/ZQListData.h"

class IntegralList final : public ZQListData {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("IntegralList");
    static inline const QString kDetailPath = QStringLiteral("/app/integral/detail.do");

    explicit IntegralList(QObject *parent = nullptr);

protected:
    void doRefreshOperation(TaskQueue *queue) override;
    void doGetMoreOperation(TaskQueue *queue, const QString &nextCursor) override;

private:
    static void addPageTask(TaskQueue *queue, const QString &cursor);
};
