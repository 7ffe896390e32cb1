// The app's one bridge to the payment module: registers the server environment, the app, the
// device and the signed-in user with it (before any of its requests or screens), sends the
// app's signed requests to the payment API, hands out the module's checkout and opens its
// pay-password setting screen over a screen of the app. No state of its own: everything lives
// in the module. Features reach the module only through this class.
#pragma once

#include "pay/core/ZQPError.h"
#include "pay/screens/ZQPPayActionManager.h"
#include "sys/Value.h"

#include <QString>

class QObject;

#include <functional>
#include <optional>

class ZQPayToolInterface;

namespace ui {
class ViewController;
}

class ZQPayTool {
public:
    // What the module is told about the app.
    static constexpr qint64 kAppType = 4;
    static constexpr qint64 kUserRole = 6;
    static inline const QString kAlipayScheme = QStringLiteral("nuvoorg");
    static inline const QString kNaviBackImageName = QStringLiteral("ic_back.png");
    static constexpr double kNaviTitleFontSize = 18;
    // The sign-out step that takes the account's registration out of the module.
    static inline const QString kSignOutStepName = QStringLiteral("payRegistration");

    // How the pay-password flow ended: backType 0 saved, 1 left by the back button or no
    // screen made (then with the module's error); the module's action; info is always none.
    using SetPwdCallBack = std::function<void(qint64 backType, const std::optional<ZQPError> &error,
        const QString &action, const sys::DictionaryPtr &info)>;
    // The module's pay-password setting screen for a completion, or none (the completion has
    // then been called with the error).
    using SetPwdScreenMaker
        = std::function<ui::ViewController *(ZQPPayActionManager::PayResultCallback)>;

    // A request's answer: the envelope's data, or the module's error (its code and reason).
    using PayCallback
        = std::function<void(const sys::Value &data, const std::optional<ZQPError> &error)>;
    // How a checkout ended: back type (0 paid; 1 and 2 left without), the error and the action
    // ("toResultSuc", "toOrderDetail" or a null string).
    using PayResultCallback = ZQPPayActionManager::PayResultCallback;

    static ZQPayTool *shareInstance();

    // Environment, sandbox off, the app's type and payment key with the device, the Alipay
    // return scheme, the UnionPay mode, the signed-in user (left as it is while no one is
    // signed in) and the look of the module's navigation bar.
    static void configEnvironment();
    // Forgets the registered user id, role and token, so that the module answers as before any
    // sign-in (1003013013) until the next configEnvironment of a signed-in account.
    static void clearUserRegistration();

    // A signed POST of `param` to the payment API's `path` ("wallet/orgAccountInfo"), joined to
    // the environment's base address as "%@/%@". The callback runs once on the main thread,
    // and not at all once `context` has gone; before registration is complete it hears
    // 1003013013 and nothing is sent.
    static void requestWithPath(const QString &path, const sys::DictionaryPtr &param,
        PayCallback callback, QObject *context);
    // Registers, then asks the module for the checkout of an order, for the caller to push;
    // the success screen is skipped when asked. None before registration is complete (the
    // block has then heard back type 1 and 1003013013 once).
    [[nodiscard]] static ui::ViewController *payViewControllerWithOrderId(
        const QString &orderId, bool notShowResultSuc, PayResultCallback callback);

    // configEnvironment as the account layer reaches it.
    static ZQPayToolInterface *accountInterface();

    // Registers, then asks the module for its setting screen with a completion that hands
    // backType, error and action on with no info. None when the module made no screen.
    ui::ViewController *getSetPwdControllerWithCallBack(SetPwdCallBack callBack);
    // Pushes the setting screen (bottom bar hidden) on the target's navigation stack; however
    // it ends, the stack goes back to the target (when it is still there) and then the block
    // is called. Nothing is pushed when the module made no screen.
    void createSetPwdControllerWithTarget(ui::ViewController *target, SetPwdCallBack callBack);

    // Tests: where the setting screen comes from (null: the module's own again).
    static void setSetPwdScreenMaker(SetPwdScreenMaker maker);

private:
    ZQPayTool() = default;
};
