#include "sys/HttpClient.h"

#include "sys/ConcurrentQueue.h"
#include "sys/Crypto.h"
#include "sys/Dispatch.h"
#include "sys/HttpTask.h"
#include "sys/Logger.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace sys {

namespace {

std::atomic<quint64> g_nextRequestId{0};
QPointer<QNetworkAccessManager> g_manager;
QPointer<HttpClient> g_sharedClient;
std::atomic<bool> g_warnedInsecure{false};

const char kDefaultUserAgent[] = "Orbilo/1.0";

// Recursive: a preparation that itself connects must not wait for itself.
std::recursive_mutex g_preparationMutex;
std::function<void()> g_connectionPreparation;
std::atomic<bool> g_connectionsPrepared{false};

// Callers waiting for the preparation's worker, whether it runs, and whether it is held.
std::mutex g_waitingMutex;
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> g_waitingForPreparation;
bool g_preparationRunning = false;
bool g_preparationHeld = false;
// Callers waiting for the hold to be released (main thread only).
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> g_waitingForRelease;

// Runs the preparation on a worker, then hands the waiting callers back to the main thread.
void startPreparationWorker()
{
    ConcurrentQueue::global().async([] {
        HttpClient::prepareConnections();
        std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
        {
            std::lock_guard lock(g_waitingMutex);
            waiting.swap(g_waitingForPreparation);
            g_preparationRunning = false;
        }
        // The pointers were taken on the main thread and are read only there.
        for (auto &[guard, fn] : waiting)
            dispatchMain(std::move(guard), std::move(fn));
    });
}

}  // namespace

HttpClient::HttpClient(QObject *parent)
    : QObject(parent), _userAgent(QLatin1String(kDefaultUserAgent))
{ }

HttpClient::~HttpClient()
{
    // The tasks are children and abort their replies silently as they go.
    _tasks.clear();
}

HttpClient *HttpClient::shared()
{
    if (!g_sharedClient)
        g_sharedClient = new HttpClient(QCoreApplication::instance());
    return g_sharedClient;
}

QNetworkAccessManager *HttpClient::networkManager()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (!g_manager) {
        g_manager = new QNetworkAccessManager(QCoreApplication::instance());
        // Gone before the application is (with the tasks that hold its replies): as the
        // application's child it would go after the application has let go of its instance,
        // and its connection thread, closing its TLS sockets on the way out, would look up the
        // TLS backends against no application.
        qAddPostRoutine([] {
            delete g_sharedClient.data();
            delete g_manager.data();
        });
        // Redirects are judged per request (see HttpTask); the manager's own policy stays off.
        g_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return g_manager;
}

void HttpClient::shutDownForTesting()
{
    delete g_sharedClient.data();
    delete g_manager.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void HttpClient::forgetConnectionsForTesting()
{
    if (g_manager)
        g_manager->clearConnectionCache();
}

void HttpClient::setConnectionPreparation(std::function<void()> prepare)
{
    std::unique_lock lock(g_preparationMutex);
    if (!g_connectionsPrepared) {
        g_connectionPreparation = std::move(prepare);
        return;
    }
    lock.unlock();
    if (prepare)
        prepare();
}

void HttpClient::prepareConnections()
{
    // Checked without the lock on every request: once done, it stays done.
    if (g_connectionsPrepared.load(std::memory_order_acquire))
        return;
    // Held while the preparation runs, so a connection on another thread waits for it.
    std::lock_guard lock(g_preparationMutex);
    if (g_connectionsPrepared)
        return;
    if (std::function<void()> prepare = std::exchange(g_connectionPreparation, {}))
        prepare();
    g_connectionsPrepared.store(true, std::memory_order_release);
}

bool HttpClient::connectionsPrepared()
{
    return g_connectionsPrepared.load(std::memory_order_acquire);
}

void HttpClient::whenConnectionsPrepared(QObject *context, std::function<void()> then)
{
    if (!then)
        return;
    {
        std::lock_guard lock(g_waitingMutex);
        // Checked again under the lock: the worker hands its waiting callers on under it, after
        // the preparation is marked done.
        if (!connectionsPrepared()) {
            g_waitingForPreparation.emplace_back(QPointer<QObject>(context), std::move(then));
            if (g_preparationHeld || std::exchange(g_preparationRunning, true))
                return;
            startPreparationWorker();
            return;
        }
    }
    then();
}

namespace {

std::mutex g_addedAuthoritiesMutex;
QList<QSslCertificate> g_addedAuthorities;

}  // namespace

void HttpClient::noteAddedAuthorities(const QList<QSslCertificate> &authorities)
{
    std::lock_guard lock(g_addedAuthoritiesMutex);
    for (const QSslCertificate &authority : authorities)
        if (!g_addedAuthorities.contains(authority))
            g_addedAuthorities.append(authority);
}

QList<QSslCertificate> HttpClient::addedAuthorities()
{
    std::lock_guard lock(g_addedAuthoritiesMutex);
    return g_addedAuthorities;
}

bool HttpClient::verifiedByAddedAuthority(const QList<QSslCertificate> &chain, const QString &host)
{
    const QList<QSslCertificate> anchors = addedAuthorities();
    if (anchors.isEmpty() || chain.isEmpty())
        return false;
    const auto der = [](const QList<QSslCertificate> &certificates) {
        QList<QByteArray> out;
        out.reserve(certificates.size());
        for (const QSslCertificate &certificate : certificates)
            out.append(certificate.toDer());
        return out;
    };
    return Crypto::verifiesServerChain(der(chain), der(anchors), host);
}

void HttpClient::holdConnectionPreparation()
{
    std::lock_guard lock(g_waitingMutex);
    g_preparationHeld = true;
}

void HttpClient::releaseConnectionPreparation()
{
    {
        std::lock_guard lock(g_waitingMutex);
        if (!std::exchange(g_preparationHeld, false))
            return;
        if (!g_waitingForPreparation.empty() && !g_preparationRunning && !connectionsPrepared()) {
            g_preparationRunning = true;
            startPreparationWorker();
        }
    }
    // Outside the lock: a caller may hold the preparation again or wait for a connection.
    for (auto &[guard, fn] : std::exchange(g_waitingForRelease, {})) {
        if (guard)
            fn();
    }
}

void HttpClient::whenConnectionPreparationReleased(QObject *context, std::function<void()> then)
{
    if (!then)
        return;
    {
        std::lock_guard lock(g_waitingMutex);
        if (g_preparationHeld) {
            g_waitingForRelease.emplace_back(QPointer<QObject>(context), std::move(then));
            return;
        }
    }
    then();
}

void HttpClient::clearCookies()
{
    networkManager()->setCookieJar(new QNetworkCookieJar);
}

void HttpClient::setDefaultHeader(const QByteArray &name, const QByteArray &value)
{
    _defaultHeaders.removeIf(
        [&name](const auto &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
    if (!value.isEmpty())
        _defaultHeaders.append({name, value});
}

void HttpClient::setAllowInvalidCertificates(bool allow)
{
    _allowInvalidCertificates = allow;
    if (allow && !g_warnedInsecure.exchange(true))
        logWarning(
            "HttpClient", "certificate verification relaxed: invalid certificates are accepted");
}

quint64 HttpClient::send(const HttpRequest &request, QObject *context, Handlers handlers)
{
    const quint64 id = ++g_nextRequestId;
    auto *task = new HttpTask(this, id, request, context ? context : this, std::move(handlers));
    _tasks[id] = task;
    task->start();
    return id;
}

quint64 HttpClient::send(const HttpRequest &request, QObject *context, Completion completion)
{
    Handlers handlers;
    handlers.completion = std::move(completion);
    return send(request, context, std::move(handlers));
}

quint64 HttpClient::get(const QUrl &url, QObject *context, Completion completion)
{
    return send(HttpRequest(HttpMethod::Get, url), context, std::move(completion));
}

bool HttpClient::cancel(quint64 requestId)
{
    const auto it = _tasks.find(requestId);
    return it != _tasks.end() && it->second->cancel();
}

void HttpClient::cancelAll()
{
    // Cancelling never re-enters (results are queued), so the map stays stable here.
    for (const auto &[id, task] : _tasks)
        task->cancel();
}

void HttpClient::taskFinished(quint64 requestId)
{
    const auto it = _tasks.find(requestId);
    if (it == _tasks.end())
        return;
    it->second->deleteLater();
    _tasks.erase(it);
}

}  // namespace sys
