// The only code that talks to the store: one purchase at a time from product request to the
// finished transaction, and the road of transactions it did not start.
#pragma once

#include "pay/core/ZQPError.h"
#include "vendor/PaymentQueue.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ZQPApplePayTool final : public QObject, public vendor::PaymentTransactionObserver {
public:
    static inline const QString kEmptyIdentifierReason = QStringLiteral("异常，苹果商品id不能为空");
    static inline const QString kBusyReason = QStringLiteral("上次的苹果支付还未完成，请稍后");
    static inline const QString kNotAllowedReason
        = QStringLiteral("程序内部支付功能无效，请检查您的设置！");
    static inline const QString kNoProductReason = QStringLiteral("商品获取失败");
    static inline const QString kCancelledReason = QStringLiteral("交易取消");
    static inline const QString kInvalidReason = QStringLiteral("苹果商品失效");
    static inline const QString kFailedReason = QStringLiteral("苹果支付失败");

    using Callback = std::function<void(
        const QByteArray &receipt, const QString &transactionId, const std::optional<ZQPError> &)>;
    using ProcessCallback = std::function<void(const QString &productId, bool found)>;
    // For a transaction this tool did not start: the receipt, its ids, its place in the
    // queue's list and the store's error. A completed transaction is finished only when the
    // block answers that it kept the receipt, so a receipt is never dropped with it.
    using UnkownResult = std::function<bool(const QByteArray &receipt, const QString &transactionId,
        const QString &productId, qint64 index, const std::optional<ZQPError> &)>;

    explicit ZQPApplePayTool(UnkownResult unkownResult = nullptr);
    ~ZQPApplePayTool() override;

    void setUnkownResult(UnkownResult unkownResult) { _unkownResult = std::move(unkownResult); }
    // Without a callback nothing starts. Refusals answer through the callback at once.
    void payWithIdentifier(
        const QString &productIdentifier, Callback callback, ProcessCallback processCallback);
    // Detaches from the store's queue and attaches again, so open transactions are delivered.
    void restorePay();

    const QString &productIdentifier() const { return _productIdentifier; }
    bool productsRequestRunning() const { return _productsRequest != 0; }
    const QString &curTransaction() const { return _curTransaction; }

    void productsRequestDidReceiveResponse(
        quint64 request, const QList<vendor::StoreProduct> &products);
    void paymentQueueUpdatedTransactions(
        const QList<vendor::PaymentTransaction> &transactions) override;

private:
    void completeTransaction(const vendor::PaymentTransaction &transaction);
    void failedTransaction(const vendor::PaymentTransaction &transaction);
    // Ends the current purchase and tells its caller.
    void finishCurrent(const QByteArray &receipt, const QString &transactionId,
        const std::optional<ZQPError> &error);
    static qint64 indexOf(const QString &transactionId);

    UnkownResult _unkownResult;
    Callback _callback;
    ProcessCallback _processCallback;
    QString _productIdentifier;
    // A product request's number while it runs; a late answer of an earlier one is ignored.
    quint64 _productsRequest = 0;
    quint64 _lastRequest = 0;
    QString _curTransaction;
};
