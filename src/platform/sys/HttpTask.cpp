#include "sys/HttpTask.h"

#include "sys/Clock.h"
#include "sys/Timer.h"

#include "sys/AppHome.h"
#include "sys/Json.h"
#include "sys/UrlError.h"

#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSslConfiguration>
#include <QSslError>

namespace sys {

namespace {

// What Qt may hold of a reply that this thread has not read yet.
constexpr qint64 kReadBufferSize = 1024 * 1024;

// Redirects are followed here rather than by Qt: Qt 6.4 reports a chain of two or more hops as
// a success with status 100 and an empty body, and never produces its too-many-redirects error.
constexpr int kMaxRedirects = 10;

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Quoted-string parameter of Content-Disposition, escaped as browsers do, so a field name can
// never end the header early.
QByteArray dispositionValue(const QString &text)
{
    QByteArray out = text.toUtf8();
    out.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + out + '"';
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const int defaultPortA = a.scheme() == QLatin1String("https") ? 443 : 80;
    const int defaultPortB = b.scheme() == QLatin1String("https") ? 443 : 80;
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPortA) == b.port(defaultPortB);
}

QString reasonPhrase(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
}

// A body that can go out only once. Qt's HTTP channel sends a request again after a connection
// closed before the answer, and first rewinds the body: refusing that rewind once any byte has
// been read ends the request with ContentReSendError instead of a second arrival.
class OnceBody final : public QIODevice {
public:
    explicit OnceBody(QByteArray bytes) : _bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }

    bool isSequential() const override { return false; }
    qint64 size() const override { return _bytes.size(); }
    bool seek(qint64 pos) override { return !_read && QIODevice::seek(pos); }
    bool reset() override { return seek(0); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        _read = true;
        const qint64 n = qMin(maxSize, _bytes.size() - pos());
        if (n <= 0)
            return 0;
        memcpy(data, _bytes.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray _bytes;
    bool _read = false;
};

// The cookies of a private connection pool are the shared store's, whichever store that is
// when they are read or set (clearing the cookies replaces it).
class SharedCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;

    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const override
    {
        return HttpClient::networkManager()->cookieJar()->cookiesForUrl(url);
    }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url) override
    {
        return HttpClient::networkManager()->cookieJar()->setCookiesFromUrl(cookies, url);
    }
};

}  // namespace

HttpTask::HttpTask(HttpClient *client, quint64 id, const HttpRequest &request, QObject *context,
    HttpClient::Handlers handlers)
    : QObject(client),
      _client(client),
      _id(id),
      _request(request),
      _context(context),
      _handlers(std::move(handlers))
{
    connect(context, &QObject::destroyed, this, [this] { stopWith(Stop::ContextGone); });
}

HttpTask::~HttpTask()
{
    if (_reply) {
        disconnect(_reply, nullptr, this, nullptr);
        _reply->abort();
        _reply->deleteLater();
    }
    if (_file)
        _file->cancelWriting();
}

void HttpTask::start()
{
    const QUrl url = _request.fullUrl();
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty())
        return failEarly(UrlError::make(UrlError::kBadUrl, QStringLiteral("bad URL")));
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return failEarly(
            UrlError::make(UrlError::kUnsupportedUrl, QStringLiteral("unsupported URL")));
    if (!_request.downloadPath.isEmpty()) {
        const QString path = _request.downloadPath;
        if (!AppHome::contains(path)) {
            return failEarly(UrlError::make(
                UrlError::kCannotCreateFile, QStringLiteral("download path outside the app home")));
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        _file = std::make_unique<QSaveFile>(path);
        if (!_file->open(QIODevice::WriteOnly)) {
            _file.reset();
            return failEarly(UrlError::make(
                UrlError::kCannotCreateFile, QStringLiteral("cannot create the download file")));
        }
    }

    _currentUrl = url;
    // The process's first requests wait, off this thread, for the set-up of its connections
    // (the certificate authorities they are verified against).
    if (!HttpClient::connectionsPrepared()) {
        _waitingForConnections = true;
        HttpClient::whenConnectionsPrepared(this, [this] {
            _waitingForConnections = false;
            if (_stop == Stop::None)
                issueFirst();
            else if (_stop == Stop::ContextGone)
                failEarly(UrlError::make(UrlError::kCancelled, QStringLiteral("cancelled")));
        });
        return;
    }
    issueFirst();
}

void HttpTask::issueFirst()
{
    if (!issue(_currentUrl, _request.method, true))
        return;
    touch();
}

bool HttpTask::issue(const QUrl &url, HttpMethod method, bool withBody)
{
    QNetworkRequest req(url);
    HttpHeaders headers = _client->defaultHeaders();
    for (const auto &h : _request.headers) {
        headers.removeIf(
            [&h](const auto &d) { return d.first.compare(h.first, Qt::CaseInsensitive) == 0; });
        headers.append(h);
    }
    bool hasUserAgent = false;
    for (const auto &h : headers) {
        req.setRawHeader(h.first, h.second);
        hasUserAgent = hasUserAgent || h.first.compare("User-Agent", Qt::CaseInsensitive) == 0;
        // Qt only decodes bodies whose Accept-Encoding it chose itself.
        _decodeHere = _decodeHere || h.first.compare("Accept-Encoding", Qt::CaseInsensitive) == 0;
    }
    if (!hasUserAgent && !_client->userAgent().isEmpty())
        req.setHeader(QNetworkRequest::UserAgentHeader, _client->userAgent());
    req.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QNetworkAccessManager *manager
        = _request.atMostOnce ? onceManager() : HttpClient::networkManager();
    const QByteArray verb = httpMethodName(method);
    const HttpRequest::BodyKind bodyKind
        = withBody ? _request.bodyKind : HttpRequest::BodyKind::None;
    if (bodyKind == HttpRequest::BodyKind::Multipart && _request.atMostOnce) {
        failEarly(UrlError::make(
            UrlError::kBadUrl, QStringLiteral("a multipart body cannot be sent at most once")));
        return false;
    }
    if (bodyKind == HttpRequest::BodyKind::Multipart) {
        auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto &field : _request.fields) {
            QHttpPart part;
            part.setRawHeader(
                "Content-Disposition", "form-data; name=" + dispositionValue(field.first));
            part.setBody(field.second.toUtf8());
            multiPart->append(part);
        }
        for (const HttpFilePart &file : _request.files) {
            QHttpPart part;
            QString fileName = file.fileName;
            if (fileName.isEmpty() && !file.filePath.isEmpty())
                fileName = QFileInfo(file.filePath).fileName();
            part.setRawHeader("Content-Disposition",
                "form-data; name=" + dispositionValue(file.name)
                    + "; filename=" + dispositionValue(fileName));
            part.setRawHeader("Content-Type",
                file.mimeType.isEmpty() ? QByteArray("application/octet-stream")
                                        : file.mimeType.toUtf8());
            if (!file.filePath.isEmpty() && file.data.isEmpty()) {
                auto *device = new QFile(file.filePath, multiPart);
                if (!device->open(QIODevice::ReadOnly)) {
                    delete multiPart;
                    failEarly(UrlError::make(UrlError::kFileDoesNotExist,
                        QStringLiteral("cannot read the file to upload")));
                    return false;
                }
                part.setBodyDevice(device);
            } else {
                part.setBody(file.data);
            }
            multiPart->append(part);
        }
        _reply = manager->sendCustomRequest(req, verb, multiPart);
        multiPart->setParent(_reply);
    } else {
        QByteArray body;
        switch (bodyKind) {
        case HttpRequest::BodyKind::Raw:
            body = _request.rawBody;
            if (!_request.rawContentType.isEmpty() && req.rawHeader("Content-Type").isEmpty())
                req.setRawHeader("Content-Type", _request.rawContentType);
            break;
        case HttpRequest::BodyKind::Form:
            body = formEncode(_request.fields);
            if (req.rawHeader("Content-Type").isEmpty())
                req.setRawHeader(
                    "Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
            break;
        case HttpRequest::BodyKind::Json: {
            QString why;
            body = Json::serialize(_request.json, {}, &why);
            if (body.isEmpty()) {
                failEarly(
                    UrlError::make(UrlError::kBadUrl, QStringLiteral("JSON body: %1").arg(why)));
                return false;
            }
            if (req.rawHeader("Content-Type").isEmpty())
                req.setRawHeader("Content-Type", "application/json");
            break;
        }
        default:
            break;
        }
        if (method == HttpMethod::Get && body.isEmpty()) {
            _reply = manager->get(req);
        } else if (method == HttpMethod::Head) {
            _reply = manager->head(req);
        } else if (_request.atMostOnce) {
            auto *device = new OnceBody(body);
            _reply = manager->sendCustomRequest(req, verb, device);
            device->setParent(_reply);
        } else {
            _reply = manager->sendCustomRequest(req, verb, body);
        }
    }

    // Qt's network thread otherwise reads as fast as the peer sends, however far this thread
    // is behind: an endless body could fill memory before the size limit is ever checked.
    _reply->setReadBufferSize(kReadBufferSize);
    connect(_reply, &QNetworkReply::readyRead, this, &HttpTask::onReadyRead);
    connect(_reply, &QNetworkReply::finished, this, &HttpTask::onFinished);
    connect(_reply, &QNetworkReply::sslErrors, this, &HttpTask::onSslErrors);
    connect(_reply, &QNetworkReply::metaDataChanged, this, &HttpTask::onMetaData);
    connect(_reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        touch();
        // Qt reports "0 of 0" once the upload is over; callers want the last real count.
        if (sent == 0 && total == 0)
            return;
        if (_handlers.uploadProgress && _context && _stop == Stop::None)
            _handlers.uploadProgress(sent, total);
    });
    // The reply itself is read, not _reply: it may report once more after the task let go.
    QNetworkReply *reply = _reply;
    connect(
        _reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 got, qint64 total) {
            touch();
            // Qt's last report of a reply without a length gives the received count as the total;
            // the length was never known, and callers that show a fraction must see that.
            if (!reply->header(QNetworkRequest::ContentLengthHeader).isValid())
                total = -1;
            if (_handlers.downloadProgress && _context && _stop == Stop::None)
                _handlers.downloadProgress(got, total);
        });
    return true;
}

bool HttpTask::cancel()
{
    if (_delivered || (_reply && _reply->isFinished()) || _stop != Stop::None)
        return false;
    if (!_reply) {
        // Failed before it started; the queued failure is still to come, so let it report
        // the cancel instead. One still waiting to start reports it now.
        _stop = Stop::Cancelled;
        if (_waitingForConnections)
            failEarly(UrlError::make(UrlError::kCancelled, QStringLiteral("cancelled")));
        return true;
    }
    stopWith(Stop::Cancelled);
    return true;
}

QNetworkAccessManager *HttpTask::onceManager()
{
    if (!_onceManager) {
        // The shared pool's set-up (trusted authorities) comes first, as for every connection.
        HttpClient::prepareConnections();
        _onceManager = new QNetworkAccessManager(this);
        _onceManager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        _onceManager->setCookieJar(new SharedCookieJar);
    }
    return _onceManager;
}

void HttpTask::failEarly(const Error &error)
{
    HttpResponse response;
    response.requestId = _id;
    response.url = _request.fullUrl();
    response.error = error;
    if (_file) {
        _file->cancelWriting();
        _file.reset();
    }
    QMetaObject::invokeMethod(
        this, [this, response] { deliver(response); }, Qt::QueuedConnection);
}

void HttpTask::touch()
{
    if (_request.timeoutSeconds <= 0 || _stop != Stop::None)
        return;
    // Common mode: a time-out keeps counting while a scroll view is dragged.
    if (_idleTimer && _idleTimer->isValid())
        _idleTimer->setFireDate(Clock::now() + _request.timeoutSeconds);
    else
        _idleTimer = Timer::scheduled(
            _request.timeoutSeconds, false, this, [this] { stopWith(Stop::TimedOut); },
            Timer::Mode::Common);
}

void HttpTask::stopWith(Stop reason)
{
    if (_stop != Stop::None)
        return;
    _stop = reason;
    if (_idleTimer)
        _idleTimer->invalidate();
    if (_reply && !_reply->isFinished())
        _reply->abort();
}

bool HttpTask::keepsBodyInMemory() const
{
    // Only a successful body becomes the file; an error page stays in memory for the caller.
    if (!_file || !_reply)
        return true;
    const int status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status < 200 || status >= 300;
}

void HttpTask::onMetaData()
{
    touch();
    if (!_reply || _stop != Stop::None || _request.maxBodySize <= 0 || !keepsBodyInMemory())
        return;
    // The announced length is the wire size; a compressed body can only grow from there.
    bool known = false;
    const qint64 announced = _reply->rawHeader("Content-Length").trimmed().toLongLong(&known);
    if (known && announced > _request.maxBodySize)
        stopWith(Stop::TooLarge);
}

void HttpTask::onReadyRead()
{
    if (!_reply || _stop != Stop::None)
        return;
    touch();
    const QByteArray chunk = _reply->readAll();
    const bool inMemory = keepsBodyInMemory();
    const qint64 limit = inMemory && _request.maxBodySize > 0 ? _request.maxBodySize : 0;
    QByteArray decoded;
    if (_decodeHere && !_decoder)
        _decoder = std::make_unique<Compression::Decoder>(_reply->rawHeader("Content-Encoding"));
    if (_decoder) {
        // Bounded inside the decoder too, so one small chunk cannot expand without end.
        _decoder->setOutputLimit(limit > 0 ? limit - _bodyBytes : 0);
        if (!_decoder->feed(chunk, &decoded))
            return stopWith(_decoder->isOverLimit() ? Stop::TooLarge : Stop::DecodeFailed);
    } else {
        decoded = chunk;
    }
    if (!inMemory) {
        if (_file->write(decoded) != decoded.size())
            return stopWith(Stop::WriteFailed);
        return;
    }
    _bodyBytes += decoded.size();
    if (limit > 0 && _bodyBytes > limit) {
        _body.clear();
        return stopWith(Stop::TooLarge);
    }
    _body.append(decoded);
}

bool HttpTask::followRedirect(HttpResponse *response)
{
    if (!_request.followRedirects || !isRedirectStatus(response->status))
        return false;
    const QByteArray location = _reply->rawHeader("Location");
    if (location.isEmpty())
        return false;
    const QUrl target = _currentUrl.resolved(QUrl::fromEncoded(location.trimmed()));
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        response->error = UrlError::make(UrlError::kUnsupportedUrl,
            QStringLiteral("redirect to an unsupported URL: %1")
                .arg(QString::fromLatin1(location.left(200))));
        return false;
    }
    // Same origin, or anything over https; never a downgrade from https to plain http.
    if (!sameOrigin(_currentUrl, target) && scheme != QLatin1String("https")) {
        response->error = UrlError::make(UrlError::kRedirectRefused,
            QStringLiteral("redirect to %1 refused: only the same origin or https")
                .arg(target.toDisplayString()));
        return false;
    }
    // A loop ends here too, after as many hops.
    if (++_hops > kMaxRedirects) {
        response->error = UrlError::make(UrlError::kHttpTooManyRedirects,
            QStringLiteral("more than %1 redirects").arg(kMaxRedirects));
        return false;
    }
    // 303, and 301/302 after a POST, continue as a GET without the body, as browsers do;
    // 307 and 308 repeat the request as it was.
    HttpMethod method = _request.method;
    bool withBody = true;
    if ((response->status == 303 && method != HttpMethod::Head)
        || ((response->status == 301 || response->status == 302) && method == HttpMethod::Post)) {
        method = HttpMethod::Get;
        withBody = false;
    }
    disconnect(_reply, nullptr, this, nullptr);
    _reply->deleteLater();
    _reply = nullptr;
    _body.clear();
    _bodyBytes = 0;
    _decoder.reset();
    _currentUrl = target;
    if (issue(target, method, withBody))
        touch();
    return true;
}

void HttpTask::onSslErrors(const QList<QSslError> &errors)
{
    if (!_reply)
        return;
    // A server of the deployment's own authority, which the system's roots do not know.
    if (HttpClient::verifiedByAddedAuthority(_reply->sslConfiguration().peerCertificateChain(),
            _reply->url().host(QUrl::FullyEncoded))) {
        _reply->ignoreSslErrors(errors);
        return;
    }
    _sawCertificateError = true;
    if (!_client || !_client->allowInvalidCertificates())
        return;
    for (const QSslError &e : errors) {
        if (e.error() == QSslError::HostNameMismatch && _client->validatesDomainName())
            return;
    }
    _reply->ignoreSslErrors(errors);
}

void HttpTask::copyHeaders(HttpResponse *response) const
{
    for (const auto &pair : _reply->rawHeaderPairs())
        response->headers.append(pair);
}

Error HttpTask::errorFor(QNetworkReply::NetworkError code) const
{
    using E = QNetworkReply;
    const QString text = _reply ? _reply->errorString() : QString();
    switch (code) {
    case E::ConnectionRefusedError:
        return UrlError::make(UrlError::kCannotConnectToHost, text);
    case E::HostNotFoundError:
        return UrlError::make(UrlError::kCannotFindHost, text);
    case E::TimeoutError:
        return UrlError::make(UrlError::kTimedOut, text);
    case E::OperationCanceledError:
        return UrlError::make(UrlError::kCancelled, text);
    case E::RemoteHostClosedError:
    case E::UnknownNetworkError:
        return UrlError::make(UrlError::kNetworkConnectionLost, text);
    case E::ContentReSendError:
        // A request sent at most once whose connection closed before the answer.
        return UrlError::make(UrlError::kNetworkConnectionLost,
            QStringLiteral("the connection closed before the answer; not sent again"));
    case E::SslHandshakeFailedError:
        return _sawCertificateError ? UrlError::make(UrlError::kServerCertificateUntrusted, text)
                                    : UrlError::make(UrlError::kSecureConnectionFailed, text);
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
        return UrlError::make(UrlError::kNotConnectedToInternet, text);
    case E::TooManyRedirectsError:
    case E::InsecureRedirectError:
        return UrlError::make(UrlError::kHttpTooManyRedirects, text);
    case E::ProtocolUnknownError:
        return UrlError::make(UrlError::kUnsupportedUrl, text);
    case E::ProxyConnectionRefusedError:
    case E::ProxyConnectionClosedError:
    case E::ProxyNotFoundError:
    case E::ProxyTimeoutError:
    case E::ProxyAuthenticationRequiredError:
        return UrlError::make(UrlError::kCannotConnectToHost, text);
    default:
        return UrlError::make(UrlError::kBadServerResponse, text);
    }
}

void HttpTask::onFinished()
{
    if (_idleTimer)
        _idleTimer->invalidate();
    if (!_reply)
        return;
    if (_stop == Stop::None && _reply->bytesAvailable() > 0)
        onReadyRead();

    HttpResponse response;
    response.requestId = _id;
    response.url = _reply->url();
    response.status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    copyHeaders(&response);
    const QNetworkReply::NetworkError code = _reply->error();
    switch (_stop) {
    case Stop::Cancelled:
    case Stop::ContextGone:
        response.error = UrlError::make(UrlError::kCancelled, QStringLiteral("cancelled"));
        break;
    case Stop::TimedOut:
        response.error
            = UrlError::make(UrlError::kTimedOut, QStringLiteral("the request timed out"));
        break;
    case Stop::DecodeFailed:
        response.error = UrlError::make(UrlError::kCannotDecodeContentData,
            QStringLiteral("cannot decode the compressed body"));
        break;
    case Stop::WriteFailed:
        response.error = UrlError::make(
            UrlError::kCannotWriteToFile, QStringLiteral("cannot write the download file"));
        break;
    case Stop::TooLarge:
        response.error = UrlError::make(UrlError::kDataLengthExceedsMaximum,
            QStringLiteral("the reply is larger than %1 bytes").arg(_request.maxBodySize));
        break;
    case Stop::None:
        // Qt reports 4xx/5xx as errors too; a status that arrived is the more useful answer.
        if (response.status >= 400) {
            response.error = Error(UrlError::kHttpStatusDomain, response.status,
                QStringLiteral("HTTP %1 %2").arg(response.status).arg(reasonPhrase(_reply)));
        } else if (code != QNetworkReply::NoError) {
            response.error = errorFor(code);
        } else if (_decoder && !_decoder->finish()) {
            response.error = UrlError::make(
                UrlError::kCannotDecodeContentData, QStringLiteral("truncated compressed body"));
        } else if (followRedirect(&response)) {
            return;
        } else if (response.ok() && response.status < 200) {
            // An informational status is never a final answer.
            response.error = UrlError::make(UrlError::kBadServerResponse,
                QStringLiteral("no final reply (status %1)").arg(response.status));
        }
        break;
    }
    response.body = _body;
    _body.clear();
    if (_file) {
        const bool wrote = response.ok() && response.status >= 200 && response.status < 300;
        if (wrote && _file->commit()) {
            response.filePath = _request.downloadPath;
        } else {
            if (wrote) {
                response.error = UrlError::make(
                    UrlError::kCannotWriteToFile, QStringLiteral("cannot write the download file"));
            } else {
                _file->cancelWriting();
            }
        }
        _file.reset();
    }
    _reply->deleteLater();
    _reply = nullptr;
    // Abort finishes the reply synchronously; the result still waits for the event loop so a
    // caller of cancel() is never re-entered.
    QMetaObject::invokeMethod(
        this, [this, response] { deliver(response); }, Qt::QueuedConnection);
}

void HttpTask::deliver(HttpResponse response)
{
    if (_delivered)
        return;
    _delivered = true;
    if (_stop == Stop::Cancelled)
        response.error = UrlError::make(UrlError::kCancelled, QStringLiteral("cancelled"));
    const bool wanted = _context && _stop != Stop::ContextGone;
    HttpClient::Completion completion = std::move(_handlers.completion);
    _handlers = {};
    if (_client)
        _client->taskFinished(_id);
    if (wanted && completion)
        completion(response);
}

}  // namespace sys
