// The app's one bridge to the payment module: registers the server environment, the app, the
// device and the signed-in user with it (before any of its requests or screens), and opens its
// pay-password setting screen over a screen of the app. No state of its own: everything lives
// in the module.
#pragma once

#include <QString>

class ZQPayToolInterface;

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

    static ZQPayTool *shareInstance();

    // Environment, sandbox off, the app's type and payment key with the device, the Alipay
    // return scheme, the UnionPay mode, the signed-in user (left as it is while no one is
    // signed in) and the look of the module's navigation bar.
    static void configEnvironment();
    // Forgets the registered user id, role and token, so that the module answers as before any
    // sign-in (1003013013) until the next configEnvironment of a signed-in account.
    static void clearUserRegistration();

    // configEnvironment as the account layer reaches it.
    static ZQPayToolInterface *accountInterface();

private:
    ZQPayTool() = default;
};
