// The upload client: posts files straight to the institution API's "/fupload.do" or the teacher
// API's "/storage/upload" (not through the request queue), signed by its own serializer; while
// the network is unreachable it answers only from the URL cache.
#pragma once

#include "api/ZQHTTPRequestSerializer.h"
#include "api/ZQURLResponseSerialization.h"
#include "sys/HttpClient.h"

#include <QString>
#include <QUrl>

#include <functional>

class ZQHTTPClient : public sys::HttpClient {
    Q_OBJECT
public:
    static inline const QString kFileUploadPath = QStringLiteral("/fupload.do");
    static inline const QString kStorageUploadPath = QStringLiteral("/storage/upload");
    // Field name of the file part of both upload endpoints.
    static inline const QString kAttachmentName = QStringLiteral("attachment");

    // The decoded reply (the callers read its "code", "message" and "result").
    using Success
        = std::function<void(const sys::HttpResponse &response, const sys::Value &responseObject)>;
    using Failure = std::function<void(const sys::HttpResponse &response, const sys::Error &error)>;

    // Deletes every cookie of the app's shared cookie store, web pages' included.
    static void clearCookie();
    // Deletes only the cookies the shared store would send to this client's base address, so
    // that the sessions of web pages on other hosts stay.
    void clearOwnCookies() const;
    // The shared client on the teacher API address.
    static ZQHTTPClient *shareInstance();

    // On the teacher API address.
    explicit ZQHTTPClient(QObject *parent = nullptr);
    ZQHTTPClient(const QString &baseURL, QObject *parent = nullptr);
    ~ZQHTTPClient() override;

    const QUrl &baseURL() const { return _baseURL; }
    const ZQHTTPRequestSerializer &requestSerializer() const { return _requestSerializer; }
    ZQURLResponseSerialization &responseSerializer() { return _responseSerializer; }

    // The path is resolved against the base URL. Each returns the request id (0 when the answer
    // comes from the cache or the request could not be built); exactly one block runs later on
    // the main thread unless the request is cancelled or `context` is destroyed first.
    quint64 POST(const QString &path, const sys::DictionaryPtr &parameters,
        const ZQHTTPRequestSerializer::BodyBlock &body, Success success, Failure failure,
        QObject *context);
    quint64 POST(const QString &path, const sys::DictionaryPtr &parameters, Success success,
        Failure failure, QObject *context);
    quint64 GET(const QString &path, const sys::DictionaryPtr &parameters, Success success,
        Failure failure, QObject *context);

    // Runs a built request; while the network is unreachable only a cached answer to a GET is
    // given, and without one the request fails as not connected.
    quint64 HTTPRequestOperationWithRequest(
        const sys::HttpRequest &request, Success success, Failure failure, QObject *context);

    QUrl resolvedURL(const QString &path) const;

    // Told of the bytes sent of each request this client starts from now on (main thread).
    void setUploadProgressBlock(sys::HttpClient::Progress block)
    {
        _uploadProgress = std::move(block);
    }

private:
    void handleResponse(
        const sys::HttpResponse &response, const Success &success, const Failure &failure) const;
    quint64 failLater(const sys::Error &error, Failure failure, QObject *context);

    QUrl _baseURL;
    ZQHTTPRequestSerializer _requestSerializer;
    ZQURLResponseSerialization _responseSerializer;
    sys::HttpClient::Progress _uploadProgress;
};
