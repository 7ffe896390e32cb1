#include "api/APIWrapperFrame.h"

#include "api/APIAccount.h"
#include "api/APIManager.h"
#include "api/NSDictionaryQueryString.h"
#include "sys/Logger.h"

#include <QUrl>
#include <QUrlQuery>

#include <mutex>

namespace APIWrapperFrame {

namespace {

// The sign-out belongs to the account layer above this one: it installs the handler.
std::mutex g_handlerMutex;
AuthorityChangedHandler g_authorityChangedHandler;

AuthorityChangedHandler authorityChangedHandler()
{
    std::lock_guard lock(g_handlerMutex);
    return g_authorityChangedHandler;
}

// Whether a request was signed with a session the account has left since (signed out, or in
// again): its code 11 speaks of that ended session, not of the account's rights now.
bool signedWithAnEndedSession(const HTTPRequestPtr &request)
{
    if (!request)
        return false;
    QString session = request->parameters()[QStringLiteral("auth_token")].toString();
    if (session.isEmpty()) {
        session = QUrlQuery(QUrl(request->url()))
                      .queryItemValue(QStringLiteral("auth_token"), QUrl::FullyDecoded);
    }
    if (session.isEmpty())
        return false;
    const std::shared_ptr<APIAccount> account = APIAccountSource::curAccount();
    return !account || account->authToken() != session;
}

}  // namespace

void setAuthorityChangedHandler(AuthorityChangedHandler handler)
{
    std::lock_guard lock(g_handlerMutex);
    g_authorityChangedHandler = std::move(handler);
}

bool hasAuthorityChangedHandler()
{
    std::lock_guard lock(g_handlerMutex);
    return bool(g_authorityChangedHandler);
}

sys::Error errorWithCode(const QString &domain, qint64 code, const QString &reason)
{
    const QString text = reason.isNull() ? QStringLiteral("") : reason;
    return sys::Error(domain, code, text, text);
}

QString joinBase(const QString &base, const QString &path)
{
    return base + u'/' + path;
}

QString getUrl(const QString &url, const sys::DictionaryPtr &parameter)
{
    QString result = url;
    if (!result.contains(u'?'))
        result += u'?';
    if (parameter && !parameter->isEmpty())
        result += NSDictionaryQueryString::queryStringValue(parameter) + u'&';
    return result;
}

qint64 send(const Catalogue &catalogue, Transport transport, const QString &url,
    const sys::DictionaryPtr &parameter, APISuccessBlock success, APIFailureBlock failure,
    QObject *context)
{
    APIManager::FinishCallback callback
        = [catalogue, success = std::move(success), failure = std::move(failure)](
              const HTTPRequestPtr &request, const HTTPResultPtr &result) {
              if (result)
                  deliver(catalogue, request, *result, success, failure);
          };
    APIManager *manager = APIManager::shareInstance();
    const sys::Value body = parameter ? sys::Value(parameter) : sys::Value();
    switch (transport) {
    case Transport::Get:
        return manager->requestAPIWithGet(url, context, std::move(callback));
    case Transport::Post:
        return manager->requestAPIWithPost(url, body, context, std::move(callback));
    case Transport::HttpsPost:
        return manager->requestAPIWithHTTPSPost(url, body, context, std::move(callback));
    case Transport::OncePost:
        return manager->requestAPIWithOncePost(url, body, context, std::move(callback));
    }
    return 0;
}

void deliver(const Catalogue &catalogue, const HTTPRequestPtr &request, const HTTPResult &result,
    const APISuccessBlock &success, const APIFailureBlock &failure)
{
    const bool teacher = catalogue.envelope == Envelope::Teacher;
    const qint64 code = teacher ? result.teacher_code() : result.institution_code();
    if (code == catalogue.successCode) {
        if (success)
            success(request, teacher ? result.teacher_data() : result.institution_data());
        return;
    }
    const QString reason = teacher ? result.teacher_reason() : result.institution_reason();
    const sys::Error error = errorWithCode(catalogue.domain, code, reason);
    // A request that was on its way when the account signed out is answered 11 (the server
    // ended that session): it fails for its caller, and the sign-out is not done twice.
    if (catalogue.authorityChangeSignsOut && code == 11 && !signedWithAnEndedSession(request)) {
        if (AuthorityChangedHandler handler = authorityChangedHandler()) {
            handler(error);
            return;
        }
        // Without the account layer nobody could sign out: the caller must still hear back.
        sys::logWarning("app", "code 11 without an authority-change handler: reported as failure");
    }
    if (failure)
        failure(request, error);
}

}  // namespace APIWrapperFrame
