/*
 * Requests the coin packages and turns the reply into one call of the result block, carrying the
 * models, the info text and the error of a failed request or decoding.
 */
#include "pay/core/ZQPStudyCoinWrapper.h"

#include "pay/core/NSDictionaryZQPJsonUtils.h"
#include "pay/core/ZQPJSONAdapter.h"
#include "pay/core/ZQPPayWrapper.h"
#include "pay/core/ZQPStudyCoinProductModel.h"

void ZQPStudyCoinWrapper::getRechargeProductList(
    ProductsBlock result, const QString &orderId, QObject *context)
{
    // Only a null id becomes the number 0; an empty but non-null text is sent as text.
    const sys::Value purchaseId = orderId.isNull() ? sys::Value(0) : sys::Value(orderId);
    ZQPPayWrapper::POSTPath(
        QStringLiteral("order/studyCoin"), sys::Dictionary::create({{"purchase_id", purchaseId}}),
        [result](const ZQPHTTPResult &answer) {
            if (answer.error()) {
                result({}, QString(""), answer.error());
                return;
            }
            using namespace NSDictionaryZQPJsonUtils;
            const QString info
                = zqp_stringValueForKey(answer.data(), QStringLiteral("info"), QString(""));
            ProductList products;
            std::optional<ZQPError> failure;
            // A reply without a list gives no products and no error.
            if (const sys::ArrayPtr list
                = zqp_arrayValueForKey(answer.data(), QStringLiteral("list"))) {
                ZQPError error;
                const auto models = ZQPJSONAdapter::modelsOfClass(
                    ZQPStudyCoinProductModel::fields(), sys::Value(list), &error);
                // After a failed decoding the block still gets the info text, with the error and
                // an empty list.
                if (!models)
                    failure = error;
                // The cast holds because the models were built from this class's own field table.
                for (const sys::ModelPtr &model : models.value_or(std::vector<sys::ModelPtr>()))
                    products.push_back(std::static_pointer_cast<ZQPStudyCoinProductModel>(model));
            }
            result(products, info, failure);
        },
        context);
}
