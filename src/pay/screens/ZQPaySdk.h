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
    // Resubmits one kept receipt and re-attaches the store tool, once registration is complete.
    static void restoreAllPay();
};
