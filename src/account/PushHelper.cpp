/*
 * Takes the device through push registration as a chain: registerAndBind hands over the token and
 * asks for a channel, the answer's two ids are stored, and setPushInfo posts them with the token
 * and the build flags. A failed bind loops back into registerAndBind until a process-wide counter
 * is used up. The ids belong to the helper object, while the counter, the signing flag and the
 * token source are globals of the process. unBind goes the other way and has to run while the
 * account and the stored login info still exist, because it reads its two tokens from them.
 */
#include "account/PushHelper.h"

#include "api/APIManager.h"
#include "api/Common.h"
#include "api/HTTPResult.h"
#include "api/NSDictionaryAPIResponse.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQUserAccount.h"
#include "sys/Bundle.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"
#include "vendor/PushClient.h"

#include <QPointer>

#include <mutex>
#include <optional>

namespace {

// Shared by every bind of the process, never reset: at most five retries in its life.
int g_pushHelperRetries = 0;
// Empty means not read yet, which a plain bool could not tell from a build that is not
// development-signed.
std::optional<bool> g_pushHelperDevelopmentSigned;
std::mutex g_pushHelperTokenMutex;
PushHelper::DeviceTokenSource g_pushHelperTokenSource;

bool pushHelperSignedIn()
{
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    return account && account->isLogin();
}

}  // namespace

PushHelper *PushHelper::defalutHelper()
{
    return sys::Singleton<PushHelper>::instance();
}

PushHelper::PushHelper() = default;
PushHelper::~PushHelper() = default;

void PushHelper::setDeviceTokenSource(DeviceTokenSource source)
{
    std::lock_guard lock(g_pushHelperTokenMutex);
    g_pushHelperTokenSource = std::move(source);
}

QByteArray PushHelper::deviceToken()
{
    DeviceTokenSource source;
    {
        // The lock covers only the copy. The source runs after it is released, so a slow source
        // blocks nobody and one that calls setDeviceTokenSource does not deadlock on this
        // non-recursive mutex.
        std::lock_guard lock(g_pushHelperTokenMutex);
        source = g_pushHelperTokenSource;
    }
    return source ? source() : QByteArray();
}

QString PushHelper::tokenText(const QByteArray &token)
{
    QString text;
    for (qsizetype i = 0; i < token.size(); ++i) {
        // The blank goes before bytes 4, 8 and so on, never at the start or the end: the bytes 01
        // 02 03 04 ab give "01020304 ab".
        if (i > 0 && i % 4 == 0)
            text += QLatin1Char(' ');
        // Without the cast to quint8 a byte from 0x80 up would be sign-extended where char is
        // signed, and 0xab would print as "ffffffab".
        text += QString::asprintf("%02x", unsigned(quint8(token.at(i))));
    }
    return text;
}

qint64 PushHelper::deployStatus()
{
    if (!g_pushHelperDevelopmentSigned) {
        g_pushHelperDevelopmentSigned
            = sys::Bundle::objectForInfoDictionaryKey(QLatin1String(kDevelopmentSignedInfoKey))
                  .toBool(false);
    }
    return *g_pushHelperDevelopmentSigned ? 1 : 2;
}

qint64 PushHelper::developStatus()
{
    QString prefix
        = sys::Bundle::objectForInfoDictionaryKey(QLatin1String(kInHousePrefixInfoKey)).toString();
    // Every string starts with the empty string, so without this fallback a build with no prefix
    // configured would always count as in-house.
    if (prefix.isEmpty())
        prefix = QLatin1String(kDefaultInHousePrefix);
    return sys::Bundle::identifier().startsWith(prefix) ? 2 : 1;
}

int PushHelper::retryCount()
{
    return g_pushHelperRetries;
}

void PushHelper::resetProcessStateForTesting()
{
    g_pushHelperRetries = 0;
    g_pushHelperDevelopmentSigned.reset();
}

void PushHelper::registerAndBind()
{
    // Tested again on each retry, since retries come back through this method: a sign-out between
    // two attempts ends the chain.
    if (!pushHelperSignedIn())
        return;
    vendor::PushClient &client = vendor::PushClient::shared();
    client.registerDeviceToken(deviceToken());
    QPointer<PushHelper> self(this);
    client.bind(this, [self](const vendor::PushBinding &binding) {
        if (!self)
            return;
        self->_baiduUserId = binding.userId;
        self->_baiduChannelId = binding.channelId;
        if (binding.errorCode != 0) {
            // Failures that find the counter at 0 to 4 raise it and bind again at once; one that
            // finds it at 5 only logs. A first bind that keeps failing therefore makes six
            // attempts in all, and later binds in the same process get no retry.
            if (g_pushHelperRetries <= kMaxBindRetries - 1) {
                ++g_pushHelperRetries;
                self->registerAndBind();
            } else {
                sys::logWarning(
                    "push", "push bind failed (%ld); no retries left", qint64(binding.errorCode));
            }
            return;
        }
        sys::logDebug("push", "bind appid:%@ userid:%@ channelid:%@ code:%ld requestid:%@",
            binding.appId, binding.userId, binding.channelId, qint64(binding.errorCode),
            binding.requestId);
        if (binding.userId.isEmpty() || binding.channelId.isEmpty()) {
            // The server files the device under both ids: a half binding would be useless.
            sys::logWarning("push",
                "push bind succeeded without a user or channel id: "
                "push info not sent");
            return;
        }
        self->setPushInfo();
    });
}

void PushHelper::setPushInfo()
{
    const sys::DictionaryPtr body = sys::Dictionary::create({
        {"baidu_uid", _baiduUserId},
        {"baidu_cid", _baiduChannelId},
        {"app_type", kAppType},
        {"deploy_status", deployStatus()},
        {"develop_status", developStatus()},
        {"token", tokenText(deviceToken())},
    });
    APIManager::shareInstance()->requestAPIWithPost(QLatin1String(kSetPushInfoPath),
        sys::Value(body), this, [](const HTTPRequestPtr &, const HTTPResultPtr &result) {
            if (!result || !NSDictionaryAPIResponse::success(result->data()))
                sys::logError(
                    "push", "%s resp:%@", "setPushInfo", result ? result->data() : sys::Value());
        });
}

void PushHelper::unBind()
{
    // The body is filled before the request goes out, so the sign-out may clear the account and
    // the login info right afterwards. A token that is missing or empty is left out of the body
    // rather than sent as an empty text.
    const sys::DictionaryPtr body = sys::Dictionary::create();
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    if (account && !account->authToken().isEmpty())
        body->set(QStringLiteral("auth_token"), account->authToken());
    if (const sys::DictionaryPtr info = NSUserDefaultsnuvo::loginUserInfo()) {
        const QString imToken = info->value(QStringLiteral("im_token")).toString();
        if (!imToken.isEmpty())
            body->set(QStringLiteral("im_token"), imToken);
    }
    // The request outlives the sign-out that sends it; the helper lives for the process.
    APIManager::shareInstance()->requestAPIWithPost(QLatin1String(kLoginOutPath), sys::Value(body),
        this, [](const HTTPRequestPtr &, const HTTPResultPtr &result) {
            if (result && NSDictionaryAPIResponse::success(result->data())) {
                vendor::PushClient::shared().unbind(nullptr, nullptr);
                return;
            }
            sys::logError("push", "%s resp:%@", "unBind", result ? result->data() : sys::Value());
        });
}
