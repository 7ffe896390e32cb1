/*
 * Sends a JSON body by POST on the main thread and sorts the reply into success or failure.
 * Requests are tied to a private context object, so destroying the transport also drops their
 * callbacks.
 */
#include "common/ZQLogReportHttpTransport.h"

#include "sys/Dispatch.h"
#include "sys/HttpClient.h"
#include "sys/UrlError.h"

ZQLogReportHttpTransport::ZQLogReportHttpTransport(sys::HttpClient *client) : _client(client)
{
    // Remembers that a client was given. Once that client is destroyed its weak pointer reads
    // null, and without this flag the request would move to the shared client.
    _ownClient = client != nullptr;
}

ZQLogReportHttpTransport::~ZQLogReportHttpTransport() = default;

void ZQLogReportHttpTransport::postJson(const QUrl &url, const QByteArray &jsonBody,
    int timeoutSeconds, Success success, Failure failure)
{
    Q_ASSERT(sys::isMainThread());
    // A QObject belongs to the thread that makes it, so this waits for the first request and is
    // not done in the constructor.
    if (!_context)
        _context = std::make_unique<QObject>();
    sys::HttpClient *client = _ownClient ? _client.data() : sys::HttpClient::shared();
    if (!client) {
        // The given client is gone; answer from the event loop as a request would.
        sys::dispatchMain(_context.get(), [failure] {
            if (failure)
                failure(QStringLiteral("ZQLogReportHttpTransport"), -1,
                    QStringLiteral("no HTTP client"));
        });
        return;
    }
    sys::HttpRequest request(sys::HttpMethod::Post, url);
    request.setRawBody(jsonBody, "application/json");
    request.timeoutSeconds = timeoutSeconds;
    client->send(request, _context.get(), [success, failure](const sys::HttpResponse &response) {
        if (response.ok() && response.status >= 200 && response.status <= 299) {
            if (success)
                success(response.body);
            return;
        }
        sys::Error error = response.error;
        // A reply such as 404 may carry no error of its own; it then becomes one with the status
        // as its code.
        if (error.isNull())
            error = sys::Error(sys::UrlError::kHttpStatusDomain, response.status,
                QStringLiteral("HTTP %1").arg(response.status));
        if (failure)
            failure(error.domain, error.code, error.message);
    });
}
