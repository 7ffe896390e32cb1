/*
 * Maps the order part of a payment answer to an object, and builds the same kind of object from
 * values a caller passes in. Either way both amounts are kept as text, and the amount methods
 * parse that text anew on each call, so what is shown and what is calculated come from one source.
 * The field table is built once, on the first call of fields(), and shared from then on.
 */
#include "pay/core/ZQPOrderInfoModel.h"

#include "api/Amount.h"
#include "pay/core/ZQPJSONAdapter.h"
#include "pay/core/ZQPLog.h"
#include "sys/Format.h"

const sys::FieldTable &ZQPOrderInfoModel::fields()
{
    using M = ZQPOrderInfoModel;
    // The server's product_id lands in appleProductId; productId is the one entry that is given no
    // JSON key.
    static const sys::FieldTable table = sys::FieldTable::of<M>(QStringLiteral("ZQPOrderInfoModel"),
        {
            sys::field(QStringLiteral("orderId"), &M::_orderId).json("purchase_id"),
            // Any number or text becomes its text; the server's own form is kept for display.
            sys::field(QStringLiteral("productPrice"), &M::_productPrice)
                .json("need_pay_money")
                .transform(ZQPJSONAdapter::NSStringJSONTransformer()),
            sys::field(QStringLiteral("productName"), &M::productName).json("course_name"),
            sys::field(QStringLiteral("orderName"), &M::orderName).json("purchase_name"),
            sys::field(QStringLiteral("notice"), &M::notice).json("notice"),
            sys::field(QStringLiteral("sellerName"), &M::sellerName).json("teacher_name"),
            sys::field(QStringLiteral("productId"), &M::_productId),
            sys::field(QStringLiteral("appleProductId"), &M::appleProductId).json("product_id"),
            sys::field(QStringLiteral("coinMoney"), &M::coinMoney).json("coin_money"),
            sys::field(QStringLiteral("tryStudyCoinPay"), &M::tryStudyCoinPay)
                .json("is_xb_pay_course"),
        },
        {.parent = &ZQPDataModel::fields()});
    return table;
}

// The productId parameter ends up in appleProductId, not in _productId, which stays null until
// orderInfoWithOrderId sets it.
ZQPOrderInfoModel::ZQPOrderInfoModel(const QString &orderId, const QString &productId,
    const QString &productName, const QString &productPrice)
    : productName(productName),
      appleProductId(productId),
      _orderId(orderId),
      _productPrice(productPrice)
{ }

std::shared_ptr<ZQPOrderInfoModel> ZQPOrderInfoModel::orderInfoWithOrderId(const QString &orderId,
    const QString &productId, const QString &appleProductId, const QString &productName,
    const QString &productPrice)
{
    if (orderId.isEmpty()) {
        ZQPLog::error("订单不能为空");
        return nullptr;
    }
    auto model
        = std::make_shared<ZQPOrderInfoModel>(orderId, appleProductId, productName, productPrice);
    // The constructor has no parameter for the module's own product id, so it is set here, after
    // construction.
    model->_productId = productId;
    return model;
}

std::optional<sys::Decimal> ZQPOrderInfoModel::productPriceAmount() const
{
    return Amount::strict(_productPrice);
}

std::optional<sys::Decimal> ZQPOrderInfoModel::coinMoneyAmount() const
{
    return Amount::strict(coinMoney);
}

QString ZQPOrderInfoModel::description() const
{
    // orderName, sellerName and the two coin members are left out of this text.
    return sys::format("orderId:%@,appleProductId:%@,productId:%@,productName:%@,productPrice:%@,"
                       "notice:%@",
        _orderId, appleProductId, _productId, productName, _productPrice, notice);
}
