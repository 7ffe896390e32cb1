/*
 * Carries a purchase from the store to the payment API and holds its receipt on disk in between.
 * The purchase is written to the history under its product id, then bought through the tool; the
 * receipt goes to the unsubmitted list, and submit takes it off once the API is done with it.
 * Transactions the tool did not start come in through keepUnknownReceipt and join the same list.
 * startSubmitPay handles one record of that list per call.
 */
#include "pay/core/ZQPApplePayManager.h"

#include "pay/core/ZQPApplePayTool.h"
#include "pay/core/ZQPAppleProductModel.h"
#include "pay/core/ZQPAppleWrapper.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPDictionarySaveModel.h"
#include "pay/core/ZQPListSaveModel.h"
#include "pay/core/ZQPLog.h"
#include "sys/Singleton.h"

ZQPApplePayManager *ZQPApplePayManager::sharedInstance()
{
    return sys::Singleton<ZQPApplePayManager>::instance();
}

ZQPApplePayManager::~ZQPApplePayManager() = default;

ZQPApplePayTool *ZQPApplePayManager::payTool()
{
    // Made on first use. The block may hold this, since the manager owns the tool; its answer
    // decides whether the tool finishes a completed transaction it did not start.
    if (!_payTool) {
        _payTool = std::make_unique<ZQPApplePayTool>(
            [this](const QByteArray &receipt, const QString &, const QString &productId, qint64,
                const std::optional<ZQPError> &error) {
                return keepUnknownReceipt(receipt, productId, error);
            });
    }
    return _payTool.get();
}

ZQPDictionarySaveModel *ZQPApplePayManager::applePayHistorys()
{
    if (!_applePayHistorys)
        _applePayHistorys = ZQPDictionarySaveModel::dictionarySaveWithCacheKey(kHistoryCacheKey);
    return _applePayHistorys.get();
}

ZQPListSaveModel *ZQPApplePayManager::unSubmitPays()
{
    if (!_unSubmitPays)
        _unSubmitPays = ZQPListSaveModel::listSaveWithCacheKey(kUnSubmitCacheKey);
    return _unSubmitPays.get();
}

void ZQPApplePayManager::payForApplePurchaseWithProduct(
    const ZQPAppleProductModel &product, Callback callback)
{
    const ZQPCustomData *custom = ZQPCustomData::shareInstance();
    auto record = std::make_shared<ZQPApplePayResultModel>(product);
    record->userId = custom->userId();
    record->userRole = custom->userRole();
    // Written before buying, so that a transaction delivered in a later run finds the user it
    // belongs to. The product id is the key: a new purchase of the same product replaces the older
    // record.
    applePayHistorys()->setObject(record->toValue(), product.productId);
    payTool()->payWithIdentifier(
        product.productId,
        [this, record, callback](
            const QByteArray &receipt, const QString &, const std::optional<ZQPError> &error) {
            if (error) {
                callback(error);
                return;
            }
            record->receipt = receipt;
            // The list gets the receipt before it is sent, so a failed submission leaves it there
            // for startSubmitPay. The same value goes to submit, which needs it to find the list
            // entry again.
            const sys::Value kept = record->toValue();
            unSubmitPays()->addObject(kept);
            // The history's record now carries a receipt: a later delivery of another
            // transaction of this product is not taken for this purchase.
            applePayHistorys()->setObject(kept, record->product().productId);
            submit(kept, *record, callback);
        },
        nullptr);
}

void ZQPApplePayManager::submit(
    const sys::Value &record, const ZQPApplePayResultModel &model, Callback callback)
{
    const QByteArray receipt = model.receipt;
    // Marked until the answer comes, whatever it says, so that a startSubmitPay in the meantime
    // skips this receipt.
    _sending.insert(receipt);
    ZQPAppleWrapper::submitReceiptWithProduct(
        model.product(), model.receipt, model.userId, model.userRole,
        [this, record, receipt, callback](const std::optional<ZQPError> &error, bool done) {
            _sending.remove(receipt);
            // Only done takes the record off the list; the lack of an error is not enough. A
            // record that stays is sent again when its turn comes.
            if (done) {
                unSubmitPays()->removeObject(record);
            } else if (error) {
                ZQPLog::error("苹果支付凭证提交失败 (%@ 字节): %@",
                    QString::number(record["receipt"].toBytes().size()), error->reason());
            }
            if (callback)
                callback(error);
        },
        this);
}

// With A, B and C kept, one call sends A and leaves B, C, A, so the next call sends B.
void ZQPApplePayManager::startSubmitPay()
{
    ZQPListSaveModel *list = unSubmitPays();
    if (list->count() == 0)
        return;
    const sys::Value record = list->objectAtIndex(0);
    const std::shared_ptr<ZQPApplePayResultModel> model = ZQPApplePayResultModel::fromValue(record);
    // A record that cannot be read back can never be sent, so it is dropped. This call then sends
    // nothing, and the next record waits for the next call.
    if (!model) {
        list->removeObject(record);
        return;
    }
    // To the end first, so that a receipt that keeps failing does not hold the others back.
    list->moveObjectToLastWithObject(record);
    // One still on its way is not sent a second time alongside itself.
    if (!_sending.contains(model->receipt))
        submit(record, *model, nullptr);
}

void ZQPApplePayManager::restorePay()
{
    startSubmitPay();
    payTool()->restorePay();
}

bool ZQPApplePayManager::keepUnknownReceipt(
    const QByteArray &receipt, const QString &productId, const std::optional<ZQPError> &error)
{
    // For a completed transaction, false makes the tool leave it open in the store. A failed one
    // is finished by the tool whatever the answer is.
    if (error || receipt.isEmpty())
        return false;
    const ZQPCustomData *custom = ZQPCustomData::shareInstance();
    std::shared_ptr<ZQPApplePayResultModel> record
        = ZQPApplePayResultModel::fromValue(applePayHistorys()->objectForKey(productId));
    // A purchase without its own record (none, another user's or one already sent) is kept
    // under the registered user, since the store charged whoever is signed in now; with nobody
    // registered the store keeps the transaction until a later restore.
    if (!record || record->userId != custom->userId() || record->userRole != custom->userRole()
        || !record->receipt.isEmpty()) {
        if (custom->userId().isEmpty())
            return false;
        // A record that does not fit still supplies its product; the user fields come from the
        // registration.
        const auto product = record
            ? record->product()
            : *ZQPAppleProductModel::productWithId(productId, 1, QString(""));
        record = std::make_shared<ZQPApplePayResultModel>(product);
        record->userId = custom->userId();
        record->userRole = custom->userRole();
    }
    record->receipt = receipt;
    // The receipt must be on the list before true is returned, because the tool finishes the
    // transaction on that answer. startSubmitPay then sends the first record of the list, which
    // may be an older one than this.
    unSubmitPays()->addObject(record->toValue());
    applePayHistorys()->setObject(record->toValue(), productId);
    startSubmitPay();
    return true;
}
