/*
 * Downloads pictures through HttpClient and reports each as bytes with a null error, or as no
 * bytes with the client's error wrapped for the loader. The ids in _live decide whether a result
 * is still wanted: the completion and cancel each try to remove the id, and go on only if it was
 * there. A fetch cancelled while in the set thus stays silent, although the client still completes
 * it.
 */
#include "sys/HttpImageFetcher.h"

#include "sys/HttpClient.h"
#include "sys/UrlError.h"

namespace sys {

Error imageNetworkError(const Error &cause)
{
    auto info = Dictionary::create({{kImageLoaderUnderlyingDomainKey, cause.domain},
                                       {kImageLoaderUnderlyingCodeKey, cause.code}},
        false);
    return Error(
        kImageLoaderErrorDomain, kImageErrorNetwork, cause.message, cause.description(), info);
}

HttpImageFetcher::HttpImageFetcher(HttpClient *client)
    : _shared(client == nullptr), _client(client), _live(std::make_shared<QSet<quint64>>())
{ }

// Fetches in flight keep running: they belong to the loader's loads, which end them through
// cancel or their context.
HttpImageFetcher::~HttpImageFetcher() = default;

HttpClient *HttpImageFetcher::client() const
{
    // A client passed in may have been deleted since, which leaves null here.
    return _shared ? HttpClient::shared() : _client.data();
}

quint64 HttpImageFetcher::fetch(const QUrl &url, QObject *context, Progress progress, Done done)
{
    HttpClient *http = client();
    if (!http) {
        // The client this fetcher was made for is gone: fail later, as a fetch always does.
        QPointer<QObject> guard(context);
        QMetaObject::invokeMethod(
            context,
            [guard, done = std::move(done)] {
                if (guard && done)
                    done(QByteArray(),
                        imageNetworkError(UrlError::make(
                            UrlError::kCancelled, QStringLiteral("no HTTP client"))));
            },
            Qt::QueuedConnection);
        // The client's ids start at 1, so cancel(0) finds nothing in _live and returns.
        return 0;
    }
    HttpRequest request(HttpMethod::Get, url);
    request.setHeader("Accept", "image/*,*/*;q=0.8");
    request.maxBodySize = kImageMaxBodySize;
    HttpClient::Handlers handlers;
    handlers.downloadProgress = std::move(progress);
    // Held by the completion itself, which may run after this fetcher is destroyed.
    auto live = _live;
    // The completion needs an id that exists only once send returns; send never completes a
    // request inside the call, so the slot is filled by then.
    auto id = std::make_shared<quint64>(0);
    handlers.completion = [live, id, done = std::move(done)](const HttpResponse &response) {
        if (!live->remove(*id) || !done)
            return;
        if (!response.ok())
            done(QByteArray(), imageNetworkError(response.error));
        else
            done(response.body, Error());
    };
    *id = http->send(request, context, std::move(handlers));
    live->insert(*id);
    return *id;
}

void HttpImageFetcher::cancel(quint64 id)
{
    if (!_live->remove(id))
        return;
    if (HttpClient *http = client())
        http->cancel(id);
}

}  // namespace sys
