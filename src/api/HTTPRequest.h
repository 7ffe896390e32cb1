// One request of the request queue on the system HTTP client: a GET, a form POST or a multipart
// POST with one file; 30-second time-out, a process-wide task id, progress reports and exactly
// one result callback unless it is cancelled.
#pragma once

#include "api/HTTPResult.h"
#include "sys/Error.h"
#include "sys/HttpRequest.h"
#include "sys/Value.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace sys {
class HttpClient;
}

class HTTPRequest;
using HTTPRequestPtr = std::shared_ptr<HTTPRequest>;

class HTTPRequest : public std::enable_shared_from_this<HTTPRequest> {
public:
    enum Type : qint32 { kTypeGet = 0, kTypePost = 1 };
    static constexpr qint32 kDefaultTimeout = 30;

    // Keys of the file description of a multipart POST.
    static inline const QString kFileURLKey = QStringLiteral("fileURL");
    static inline const QString kNameKey = QStringLiteral("name");
    static inline const QString kFileNameKey = QStringLiteral("fileName");
    static inline const QString kMimeTypeKey = QStringLiteral("mimeType");

    // Code and text of a request the transport could not build.
    static constexpr qint64 kCreateFailedCode = -100;
    static inline const QString kCreateFailedText = QStringLiteral("请求创建失败");

    using ResultCallback = std::function<void(const HTTPRequestPtr &, const HTTPResultPtr &)>;
    // (request, bytes done, bytes expected: -1 when unknown)
    using ProgressCallback = std::function<void(const HTTPRequestPtr &, qint64, qint64)>;

    // A new request (never started) with the next task id; `url` may be null.
    static HTTPRequestPtr initWithUrl(const QString &url, qint32 type);
    // Use initWithUrl: callbacks reach the request through a weak reference to its owner.
    HTTPRequest(const QString &url, qint32 type);
    // Cancels the running exchange; nothing is delivered afterwards.
    ~HTTPRequest();
    HTTPRequest(const HTTPRequest &) = delete;
    HTTPRequest &operator=(const HTTPRequest &) = delete;

    // Starts the exchange; the result callback runs later on the main thread, never inside this
    // call, also when the request cannot be built.
    void startRequest(ResultCallback resultCallback);
    void startRequest(ResultCallback resultCallback, ProgressCallback progressCallback);
    // Marks the request finished and cancelled and stops its exchange: no callback follows.
    void cancelRequest();

    void requestHandleSuc(const sys::Value &reply, const sys::HttpResponse &response);
    // `response` may be null (a request that was never sent).
    void requestHandleError(const sys::Error &error, const sys::HttpResponse *response);
    // Appends the file part of `forms` to a multipart body; false when the file is unreadable.
    bool requestHandleForm(sys::HttpRequest &request) const;
    // "ID:%lu,url:%@,parameter:%@" with secrets masked.
    QString description() const;

    bool isData() const { return _isData; }
    void setIsData(bool isData) { _isData = isData; }
    bool isFinish() const { return _isFinish; }
    void setIsFinish(bool isFinish) { _isFinish = isFinish; }
    bool isCancel() const { return _isCancel; }
    void setIsCancel(bool isCancel) { _isCancel = isCancel; }
    qint32 type() const { return _type; }
    void setType(qint32 type) { _type = type; }
    qint32 priority() const { return _priority; }
    void setPriority(qint32 priority) { _priority = priority; }
    // A money POST: sent at most once, on a connection of its own (sys::HttpRequest::atMostOnce).
    bool atMostOnce() const { return _atMostOnce; }
    void setAtMostOnce(bool once) { _atMostOnce = once; }
    qint32 timeout() const { return _timeout; }
    void setTimeout(qint32 timeout) { _timeout = timeout; }
    quint64 taskID() const { return _taskID; }
    void setTaskID(quint64 taskID) { _taskID = taskID; }
    const QString &url() const { return _url; }
    void setUrl(const QString &url) { _url = url; }
    const sys::Value &parameters() const { return _parameters; }
    void setParameters(const sys::Value &parameters) { _parameters = parameters; }
    const sys::Value &forms() const { return _forms; }
    void setForms(const sys::Value &forms) { _forms = forms; }
    const ResultCallback &resultCallback() const { return _resultCallback; }
    void setResultCallback(ResultCallback callback) { _resultCallback = std::move(callback); }
    const ProgressCallback &progressCallback() const { return _progressCallback; }
    void setProgressCallback(ProgressCallback callback) { _progressCallback = std::move(callback); }
    // Id of the running exchange on the HTTP client; 0 before the start.
    quint64 requestOper() const { return _requestOper; }

    // The HTTP client every request of the queue runs on (certificates verified, the app's
    // Accept-Language and User-Agent).
    static sys::HttpClient *httpClient();
    // Tests only: the next request takes `value` + 1 (the all-ones value is skipped).
    static void setTaskIDCounterForTesting(quint64 value);

private:
    bool buildRequest(sys::HttpRequest *request) const;
    void onResponse(const sys::HttpResponse &response);
    void onProgress(qint64 done, qint64 total);

    bool _isData = false;
    bool _isFinish = false;
    bool _isCancel = false;
    bool _atMostOnce = false;
    qint32 _type = kTypeGet;
    qint32 _priority = 0;
    qint32 _timeout = kDefaultTimeout;
    quint64 _taskID = 0;
    QString _url;
    sys::Value _parameters;
    sys::Value _forms;
    quint64 _requestOper = 0;
    ResultCallback _resultCallback;
    ProgressCallback _progressCallback;
    // Context of the exchange's callbacks: destroyed with the request, which drops them.
    std::unique_ptr<QObject> _guard;
};
