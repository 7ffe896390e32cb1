#include "pay/core/ZQPAPIManager.h"

#include "common/ZQCNNetworkUtil.h"
#include "pay/core/ZQPAPIUrlDeploy.h"
#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPApiCommonParams.h"
#include "pay/core/ZQPApiSignature.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPLog.h"
#include "sys/Singleton.h"

#include <QPointer>
#include <QUrl>

#include <memory>
#include <vector>

namespace {

// One login on the payment API, for the app token it was asked with. Its waiters are told
// its outcome, or 1003013014 when a newer app token abandons it first.
struct PayLoginAttempt {
    QString appToken;
    std::vector<ZQPAPIManager::LoginBlock> waiters;
    bool inFlight = false;
};
using PayLoginAttemptPtr = std::shared_ptr<PayLoginAttempt>;

class PayLoginState {
public:
    static PayLoginState *shareInstance() { return sys::Singleton<PayLoginState>::instance(); }

    PayLoginAttemptPtr current;
    quint64 timeOutForTesting = 0;
};

void tellWaiters(const PayLoginAttemptPtr &attempt, const std::optional<ZQPError> &outcome)
{
    // A waiter may start the next request (and with it a new attempt) from its block.
    const std::vector<ZQPAPIManager::LoginBlock> waiters = std::move(attempt->waiters);
    attempt->waiters.clear();
    for (const auto &waiter : waiters)
        waiter(outcome);
}

void finishLogin(const PayLoginAttemptPtr &attempt, const ZQPHTTPResult &result)
{
    attempt->inFlight = false;
    std::optional<ZQPError> outcome = result.error();
    if (!outcome) {
        // An answer for an app token that is no longer registered is never stored: it would
        // sign the new user's requests with the old user's pay token.
        if (attempt->appToken == ZQPCustomData::shareInstance()->appAuthToken()) {
            ZQPAccountManager::shareInstance()->loginAndUpdateCache(
                result.data(), attempt->appToken);
        } else {
            outcome = ZQPError::errorWithCode(
                ZQPError::kCodeAccountMismatch, ZQPAPIManager::kAccountMismatchReason);
        }
    }
    if (outcome)
        ZQPLog::error("%@", outcome->reason());
    tellWaiters(attempt, outcome);
}

void sendLogin(const PayLoginAttemptPtr &attempt)
{
    attempt->inFlight = true;
    const ZQPCustomData *custom = ZQPCustomData::shareInstance();
    const sys::DictionaryPtr body = sys::Dictionary::create({
        {ZQPAPIManager::kThirdTokenKey,
            attempt->appToken.isNull() ? QString("") : attempt->appToken},
        {ZQPAPIManager::kAppTypeKey, custom->appType()},
    });
    ZQPAPIManager::POSTHttpsWithoutToken(
        ZQPAPIUrlDeploy::hostApiStr() + u'/' + QLatin1String(ZQPAPIManager::kLoginPath), body,
        [attempt](const ZQPHTTPResult &result) { finishLogin(attempt, result); });
}

// Only https on the registered environment's payment host: the headers carry the pay token and
// the app token's digest, which no other host may see.
std::optional<ZQPError> refusalOfUrl(const QString &url)
{
    const QString base = ZQPAPIUrlDeploy::hostApiStr();
    const QUrl target(url, QUrl::StrictMode);
    const QUrl host(base, QUrl::StrictMode);
    const bool same = !base.isEmpty() && target.isValid() && target.scheme() == u"https"
        && !target.host().isEmpty() && target.userInfo().isEmpty() && target.host() == host.host()
        && target.port(443) == host.port(443);
    if (same)
        return std::nullopt;
    return ZQPError::errorWithCode(ZQPError::kCodeParameter, ZQPAPIManager::kForeignUrlReason);
}

sys::DictionaryPtr copied(const sys::DictionaryPtr &parameter)
{
    auto body = sys::Dictionary::create();
    if (parameter)
        body->addEntries(*parameter);
    return body;
}

// Logs in when needed, then sends. An answer that refuses the pay token reaches the caller as
// it is: no answer code starts a new login.
void sendAfterLogin(const QString &url, const sys::DictionaryPtr &body,
    const ZQPAPIManager::ResultBlock &result, const QPointer<QObject> &guard, bool guarded)
{
    ZQPAPIManager::loginComplition(
        [url, body, result, guard, guarded](const std::optional<ZQPError> &error) {
            if (guarded && !guard)
                return;
            if (error) {
                if (result)
                    result(ZQPHTTPResult::initWithZQPError(*error));
                return;
            }
            ZQPAPIManager::POSTHttpsWithoutToken(url, body, result, guard.data());
        });
}

// Answers the refusal of a URL off the payment host at once; false when the URL may be sent to.
bool refusedAtOnce(const QString &url, const ZQPAPIManager::ResultBlock &result)
{
    const auto refused = refusalOfUrl(url);
    if (!refused)
        return false;
    ZQPLog::error("%@", refused->reason());
    if (result)
        result(ZQPHTTPResult::initWithZQPError(*refused));
    return true;
}

}  // namespace

void ZQPAPIManager::POSTHttps(
    const QString &url, const sys::DictionaryPtr &parameter, ResultBlock result, QObject *context)
{
    // Before the login too: a request that may not be sent asks for no pay token either.
    if (refusedAtOnce(url, result))
        return;
    // The caller's dictionary may change while the request waits for the login.
    sendAfterLogin(url, copied(parameter), result, QPointer<QObject>(context), context != nullptr);
}

void ZQPAPIManager::POSTHttpsWithoutToken(
    const QString &url, const sys::DictionaryPtr &parameter, ResultBlock result, QObject *context)
{
    if (refusedAtOnce(url, result))
        return;
    const sys::DictionaryPtr merged = copied(parameter);
    merged->addEntries(*ZQPApiCommonParams::commonParams());
    // The signed path enters the signature only; a caller's field of that name goes nowhere.
    merged->remove(QString::fromLatin1(ZQPApiSignature::kPayUrlKey));
    // Each value becomes its wire text once: the text that is signed is the text that is sent.
    const sys::DictionaryPtr body = ZQPApiSignature::wireParams(merged);

    const ZQCNRequestParamsPtr request = ZQCNRequestParams::initWithUrl(url);
    const quint64 timeOut = PayLoginState::shareInstance()->timeOutForTesting;
    request->setRequestTimeOut(timeOut > 0 ? timeOut : kRequestTimeOut);
    request->setMaxRetryCount(0);
    // Payments, cards and passwords: a request of the payment API never reaches it twice.
    request->setAtMostOnce(true);
    request->setNeedGzip(true);
    const sys::DictionaryPtr headers
        = ZQPApiCommonParams::commonHeaderParamsWithPostParams(body, url);
    for (const auto &[key, value] : headers->items())
        request->setRequestHeaderValue(value, key);
    if (!body->isEmpty())
        request->appendPostParams(body);
    ZQCNNetworkUtil::sharedInstance()->doNetworkRequest(
        request,
        [result](
            const sys::Value &reply, const sys::DictionaryPtr &, const ZQCNRequestParamsPtr &) {
            if (result)
                result(ZQPHTTPResult::initWithResponse(reply));
        },
        [result](const sys::Error &error, const ZQCNRequestParamsPtr &) {
            if (result)
                result(ZQPHTTPResult::initWithError(error));
        },
        nullptr, context);
}

void ZQPAPIManager::loginComplition(LoginBlock block)
{
    if (ZQPAccountManager::shareInstance()->isLogin()) {
        if (block)
            block(std::nullopt);
        return;
    }
    PayLoginState *state = PayLoginState::shareInstance();
    const QString appToken = ZQPCustomData::shareInstance()->appAuthToken();
    if (!state->current || state->current->appToken != appToken) {
        // The older attempt stays alive for its answer, which then finds no waiters of the new
        // token and stores nothing for it.
        const PayLoginAttemptPtr abandoned = state->current;
        state->current = std::make_shared<PayLoginAttempt>();
        state->current->appToken = appToken;
        if (abandoned) {
            tellWaiters(abandoned,
                ZQPError::errorWithCode(ZQPError::kCodeLoginCancelled, kLoginCancelledReason));
        }
    }
    const PayLoginAttemptPtr attempt = state->current;
    if (block)
        attempt->waiters.push_back(std::move(block));
    if (!attempt->inFlight)
        sendLogin(attempt);
}

void ZQPAPIManager::payWithPath(
    const QString &url, const sys::DictionaryPtr &param, PayCallback callback, QObject *context)
{
    if (!ZQPCustomData::shareInstance()->checkCustomInfoComplete()) {
        ZQPLog::error(kCustomInfoIncompleteLog);
        if (callback)
            callback(sys::Value(), ZQPCustomData::customInfoNoCompleteError());
        return;
    }
    POSTHttps(
        url, param,
        [callback](const ZQPHTTPResult &result) {
            if (callback)
                callback(result.data(), result.error());
        },
        context);
}

void ZQPAPIManager::setRequestTimeOutForTesting(quint64 seconds)
{
    PayLoginState::shareInstance()->timeOutForTesting = seconds;
}
