// The institution account's balance and its withdrawals left, as the institution API gives
// them; cached under its class name.
#pragma once

#include "api/ZQSimpleData.h"
#include "sys/Decimal.h"

class MoneyInfoSimpleData final : public ZQSimpleData {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("MoneyInfoSimpleData");
    static inline const QString kInfoPath = QStringLiteral("/service/getOrgAccountInfo.do");

    // Loads the cache.
    explicit MoneyInfoSimpleData(QObject *parent = nullptr);

    QString getCacheKey() const override { return kClassName; }
    // The server's figure, exact; none when missing or not exactly an amount.
    std::optional<sys::Decimal> balance();
    qint64 drawLeft();

protected:
    void doRefreshOperation(TaskQueue *queue) override;
};
