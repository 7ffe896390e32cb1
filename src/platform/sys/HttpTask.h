// One running request of HttpClient: builds the network request, follows the reply, decodes
// the body and delivers the single result. Internal to the HTTP client.
#pragma once

#include "sys/Compression.h"
#include "sys/HttpClient.h"

#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QSslError>

#include <memory>

namespace sys {

class Timer;

class HttpTask final : public QObject {
    Q_OBJECT
public:
    HttpTask(HttpClient *client, quint64 id, const HttpRequest &request, QObject *context,
        HttpClient::Handlers handlers);
    ~HttpTask() override;

    void start();
    bool cancel();

private:
    enum class Stop { None, Cancelled, TimedOut, ContextGone, DecodeFailed, WriteFailed, TooLarge };

    // Sends the request itself once the process's connections are prepared.
    void issueFirst();
    // Sends one hop: the request itself, or the request a redirect asks for.
    bool issue(const QUrl &url, HttpMethod method, bool withBody);
    void failEarly(const Error &error);
    void onMetaData();
    void onReadyRead();
    // True when the finished reply was a redirect that is now followed.
    bool followRedirect(HttpResponse *response);
    bool keepsBodyInMemory() const;
    void onSslErrors(const QList<QSslError> &errors);
    void onFinished();
    void touch();
    void stopWith(Stop reason);
    Error errorFor(QNetworkReply::NetworkError code) const;
    void deliver(HttpResponse response);
    void copyHeaders(HttpResponse *response) const;
    // The connection pool of a request sent at most once: its own, so it never goes out on a
    // kept-alive connection the server may be closing.
    QNetworkAccessManager *onceManager();

    QPointer<HttpClient> _client;
    quint64 _id;
    HttpRequest _request;
    QPointer<QObject> _context;
    HttpClient::Handlers _handlers;
    QPointer<QNetworkReply> _reply;
    QNetworkAccessManager *_onceManager = nullptr;  // a child, for `atMostOnce`
    std::shared_ptr<Timer> _idleTimer;
    std::unique_ptr<Compression::Decoder> _decoder;
    std::unique_ptr<QSaveFile> _file;
    QByteArray _body;
    bool _decodeHere = false;
    bool _sawCertificateError = false;
    bool _delivered = false;
    bool _waitingForConnections = false;
    Stop _stop = Stop::None;
    int _hops = 0;
    qint64 _bodyBytes = 0;  // decoded bytes kept in memory for this hop
    QUrl _currentUrl;
};

}  // namespace sys
