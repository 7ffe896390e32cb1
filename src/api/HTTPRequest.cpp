/*
 * Turns a URL and parameters into a GET, form POST or multipart POST on one shared HTTP client,
 * and turns the outcome into an HTTPResult. startRequest has buildRequest fill the request and
 * then sends it; the answer comes back through onResponse, which ends in requestHandleSuc or
 * requestHandleError. A request that cannot be built takes the error path from the event loop. The
 * handlers hold the request weakly, so an owner must keep it until the result arrives. _isFinish
 * and _isCancel decide whether the destructor cancels and whether a callback still runs.
 */
#include "api/HTTPRequest.h"

#include "api/APIParameters.h"
#include "api/CustomURLCache.h"
#include "api/NSArrayHanZiLog.h"
#include "api/NSDictionaryHanZiLog.h"
#include "api/NSErrorAPIResponse.h"
#include "api/RequestLogMasking.h"
#include "api/ZQURLResponseSerialization.h"
#include "sys/Bundle.h"
#include "sys/Device.h"
#include "sys/Dispatch.h"
#include "sys/Format.h"
#include "sys/HttpClient.h"
#include "sys/Logger.h"
#include "sys/UrlError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>

#include <atomic>

namespace {

std::atomic<quint64> g_taskCounter{0};

// The log texts mask and format whole requests: only build them when they will be written.
bool logs(sys::LogFlag flag)
{
    return sys::Logger::shared().isEnabled(flag, QStringLiteral("app"));
}
// Becomes null by itself when the application object deletes the client, which is why the
// cancelling code tests it first.
QPointer<sys::HttpClient> g_client;

quint64 nextTaskID()
{
    quint64 current = g_taskCounter.load();
    quint64 next = 0;
    // A failed exchange reloads current, so next is worked out again from the newer value. After
    // 18446744073709551614 the next id would be all ones, so 0 is issued instead, and then 1.
    do {
        next = current + 1;
        // The all-ones value means "no task" to callers: never issue it.
        if (next == ~quint64(0))
            next = 0;
    } while (!g_taskCounter.compare_exchange_weak(current, next));
    return next;
}

QString acceptLanguage()
{
    QStringList parts;
    const QStringList languages = QLocale().uiLanguages();
    for (qsizetype i = 0; i < languages.size() && i < 6; ++i) {
        // At most six languages get weights falling by 0.1, from 1 to 0.5, so none reaches zero;
        // zh-CN and en-US give "zh-CN;q=1, en-US;q=0.9".
        const double q = 1.0 - 0.1 * double(i);
        parts << sys::format("%@;q=%0.1g", languages.at(i), q);
    }
    return parts.join(QStringLiteral(", "));
}

QString userAgent()
{
    const sys::Device &device = sys::Device::current();
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = sys::Bundle::displayName();
    return sys::format("%@/%@ (%@; iOS %@; Scale/%0.2f)", name, sys::Bundle::shortVersion(),
        device.model(), device.systemVersion(), device.screenScale());
}

QString formText(const sys::Value &value)
{
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString(QStringLiteral(""));
}

sys::Value responseInfo(const sys::HttpResponse &response)
{
    auto info = sys::Dictionary::create(true);
    info->set(QStringLiteral("statusCode"), qint64(response.status));
    info->set(QStringLiteral("url"), response.url.toString());
    auto headers = sys::Dictionary::create(true);
    for (const auto &[name, value] : response.headers)
        headers->set(QString::fromLatin1(name), QString::fromLatin1(value));
    info->set(QStringLiteral("headers"), headers);
    return info;
}

}  // namespace

HTTPRequestPtr HTTPRequest::initWithUrl(const QString &url, qint32 type)
{
    return std::make_shared<HTTPRequest>(url, type);
}

HTTPRequest::HTTPRequest(const QString &url, qint32 type)
    : _type(type), _taskID(nextTaskID()), _url(url), _guard(std::make_unique<QObject>())
{ }

HTTPRequest::~HTTPRequest()
{
    // Only an exchange that was sent (a non-zero id) and has not ended needs cancelling.
    if (_requestOper != 0 && !_isFinish && g_client)
        g_client->cancel(_requestOper);
    if (logs(sys::LogFlag::Verbose))
        sys::logVerbose("app", "提示：[%@]已释放", description());
}

sys::HttpClient *HTTPRequest::httpClient()
{
    // Made on first use, and again if the earlier client was deleted. The user agent and languages
    // are worked out at that point, not for each request.
    if (!g_client) {
        g_client = new sys::HttpClient(QCoreApplication::instance());
        g_client->setUserAgent(userAgent());
        g_client->setDefaultHeader("Accept-Language", acceptLanguage().toUtf8());
    }
    return g_client;
}

void HTTPRequest::setTaskIDCounterForTesting(quint64 value)
{
    g_taskCounter.store(value);
}

QString HTTPRequest::description() const
{
    return sys::format("ID:%lu,url:%@,parameter:%@", _taskID, RequestLogMasking::maskedUrl(_url),
        RequestLogMasking::maskedParameters(_parameters));
}

void HTTPRequest::startRequest(ResultCallback resultCallback, ProgressCallback progressCallback)
{
    // Stored first, because the other overload looks at it when it picks the handlers; called
    // directly, that overload keeps whatever progress callback was set before.
    _progressCallback = std::move(progressCallback);
    startRequest(std::move(resultCallback));
}

bool HTTPRequest::buildRequest(sys::HttpRequest *request) const
{
    const QUrl url(_url);
    const QString scheme = url.scheme().toLower();
    // A bare path or an ftp URL is refused here, before anything is written to the request;
    // startRequest then reports kCreateFailedCode.
    if (_url.isEmpty() || !url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    request->url = url;
    request->timeoutSeconds = _timeout;
    sys::HttpFields fields;
    APIParameters::appendFormFields(
        QString(), _parameters, &fields, [](const sys::Value &value) -> std::optional<QString> {
            if (value.isNil())
                return std::nullopt;
            return formText(value);
        });
    if (_type == kTypeGet) {
        request->method = sys::HttpMethod::Get;
        request->query = fields;
        return true;
    }
    if (_type != kTypePost)
        return false;
    request->method = sys::HttpMethod::Post;
    // A forms dictionary makes the POST multipart. The fields go in first, then requestHandleForm
    // adds the file; its false fails the whole build, so no such POST leaves without its file.
    if (_forms.dictionary()) {
        request->setMultipartBody(fields, {});
        return requestHandleForm(*request);
    }
    request->setFormBody(fields);
    request->atMostOnce = _atMostOnce;
    return true;
}

void HTTPRequest::startRequest(ResultCallback resultCallback)
{
    if (logs(sys::LogFlag::Info)) {
        sys::logInfo("app", "发起请求 url:%@,taskID:%lu,parameter:%@",
            RequestLogMasking::maskedUrl(_url), _taskID,
            RequestLogMasking::maskedParameters(_parameters));
    }
    _resultCallback = std::move(resultCallback);

    sys::HttpRequest request;
    if (!buildRequest(&request)) {
        // Delivered from the event loop like every other result, so a caller that starts a
        // request while walking its own queues is never re-entered.
        std::weak_ptr<HTTPRequest> weak = weak_from_this();
        // With the guard as context and a weak pointer, a request released before the loop runs
        // reports nothing. The resulting HTTPResult has code() -1, since it holds no reply, while
        // its originalError keeps -100.
        sys::dispatchMain(_guard.get(), [weak] {
            if (auto self = weak.lock()) {
                self->requestHandleError(
                    NSErrorAPIResponse::errorWithCode(kCreateFailedCode, kCreateFailedText),
                    nullptr);
            }
        });
        return;
    }

    // A strong pointer stored in the handlers would keep the request alive until the exchange
    // ended, so dropping the last owner could no longer cancel it through the destructor.
    std::weak_ptr<HTTPRequest> weak = weak_from_this();
    sys::HttpClient::Handlers handlers;
    // GET answers go to the URL cache as the loading system's own step, whoever waits for them.
    std::shared_ptr<const sys::HttpRequest> cacheable;
    if (request.method == sys::HttpMethod::Get)
        cacheable = std::make_shared<const sys::HttpRequest>(request);
    handlers.completion = [weak, cacheable](const sys::HttpResponse &response) {
        if (cacheable)
            CustomURLCache::storeLoadedAnswer(*cacheable, response);
        if (auto self = weak.lock())
            self->onResponse(response);
    };
    auto progress = [weak](qint64 done, qint64 total) {
        if (auto self = weak.lock())
            self->onProgress(done, total);
    };
    // One direction is reported: bytes sent for a POST, bytes received for a GET. The choice is
    // made here, so a progress callback first set after the start gets no reports.
    if (_progressCallback) {
        if (_type == kTypePost)
            handlers.uploadProgress = progress;
        else
            handlers.downloadProgress = progress;
    }
    _requestOper = httpClient()->send(request, _guard.get(), std::move(handlers));
}

bool HTTPRequest::requestHandleForm(sys::HttpRequest &request) const
{
    auto forms = _forms.dictionary();
    if (!forms)
        return true;
    sys::HttpFilePart part;
    part.filePath = forms->value(kFileURLKey).toString();
    // A file URL ("file:///...") or a plain path.
    const QUrl asUrl(part.filePath);
    if (asUrl.isLocalFile())
        part.filePath = asUrl.toLocalFile();
    part.name = forms->value(kNameKey).toString();
    part.fileName = forms->value(kFileNameKey).toString();
    part.mimeType = forms->value(kMimeTypeKey).toString();
    const QFileInfo info(part.filePath);
    // Checked before anything is appended, so an empty path, a folder or a missing or unreadable
    // file leaves the request's file list as it was.
    if (part.filePath.isEmpty() || !info.isFile() || !info.isReadable())
        return false;
    request.files.append(part);
    return true;
}

void HTTPRequest::cancelRequest()
{
    // The flags are set even when nothing was sent. startRequest does not clear them, so a request
    // started after this call is still sent but its result is dropped.
    _isFinish = true;
    if (_requestOper != 0 && g_client)
        g_client->cancel(_requestOper);
    _isCancel = true;
}

void HTTPRequest::onProgress(qint64 done, qint64 total)
{
    if (_isCancel || !_progressCallback)
        return;
    auto self = shared_from_this();
    _progressCallback(self, done, total);
}

void HTTPRequest::onResponse(const sys::HttpResponse &response)
{
    if (_isCancel)
        return;
    // Any status with a decodable body is a reply: the servers put their own codes in it.
    if (response.error && response.error.domain != sys::UrlError::kHttpStatusDomain)
        return requestHandleError(response.error, &response);
    // Reached with an HTTP status error too: a 500 whose body decodes ends in requestHandleSuc,
    // and a failed decode is reported as an error with the response attached.
    ZQURLResponseSerialization serializer;
    serializer.setIsData(_isData);
    sys::Error error;
    const sys::Value reply = serializer.responseObjectForResponse(response, response.body, &error);
    if (error)
        return requestHandleError(error, &response);
    requestHandleSuc(reply, response);
}

void HTTPRequest::requestHandleSuc(const sys::Value &reply, const sys::HttpResponse &response)
{
    if (logs(sys::LogFlag::Info)) {
        sys::logInfo("app", "response:%ld %@ taskID:%lu", qint64(response.status),
            RequestLogMasking::maskedUrl(response.url.toString()), _taskID);
    }
    // Replies stay out of the logs above debug level, and even there only in the readable form
    // that masks tokens, passwords, codes and card numbers.
    if (logs(sys::LogFlag::Debug)) {
        if (auto dictionary = reply.dictionary())
            sys::logDebug("app", "结果：%@", NSDictionaryHanZiLog::hanZiLogStr(dictionary));
        else if (auto array = reply.array())
            sys::logDebug("app", "结果：%@", NSArrayHanZiLog::hanZiLogStr(array));
        else
            sys::logDebug("app", "结果：%ld bytes", qint64(reply.toBytes().size()));
    }
    // Set before the callback, so that the callback sees a finished request and the destructor
    // does not cancel an exchange that has ended.
    _isFinish = true;
    if (!_resultCallback || _isCancel)
        return;
    // The callback may drop the owner's last reference to this request.
    auto self = shared_from_this();
    auto result = std::make_shared<HTTPResult>(*this, reply, sys::Error());
    _resultCallback(self, result);
}

void HTTPRequest::requestHandleError(const sys::Error &error, const sys::HttpResponse *response)
{
    _isFinish = true;
    sys::logError(
        "app", "oper:%@,error:%@ %ld %@", description(), error.domain, error.code, error.message);
    if (!_resultCallback || _isCancel)
        return;
    // Works on a copy, so that the userInfo of the error passed in stays as it was.
    auto info = error.userInfo.dictionary() ? error.userInfo.dictionary()->mutableCopy()
                                            : sys::Dictionary::create(true);
    if (response) {
        // An empty body or a zero status adds no entry, so readers must expect either key to be
        // missing.
        if (!response->body.isEmpty())
            info->set(QStringLiteral("responseData"), sys::Value::bytes(response->body));
        if (response->status != 0)
            info->set(QStringLiteral("response"), responseInfo(*response));
    }
    const sys::Error withInfo(error.domain, error.code, error.message, error.failureReason, info);
    auto self = shared_from_this();
    auto result = std::make_shared<HTTPResult>(*this, sys::Value(), withInfo);
    _resultCallback(self, result);
}
