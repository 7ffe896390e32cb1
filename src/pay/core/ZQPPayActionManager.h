// The one holder of the module caller's pay-result block: whichever way a payment flow ends,
// the block kept here is the one that hears about it.
#pragma once

#include "pay/core/ZQPError.h"

#include <QString>

#include <functional>
#include <optional>

class ZQPPayActionManager final {
public:
    // backType 0 after a success, 1 or 2 without one; the error and the action may be empty.
    using PayResultCallback = std::function<void(
        qint64 backType, const std::optional<ZQPError> &error, const QString &action)>;

    static ZQPPayActionManager &sharedInstance();

    const PayResultCallback &payResultCallback() const { return _payResultCallback; }
    void setPayResultCallback(PayResultCallback callback)
    {
        _payResultCallback = std::move(callback);
    }

private:
    ZQPPayActionManager() = default;
    PayResultCallback _payResultCallback;
};
