// The institution's teachers that a one-to-one charge can name, from "/purchase/allTeacherList.do".
#pragma once

#include "api/ZQListData.h"

class PurchaseTeacherList final : public ZQListData {
    Q_OBJECT
public:
    static inline const QString kPath = QStringLiteral("/purchase/allTeacherList.do");

    explicit PurchaseTeacherList(QObject *parent = nullptr);

    QString getCacheKey() const override { return QStringLiteral("PurchaseTeacherList"); }

protected:
    void doRefreshOperation(TaskQueue *queue) override;
};
