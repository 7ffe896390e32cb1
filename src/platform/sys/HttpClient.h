// HTTP client of the app over Qt's network access: used from the main thread, every callback
// on the main thread and bound to a context object (dropped, and the request aborted, once the
// context is gone).
#pragma once

#include "sys/HttpRequest.h"

#include <QList>
#include <QObject>
#include <QSslCertificate>

#include <functional>
#include <map>

class QNetworkAccessManager;

namespace sys {

class HttpTask;

class HttpClient : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const HttpResponse &)>;
    // (bytes done, bytes expected; -1 when unknown)
    using Progress = std::function<void(qint64, qint64)>;
    struct Handlers {
        Completion completion;
        Progress uploadProgress;
        Progress downloadProgress;
    };

    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    // The process-wide client, made on first use and owned by the application object.
    static HttpClient *shared();

    QString userAgent() const { return _userAgent; }
    void setUserAgent(const QString &userAgent) { _userAgent = userAgent; }
    // Sent with every request unless the request sets the same header; an empty value removes.
    void setDefaultHeader(const QByteArray &name, const QByteArray &value);
    const HttpHeaders &defaultHeaders() const { return _defaultHeaders; }

    // Certificate policy. Verified by default; relaxing it logs a warning once per process.
    bool allowInvalidCertificates() const { return _allowInvalidCertificates; }
    void setAllowInvalidCertificates(bool allow);
    // Only consulted when invalid certificates are allowed: whether a host-name mismatch still
    // fails the request.
    bool validatesDomainName() const { return _validatesDomainName; }
    void setValidatesDomainName(bool validate) { _validatesDomainName = validate; }

    // Starts the request; returns its id (process-wide, from 1). The completion runs exactly
    // once, later, from the event loop: never inside send() or cancel().
    quint64 send(const HttpRequest &request, QObject *context, Handlers handlers);
    quint64 send(const HttpRequest &request, QObject *context, Completion completion);
    quint64 get(const QUrl &url, QObject *context, Completion completion);

    // Fails the request with a cancelled error; false when no such request is running here.
    bool cancel(quint64 requestId);
    void cancelAll();
    bool isRunning(quint64 requestId) const { return _tasks.count(requestId) != 0; }
    int runningCount() const { return int(_tasks.size()); }

    // Every client shares one connection pool and one cookie store.
    static QNetworkAccessManager *networkManager();
    static void clearCookies();
    // Ends the shared client's requests and the shared connection pool with its HTTP thread,
    // while the application still exists. For test runs: a request still in flight at exit
    // otherwise leaves Qt's per-connection objects behind for the leak checker.
    static void shutDownForTesting();
    // For test runs: forgets the pool's kept connections, when there is a pool, so that a later
    // test's server on the same port is met by new connections.
    static void forgetConnectionsForTesting();

    // Set-up that must come before the process's first connection but need not hold up its
    // start (reading the deployment's certificate authorities): run once, on a worker thread, when
    // the first request or socket needs it (whenConnectionsPrepared), or at once by
    // prepareConnections() for a caller that must have it now (the web engine). Set after that, it
    // runs at once. Any thread.
    static void setConnectionPreparation(std::function<void()> prepare);
    static void prepareConnections();
    [[nodiscard]] static bool connectionsPrepared();
    // Runs `then` on the main thread once the preparation has run: at once when it has, else
    // when the worker that the first waiting caller started is done with it. Dropped when
    // `context` is gone by then. Main thread only.
    static void whenConnectionsPrepared(QObject *context, std::function<void()> then);
    // While held, the preparation does not start: connections wait (the app's start holds it
    // until its first frame is on screen, so the reading competes with nothing that frame
    // needs). Releasing starts it when a connection waits. Main thread only.
    static void holdConnectionPreparation();
    // The authorities trusted beyond the system's (a deployment's own, as the preparation reads
    // them). The system's roots stay with OpenSSL, which reads the one a server's chain names
    // when it needs it, so that no connection waits for all of them to be read: a chain they do
    // not verify is accepted when it leads to one of these instead (verifiedByAddedAuthority).
    // The web engine, which keeps its own trust, trusts them too. Any thread.
    static void noteAddedAuthorities(const QList<QSslCertificate> &authorities);
    static QList<QSslCertificate> addedAuthorities();
    // Whether a TLS server's chain (its own certificate first, as its connection reports it)
    // leads to an added authority and names `host`: checked in full (signatures, dates, key
    // usages, name constraints, the name), so that the connection's errors, which come only
    // from the system's roots not knowing that authority, may be ignored. Any thread.
    static bool verifiedByAddedAuthority(const QList<QSslCertificate> &chain, const QString &host);
    static void releaseConnectionPreparation();
    // Runs `then` once the preparation is not held: at once when it is not, else when it is
    // released (the rest of the network's set-up that the start defers past its first frame).
    // Dropped when `context` is gone by then. Main thread only.
    static void whenConnectionPreparationReleased(QObject *context, std::function<void()> then);

private:
    friend class HttpTask;
    void taskFinished(quint64 requestId);

    QString _userAgent;
    HttpHeaders _defaultHeaders;
    bool _allowInvalidCertificates = false;
    bool _validatesDomainName = true;
    std::map<quint64, HttpTask *> _tasks;
};

}  // namespace sys
