/*
 * Posts the order id and sorts the answer into the outcomes of the block.
 */
#include "pay/core/ZQPHuabaiViewModel.h"

#include "pay/core/ZQPAPIManager.h"
#include "pay/core/ZQPAPIUrlDeploy.h"
#include "pay/core/ZQPHTTPResult.h"
#include "pay/core/ZQPHuabaiModel.h"
#include "pay/core/ZQPJSONAdapter.h"

void ZQPHuabaiViewModel::networkFQOrderInfoResult(FQOrderInfoBlock result, QObject *context) const
{
    // The callback holds the block but not this view model, which may therefore be gone when the
    // answer arrives.
    ZQPAPIManager::POSTHttps(
        ZQPAPIUrlDeploy::hostApiStr() + QStringLiteral("/order/fqOrderInfo"),
        sys::Dictionary::create({{"purchase_id", orderId}}),
        [result = std::move(result)](const ZQPHTTPResult &answer) {
            // Tested before the data, since a failed request can also have nil data and would
            // otherwise pass for an answer without an offer.
            if (answer.error()) {
                result(nullptr, answer.error());
                return;
            }
            if (answer.data().isNil()) {
                result(nullptr, std::nullopt);
                return;
            }
            ZQPError error;
            auto model = ZQPJSONAdapter::modelOfClass<ZQPHuabaiModel>(answer.data(), &error);
            if (!model) {
                result(nullptr, error);
                return;
            }
            result(model, std::nullopt);
        },
        context);
}
