// The outcome of a bank-card or balance payment as the result screens need it: the error (none
// for success), whether to offer setting the pay password, and the paid order.
#pragma once

#include "pay/core/ZQPError.h"

#include <memory>
#include <optional>

class ZQPOrderInfoModel;

class ZQPPayResultModel final {
public:
    explicit ZQPPayResultModel(std::optional<ZQPError> error = std::nullopt);
    static std::shared_ptr<ZQPPayResultModel> payResultWithZQPError(
        const std::optional<ZQPError> &error);
    // A success; it offers the pay password exactly when the flag is 1 and the pay account
    // has none, as read now.
    static std::shared_ptr<ZQPPayResultModel> payResultWithPayFlag(qint64 payFlag);

    const std::optional<ZQPError> &error() const { return _error; }
    bool needPayPwd() const { return _needPayPwd; }

    // Set by whoever received the result, before a result screen shows it.
    std::shared_ptr<ZQPOrderInfoModel> orderInfo;

private:
    std::optional<ZQPError> _error;
    bool _needPayPwd = false;
};
