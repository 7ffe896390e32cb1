// The module request executor: sends a ZQCNRequestParams over the HTTP client as a form request
// with a JSON reply, a download into a file or a multipart upload, retries as the params allow,
// and keeps the current network type as a short text.
#pragma once

#include "common/ZQCNRequestParams.h"
#include "sys/Error.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace sys {
class HttpClient;
struct HttpResponse;
template <class T> class Singleton;
}  // namespace sys

// One attempt of a call on the HTTP client; cancellable from any thread.
class ZQCNHttpOperation {
public:
    void cancel();
    bool isCancelled() const { return _cancelled; }
    bool isFinished() const { return _finished; }

private:
    friend class ZQCNNetworkUtil;
    std::atomic<bool> _cancelled{false};
    std::atomic<bool> _finished{false};
    // Main thread only.
    QPointer<sys::HttpClient> _client;
    quint64 _requestId = 0;
};
using ZQCNHttpOperationPtr = std::shared_ptr<ZQCNHttpOperation>;

// The handle of one call (one attempt of it): cancelling it calls none of the call's blocks.
class ZQCNNetRequestOperation {
public:
    explicit ZQCNNetRequestOperation(ZQCNHttpOperationPtr operation);
    static std::shared_ptr<ZQCNNetRequestOperation> initWithHttpOperation(
        ZQCNHttpOperationPtr operation);

    void cancel();
    bool isCancelled() const;
    const ZQCNHttpOperationPtr &httpOperation() const { return _httpOperation; }

private:
    ZQCNHttpOperationPtr _httpOperation;
};
using ZQCNNetRequestOperationPtr = std::shared_ptr<ZQCNNetRequestOperation>;

// Where request-statistics records take the app's type and the signed-in user from. The
// object that implements it must be a QObject, so that the executor can hold it weakly.
class ZQCNNetworkUtilProtocol {
public:
    virtual ~ZQCNNetworkUtilProtocol();
    virtual QString appType() = 0;
    virtual QString userId() = 0;
    virtual qint64 userRole() = 0;
};

class ZQCNNetworkUtil : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kVersion = "1.0.0";
    static constexpr const char *kNetworkNone = "NONE";
    static constexpr const char *kNetwork3G = "3G";
    static constexpr const char *kNetworkWiFi = "WIFI";
    // Reply content types taken as JSON.
    static const QStringList &acceptableContentTypes();

    // (parsed reply, or nil for an empty body or a download; reply header fields; the params)
    using Success = std::function<void(
        const sys::Value &, const sys::DictionaryPtr &, const ZQCNRequestParamsPtr &)>;
    using Failure = std::function<void(const sys::Error &, const ZQCNRequestParamsPtr &)>;
    // (error of the failed attempt, the params, the handle of the new attempt)
    using Retry = std::function<void(
        const sys::Error &, const ZQCNRequestParamsPtr &, const ZQCNNetRequestOperationPtr &)>;
    // (bytes in this step, bytes so far, bytes expected or -1)
    using Progress = std::function<void(quint64, qint64, qint64)>;

    static ZQCNNetworkUtil *sharedInstance();
    ~ZQCNNetworkUtil() override;

    // Every block runs on the main thread, at most one of success and failure per call, none
    // after the handle was cancelled. With a context object, the call is cancelled when the
    // context is destroyed. Callable from any thread.
    ZQCNNetRequestOperationPtr doNetworkRequest(const ZQCNRequestParamsPtr &params, Success success,
        Failure failure, Retry retry = nullptr, QObject *context = nullptr);
    // The reply body goes into the file at `fileDownPath` (inside the app home), replacing it.
    ZQCNNetRequestOperationPtr doDownloadResource(const ZQCNRequestParamsPtr &params,
        const QString &fileDownPath, Success success, Failure failure, Progress progress,
        Retry retry = nullptr, QObject *context = nullptr);
    // A multipart POST; a file part whose file cannot be read is left out.
    ZQCNNetRequestOperationPtr doUploadResource(const ZQCNRequestParamsPtr &params, Success success,
        Failure failure, Progress progress, Retry retry = nullptr, QObject *context = nullptr);

    QStringList filterUrlList() const;
    bool isFilterUrl(const QString &url) const;
    void addLogFilterUrls(const QStringList &urls);

    // Held weakly; one that is not a QObject is refused.
    void setDelegate(ZQCNNetworkUtilProtocol *delegate);
    ZQCNNetworkUtilProtocol *delegate() const;

    QString version() const { return QString::fromLatin1(kVersion); }
    // Empty until the first reachability report, then "NONE", "3G" or "WIFI".
    QString networkStr() const;
    void setNetworkStr(const QString &text);

    bool allowInvalidCertificates() const { return _allowInvalidCertificates; }
    void setAllowInvalidCertificates(bool allow) { _allowInvalidCertificates = allow; }
    bool validatesDomainName() const { return _validatesDomainName; }
    void setValidatesDomainName(bool validate) { _validatesDomainName = validate; }

signals:
    // Every report of the monitor, also one that repeats the last text.
    void networkStrChanged(const QString &networkStr);

private:
    friend class sys::Singleton<ZQCNNetworkUtil>;
    ZQCNNetworkUtil();

    enum class Kind { Request, Download, Upload };
    struct Call;
    using CallPtr = std::shared_ptr<Call>;

    ZQCNNetRequestOperationPtr startCall(const CallPtr &call);
    void launch(const CallPtr &call, const ZQCNHttpOperationPtr &operation);
    void finish(const CallPtr &call, const ZQCNHttpOperationPtr &operation,
        const sys::HttpResponse &response);
    void fail(const CallPtr &call, const sys::Error &error);
    void startMonitoring();

    mutable std::mutex _mutex;
    QString _networkStr = QStringLiteral("");
    QStringList _filterUrlList;
    QPointer<QObject> _delegateObject;
    ZQCNNetworkUtilProtocol *_delegate = nullptr;
    std::atomic<bool> _allowInvalidCertificates{false};
    std::atomic<bool> _validatesDomainName{true};
};
