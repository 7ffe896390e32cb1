/*
 * Runs the module's HTTP requests, downloads and uploads and reports each through success,
 * failure, retry and progress blocks. A public call is packed into a Call, startCall() returns a
 * handle at once, launch() builds and sends the request on the main thread, and finish() judges
 * the reply. fail() either starts the same Call again or reports the failure. The cancel flag and
 * the optional context object are checked at each stage, so a cancelled call ends without a result
 * block. The network text, URL filter and delegate are guarded by one mutex.
 */
#include "common/ZQCNNetworkUtil.h"

#include "sys/Dispatch.h"
#include "sys/HttpClient.h"
#include "sys/Json.h"
#include "sys/Reachability.h"
#include "sys/Singleton.h"
#include "sys/UrlError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace {

// What the platform's JSON reader answers for a body that is not JSON.
const QString kJsonErrorDomain = QStringLiteral("NSCocoaErrorDomain");
constexpr qint64 kJsonErrorCode = 3840;

// Removes the keys whose value is null, at every depth; nulls inside arrays stay.
void removeNullValues(const sys::Value &value)
{
    // Edits the tree in place, so the parser must have been asked for mutable containers. For
    // example, {"a":null,"b":[null,{"c":null}]} becomes {"b":[null,{}]}.
    if (const sys::DictionaryPtr dict = value.dictionary()) {
        for (const QString &key : dict->keys()) {
            const sys::Value item = dict->value(key);
            if (item.isNull())
                dict->remove(key);
            else
                removeNullValues(item);
        }
    } else if (const sys::ArrayPtr array = value.array()) {
        for (const sys::Value &item : array->items())
            removeNullValues(item);
    }
}

sys::DictionaryPtr headerDictionary(const sys::HttpResponse &response)
{
    auto headers = sys::Dictionary::create();
    for (const auto &[name, value] : response.headers) {
        const QString key = QString::fromLatin1(name);
        const QString text = QString::fromLatin1(value);
        // A field name that comes more than once is joined into one value: "a" and then "b" gives
        // "a, b".
        const sys::Value before = headers->value(key);
        headers->set(
            key, before.isString() ? before.toString() + QStringLiteral(", ") + text : text);
    }
    return headers;
}

// Writes the error only when it returns false. A transport error is passed on unchanged; otherwise
// the status must lie in 200 to 299, so 304 is a failure with 304 as its code.
bool statusAccepted(const sys::HttpResponse &response, sys::Error *error)
{
    if (!response.ok()) {
        *error = response.error;
        return false;
    }
    if (response.status < 200 || response.status > 299) {
        *error = sys::Error(sys::UrlError::kHttpStatusDomain, response.status,
            QStringLiteral("Request failed: unacceptable status code %1").arg(response.status));
        return false;
    }
    return true;
}

// A JSON reply: accepted status, an accepted content type for a non-empty body, then JSON
// with null-valued keys dropped. An empty or single-space body is a success without a value.
bool readJsonReply(const sys::HttpResponse &response, sys::Value *reply, sys::Error *error)
{
    if (!statusAccepted(response, error))
        return false;
    const QByteArray &body = response.body;
    if (body.isEmpty() || body == " ")
        return true;
    // Parameters and letter case are dropped before the comparison: "Application/JSON;
    // charset=utf-8" is compared as "application/json". An empty type is not in the list, so a
    // body without one is refused.
    const QString mime = QString::fromLatin1(response.header("Content-Type").split(';').first())
                             .trimmed()
                             .toLower();
    if (!ZQCNNetworkUtil::acceptableContentTypes().contains(mime)) {
        *error = sys::UrlError::make(sys::UrlError::kCannotDecodeContentData,
            QStringLiteral("Request failed: unacceptable content-type: %1").arg(mime));
        return false;
    }
    QString why;
    sys::Json::ReadOptions options;
    // removeNullValues() below changes the parsed tree, which frozen containers would not allow.
    options.mutableContainers = true;
    const sys::Value value = sys::Json::parse(body, options, &why);
    if (value.isNil()) {
        *error = sys::Error(kJsonErrorDomain, kJsonErrorCode, why);
        return false;
    }
    removeNullValues(value);
    *reply = value;
    return true;
}

sys::HttpFields formFields(const sys::DictionaryPtr &fields)
{
    sys::HttpFields out;
    for (const auto &[key, value] : fields->items())
        out.append({key, ZQCNRequestParams::fieldText(value)});
    return out;
}

void applyHeaders(const ZQCNRequestParams &params, sys::HttpRequest *request)
{
    // A field with a line break in its name or value is left out whole, and the request goes on
    // without it.
    for (const auto &[key, value] : params.requestHeaders()->items()) {
        const QString text = ZQCNRequestParams::fieldText(value);
        // A line break would let a value add header fields of its own.
        if (key.contains(u'\r') || key.contains(u'\n') || text.contains(u'\r')
            || text.contains(u'\n'))
            continue;
        request->setHeader(key.toUtf8(), text.toUtf8());
    }
}

QString networkText(sys::Reachability::Status status)
{
    switch (status) {
    case sys::Reachability::Status::ReachableViaWWAN:
        return QString::fromLatin1(ZQCNNetworkUtil::kNetwork3G);
    case sys::Reachability::Status::ReachableViaWiFi:
        return QString::fromLatin1(ZQCNNetworkUtil::kNetworkWiFi);
    // Leaves the switch for the shared return, which also covers a value outside the enumeration.
    case sys::Reachability::Status::NotReachable:
        break;
    }
    return QString::fromLatin1(ZQCNNetworkUtil::kNetworkNone);
}

}  // namespace

// ---- handles ----

void ZQCNHttpOperation::cancel()
{
    // The exchange lets only the first cancel() go on to the client. Before launch there is no
    // client yet, and the flag alone makes launch() give up; after the reply, there is nothing
    // left to stop.
    if (_cancelled.exchange(true) || _finished)
        return;
    if (sys::isMainThread()) {
        if (_client)
            _client->cancel(_requestId);
        return;
    }
    // The client lives on the main thread; its blocks are already muted by the flag.
    QPointer<sys::HttpClient> client = _client;
    const quint64 id = _requestId;
    // The block holds a guarded pointer and the id instead of the operation, so it does nothing if
    // the client is deleted before it runs.
    sys::dispatchMain(nullptr, [client, id] {
        if (client)
            client->cancel(id);
    });
}

ZQCNNetRequestOperation::ZQCNNetRequestOperation(ZQCNHttpOperationPtr operation)
    : _httpOperation(std::move(operation))
{ }

std::shared_ptr<ZQCNNetRequestOperation> ZQCNNetRequestOperation::initWithHttpOperation(
    ZQCNHttpOperationPtr operation)
{
    return std::make_shared<ZQCNNetRequestOperation>(std::move(operation));
}

void ZQCNNetRequestOperation::cancel()
{
    // A handle around no operation accepts cancel() and reports itself as not cancelled.
    if (_httpOperation)
        _httpOperation->cancel();
}

bool ZQCNNetRequestOperation::isCancelled() const
{
    return _httpOperation && _httpOperation->isCancelled();
}

ZQCNNetworkUtilProtocol::~ZQCNNetworkUtilProtocol() = default;

// ---- executor ----

struct ZQCNNetworkUtil::Call {
    // Everything one call needs, shared by its attempts and their handlers. Null params are
    // replaced by fresh ones, so later code can dereference them without a test.
    Call(Kind kind, const ZQCNRequestParamsPtr &params, Success success, Failure failure,
        Retry retry, Progress progress, QObject *context)
        : kind(kind),
          params(params ? params : ZQCNRequestParams::init()),
          success(std::move(success)),
          failure(std::move(failure)),
          retry(std::move(retry)),
          progress(std::move(progress)),
          hasContext(context != nullptr),
          context(context)
    { }

    Kind kind = Kind::Request;
    ZQCNRequestParamsPtr params;
    QString filePath;
    Success success;
    Failure failure;
    Retry retry;
    Progress progress;
    // Tells a call that had no context from one whose context has been destroyed; the guarded
    // pointer is null in both cases.
    bool hasContext = false;
    QPointer<QObject> context;
};

const QStringList &ZQCNNetworkUtil::acceptableContentTypes()
{
    static const QStringList types{QStringLiteral("application/json"), QStringLiteral("text/json"),
        QStringLiteral("text/javascript"), QStringLiteral("text/plain")};
    return types;
}

ZQCNNetworkUtil *ZQCNNetworkUtil::sharedInstance()
{
    return sys::Singleton<ZQCNNetworkUtil>::instance();
}

ZQCNNetworkUtil::ZQCNNetworkUtil()
{
    {
        // The client's own default policy: verified certificates and host names.
        const sys::HttpClient fresh;
        // Read from a throwaway client so that the executor starts from the client's defaults
        // instead of repeating them.
        _allowInvalidCertificates = fresh.allowInvalidCertificates();
        _validatesDomainName = fresh.validatesDomainName();
    }
    // The first use may come from any thread, but launches and the clients parented to this object
    // belong on the main thread. The application object must exist by then, since its thread is
    // asked for here.
    QThread *mainThread = QCoreApplication::instance()->thread();
    if (thread() != mainThread)
        moveToThread(mainThread);
    // The monitor's first report comes from the event loop, as a platform monitor's does.
    sys::dispatchMain(this, [this] { startMonitoring(); });
}

ZQCNNetworkUtil::~ZQCNNetworkUtil() = default;

void ZQCNNetworkUtil::startMonitoring()
{
    sys::Reachability *monitor = sys::Reachability::shared();
    // Connected before the current status is read, so a change is not missed between the two
    // steps.
    connect(monitor, &sys::Reachability::statusChanged, this,
        [this](sys::Reachability::Status status) { setNetworkStr(networkText(status)); });
    setNetworkStr(networkText(monitor->currentStatus()));
}

QString ZQCNNetworkUtil::networkStr() const
{
    std::lock_guard lock(_mutex);
    return _networkStr;
}

// The lock is released before the signal goes out, so a slot may call networkStr() without running
// into a lock held here.
void ZQCNNetworkUtil::setNetworkStr(const QString &text)
{
    {
        std::lock_guard lock(_mutex);
        _networkStr = text;
    }
    emit networkStrChanged(text);
}

QStringList ZQCNNetworkUtil::filterUrlList() const
{
    std::lock_guard lock(_mutex);
    return _filterUrlList;
}

// Compares whole strings: a URL with another query or a trailing slash does not match.
bool ZQCNNetworkUtil::isFilterUrl(const QString &url) const
{
    std::lock_guard lock(_mutex);
    return _filterUrlList.contains(url);
}

void ZQCNNetworkUtil::addLogFilterUrls(const QStringList &urls)
{
    std::lock_guard lock(_mutex);
    for (const QString &url : urls) {
        // Empty and already listed URLs are skipped, so adding the same list twice changes
        // nothing.
        if (!url.isEmpty() && !_filterUrlList.contains(url))
            _filterUrlList.append(url);
    }
}

void ZQCNNetworkUtil::setDelegate(ZQCNNetworkUtilProtocol *delegate)
{
    std::lock_guard lock(_mutex);
    // The delegate must also be a QObject. One that is not is stored as none, and delegate() then
    // returns null.
    auto *object = dynamic_cast<QObject *>(delegate);
    _delegateObject = object;
    _delegate = object ? delegate : nullptr;
}

ZQCNNetworkUtilProtocol *ZQCNNetworkUtil::delegate() const
{
    std::lock_guard lock(_mutex);
    return _delegateObject ? _delegate : nullptr;
}

ZQCNNetRequestOperationPtr ZQCNNetworkUtil::doNetworkRequest(const ZQCNRequestParamsPtr &params,
    Success success, Failure failure, Retry retry, QObject *context)
{
    return startCall(std::make_shared<Call>(Kind::Request, params, std::move(success),
        std::move(failure), std::move(retry), Progress(), context));
}

ZQCNNetRequestOperationPtr ZQCNNetworkUtil::doDownloadResource(const ZQCNRequestParamsPtr &params,
    const QString &fileDownPath, Success success, Failure failure, Progress progress, Retry retry,
    QObject *context)
{
    auto call = std::make_shared<Call>(Kind::Download, params, std::move(success),
        std::move(failure), std::move(retry), std::move(progress), context);
    call->filePath = fileDownPath;
    return startCall(call);
}

ZQCNNetRequestOperationPtr ZQCNNetworkUtil::doUploadResource(const ZQCNRequestParamsPtr &params,
    Success success, Failure failure, Progress progress, Retry retry, QObject *context)
{
    return startCall(std::make_shared<Call>(Kind::Upload, params, std::move(success),
        std::move(failure), std::move(retry), std::move(progress), context));
}

// The handle exists before anything is sent, so a caller on another thread can cancel while the
// launch is still queued. On the main thread the request is launched before this returns, and its
// result still comes later.
ZQCNNetRequestOperationPtr ZQCNNetworkUtil::startCall(const CallPtr &call)
{
    auto operation = std::make_shared<ZQCNHttpOperation>();
    auto handle = ZQCNNetRequestOperation::initWithHttpOperation(operation);
    if (sys::isMainThread())
        launch(call, operation);
    else
        sys::dispatchMain(this, [this, call, operation] { launch(call, operation); });
    return handle;
}

// Main thread only. Builds the request for the call's kind and sends it with a client of its own.
void ZQCNNetworkUtil::launch(const CallPtr &call, const ZQCNHttpOperationPtr &operation)
{
    // The call may have been cancelled, or its context destroyed, while the launch was queued. It
    // then ends here with no block called.
    if (operation->_cancelled || (call->hasContext && !call->context)) {
        operation->_cancelled = true;
        operation->_finished = true;
        return;
    }
    ZQCNRequestParams &params = *call->params;
    sys::HttpRequest request;
    request.url = QUrl(params.urlWithGetParams());
    request.timeoutSeconds = double(params.requestTimeOut());
    applyHeaders(params, &request);
    switch (call->kind) {
    case Kind::Request: {
        // Only plain requests read the method from the params; an upload is sent as POST, and a
        // download keeps the request's default. A refused method goes through finish() like a
        // reply, so it also spends the retries.
        const qint64 method = params.httpMethod();
        if (method != ZQCNRequestParams::kMethodGet && method != ZQCNRequestParams::kMethodPost) {
            sys::HttpResponse refused;
            refused.error = sys::UrlError::make(sys::UrlError::kUnsupportedUrl,
                QStringLiteral("unsupported request method %1").arg(method));
            // Results always come from the event loop, never inside the call that asked.
            QMetaObject::invokeMethod(
                this, [this, call, operation, refused] { finish(call, operation, refused); },
                Qt::QueuedConnection);
            return;
        }
        // A GET leaves the post params unsent; its own parameters are already in the URL.
        if (method == ZQCNRequestParams::kMethodPost) {
            request.method = sys::HttpMethod::Post;
            request.setFormBody(formFields(params.urlPostParams()));
            request.atMostOnce = params.atMostOnce();
        }
        break;
    }
    case Kind::Download:
        // A download has no form body, so the post params are added to the query instead.
        for (const auto &[key, value] : formFields(params.urlPostParams()))
            request.addQuery(key, value);
        request.downloadPath = call->filePath;
        break;
    case Kind::Upload: {
        request.method = sys::HttpMethod::Post;
        QList<sys::HttpFilePart> files;
        // An entry that is no file wrapper, or whose file is missing or unreadable, is skipped.
        // The upload still goes out with the remaining files and the form fields, and the caller
        // is not told.
        for (const auto &[key, value] : params.fileParams()->items()) {
            const auto wrapper = value.objectAs<ZQCNFileWrapper>();
            const QFileInfo info(wrapper ? wrapper->filePath() : QString());
            if (!wrapper || wrapper->filePath().isEmpty() || !info.isFile() || !info.isReadable())
                continue;
            sys::HttpFilePart part;
            part.name = key;
            part.filePath = wrapper->filePath();
            part.fileName = wrapper->fileName();
            part.mimeType = wrapper->mimeType();
            files.append(part);
        }
        request.setMultipartBody(formFields(params.urlPostParams()), files);
        break;
    }
    }

    // One client for each attempt, deleted in finish(). The policy is copied at launch, so a later
    // change affects only attempts launched after it.
    auto *client = new sys::HttpClient(this);
    client->setValidatesDomainName(_validatesDomainName);
    if (_allowInvalidCertificates)
        client->setAllowInvalidCertificates(true);
    operation->_client = client;
    sys::HttpClient::Handlers handlers;
    handlers.completion = [this, call, operation](const sys::HttpResponse &response) {
        finish(call, operation, response);
    };
    if (call->progress) {
        // Held through a shared pointer because copies of the handler must count from the same
        // value.
        auto last = std::make_shared<qint64>(0);
        auto report = [call, operation, last](qint64 done, qint64 total) {
            if (operation->_cancelled || (call->hasContext && !call->context))
                return;
            // Turns running totals into steps: totals of 100 and 250 give steps of 100 and 150. If
            // the total falls back to 0, the step is 0 and not negative, and counting goes on from
            // 0.
            const qint64 step = qMax<qint64>(0, done - *last);
            *last = done;
            call->progress(quint64(step), done, total);
        };
        if (call->kind == Kind::Download)
            handlers.downloadProgress = report;
        else
            handlers.uploadProgress = report;
    }
    if (call->context) {
        // The client is the receiver, so the connection goes away with it and a long-lived context
        // does not collect connections from finished calls.
        connect(call->context, &QObject::destroyed, client, [operation] { operation->cancel(); });
    }
    // The id is kept because cancel() needs it to name the request to the client.
    operation->_requestId = client->send(request, client, std::move(handlers));
}

// Ends one attempt: marks it finished, releases its client and passes the outcome to success or to
// fail().
void ZQCNNetworkUtil::finish(
    const CallPtr &call, const ZQCNHttpOperationPtr &operation, const sys::HttpResponse &response)
{
    // Set before any block runs, so a cancel() made from within a block no longer reaches for the
    // client.
    operation->_finished = true;
    // Deferred, because this usually runs inside the client's own completion handler, where
    // deleting it directly would destroy the caller.
    if (operation->_client)
        operation->_client->deleteLater();
    // A cancelled call, or one whose context is gone, gets neither success nor failure and is not
    // retried.
    if (operation->_cancelled || (call->hasContext && !call->context))
        return;
    sys::Value reply;
    sys::Error error;
    // A download is judged by its status alone and hands success a nil reply, as its body was
    // directed to the file path.
    const bool ok = call->kind == Kind::Download ? statusAccepted(response, &error)
                                                 : readJsonReply(response, &reply, &error);
    if (!ok)
        return fail(call, error);
    if (call->success)
        call->success(reply, headerDictionary(response), call->params);
}

void ZQCNNetworkUtil::fail(const CallPtr &call, const sys::Error &error)
{
    // With a count of 2 there are up to three attempts: retry is called after the first and second
    // failures, and failure once after the third. The count is lowered in the caller's own params
    // object, so reusing it for another request starts with what is left.
    const ZQCNRequestParamsPtr &params = call->params;
    // Every attempt shares the params, so the count is spent across attempts.
    if (params->maxRetryCount() > 0) {
        params->setMaxRetryCount(params->maxRetryCount() - 1);
        // The new attempt has its own handle. The earlier one belongs to a finished attempt and
        // cannot cancel this one, so a caller who wants to cancel must take the handle given to
        // the retry block.
        const ZQCNNetRequestOperationPtr next = startCall(call);
        if (call->retry)
            call->retry(error, params, next);
        return;
    }
    if (call->failure)
        call->failure(error, params);
}
