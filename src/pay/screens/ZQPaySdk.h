// The payment module as the app reaches it: registration of who the app and its user are, the
// payment API environment, and the module's version. The entries that open the module's screens
// and start payments come with those screens.
#pragma once

#include "pay/core/ZQPAPIManager.h"
#include "pay/core/ZQPError.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ZQPAppleProductModel;
namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

class ZQPaySdk {
public:
    static void registerWeixinAppId(const QString &appId, const QString &description);
    static void registerAlipayScheme(const QString &scheme);
    static void registerUPPayMode(const QString &mode);
    static void registerSandBox(bool sandBox);
    // False (logged, nothing stored) for an empty user id or token. A successful registration
    // ends with restoreAllPay, so kept purchase receipts go out once both halves are present.
    static bool registerUserId(const QString &userId, qint64 userRole, const QString &authToken);
    // False (logged, nothing stored) for an empty application key.
    static bool registerAppType(qint64 appType, const QString &appKey);
    static bool registerAppType(
        qint64 appType, const QString &appKey, const QString &deviceId, const QString &platform);
    // 0 production, 1 test, 2 dev, 3 beta; kept across restarts.
    static void setPayDeploy(qint64 envType);
    static QString paySdkVersion();
    // Code 1003013013, "客户端注册信息不完整，请检查": what every entry answers before
    // registration is complete.
    static ZQPError customInfoNoCompleteError();

    // A signed POST to the payment API on the app's behalf (the URL is the environment's base
    // URL, "/" and a relative path): the callback gets the answer's data and its error, once;
    // 1003013013 with nothing sent before registration is complete, 1003013002 with nothing
    // sent for a URL off the registered payment host.
    static void payWithPath(const QString &path, const sys::DictionaryPtr &param,
        ZQPAPIManager::PayCallback callback, QObject *context = nullptr);

    // Buys study coins by in-app purchase: 1003013013 before registration is complete,
    // 1003013002 "不存在的商品，请检查" without a product; else the purchase's error (none on
    // success). The second value is always none.
    using ApplePurchaseCallback
        = std::function<void(const std::optional<ZQPError> &, const sys::Value &)>;
    static void payForApplePurchaseWithProduct(
        const std::shared_ptr<ZQPAppleProductModel> &product, ApplePurchaseCallback callback);
    // The caller's block of a flow: back type (0 paid or password saved; 1 and 2 left without),
    // the error, the action ("toResultSuc", "toOrderDetail" or a null string).
    using PayResultCallback = std::function<void(
        qint64 backType, const std::optional<ZQPError> &error, const QString &action)>;
    // The checkout of an order for the caller to push, or none before registration is complete
    // (the block hears back type 1 and 1003013013 once). Starts a new flow: the block hears
    // how it ends; the success screen is skipped when asked. The study-coin variant shows only
    // when `tryStudyCoin` allows it and the order is a study-coin course; the first form
    // passes `notShowResultSuc` for both.
    [[nodiscard]] static ui::ViewController *payViewControllerWithOrderId(
        const QString &orderId, bool notShowResultSuc, PayResultCallback callback);
    [[nodiscard]] static ui::ViewController *payViewControllerWithOrderId(const QString &orderId,
        bool notShowResultSuc, bool tryStudyCoin, PayResultCallback callback);
    // "设置支付密码" for the caller to push, or none (the block hears back type 1 and
    // 1003013013 once) before registration is complete. The block hears back type 0 when the
    // password was saved and 1 when the user left by the back button. An open payment flow is
    // left as it is.
    [[nodiscard]] static ui::ViewController *setPwdViewControllerWithCallback(
        PayResultCallback callback);
    // The checkout of an order that opens "花呗分期" with `selectedPeriods` by itself once it has
    // loaded, or none before registration is complete (the block hears back type 1 and
    // 1003013013 once). Starts a new flow like the checkout entries; `navi` is not used.
    [[nodiscard]] static ui::ViewController *huabaiViewControllerWithOrderId(const QString &orderId,
        qint64 selectedPeriods, ui::NavigationController *navi, bool notShowResultSuc,
        PayResultCallback callback);
    // "学币充值" without an order for the caller to push, or none before registration is
    // complete (the block hears back type 1 and 1003013013 once). The block hears (1, none,
    // none) after a purchase and (0, none, none) when the user goes back; the caller removes
    // the screen.
    [[nodiscard]] static ui::ViewController *rechargeStudyCoinViewControllerCallback(
        PayResultCallback callback);
    // Pays the order by an action the app already chose, without the checkout (the app has no
    // caller of it yet): a new flow whose end the block hears, popping back to the screen on
    // top of `navi` now when it ends through a screen.
    static void payWithOrderId(const QString &orderId, const QString &payMoney, qint64 payAction,
        bool notShowResultSuc, ui::NavigationController *navi, qint64 periods,
        PayResultCallback callback);
    // Forgets the last flow: its block, its skipped success screen and its pop-back screen.
    static void clearLastPayInfo();

    // Resubmits one kept receipt and re-attaches the store tool, once registration is complete.
    static void restoreAllPay();
};
