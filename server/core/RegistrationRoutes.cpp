// Registration of a new institution owner (with a new, empty institution) and the answer to a
// desktop sign-in by QR code.
#include "server/core/PlatformServer.h"

namespace platformserver {

namespace {

// 6 to 20 characters with at least two of letters, digits and other symbols.
bool registrationPasswordAcceptable(const QString &password)
{
    if (password.size() < 6 || password.size() > 20)
        return false;
    bool letter = false;
    bool digit = false;
    bool other = false;
    for (const QChar c : password) {
        if (c.isDigit())
            digit = true;
        else if (c.isLetter())
            letter = true;
        else
            other = true;
    }
    return int(letter) + int(digit) + int(other) >= 2;
}

ApiReply registerOwner(Store &store, ApiRequest &r)
{
    const QString mobile = r.text("mobile").trimmed();
    if (mobile.isEmpty())
        return ApiReply::error(kCodeBadRequest, QStringLiteral("请输入手机号"));
    if (!registrationPasswordAcceptable(r.text("password")))
        return ApiReply::error(
            kCodeBadRequest, QStringLiteral("请输入6-20位字符，包含字母、数字、符号中的至少两种"));
    if (store.accountByMobile(mobile))
        return ApiReply::error(kCodeBadRequest, QStringLiteral("该手机号已注册"));
    // Only the device that checked a code sent to this number may create its account, once.
    if (store.takeCode(mobile, kRegistryChecked, r.text("uuid")) != Store::CodeCheck::Right)
        return ApiReply::error(kCodeWrongCode, QStringLiteral("请先验证手机号"));
    QString countryCode = r.text("countryCode");
    if (!countryCode.startsWith(QLatin1Char('+')))
        countryCode.prepend(QLatin1Char('+'));
    const auto account = store.createMaster(mobile, countryCode, r.text("password"));
    if (!account)
        return ApiReply::error(kCodeServerError, QStringLiteral("注册失败，请稍后重试"));
    serverLog(QStringLiteral("account %1 registered with a new institution %2")
                  .arg(account->userNumber)
                  .arg(account->institution));
    return ApiReply::ok();
}

// The phone's answer to the desktop page whose code it scanned; the desktop side reads it from
// the account's settings.
ApiReply answerDesktopLogin(Store &store, ApiRequest &r, const QString &answer)
{
    store.setSetting(r.account->id, QStringLiteral("desktopLogin"), answer);
    return ApiReply::ok();
}

}  // namespace

void registerRegistrationRoutes(PlatformServer &server)
{
    using A = PlatformServer::Access;
    Store &store = server.store();
    server.route(QStringLiteral("/app/registry/regist.do"), A::Public,
        [&store](ApiRequest &r) { return registerOwner(store, r); });
    server.route(QStringLiteral("/service/scanLogin.do"), A::SignedIn, [&store](ApiRequest &r) {
        return answerDesktopLogin(store, r, QStringLiteral("confirmed"));
    });
    server.route(QStringLiteral("/service/scanCancel.do"), A::SignedIn, [&store](ApiRequest &r) {
        return answerDesktopLogin(store, r, QStringLiteral("refused"));
    });
}

}  // namespace platformserver
