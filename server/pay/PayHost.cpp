/*
 * Runs a TLS listener on a thread of its own and answers signed form POSTs with a JSON envelope.
 * serve() notes each request's path and takes a queued fault if there is one; handle() splits off
 * the GETs and passes the rest to dispatch(), which finds the route, lets checkRequest() refuse,
 * then runs the handler. login() stores the pay session that checkRequest() later looks up by
 * digest. The route and page maps are read without a lock, so they must be filled before start();
 * the mutex covers the time window, the faults, the held answers and the received paths.
 */
#include "server/pay/PayHost.h"

#include "server/core/PlatformServer.h"
#include "server/pay/PaySignature.h"
#include "sys/Crypto.h"
#include "sys/Json.h"

#include <QDateTime>
#include <QSslCertificate>
#include <QSslKey>
#include <QTimer>

namespace platformserver {

namespace {

const QString kPayTokenKey = QStringLiteral("token");
// Fields of a stored pay session, written by login() and read by checkRequest(). Sessions outlive
// a restart, so renaming a field makes the tokens already issued fail their check.
const QString kSessionDigestKey = QStringLiteral("digest");
const QString kSessionAccountKey = QStringLiteral("account_id");
const QString kSessionThirdKey = QStringLiteral("third");
const QString kSessionAppTokenKey = QStringLiteral("app_token_digest");
const QString kSessionExpiresKey = QStringLiteral("expires");

// Whole seconds, the unit of "obxtime", of the time window and of a session's expiry.
qint64 payNow()
{
    return QDateTime::currentSecsSinceEpoch();
}

HttpReply envelopeReply(const PayReply &reply)
{
    // "ts" is in seconds with the milliseconds as a fraction, so 1700000000123 ms goes out as
    // 1700000000.123. "rid" is 8 random bytes, 16 hex digits, made anew for each envelope.
    const sys::DictionaryPtr body = sys::Dictionary::create({
        {"code", reply.code},
        {"msg", reply.msg},
        {"ts", double(QDateTime::currentMSecsSinceEpoch()) / 1000.0},
        {"rid", QString::fromLatin1(sys::Crypto::randomBytes(8).toHex())},
    });
    // An answer without data, as error() builds it, has no "data" key at all rather than a null
    // one.
    if (!reply.data.isNil())
        body->set(QStringLiteral("data"), reply.data);
    HttpReply out = HttpReply::json(sys::Json::serialize(body));
    out.header("X-Content-Type-Options", "nosniff");
    return out;
}

// The host's refusals of the connections themselves, in the envelope too.
HttpReply refusalReply(int status, const QString &)
{
    HttpReply reply
        = envelopeReply(PayReply::error(kPayCodeBadRequest, QStringLiteral("请求参数错误")));
    // The HTTP status stays the one the server chose; only the body is the envelope, and the
    // server's own text is dropped.
    reply.status = status;
    return reply;
}

}  // namespace

PayReply PayReply::ok(const sys::Value &data)
{
    PayReply reply;
    reply.data = data;
    return reply;
}

PayReply PayReply::error(qint64 code, const QString &msg)
{
    PayReply reply;
    reply.code = code;
    reply.msg = msg;
    return reply;
}

PayFault PayFault::delayed(int ms)
{
    PayFault fault;
    fault.delayMs = ms;
    return fault;
}

PayFault PayFault::held()
{
    PayFault fault;
    fault.hold = true;
    return fault;
}

// The route still runs under this fault, so whatever it stored remains although the client gets no
// answer.
PayFault PayFault::dropped()
{
    PayFault fault;
    fault.drop = true;
    return fault;
}

// Setting a code makes serve() answer at once without calling handle(), so neither the checks nor
// the route run and nothing is stored.
PayFault PayFault::answering(qint64 code, const QString &msg)
{
    PayFault fault;
    fault.code = code;
    fault.msg = msg;
    return fault;
}

PayHost::PayHost(Store &store) : _store(store)
{
    _ioThread.setObjectName(QStringLiteral("platform-pay"));
    // This route issues the pay token, so it cannot ask for one. The signature, the time and the
    // presence of "obxthird" are still checked before login() runs.
    route(
        QStringLiteral("auth/login"), [this](PayRequest &request) { return login(request); },
        false);
}

PayHost::~PayHost()
{
    // The listener's handler captures this object, so the listener has to be gone before the
    // members are destroyed.
    stop();
}

bool PayHost::start(const TlsFiles &tls, const Options &options, QString *error)
{
    QString ignored;
    // A caller may pass no error pointer; the messages below then go to a local string.
    if (!error)
        error = &ignored;
    if (isRunning()) {
        *error = QStringLiteral("already running");
        return false;
    }
    if (options.appKey.isEmpty()) {
        *error = QStringLiteral("no payment application key to check signatures with");
        return false;
    }
    QSslCertificate certificate;
    QSslKey key;
    if (!loadServerIdentity(tls, &certificate, &key)) {
        *error = QStringLiteral("the TLS certificate or key cannot be loaded");
        return false;
    }
    // The refusals above leave the host as it was. From here the fields are set before listening,
    // because a request can arrive as soon as the port is open.
    _appKey = options.appKey;
    _picturesBaseUrl = options.picturesBaseUrl;
    _tokenLifetime = options.tokenLifetimeSeconds;
    setTimeWindowSeconds(options.timeWindowSeconds);
    _http = new HttpServer;
    _http->setOptions(options.http);
    _http->setErrorReply(&refusalReply);
    _http->setHandler([this](const HttpRequest &request, const HttpServer::Responder &respond) {
        serve(request, respond);
    });
    // With port 0 the system picks the port, and _port receives the real one that baseUrl() needs.
    if (!_http->listenTlsOnThread(_ioThread, certificate, key, options.port, &_port)) {
        *error = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(options.port);
        stop();
        return false;
    }
    return true;
}

void PayHost::stop()
{
    // Makes a second stop() harmless, such as the destructor's after an explicit one.
    if (!_http)
        return;
    // The listener lives on _ioThread, so it is closed and deleted there, and the call waits for
    // that before the thread is told to quit. Calling stop() from _ioThread itself would wait for
    // itself forever.
    QMetaObject::invokeMethod(
        _http,
        [this] {
            _http->close();
            delete _http;
        },
        Qt::BlockingQueuedConnection);
    _http = nullptr;
    _ioThread.quit();
    _ioThread.wait();
    // The thread has ended, so no request can add a held answer any more. Those still held belong
    // to the closed listener and are discarded unsent; queued faults and received paths stay.
    std::lock_guard lock(_mutex);
    _held.clear();
}

QString PayHost::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(_port);
}

// Meaningful only after start(), since the addresses contain the bound port and the key comes from
// the options.
sys::DictionaryPtr PayHost::deployEntries() const
{
    const QString base = baseUrl();
    return sys::Dictionary::create({
        {"payHostProduction", base},
        {"payHostTest", base},
        {"payHostDev", base},
        {"payHostBeta", base},
        {"payAppKey", _appKey},
    });
}

// A second registration of the same path replaces the first.
void PayHost::route(const QString &path, Handler handler, bool needsPayToken)
{
    _routes[path] = Route{std::move(handler), needsPayToken};
}

void PayHost::serve(const HttpRequest &request, const HttpServer::Responder &respond)
{
    const QString path = request.path.startsWith(u'/') ? request.path.mid(1) : request.path;
    std::optional<PayFault> fault;
    {
        // The lock ends before handle() is called: checkRequest() takes the same mutex, which is
        // not recursive, so holding it here would deadlock. Each request uses up one fault, oldest
        // first: with a delay and then a drop queued for a path, its first request is answered
        // late, the second is dropped and the third is normal.
        std::lock_guard lock(_mutex);
        _received.push_back(path);
        auto found = _faults.find(path);
        if (found != _faults.end() && !found->second.empty()) {
            fault = found->second.front();
            found->second.pop_front();
        }
    }
    if (fault && fault->code) {
        respond.send(envelopeReply(PayReply::error(*fault->code, fault->msg)));
        return;
    }
    HttpReply reply = handle(request);
    if (!fault) {
        respond.send(reply);
        return;
    }
    // The answer exists (a login is stored) before it is lost or late.
    if (fault->drop)
        reply = HttpReply::dropped();
    if (fault->hold) {
        std::lock_guard lock(_mutex);
        _held.push_back(Held{respond, reply});
        return;
    }
    // With _http as the context the send runs on the listener's thread, and it is cancelled if the
    // listener is deleted before the delay is over.
    QTimer::singleShot(fault->delayMs, _http, [respond, reply] { respond.send(reply); });
}

void PayHost::page(const QString &path, const QByteArray &html)
{
    _pages[path] = html;
}

void PayHost::getRoute(const QString &path, GetHandler handler)
{
    _getRoutes[path] = std::move(handler);
}

HttpReply PayHost::handle(const HttpRequest &http)
{
    PayRequest request;
    request.http = &http;
    request.path = http.path.startsWith(u'/') ? http.path.mid(1) : http.path;
    // GETs are finished in this block: no signature check, no envelope and no replacing of address
    // markers, so a page is sent exactly as registered. A GET route wins over a page of the same
    // path.
    if (http.method == "GET") {
        if (const auto route = _getRoutes.find(request.path); route != _getRoutes.end())
            return route->second(http);
        const auto found = _pages.find(request.path);
        if (found == _pages.end())
            return HttpReply::text("Not Found", 404);
        HttpReply reply = HttpReply::text(found->second, 200, "text/html; charset=utf-8");
        reply.header("X-Content-Type-Options", "nosniff");
        return reply;
    }
    request.params = sys::Dictionary::create();
    for (const auto &[key, value] : http.form)
        request.params->set(key, value);
    HttpReply reply = envelopeReply(dispatch(request));
    // Pictures (the methods' and the banks' marks) are the platform's: this host serves none.
    if (!_picturesBaseUrl.isEmpty())
        reply.body.replace("orbilo-base:/images/", (_picturesBaseUrl + "/images/").toUtf8());
    // The general marker must be replaced last. Done first, it would turn
    // "orbilo-base:/images/a.png" into this host's address and leave nothing for the picture rule
    // to match.
    reply.body.replace("orbilo-base:", baseUrl().toUtf8());
    return reply;
}

PayReply PayHost::dispatch(PayRequest &request)
{
    const auto found = _routes.find(request.path);
    if (found == _routes.end())
        return PayReply::error(kPayCodeNotFound, QStringLiteral("接口不存在"));
    // An unknown path is refused before this point, so it answers "not found" even when the
    // request is unsigned.
    if (const auto refused = checkRequest(request, found->second))
        return *refused;
    try {
        return found->second.handler(request);
    } catch (const std::exception &e) {
        // The exception's text goes to the log only; the client gets a general message.
        serverLog(
            QStringLiteral("pay %1 failed: %2").arg(request.path, QString::fromUtf8(e.what())));
        return PayReply::error(kPayCodeServerError, QStringLiteral("服务器开小差了，请稍后重试"));
    }
}

// Nullopt means the request may go on. As a side effect it fills request.account for the routes
// that need a pay token.
std::optional<PayReply> PayHost::checkRequest(PayRequest &request, const Route &route) const
{
    const HttpRequest &http = *request.http;
    if (http.method != "POST")
        return PayReply::error(kPayCodeBadRequest, QStringLiteral("请求参数错误"));
    const QString payToken = QString::fromUtf8(http.header("obxtoken"));
    const QString sign = QString::fromUtf8(http.header("obxsign"));
    // The signature is computed over the path as received, with its slash, the form and the pay
    // token header, which counts as empty when absent. Letter case is ignored in the comparison.
    if (sign.isEmpty()
        || sign.compare(paySignature(http.path, http.form, payToken, _appKey), Qt::CaseInsensitive)
            != 0)
        return PayReply::error(kPayCodeBadSignature, QStringLiteral("签名校验失败"));
    bool numeric = false;
    const qint64 time
        = request.params->value(QStringLiteral("obxtime")).toString().toLongLong(&numeric);
    qint64 window = 0;
    {
        std::lock_guard lock(_mutex);
        window = _timeWindow;
    }
    // A missing or non-numeric time is refused like a stale one. With a window of 300, a clock 300
    // seconds off passes in either direction and 301 is refused.
    if (!numeric || std::llabs(time - payNow()) > window)
        return PayReply::error(kPayCodeStaleTime, QStringLiteral("请求时间不合法，请校准手机时间"));
    const QString third = QString::fromUtf8(http.header("obxthird")).toLower();
    if (third.isEmpty())
        return PayReply::error(
            kPayCodeAppTokenInvalid, QStringLiteral("应用登录已失效，请重新登录"));
    // Such a route runs without request.account, and "obxthird" was only tested for being present,
    // so the handler has to compare it itself, as login() does.
    if (!route.needsPayToken)
        return std::nullopt;

    // A pay token belongs to the app sign-in it was issued for, and only while that sign-in
    // is live.
    const sys::DictionaryPtr session = payToken.isEmpty()
        ? nullptr
        : _store.recordWhere(
            Store::kPlatform, kPaySessionKind, kSessionDigestKey, Store::tokenDigest(payToken));
    // The second of expiry is already too late: a token issued at 1000 for 7200 seconds works up
    // to 8199 and is refused at 8200.
    if (!session || session->value(kSessionExpiresKey).toInt() <= payNow())
        return PayReply::error(kPayCodePayTokenInvalid, QStringLiteral("支付登录已失效，请重试"));
    qint64 accountId = 0;
    // The state of the app token is asked for on each request, so ending the app sign-in also ends
    // its pay tokens without touching their records. The error is the app token's, not the pay
    // token's, because a new pay login with the same app token would not help.
    if (session->value(kSessionThirdKey).toString() != third
        || _store.tokenStateOfDigest(session->value(kSessionAppTokenKey).toString(), &accountId)
            != Store::TokenState::Active
        || accountId != session->value(kSessionAccountKey).toInt())
        return PayReply::error(
            kPayCodeAppTokenInvalid, QStringLiteral("应用登录已失效，请重新登录"));
    request.account = _store.accountById(accountId);
    if (!request.account)
        return PayReply::error(
            kPayCodeAppTokenInvalid, QStringLiteral("应用登录已失效，请重新登录"));
    return std::nullopt;
}

// Trades a live app token for a pay token. The header "obxthird" must be the MD5 of the app token
// in the form, which ties the two together for later requests.
PayReply PayHost::login(PayRequest &request)
{
    const QString appToken = request.params->value(QStringLiteral("third_token")).toString();
    const QString appType = request.params->value(QStringLiteral("app_type")).toString();
    if (appType.isEmpty())
        return PayReply::error(kPayCodeBadRequest, QStringLiteral("请求参数错误"));
    qint64 accountId = 0;
    const QString third = sys::Crypto::md5Hex(appToken.toUtf8());
    if (appToken.isEmpty() || _store.tokenState(appToken, &accountId) != Store::TokenState::Active
        || accountId <= 0 || QString::fromUtf8(request.http->header("obxthird")).toLower() != third)
        return PayReply::error(
            kPayCodeAppTokenInvalid, QStringLiteral("应用登录已失效，请重新登录"));
    const std::optional<Account> account = _store.accountById(accountId);
    if (!account)
        return PayReply::error(
            kPayCodeAppTokenInvalid, QStringLiteral("应用登录已失效，请重新登录"));
    // 24 random bytes give a token of 48 hex digits. It leaves only in this answer; the record
    // keeps its digest, so it cannot be read back later.
    const QString payToken = QString::fromLatin1(sys::Crypto::randomBytes(24).toHex());
    // Each login adds a session and leaves earlier ones alone, so several pay tokens of one
    // sign-in can be valid together. The record holds the moment of expiry, while the answer's
    // "expire_time" is the length in seconds.
    _store.addRecord(Store::kPlatform, kPaySessionKind,
        sys::Dictionary::create({
            {kSessionDigestKey, Store::tokenDigest(payToken)},
            {kSessionAccountKey, accountId},
            {kSessionThirdKey, third},
            {kSessionAppTokenKey, Store::tokenDigest(appToken)},
            {kSessionExpiresKey, payNow() + _tokenLifetime},
        }));
    serverLog(QStringLiteral("pay login of account %1").arg(accountId));
    return PayReply::ok(sys::Dictionary::create({
        {kPayTokenKey, payToken},
        {"expire_time", _tokenLifetime},
        {"mobile", account->mobile},
    }));
}

void PayHost::addFault(const QString &path, const PayFault &fault)
{
    std::lock_guard lock(_mutex);
    _faults[path].push_back(fault);
}

void PayHost::clearFaults()
{
    std::lock_guard lock(_mutex);
    _faults.clear();
}

int PayHost::releaseHeld(int count)
{
    std::vector<Held> held;
    {
        std::lock_guard lock(_mutex);
        // With three answers held, a count of 2 takes the two oldest, while 5 or -1 takes all
        // three.
        const auto end
            = count < 0 || size_t(count) >= _held.size() ? _held.end() : _held.begin() + count;
        held.assign(_held.begin(), end);
        _held.erase(_held.begin(), end);
    }
    // Sent after the lock is released, so the serving thread, which needs the mutex for each
    // request, is not kept waiting.
    for (const Held &h : held)
        h.responder.send(h.reply);
    return int(held.size());
}

int PayHost::heldCount() const
{
    std::lock_guard lock(_mutex);
    return int(_held.size());
}

std::vector<QString> PayHost::receivedPaths() const
{
    std::lock_guard lock(_mutex);
    return _received;
}

// Works while the host runs, from the next check on. start() overwrites the value with the one
// from its options, so a test has to call this afterwards.
void PayHost::setTimeWindowSeconds(qint64 seconds)
{
    std::lock_guard lock(_mutex);
    _timeWindow = seconds;
}

}  // namespace platformserver
