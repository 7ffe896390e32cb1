// The payment API's call about study coins: the packages that can be bought, with the info text.
#pragma once

#include "pay/core/ZQPError.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ZQPStudyCoinProductModel;

class ZQPStudyCoinWrapper {
public:
    using ProductList = std::vector<std::shared_ptr<ZQPStudyCoinProductModel>>;
    using ProductsBlock = std::function<void(
        const ProductList &, const QString &info, const std::optional<ZQPError> &)>;

    // "order/studyCoin" for the order, or for none (the number 0) when `orderId` is null.
    static void getRechargeProductList(
        ProductsBlock result, const QString &orderId, QObject *context = nullptr);
};
