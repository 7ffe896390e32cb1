/*
 * Runs a payment whose action is already chosen and reports through one stored callback. Vendor
 * actions check availability, fetch a vendor order and start the vendor payment; card actions
 * fetch the order and open a card screen; POS opens its screen directly. The callback must be set
 * before a payment starts, or the call returns at once. Replies arrive later and go to whichever
 * callback is held at that moment.
 */
#include "pay/screens/ZQPPayActionManager.h"

#include "pay/core/ZQPPayCardModel.h"
#include "pay/core/ZQPPayInfoModel.h"
#include "pay/core/ZQPPayMethodModel.h"
#include "pay/core/ZQPPayWrapper.h"
#include "pay/core/ZQPVendorPayManager.h"
#include "pay/screens/ZQPOrderViewController.h"
#include "pay/screens/ZQPViewControllerManager.h"

#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <QPointer>

namespace {

// A vendor outcome (0 paid, 1 cancelled, 2 failed) as the caller's back type: a failure ends
// without payment like a refusal does, a cancel like leaving the flow.
qint64 backTypeOfVendorOutcome(qint64 outcome)
{
    if (outcome == ZQPVendorPayManager::kOutcomePaid)
        return 0;
    if (outcome == ZQPVendorPayManager::kOutcomeFailed)
        return 1;
    // Any value other than paid or failed ends up here, so an unknown outcome counts as a cancel.
    return 2;
}

// Null when there is no key window or its root is not a ui::ViewController.
ui::ViewController *keyWindowRoot()
{
    ui::Window *window = ui::Application::shared().keyWindow();
    return window != nullptr ? qobject_cast<ui::ViewController *>(window->rootViewController())
                             : nullptr;
}

}  // namespace

ZQPPayActionManager &ZQPPayActionManager::sharedInstance()
{
    // Built on the first call and kept until the program ends, so the reply lambdas can look it up
    // again instead of capturing `this`.
    static ZQPPayActionManager manager;
    return manager;
}

void ZQPPayActionManager::report(qint64 backType, const std::optional<ZQPError> &error) const
{
    // A copy: the block may start the next flow, which replaces the held one while it runs.
    const PayResultCallback callback = _payResultCallback;
    if (callback)
        callback(backType, error, QString());
}

void ZQPPayActionManager::payWithOrderId(const QString &orderId, const QString &payMoney,
    qint64 payAction, ui::NavigationController *navi, qint64 periods)
{
    // Checked before any route, so no payment starts whose result nobody would hear. The range
    // test relies on kActionNone being the lowest action and kActionHuabai the highest.
    if (!_payResultCallback || payAction < ZQPPayMethodBankModel::kActionNone
        || payAction > ZQPPayMethodBankModel::kActionHuabai)
        return;
    switch (payAction) {
    case ZQPPayMethodBankModel::kActionNone:
        report(1,
            ZQPError::errorWithCode(ZQPError::kCodeUnsupportedPayType, kUnsupportedPayTypeReason));
        return;
    case ZQPPayMethodBankModel::kActionAlipay:
    case ZQPPayMethodBankModel::kActionWeixin:
    case ZQPPayMethodBankModel::kActionUnionPay:
    case ZQPPayMethodBankModel::kActionHuabai:
        // Periods given with another vendor action are dropped: Alipay with 6 periods is sent as
        // 0.
        vendorPay(orderId, payMoney, payAction,
            payAction == ZQPPayMethodBankModel::kActionHuabai ? periods : 0);
        return;
    case ZQPPayMethodBankModel::kActionBankCard:
    case ZQPPayMethodBankModel::kActionAddCard:
        cardPay(orderId, payAction, navi);
        return;
    case ZQPPayMethodBankModel::kActionPos:
        ZQPViewControllerManager::toPosPayViewControllerWithOrderId(orderId, navi);
        return;
    default:
        // A balance payment runs only from the checkout.
        return;
    }
}

void ZQPPayActionManager::vendorPay(
    const QString &orderId, const QString &payMoney, qint64 payAction, qint64 periods)
{
    const std::shared_ptr<ZQPOrderViewController::VendorPay> vendor
        = ZQPOrderViewController::vendorPay();
    // Asked before the vendor order is requested, so a refused vendor ends the flow without that
    // request.
    if (const std::optional<ZQPError> refusal = vendor->checkVendorPayCanUse(payAction)) {
        report(1, refusal);
        return;
    }
    // The lambda holds `vendor` by shared pointer, which keeps the object alive until the reply
    // comes.
    ZQPPayWrapper::thirdPayByOrderId(orderId, payMoney,
        ZQPPayMethodBankModel::actionString(payAction), periods,
        [vendor, orderId](const sys::ModelPtr &vendorOrder, const std::optional<ZQPError> &error) {
            ZQPPayActionManager &manager = sharedInstance();
            if (error) {
                manager.report(1, error);
                return;
            }
            // The root is looked up when the reply arrives, not when the payment was asked for, so
            // it is the one current at that time.
            vendor->starVendorPay(vendorOrder, orderId, keyWindowRoot(),
                [](qint64 outcome, const std::optional<ZQPError> &vendorError) {
                    sharedInstance().report(backTypeOfVendorOutcome(outcome), vendorError);
                });
        });
}

void ZQPPayActionManager::cardPay(
    const QString &orderId, qint64 payAction, ui::NavigationController *navi)
{
    // The navigation controller may be destroyed while the order loads; the QPointer then turns
    // null instead of dangling.
    QPointer<ui::NavigationController> weakNavi(navi);
    ZQPPayWrapper::getOrderWithOrderId(orderId,
        [weakNavi, payAction](
            const std::shared_ptr<ZQPPayInfoModel> &info, const std::optional<ZQPError> &error) {
            if (error) {
                sharedInstance().report(1, error);
                return;
            }
            // The order of the tests matters: front() may be read only on a non-empty list. A
            // missing answer, an empty list or a null first card all fall through to the new-card
            // screen, as kActionAddCard does even when cards are saved.
            if (payAction == ZQPPayMethodBankModel::kActionBankCard && info
                && !info->bankInfoList.empty() && info->bankInfoList.front()) {
                ZQPViewControllerManager::toBankPayViewWithPay(
                    info, info->bankInfoList.front()->cardId, weakNavi);
                return;
            }
            ZQPViewControllerManager::toAddBankNumWithNavi(
                weakNavi, info ? info->orderInfoModel : nullptr);
        });
}
