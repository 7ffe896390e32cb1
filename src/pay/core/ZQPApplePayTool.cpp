/*
 * Takes one purchase at a time through the store: payWithIdentifier asks for the product, the
 * answer adds the payment, and an update from the queue ends it. First _productsRequest and then
 * _curTransaction mark the purchase as running, and both must be clear before another starts. An
 * update whose id equals _curTransaction reaches the purchase's caller through finishCurrent; the
 * others go to the _unkownResult block when there is one. A completed transaction is finished only
 * after its receipt was handed over.
 */
#include "pay/core/ZQPApplePayTool.h"

#include "pay/core/ZQPLog.h"

using vendor::PaymentQueue;
using vendor::PaymentTransaction;
using vendor::PaymentTransactionState;

ZQPApplePayTool::ZQPApplePayTool(UnkownResult unkownResult) : _unkownResult(std::move(unkownResult))
{ }

ZQPApplePayTool::~ZQPApplePayTool()
{
    // The queue was given a plain pointer to this object, so it must let go of it before the
    // object is gone.
    PaymentQueue::defaultQueue().removeTransactionObserver(this);
}

void ZQPApplePayTool::payWithIdentifier(
    const QString &productIdentifier, Callback callback, ProcessCallback processCallback)
{
    if (!callback)
        return;
    if (productIdentifier.isEmpty()) {
        callback({}, {}, ZQPError::errorWithCode(ZQPError::kCodeParameter, kEmptyIdentifierReason));
        return;
    }
    // While either mark is set, the fields filled below still belong to the earlier purchase, and
    // a second one would overwrite its callback.
    if (_productsRequest != 0 || !_curTransaction.isEmpty()) {
        callback({}, {}, ZQPError::errorWithCode(ZQPError::kCodeParameter, kBusyReason));
        return;
    }
    if (!PaymentQueue::defaultQueue().canMakePayments()) {
        callback(
            {}, {}, ZQPError::errorWithCode(ZQPError::kCodePurchasesNotAllowed, kNotAllowedReason));
        return;
    }
    _productIdentifier = productIdentifier;
    _callback = std::move(callback);
    _processCallback = std::move(processCallback);
    // Numbers start at 1, which leaves 0 to mean that no request runs. The number is stored before
    // the store is asked, so that even an answer given within the call is recognised.
    const quint64 request = ++_lastRequest;
    _productsRequest = request;
    PaymentQueue::defaultQueue().requestProducts(
        {productIdentifier}, this, [this, request](const QList<vendor::StoreProduct> &products) {
            productsRequestDidReceiveResponse(request, products);
        });
    if (_processCallback)
        _processCallback(productIdentifier, false);
}

void ZQPApplePayTool::restorePay()
{
    PaymentQueue &queue = PaymentQueue::defaultQueue();
    // Detaching first keeps repeated calls, one for each purchase among them, from attaching the
    // same observer twice.
    queue.removeTransactionObserver(this);
    queue.addTransactionObserver(this);
}

void ZQPApplePayTool::productsRequestDidReceiveResponse(
    quint64 request, const QList<vendor::StoreProduct> &products)
{
    if (request != _productsRequest)
        return;
    // Cleared at once, so that a repeated answer with the same number is ignored and the callback
    // below can start a new purchase.
    _productsRequest = 0;
    if (products.isEmpty()) {
        const Callback callback = std::exchange(_callback, nullptr);
        _productIdentifier.clear();
        _processCallback = nullptr;
        callback({}, {}, ZQPError::errorWithCode(ZQPError::kCodeProductInvalid, kNoProductReason));
        return;
    }
    if (_processCallback)
        _processCallback(_productIdentifier, true);
    // The observer has to be attached before the payment is added, or the payment's first updates
    // could go unheard.
    restorePay();
    PaymentQueue &queue = PaymentQueue::defaultQueue();
    queue.addPayment(products.first());
    // The last transaction in the queue is taken as the one of the payment just added; its id
    // later tells this purchase's updates from the others.
    if (!queue.transactions().isEmpty())
        _curTransaction = queue.transactions().last().transactionIdentifier;
}

void ZQPApplePayTool::paymentQueueUpdatedTransactions(const QList<PaymentTransaction> &transactions)
{
    for (const PaymentTransaction &transaction : transactions) {
        switch (transaction.transactionState) {
        case PaymentTransactionState::Purchased:
        case PaymentTransactionState::Restored:
            completeTransaction(transaction);
            break;
        case PaymentTransactionState::Failed:
            failedTransaction(transaction);
            break;
        // Neither state is final: the transaction stays open, and a later update settles it.
        case PaymentTransactionState::Purchasing:
        case PaymentTransactionState::Deferred:
            break;
        }
    }
}

void ZQPApplePayTool::finishCurrent(
    const QByteArray &receipt, const QString &transactionId, const std::optional<ZQPError> &error)
{
    // The callback is moved out and the fields are cleared before it runs, so it can start the
    // next purchase without being refused as busy, and the new purchase's fields are not wiped
    // afterwards.
    const Callback callback = std::exchange(_callback, nullptr);
    _processCallback = nullptr;
    _productIdentifier.clear();
    _curTransaction.clear();
    if (callback)
        callback(receipt, transactionId, error);
}

// Counts from 0: with T1, T2 and T3 in the queue, T2 gives 1. An id that is not in the queue gives
// -1.
qint64 ZQPApplePayTool::indexOf(const QString &transactionId)
{
    const QList<PaymentTransaction> &list = PaymentQueue::defaultQueue().transactions();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).transactionIdentifier == transactionId)
            return i;
    }
    return -1;
}

void ZQPApplePayTool::completeTransaction(const PaymentTransaction &transaction)
{
    const QString &id = transaction.transactionIdentifier;
    if (!_curTransaction.isEmpty() && id == _curTransaction) {
        // The caller keeps the receipt before the store forgets the transaction.
        finishCurrent(transaction.transactionReceipt, id, std::nullopt);
        PaymentQueue::defaultQueue().finishTransaction(id);
        return;
    }
    // With no block to keep the receipt, the transaction is left unfinished in the queue.
    if (!_unkownResult)
        return;
    if (_unkownResult(transaction.transactionReceipt, id, transaction.productIdentifier,
            indexOf(id), std::nullopt))
        PaymentQueue::defaultQueue().finishTransaction(id);
    else
        ZQPLog::error("苹果支付凭证未保存，交易保留至下次恢复");
}

// Translates the store's error code into the module's own error. A code without a case of its own
// carries the store's reason, or a general text when the store gave none.
void ZQPApplePayTool::failedTransaction(const PaymentTransaction &transaction)
{
    ZQPError error;
    switch (transaction.errorCode) {
    case vendor::StoreErrorCode::PaymentCancelled:
        error = ZQPError::errorWithCode(ZQPError::kCodePurchaseCancelled, kCancelledReason);
        break;
    case vendor::StoreErrorCode::PaymentInvalid:
        error = ZQPError::errorWithCode(ZQPError::kCodeProductInvalid, kInvalidReason);
        break;
    case vendor::StoreErrorCode::PaymentNotAllowed:
        error = ZQPError::errorWithCode(ZQPError::kCodePurchasesNotAllowed, kNotAllowedReason);
        break;
    default:
        error = ZQPError::errorWithCode(ZQPError::kCodeDefault,
            transaction.failureReason.isEmpty() ? kFailedReason : transaction.failureReason);
        break;
    }
    const QString &id = transaction.transactionIdentifier;
    if (!_curTransaction.isEmpty() && id == _curTransaction)
        finishCurrent({}, {}, error);
    else if (_unkownResult)
        _unkownResult({}, id, transaction.productIdentifier, indexOf(id), error);
    // Finished on both roads and whatever the block answers, since a failure hands over no receipt
    // that could be lost. It comes last, so that indexOf above looks the transaction up before it
    // is finished.
    PaymentQueue::defaultQueue().finishTransaction(id);
}
