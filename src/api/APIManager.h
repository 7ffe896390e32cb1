// The request queue of the institution, app and teacher APIs: at most `capacity` requests run,
// the rest wait in arrival order; a request is signed with the common parameters when it leaves
// the waiting queue; results reach the callers on the main thread; code 900006 signs the
// account out and fails that account's requests.
#pragma once

#include "api/APIItem.h"

#include <QObject>
#include <QString>

#include <deque>
#include <mutex>
#include <vector>

class APIAccount;

class APIManager : public QObject {
    Q_OBJECT
public:
    using FinishCallback = APIItem::FinishCallback;
    using ProgressCallback = APIItem::ProgressCallback;

    static constexpr quint64 kDefaultCapacity = 5;
    // The server's code for an account signed in on another device.
    static constexpr qint64 kSignedInElsewhereCode = 900006;
    static inline const QString kSignedInElsewhereText
        = QStringLiteral("检测到您的账号在其他设备上登录，请注意账号安全");

    // The shared queue (capacity 5), made on first use.
    static APIManager *shareInstance();
    // initWithCapacity:
    explicit APIManager(quint64 capacity, QObject *parent = nullptr);
    // Cancels what is still queued; no callback runs afterwards.
    ~APIManager() override;

    // Entry operations: each returns the task id at once; the callbacks run later on the main
    // thread, exactly once unless the request is cancelled, and are dropped (the request
    // cancelled) once `context` is destroyed; a null context never drops them. A URL not
    // beginning with "http" is appended to the current account's host URL.
    qint64 requestAPIWithGet(const QString &url, QObject *context, FinishCallback callback);
    qint64 requestApiWithHTTPSGet(const QString &url, QObject *context, FinishCallback callback);
    qint64 requestAPIWithPost(
        const QString &url, const sys::Value &postBody, QObject *context, FinishCallback callback);
    qint64 requestAPIWithHTTPSPost(
        const QString &url, const sys::Value &postBody, QObject *context, FinishCallback callback);
    // A POST that moves money: the transport sends it at most once, on a connection of its own,
    // and a connection lost before the answer fails it (-1005) instead of sending it again.
    qint64 requestAPIWithOncePost(
        const QString &url, const sys::Value &postBody, QObject *context, FinishCallback callback);
    qint64 requestUploadFile(const QString &url, const sys::Value &postBody, const sys::Value &file,
        QObject *context, ProgressCallback progressCallback, FinishCallback finishCallback);
    qint64 requestHTTPSUploadFile(const QString &url, const sys::Value &postBody,
        const sys::Value &file, QObject *context, ProgressCallback progressCallback,
        FinishCallback finishCallback);
    // The result's data are the raw bytes of the body.
    qint64 requestDownloadFile(const QString &url, QObject *context,
        ProgressCallback progressCallback, FinishCallback finishCallback);

    bool hasRequestTask(qint64 taskID) const;
    // Its callbacks never run; the freed place goes to the next waiting request.
    void cancelRequest(qint64 taskID);
    // Fails every waiting and running request of the account with a result carrying the code
    // and the reason (as "msg"); requests of other accounts keep their places.
    void cancelRequestWithAccount(APIAccount *account, qint64 code, const QString &reason);

    void updateAPIItemInQueue();
    bool handleAPIItem(const APIItemPtr &item);
    void handleAPIItemFinishCallback(qint64 taskID, const HTTPResultPtr &result);
    void handleAPIItemProgressCallback(qint64 taskID, qint64 current, qint64 total);
    static void cleanApiItem(APIItem &item);

    // The common parameters for a full URL: timestamp, signature, version, api, platform, os,
    // uuid, channel, and auth_token when the account has a token.
    sys::DictionaryPtr commonParams(const QString &fullUrl, APIAccount *account) const;
    // The URL to send: the full URL with the common parameters in its query.
    QString signatureApiWithGet(const QString &url, APIAccount *account) const;
    // The URL to send (without query); its query pairs and the common parameters go into the
    // body, the common ones winning.
    QString signatureApiWithPost(
        const QString &url, const sys::DictionaryPtr &postBody, APIAccount *account) const;
    // MD5 (lower-case hex) of token, the URL's path without any "/", timestamp and key; the
    // empty text for a URL whose path holds no "/".
    static QString computeSignature(const QString &url, const QString &authToken,
        const QString &timestamp, const QString &appkey);

    quint64 capacity() const { return _capacity; }
    const std::vector<APIItemPtr> &connectionQueue() const { return _connectionQueue; }
    const std::deque<APIItemPtr> &waitConnectionQueue() const { return _waitConnectionQueue; }

private:
    qint64 createAPIItemWithGet(const QString &url, bool shouldData, QObject *context,
        ProgressCallback progressCallback, FinishCallback finishCallback, bool https);
    qint64 createAPIItemWithGet(const QString &url, QObject *context,
        ProgressCallback progressCallback, FinishCallback finishCallback, bool https);
    APIItemPtr createAPIItemWithPost(const QString &url, const sys::Value &postBody,
        const sys::Value &file, ProgressCallback progressCallback, FinishCallback finishCallback,
        bool https);
    qint64 createAPIItemWithPost(const QString &url, const sys::Value &postBody,
        const sys::Value &file, QObject *context, ProgressCallback progressCallback,
        FinishCallback finishCallback, bool https);
    qint64 enqueue(const APIItemPtr &item, QObject *context);
    void finishItem(const APIItemPtr &item, const HTTPResultPtr &result);
    QString fullUrl(const QString &url, APIAccount *account) const;
    static bool callerAlive(const APIItem &item);

    quint64 _capacity;
    std::vector<APIItemPtr> _connectionQueue;
    // A deque: thousands may wait, and starting one takes it from the front.
    std::deque<APIItemPtr> _waitConnectionQueue;
    // Taken by every queue walk and delivery; callbacks run under it and may queue or cancel.
    mutable std::recursive_mutex _lock;
};
