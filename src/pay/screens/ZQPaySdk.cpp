/*
 * The entry points a host app uses: it registers its settings first, then asks for a screen or
 * starts a payment directly. Settings go to ZQPCustomData, and a successful user or app
 * registration also tries to restore Apple purchases. Entries that begin a payment or recharge
 * clear the previous flow's shared state, refuse if registration is incomplete, and only then set
 * up the new flow. For order payments the caller's block is stored in ZQPPayActionManager, where
 * the end of the flow finds it.
 */
#include "pay/screens/ZQPaySdk.h"

#include "pay/core/ZQPAPIUrlDeploy.h"
#include "pay/core/ZQPApplePayManager.h"
#include "pay/core/ZQPAppleProductModel.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPLog.h"
#include "pay/screens/ZQPOrderViewController.h"
#include "pay/screens/ZQPPayActionManager.h"
#include "pay/screens/ZQPPwdSettingViewController.h"
#include "pay/screens/ZQPRechargeStudyCoinViewController.h"
#include "pay/screens/ZQPViewControllerManager.h"

#include "ui/NavigationController.h"

namespace {

// Before registration an entry answers its block once and makes no screen.
bool refuseIncompleteRegistration(const ZQPaySdk::PayResultCallback &callback)
{
    // The return value is inverted against the check: true means refused, and the caller must stop
    // there.
    if (ZQPCustomData::shareInstance()->checkCustomInfoComplete())
        return false;
    // The block hears back type 1 together with the registration error, so the error tells this
    // apart from a cancelled payment, which has none.
    if (callback)
        callback(1, ZQPaySdk::customInfoNoCompleteError(), QString());
    ZQPLog::error(ZQPAPIManager::kCustomInfoIncompleteLog);
    return true;
}

// The screen's back block handed on to the caller's, in the caller's argument order.
ZQPViewControllerBackProtocol::BackCallback forwardingBack(
    const ZQPaySdk::PayResultCallback &callback)
{
    // The caller's block is captured by copy, so the back button can still reach it after
    // clearLastPayInfo has emptied the stored one.
    return
        [callback](qint64 backType, const QString &action, const std::optional<ZQPError> &error) {
            if (callback)
                callback(backType, error, action);
        };
}

}  // namespace

void ZQPaySdk::registerWeixinAppId(const QString &appId, const QString &description)
{
    // The app id and its description are stored as a pair; this call does not try to restore
    // purchases.
    ZQPCustomData *data = ZQPCustomData::shareInstance();
    data->setWeixinAppId(appId);
    data->setWeixinDescription(description);
}

void ZQPaySdk::registerAlipayScheme(const QString &scheme)
{
    ZQPCustomData::shareInstance()->setAlipayScheme(scheme);
}

void ZQPaySdk::registerUPPayMode(const QString &mode)
{
    ZQPCustomData::shareInstance()->setUPPayMode(mode);
}

void ZQPaySdk::registerSandBox(bool sandBox)
{
    ZQPCustomData::shareInstance()->setSandBox(sandBox);
}

// A refused registration returns before the restore. After an accepted one, restoreAllPay checks
// for itself whether the information is complete, so registering one part while another is still
// missing restores nothing.
bool ZQPaySdk::registerUserId(const QString &userId, qint64 userRole, const QString &authToken)
{
    if (!ZQPCustomData::shareInstance()->registerUserId(userId, userRole, authToken))
        return false;
    restoreAllPay();
    return true;
}

bool ZQPaySdk::registerAppType(qint64 appType, const QString &appKey)
{
    if (!ZQPCustomData::shareInstance()->registerAppType(appType, appKey))
        return false;
    restoreAllPay();
    return true;
}

bool ZQPaySdk::registerAppType(
    qint64 appType, const QString &appKey, const QString &deviceId, const QString &platform)
{
    // The device id and platform are the only difference from the shorter overload; the result and
    // the restore follow the same path.
    if (!ZQPCustomData::shareInstance()->registerAppType(appType, appKey, deviceId, platform))
        return false;
    restoreAllPay();
    return true;
}

void ZQPaySdk::setPayDeploy(qint64 envType)
{
    ZQPAPIUrlDeploy::setDeployEnvType(envType);
}

QString ZQPaySdk::paySdkVersion()
{
    return ZQPCustomData::kPaySdkVersion;
}

ZQPError ZQPaySdk::customInfoNoCompleteError()
{
    return ZQPCustomData::customInfoNoCompleteError();
}

void ZQPaySdk::payWithPath(const QString &path, const sys::DictionaryPtr &param,
    ZQPAPIManager::PayCallback callback, QObject *context)
{
    // Passed straight through: neither the registration check nor the clearing of the last flow
    // happens at this point.
    ZQPAPIManager::payWithPath(path, param, std::move(callback), context);
}

// Registration is tested before the product, so an unregistered caller with a null product hears
// the registration error. The block's second argument is an empty value on every path here.
void ZQPaySdk::payForApplePurchaseWithProduct(
    const std::shared_ptr<ZQPAppleProductModel> &product, ApplePurchaseCallback callback)
{
    if (!ZQPCustomData::shareInstance()->checkCustomInfoComplete()) {
        ZQPLog::error(ZQPAPIManager::kCustomInfoIncompleteLog);
        if (callback)
            callback(customInfoNoCompleteError(), sys::Value());
        return;
    }
    // Must come before the purchase call, which dereferences the product.
    if (!product) {
        if (callback) {
            callback(ZQPError::errorWithCode(
                         ZQPError::kCodeParameter, QStringLiteral("不存在的商品，请检查")),
                sys::Value());
        }
        return;
    }
    ZQPApplePayManager::sharedInstance()->payForApplePurchaseWithProduct(
        *product, [callback](const std::optional<ZQPError> &error) {
            if (callback)
                callback(error, sys::Value());
        });
}

void ZQPaySdk::restoreAllPay()
{
    // Does nothing while registration is incomplete, which lets each registration call run it
    // unconditionally after success.
    if (ZQPCustomData::shareInstance()->checkCustomInfoComplete())
        ZQPApplePayManager::sharedInstance()->restorePay();
}

ui::ViewController *ZQPaySdk::payViewControllerWithOrderId(
    const QString &orderId, bool notShowResultSuc, PayResultCallback callback)
{
    // One flag fills two parameters: passing true both suppresses the success screen and turns on
    // the study-coin attempt. Use the longer overload to set them apart.
    return payViewControllerWithOrderId(
        orderId, notShowResultSuc, notShowResultSuc, std::move(callback));
}

ui::ViewController *ZQPaySdk::payViewControllerWithOrderId(
    const QString &orderId, bool notShowResultSuc, bool tryStudyCoin, PayResultCallback callback)
{
    // Clearing comes before the registration check, so even a refused call drops the previous
    // flow's block and settings.
    clearLastPayInfo();
    if (refuseIncompleteRegistration(callback))
        return nullptr;
    ZQPViewControllerManager::sharedInstance().notShowResultSucView = notShowResultSuc;
    // The block is needed twice, so it is copied here and not moved: this copy serves the end of
    // the flow, and the one in the back block serves a user who leaves by the back button.
    ZQPPayActionManager::sharedInstance().setPayResultCallback(callback);
    auto *screen = new ZQPOrderViewController(orderId);
    screen->setTryStudyCoinPay(tryStudyCoin);
    screen->setZqp_backCallback(forwardingBack(callback));
    return screen;
}

// Neither clears nor stores flow state, so opening the password screen leaves a running payment's
// block in place.
ui::ViewController *ZQPaySdk::setPwdViewControllerWithCallback(PayResultCallback callback)
{
    if (refuseIncompleteRegistration(callback))
        return nullptr;
    auto *screen = new ZQPPwdSettingViewController();
    screen->setZqp_backCallback(forwardingBack(callback));
    return screen;
}

ui::ViewController *ZQPaySdk::huabaiViewControllerWithOrderId(const QString &orderId,
    qint64 selectedPeriods, ui::NavigationController *, bool notShowResultSuc,
    PayResultCallback callback)
{
    clearLastPayInfo();
    if (refuseIncompleteRegistration(callback))
        return nullptr;
    ZQPViewControllerManager::sharedInstance().notShowResultSucView = notShowResultSuc;
    ZQPPayActionManager::sharedInstance().setPayResultCallback(callback);
    // Opens the checkout screen with the periods preselected, not the instalment screen itself.
    // The navigation controller parameter is unused.
    auto *screen = new ZQPOrderViewController(orderId, selectedPeriods);
    screen->setZqp_backCallback(forwardingBack(callback));
    return screen;
}

ui::ViewController *ZQPaySdk::rechargeStudyCoinViewControllerCallback(PayResultCallback callback)
{
    clearLastPayInfo();
    if (refuseIncompleteRegistration(callback))
        return nullptr;
    // The block goes to the screen itself and is not stored. As the stored one has just been
    // cleared, finishPayResult would find nothing to call for this screen.
    return new ZQPRechargeStudyCoinViewController(QString(), std::move(callback));
}

void ZQPaySdk::payWithOrderId(const QString &orderId, const QString &payMoney, qint64 payAction,
    bool notShowResultSuc, ui::NavigationController *navi, qint64 periods,
    PayResultCallback callback)
{
    clearLastPayInfo();
    if (refuseIncompleteRegistration(callback))
        return;
    ZQPViewControllerManager &manager = ZQPViewControllerManager::sharedInstance();
    manager.notShowResultSucView = notShowResultSuc;
    // Taken before the payment starts and can push screens, so the end of the flow returns to the
    // screen the user was on. Without a navigation controller there is nothing to pop to.
    manager.finishPayPopVC = navi != nullptr ? navi->topViewController() : nullptr;
    ZQPPayActionManager &actions = ZQPPayActionManager::sharedInstance();
    // The block and the manager's fields must be in place before the payment starts, since the
    // flow can only report through what is stored.
    actions.setPayResultCallback(std::move(callback));
    actions.payWithOrderId(orderId, payMoney, payAction, navi, periods);
}

// Returns the shared state to what a new flow expects. Until another block is stored,
// finishPayResult returns false and does nothing, so a late result of the old flow reaches nobody.
void ZQPaySdk::clearLastPayInfo()
{
    ZQPViewControllerManager &manager = ZQPViewControllerManager::sharedInstance();
    manager.notShowResultSucView = false;
    ZQPPayActionManager::sharedInstance().setPayResultCallback(nullptr);
    manager.finishPayPopVC = nullptr;
}
