/*
 * Builds the product and purchase-result models, describes their fields in tables chained to the
 * ZQPDataModel table, and turns a purchase result into a plain value tree and back. The two
 * directions must agree: a key written by toValue is read under the same name by fromValue, which
 * rebuilds the product first and wraps the result around it.
 */
#include "pay/core/ZQPAppleProductModel.h"

const sys::FieldTable &ZQPAppleProductModel::fields()
{
    using M = ZQPAppleProductModel;
    static const sys::FieldTable table
        = sys::FieldTable::of<M>(QStringLiteral("ZQPAppleProductModel"),
            {
                sys::field(QStringLiteral("productId"), &M::productId),
                sys::field(QStringLiteral("productType"), &M::productType),
                sys::field(QStringLiteral("ext"), &M::ext),
            },
            {.parent = &ZQPDataModel::fields()});
    return table;
}

std::shared_ptr<ZQPAppleProductModel> ZQPAppleProductModel::productWithId(
    const QString &productId, qint64 productType, const QString &ext)
{
    auto product = std::make_shared<ZQPAppleProductModel>();
    product->productId = productId;
    product->productType = productType;
    product->ext = ext;
    return product;
}

// The table names the user fields only; the wrapped product and the receipt travel through toValue
// and fromValue instead.
const sys::FieldTable &ZQPApplePayResultModel::fields()
{
    using M = ZQPApplePayResultModel;
    static const sys::FieldTable table
        = sys::FieldTable::of<M>(QStringLiteral("ZQPApplePayResultModel"),
            {
                sys::field(QStringLiteral("userId"), &M::userId),
                sys::field(QStringLiteral("userRole"), &M::userRole),
            },
            {.parent = &ZQPDataModel::fields()});
    return table;
}

sys::Value ZQPApplePayResultModel::toValue() const
{
    return sys::Value(sys::Dictionary::create({
        {"productId", _product.productId},
        {"productType", _product.productType},
        {"ext", _product.ext},
        {"receipt", sys::Value::bytes(receipt)},
        {"userId", userId},
        {"userRole", userRole},
    }));
}

std::shared_ptr<ZQPApplePayResultModel> ZQPApplePayResultModel::fromValue(const sys::Value &value)
{
    const QString productId = value["productId"].toString();
    // isEmpty covers both a null and a zero-length id, so neither yields a record.
    if (productId.isEmpty())
        return nullptr;
    // The constructor copies the product into the result, so the temporary product may be released
    // when this statement ends.
    auto record = std::make_shared<ZQPApplePayResultModel>(*ZQPAppleProductModel::productWithId(
        productId, value["productType"].toInt(), value["ext"].toString()));
    record->receipt = value["receipt"].toBytes();
    record->userId = value["userId"].toString();
    record->userRole = value["userRole"].toInt();
    return record;
}
