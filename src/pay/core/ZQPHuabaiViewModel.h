// The Huabai screen's request for an order's instalment offer and the plan the user marked.
#pragma once

#include "pay/core/ZQPError.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ZQPHuabaiModel;

class ZQPHuabaiViewModel {
public:
    using FQOrderInfoBlock = std::function<void(
        const std::shared_ptr<ZQPHuabaiModel> &, const std::optional<ZQPError> &)>;

    QString orderId;
    qint64 periods = 0;  // 0 until a plan is marked
    QString totalMoney;  // two decimals
    QString needAllMoney;  // two decimals; set when the user taps a plan

    // Asks "order/fqOrderInfo" for the offer of `orderId`. The block runs once, on the main
    // thread, unless `context` is given and gone by then: (model, none) on success, (none,
    // none) when the answer has no data, (none, error) on a failed request or an unmappable
    // offer. Earlier requests are not cancelled.
    void networkFQOrderInfoResult(FQOrderInfoBlock result, QObject *context = nullptr) const;
};
