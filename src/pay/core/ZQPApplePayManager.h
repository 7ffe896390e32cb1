// Runs in-app purchases of study coins from start to end: records each purchase, buys through
// the store tool, and keeps every receipt the payment API has not accepted yet on disk. At each
// registration one kept receipt is sent again, the kept ones taking turns.
#pragma once

#include "pay/core/ZQPError.h"
#include "sys/Value.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ZQPAppleProductModel;
class ZQPApplePayResultModel;
class ZQPApplePayTool;
class ZQPDictionarySaveModel;
class ZQPListSaveModel;

class ZQPApplePayManager final : public QObject {
public:
    static inline const QString kHistoryCacheKey = QStringLiteral("ZQPApplePayApplePayHistory");
    static inline const QString kUnSubmitCacheKey = QStringLiteral("ZQPApplePayUnSubmit");

    using Callback = std::function<void(const std::optional<ZQPError> &)>;

    static ZQPApplePayManager *sharedInstance();
    ~ZQPApplePayManager() override;

    // The callback is called once: the store's error, or the submission's (none on success).
    void payForApplePurchaseWithProduct(const ZQPAppleProductModel &product, Callback callback);
    // Sends a kept receipt again, then re-attaches the store tool so that transactions left
    // open by an earlier run are delivered.
    void restorePay();
    // Sends the first kept receipt again, after moving it to the end of the list: each run
    // sends one, and failing ones take turns. Another user's receipt is refused here
    // ("不是当前用户") and waits for that user. Nothing retries by itself.
    void startSubmitPay();

    ZQPApplePayTool *payTool();
    ZQPDictionarySaveModel *applePayHistorys();
    ZQPListSaveModel *unSubmitPays();

private:
    // A completed transaction the tool did not start: true once its receipt is kept.
    bool keepUnknownReceipt(
        const QByteArray &receipt, const QString &productId, const std::optional<ZQPError> &error);
    void submit(const sys::Value &record, const ZQPApplePayResultModel &model, Callback callback);

    std::unique_ptr<ZQPApplePayTool> _payTool;
    std::shared_ptr<ZQPDictionarySaveModel> _applePayHistorys;
    std::shared_ptr<ZQPListSaveModel> _unSubmitPays;
    // Receipts being sent now: a round never sends one twice at once.
    QSet<QByteArray> _sending;
};
