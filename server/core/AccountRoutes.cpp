// Sign-in (password or verification code), codes, password change and the account's own data.
#include "server/core/PlatformServer.h"

namespace platformserver {

namespace {

// How long a checked registration code stays good for creating the account.
constexpr qint64 kRegistryGrantSeconds = 1800;

ApiReply wrongCode()
{
    return ApiReply::error(kCodeWrongCode, QStringLiteral("验证码错误或已过期"));
}

sys::DictionaryPtr loginAnswer(Store &store, const Account &account)
{
    const sys::DictionaryPtr profile = store.of(account.institution).profile();
    const QString token = store.issueToken(account.id);
    // The IM service checks its own session, kept under the negated account id so that a new
    // sign-in replaces it as well.
    const QString imToken = store.issueToken(-account.id);
    // Without an audit status the app reads 4 (reviewed).
    const qint64 audit = profile && profile->contains(QStringLiteral("audit_status"))
        ? profile->value("audit_status").toInt()
        : 4;
    sys::DictionaryPtr data = sys::Dictionary::create({
        {"user_number", account.userNumber},
        {"auth_token", token},
        {"im_token", imToken},
        {"short_name", profile ? profile->value("short_name").toString("") : QString("")},
        {"audit_status", audit},
        {"name", account.name},
        {"avatar", account.avatar},
        {"mobile", account.mobile},
    });
    if (account.type == 2)
        data->set(QStringLiteral("auth"), account.auth);
    serverLog(QStringLiteral("account %1 signed in; its earlier sessions now answer 900006")
                  .arg(account.userNumber));
    return data;
}

ApiReply masterLogin(Store &store, ApiRequest &r)
{
    const auto account = store.accountByMobile(r.text("mobile"));
    const QString password = r.text("password");
    const QString code = r.text("code");
    if (account && account->type == 1) {
        if (!password.isEmpty() && store.checkPassword(account->id, password))
            return ApiReply::ok(loginAnswer(store, *account));
        if (password.isEmpty()
            && store.takeCode(account->mobile, kAccountCodes, code) == Store::CodeCheck::Right)
            return ApiReply::ok(loginAnswer(store, *account));
    }
    if (password.isEmpty() && !code.isEmpty())
        return wrongCode();
    return ApiReply::error(kCodeWrongLogin, QStringLiteral("账号或密码错误"));
}

ApiReply employeeLogin(Store &store, ApiRequest &r)
{
    const auto account = store.accountByUserName(r.text("userName"));
    if (account && account->type == 2 && store.checkPassword(account->id, r.text("password")))
        return ApiReply::ok(loginAnswer(store, *account));
    return ApiReply::error(kCodeWrongLogin, QStringLiteral("账号或密码错误"));
}

// A code goes out only for the captcha the device was shown, and no more often than the app
// counts down for, per number and per client.
ApiReply sendCode(PlatformServer &server, Store &store, ApiRequest &r, const QString &purpose)
{
    const QString mobile = r.text("mobile").trimmed();
    if (mobile.isEmpty())
        return ApiReply::error(kCodeBadRequest, QStringLiteral("请输入手机号"));
    if (!server.codeGuard().takeCaptcha(r.text("uuid"), r.text("captcha")))
        return ApiReply::error(kCodeWrongCaptcha, QStringLiteral("图形验证码错误，请重新输入"));
    if (purpose == kAccountCodes && !store.accountByMobile(mobile))
        return ApiReply::error(kCodeWrongLogin, QStringLiteral("该手机号尚未注册"));
    const QString channel
        = r.text("type") == QLatin1String("10") ? QStringLiteral("call") : QStringLiteral("sms");
    if (!server.codeGuard().allowSend(mobile, channel, r.peerAddress()))
        return ApiReply::error(kCodeTooFrequent, QStringLiteral("验证码发送太频繁，请稍后再试"));
    const QString code = store.issueCode(mobile, purpose);
    server.announceCode(mobile, code);
    return ApiReply::ok();
}

ApiReply modifyPassword(Store &store, ApiRequest &r)
{
    const auto account = store.accountByMobile(r.text("mobile"));
    const QString password = r.text("password");
    if (password.size() < 6)
        return ApiReply::error(kCodeBadRequest, QStringLiteral("密码至少 6 位"));
    if (!account
        || store.takeCode(account->mobile, kAccountCodes, r.text("code"))
            != Store::CodeCheck::Right)
        return wrongCode();
    store.setPassword(account->id, password);
    return ApiReply::ok();
}

// The registration's code check uses the code up and lets this device create the account.
ApiReply checkRegistryCode(Store &store, ApiRequest &r)
{
    const QString mobile = r.text("mobile").trimmed();
    if (store.takeCode(mobile, kRegistryCodes, r.text("code")) != Store::CodeCheck::Right)
        return wrongCode();
    store.keepCode(mobile, kRegistryChecked, r.text("uuid"), kRegistryGrantSeconds);
    return ApiReply::ok();
}

}  // namespace

void registerAccountRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    Store &store = server.store();
    server.route(QStringLiteral("/app/orgInfo/login.do"), A::Public,
        [&store](ApiRequest &r) { return masterLogin(store, r); });
    // The app API's own sign-in by mobile number and password answers as the master's.
    server.route(QStringLiteral("/app/auth/login.do"), A::Public,
        [&store](ApiRequest &r) { return masterLogin(store, r); });
    server.route(QStringLiteral("/app/orgInfo/cascadeLogin.do"), A::Public,
        [&store](ApiRequest &r) { return employeeLogin(store, r); });
    server.route(QStringLiteral("/app/forgotpwd/codeWithCaptcha.do"), A::Public,
        [&server, &store](ApiRequest &r) { return sendCode(server, store, r, kAccountCodes); });
    server.route(QStringLiteral("/app/registry/codeWithCaptcha.do"), A::Public,
        [&server, &store](ApiRequest &r) { return sendCode(server, store, r, kRegistryCodes); });
    server.route(QStringLiteral("/app/registry/valCode.do"), A::Public,
        [&store](ApiRequest &r) { return checkRegistryCode(store, r); });
    server.route(QStringLiteral("/app/forgotpwd/modify.do"), A::Public,
        [&store](ApiRequest &r) { return modifyPassword(store, r); });
    server.route(
        QStringLiteral("/service/getAccountData.do"), A::SignedIn, [&store](ApiRequest &r) {
            const sys::DictionaryPtr profile = r.data.profile();
            // The account data stands for the institution (its short name, the management
            // hub's first row): its picture is the institution's logo once it has one, the
            // one the base information changes.
            const QString logo = profile ? profile->value("logo")["url"].toString("") : QString("");
            const sys::DictionaryPtr data = sys::Dictionary::create({
                {"user_number", r.account->userNumber},
                {"name", r.account->name},
                {"mobile", r.account->mobile},
                {"avatar", logo.isEmpty() ? r.account->avatar : logo},
                {"short_name", profile ? profile->value("short_name").toString("") : QString("")},
            });
            const sys::DictionaryPtr member = memberAccountData(store, *r.account);
            for (const QString &key : member->keys())
                data->set(key, member->value(key));
            return ApiReply::ok(data);
        });
    server.route(QStringLiteral("/service/advise.do"), A::SignedIn, [](ApiRequest &r) {
        const QString content = r.text("content").trimmed();
        if (content.isEmpty())
            return ApiReply::error(kCodeBadRequest, QStringLiteral("请输入反馈内容"));
        r.data.addRecord(QStringLiteral("feedback"),
            sys::Dictionary::create({{"userNumber", r.account->userNumber}, {"content", content}}));
        return ApiReply::ok();
    });
    server.route(
        QStringLiteral("/service/getMsgSendConfig.do"), A::SignedIn, [&store](ApiRequest &r) {
            return ApiReply::ok(sys::Dictionary::create({{"value",
                store.setting(r.account->id, QStringLiteral("orderMessage")).toBool(false)}}));
        });
    server.route(QStringLiteral("/service/msgSendConfig.do"), A::SignedIn, [&store](ApiRequest &r) {
        const QString value = r.text("value");
        if (value != QLatin1String("0") && value != QLatin1String("1"))
            return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
        store.setSetting(
            r.account->id, QStringLiteral("orderMessage"), value == QLatin1String("1"));
        return ApiReply::ok();
    });
    // The device's push binding: both ids are needed to reach it.
    server.route(QStringLiteral("/app/user/setPushInfo.do"), A::SignedIn, [&store](ApiRequest &r) {
        if (r.text("baidu_uid").isEmpty() || r.text("baidu_cid").isEmpty())
            return ApiReply::error(kCodeBadRequest, QStringLiteral("参数错误"));
        store.setSetting(r.account->id, QStringLiteral("pushInfo"),
            sys::Value(sys::Dictionary::create({
                {"baidu_uid", r.text("baidu_uid")},
                {"baidu_cid", r.text("baidu_cid")},
                {"app_type", r.text("app_type")},
                {"deploy_status", r.text("deploy_status")},
                {"develop_status", r.text("develop_status")},
                {"token", r.text("token")},
            })));
        return ApiReply::ok();
    });
    // The upgrade service: this platform ships no builds, so every version is the newest.
    server.route(
        QStringLiteral("/apk/upgrade"), A::Public,
        [](ApiRequest &) {
            return ApiReply::ok(sys::Dictionary::create({{"has_update", false}}));
        },
        PlatformServer::Signing::None);
    // The sign-out: the device no longer receives this account's pushes, and the sign-in ends
    // here, the IM token and sockets too, with the file grants and pay sessions made under it;
    // its tokens are refused from now on, not only once the account signs in again. It is the
    // signed-in account's own: no token a request names ends anyone else's.
    server.route(QStringLiteral("/app/user/loginOut.do"), A::SignedIn, [&store](ApiRequest &r) {
        store.setSetting(r.account->id, QStringLiteral("pushInfo"), sys::Value::null());
        store.endSession(r.account->id);
        return ApiReply::ok();
    });
}

}  // namespace platformserver
