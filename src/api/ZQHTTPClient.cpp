/*
 * Turns a path and parameters into a signed request, runs it and reports the outcome through the
 * success or failure block. POST and GET resolve the path, let the serializer add the common
 * fields and pass the request to HTTPRequestOperationWithRequest, which looks at reachability
 * first. Online it sends the request and offers GET answers to the URL cache; offline it replays a
 * cached answer or fails. Sent and replayed answers both end in handleResponse, so they are
 * decoded alike, while failures known before sending go through failLater.
 */
#include "api/ZQHTTPClient.h"

#include "api/CustomURLCache.h"
#include "api/ZQDeployEnv.h"
#include "sys/Dispatch.h"
#include "sys/Reachability.h"
#include "sys/Singleton.h"
#include "sys/UrlError.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPointer>

void ZQHTTPClient::clearCookie()
{
    sys::HttpClient::clearCookies();
}

void ZQHTTPClient::clearOwnCookies() const
{
    QNetworkCookieJar *jar = sys::HttpClient::networkManager()->cookieJar();
    // cookiesForUrl returns a list of its own, so deleting from the jar inside the loop does not
    // disturb the iteration.
    for (const QNetworkCookie &cookie : jar->cookiesForUrl(_baseURL))
        jar->deleteCookie(cookie);
}

ZQHTTPClient *ZQHTTPClient::shareInstance()
{
    return sys::Singleton<ZQHTTPClient>::instance();
}

ZQHTTPClient::ZQHTTPClient(QObject *parent)
    : ZQHTTPClient(ZQDeployEnv::sharedInstance()->hostTApi(), parent)
{ }

ZQHTTPClient::ZQHTTPClient(const QString &baseURL, QObject *parent)
    : sys::HttpClient(parent), _baseURL(baseURL)
{
    // A base without a trailing "/" would lose its last segment when a path is resolved.
    if (!_baseURL.path().endsWith(u'/'))
        _baseURL.setPath(_baseURL.path() + u'/');
}

ZQHTTPClient::~ZQHTTPClient() = default;

QUrl ZQHTTPClient::resolvedURL(const QString &path) const
{
    return _baseURL.resolved(QUrl(path));
}

quint64 ZQHTTPClient::POST(const QString &path, const sys::DictionaryPtr &parameters,
    const ZQHTTPRequestSerializer::BodyBlock &body, Success success, Failure failure,
    QObject *context)
{
    sys::Error error;
    const sys::HttpRequest request = _requestSerializer.multipartFormRequestWithMethod(
        sys::HttpMethod::Post, resolvedURL(path).toString(), parameters, body, &error);
    // Even an error known right here is handed to failLater, so the caller gets the id 0 back and
    // hears of the failure through its block like any other.
    if (error)
        return failLater(error, std::move(failure), context);
    return HTTPRequestOperationWithRequest(
        request, std::move(success), std::move(failure), context);
}

quint64 ZQHTTPClient::POST(const QString &path, const sys::DictionaryPtr &parameters,
    Success success, Failure failure, QObject *context)
{
    const sys::HttpRequest request = _requestSerializer.requestBySerializingRequest(
        sys::HttpRequest(sys::HttpMethod::Post, resolvedURL(path)), parameters);
    return HTTPRequestOperationWithRequest(
        request, std::move(success), std::move(failure), context);
}

quint64 ZQHTTPClient::GET(const QString &path, const sys::DictionaryPtr &parameters,
    Success success, Failure failure, QObject *context)
{
    const sys::HttpRequest request = _requestSerializer.requestBySerializingRequest(
        sys::HttpRequest(sys::HttpMethod::Get, resolvedURL(path)), parameters);
    return HTTPRequestOperationWithRequest(
        request, std::move(success), std::move(failure), context);
}

quint64 ZQHTTPClient::HTTPRequestOperationWithRequest(
    const sys::HttpRequest &request, Success success, Failure failure, QObject *context)
{
    if (sys::Reachability::shared()->currentStatus() == sys::Reachability::Status::NotReachable) {
        // Offline the answer may only come from the cache; answers to posts are never cached,
        // so an upload fails rather than reporting an old reply as its own.
        CustomURLCache *cache = CustomURLCache::sharedURLCache();
        std::optional<CachedURLResponse> cached;
        if (cache && request.method == sys::HttpMethod::Get) {
            URLRequest lookup;
            lookup.url = request.fullUrl();
            lookup.cachePolicy = URLRequestCachePolicy::ReturnCacheDataDontLoad;
            lookup.timeoutInterval = request.timeoutSeconds;
            cached = cache->cachedResponseForRequest(lookup);
        }
        if (!cached) {
            return failLater(sys::UrlError::make(sys::UrlError::kNotConnectedToInternet,
                                 QStringLiteral("The Internet connection appears to be offline.")),
                std::move(failure), context);
        }
        sys::HttpResponse response;
        response.status = cached->statusCode;
        response.headers = cached->headers;
        response.url = cached->url;
        response.body = cached->data;
        // A QPointer is null both when no context was given and when the context has been
        // destroyed. The flag tells the two apart: without a context the blocks still run, with a
        // destroyed one they do not.
        const bool hasContext = context != nullptr;
        QPointer<QObject> guard(context);
        QPointer<const ZQHTTPClient> self(this);
        sys::dispatchMain(this,
            [self, hasContext, guard, response, success = std::move(success),
                failure = std::move(failure)] {
                if (self && (!hasContext || guard))
                    self->handleResponse(response, success, failure);
            });
        // Nothing was sent, so there is no request id to cancel by.
        return 0;
    }
    // A GET request is copied because the completion outlives the caller's reference. For other
    // methods the pointer stays null, which is how the completion knows not to store the answer.
    std::shared_ptr<const sys::HttpRequest> cacheable;
    if (request.method == sys::HttpMethod::Get)
        cacheable = std::make_shared<const sys::HttpRequest>(request);
    QPointer<const ZQHTTPClient> self(this);
    Handlers handlers;
    // The progress block is copied into this request's handlers, so replacing it later affects
    // only requests started afterwards.
    handlers.uploadProgress = _uploadProgress;
    handlers.completion = [self, cacheable, success = std::move(success),
                              failure = std::move(failure)](const sys::HttpResponse &response) {
        // Storing needs only the copied request and the answer, so it comes before the check that
        // the client still exists.
        if (cacheable)
            CustomURLCache::storeLoadedAnswer(*cacheable, response);
        if (self)
            self->handleResponse(response, success, failure);
    };
    return send(request, context, std::move(handlers));
}

void ZQHTTPClient::handleResponse(
    const sys::HttpResponse &response, const Success &success, const Failure &failure) const
{
    // Any status with a decodable body is a reply: the callers read its own fields.
    if (response.error && response.error.domain != sys::UrlError::kHttpStatusDomain) {
        if (failure)
            failure(response, response.error);
        return;
    }
    sys::Error error;
    const sys::Value reply
        = _responseSerializer.responseObjectForResponse(response, response.body, &error);
    // An answer that arrived but cannot be decoded is a failure too; the response goes along with
    // the error, so its status and body can still be read.
    if (error) {
        if (failure)
            failure(response, error);
        return;
    }
    if (success)
        success(response, reply);
}

quint64 ZQHTTPClient::failLater(const sys::Error &error, Failure failure, QObject *context)
{
    const bool hasContext = context != nullptr;
    QPointer<QObject> guard(context);
    sys::dispatchMain(this, [hasContext, guard, error, failure = std::move(failure)] {
        // The failure block gets a default response here, because no answer exists; only the error
        // carries information.
        if ((!hasContext || guard) && failure)
            failure(sys::HttpResponse(), error);
    });
    return 0;
}
