// The order to pay: its id, the amount still to pay as the server sent it, and what the
// checkout, card and result screens show of it.
#pragma once

#include "pay/core/ZQPDataModel.h"
#include "sys/Decimal.h"

#include <QString>

#include <memory>
#include <optional>

class ZQPOrderInfoModel final : public sys::ModelOf<ZQPOrderInfoModel, ZQPDataModel> {
public:
    static const sys::FieldTable &fields();

    ZQPOrderInfoModel() = default;
    ZQPOrderInfoModel(const QString &orderId, const QString &productId, const QString &productName,
        const QString &productPrice);
    // Nil (and an error logged) for an empty order id; `productId` is the module's own id of
    // the product, `appleProductId` the in-app purchase id.
    static std::shared_ptr<ZQPOrderInfoModel> orderInfoWithOrderId(const QString &orderId,
        const QString &productId, const QString &appleProductId, const QString &productName,
        const QString &productPrice);

    const QString &orderId() const { return _orderId; }
    // The amount as the server wrote it ("12.50" stays "12.50"), for display.
    const QString &productPrice() const { return _productPrice; }
    // The same amount, exact; nullopt when the text is no amount.
    [[nodiscard]] std::optional<sys::Decimal> productPriceAmount() const;
    const QString &productId() const { return _productId; }

    QString productName;
    QString orderName;
    QString notice;
    QString sellerName;
    QString appleProductId;
    QString coinMoney;
    bool tryStudyCoinPay = false;

    // The price in study coins, exact; nullopt when the text is no amount.
    [[nodiscard]] std::optional<sys::Decimal> coinMoneyAmount() const;

    QString description() const override;

private:
    QString _orderId;
    QString _productPrice;
    QString _productId;
};
