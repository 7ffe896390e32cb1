// The road of every payment API request: the module's login on the API when it holds no valid
// pay token, then the common fields, the four signed headers and a form POST through the
// module request executor (60 s, no retry, gzip, sent at most once on a connection of its
// own), its answer read into a ZQPHTTPResult. Only https URLs of the registered environment's
// payment host are sent to. Main thread only; every block is called there, once, unless its
// context object is gone.
#pragma once

#include "pay/core/ZQPError.h"
#include "pay/core/ZQPHTTPResult.h"
#include "sys/Value.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ZQPAPIManager {
public:
    static constexpr const char *kLoginPath = "auth/login";
    static constexpr const char *kThirdTokenKey = "third_token";
    static constexpr const char *kAppTypeKey = "app_type";
    static constexpr quint64 kRequestTimeOut = 60;
    static inline const QString kLoginCancelledReason = QStringLiteral("登录状态失效，请求被取消");
    static inline const QString kAccountMismatchReason
        = QStringLiteral("账号错误，和当前不是同一个账号");
    static inline const QString kForeignUrlReason = QStringLiteral("支付请求地址不合法");
    static inline const QString kCustomInfoIncompleteLog
        = QStringLiteral("客户端注册信息不完整，请调用registerUserId:userRole:authToken: 和 "
                         "registerAppType:appKey:方法");

    using ResultBlock = std::function<void(const ZQPHTTPResult &)>;
    using LoginBlock = std::function<void(const std::optional<ZQPError> &)>;
    using PayCallback
        = std::function<void(const sys::Value &data, const std::optional<ZQPError> &)>;

    // Logs in first when needed; a failed login is the block's result and nothing is sent. Every
    // answer, a refused pay token's too, reaches the block as it came.
    static void POSTHttps(const QString &url, const sys::DictionaryPtr &parameter,
        ResultBlock result, QObject *context = nullptr);
    // Sends at once, without the login check (the login itself goes this way). A URL that is
    // not https on the registered payment host answers 1003013002 and sends nothing.
    static void POSTHttpsWithoutToken(const QString &url, const sys::DictionaryPtr &parameter,
        ResultBlock result, QObject *context = nullptr);
    // No error at once while the pay token is valid; else waits for the login attempt of the
    // registered app token (starting one when none is in flight). An attempt of an older app
    // token is abandoned: its waiters get 1003013014 and its late answer is dropped.
    static void loginComplition(LoginBlock block);

    // The app's own signed request (ZQPaySdk::payWithPath): 1003013013 before registration is
    // complete, with nothing sent; else the answer's data and error.
    static void payWithPath(const QString &url, const sys::DictionaryPtr &param,
        PayCallback callback, QObject *context = nullptr);

    // Tests only: a shorter time-out than the 60 seconds (0 restores it).
    static void setRequestTimeOutForTesting(quint64 seconds);
};
