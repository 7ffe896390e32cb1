#include "server/core/PlatformServer.h"

#include "sys/AppHome.h"
#include "sys/Crypto.h"
#include "sys/Json.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include <httplib.h>

#include <cstdio>
#include <cstdlib>

extern const char kOrbiloServerSeed[];

namespace platformserver {

QString builtInSeedFolder()
{
    return QString::fromUtf8(kOrbiloServerSeed);
}

namespace {

// Seconds between 1970-01-01 and 2001-01-01: the upload client counts from the later one.
constexpr qint64 kUploadEpochOffset = 978307200;
// How far a request's timestamp may be from the server's clock.
constexpr qint64 kTimestampWindow = 600;

QString foldSlashes(QString path)
{
    static const QRegularExpression doubled(QStringLiteral("/{2,}"));
    path.replace(doubled, QStringLiteral("/"));
    return path;
}

QString signaturePath(const QString &path)
{
    QString joined = path;
    joined.remove(u'/');
    return joined;
}

}  // namespace

void serverLog(const QString &line)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"));
    std::fprintf(stderr, "[orbilo-platform %s] %s\n", qPrintable(stamp), qPrintable(line));
    std::fflush(stderr);
}

QString ApiRequest::text(const char *key, const QString &def) const
{
    return params->value(QString::fromUtf8(key)).toString(def);
}

qint64 ApiRequest::integer(const char *key, qint64 def) const
{
    bool ok = false;
    const qint64 v = text(key).trimmed().toLongLong(&ok);
    return ok ? v : def;
}

ApiReply ApiReply::json(const sys::Value &body, int status)
{
    ApiReply reply;
    reply.status = status;
    reply.body = sys::Json::serialize(body);
    return reply;
}

ApiReply ApiReply::envelope(qint64 code, const QString &msg, const sys::Value &data)
{
    const sys::DictionaryPtr body = sys::Dictionary::create({{"code", code}, {"msg", msg}});
    if (!data.isNil())
        body->set(QStringLiteral("data"), data);
    return json(body);
}

ApiReply ApiReply::ok(const sys::Value &data)
{
    return envelope(kCodeOk, QStringLiteral("成功"), data);
}

ApiReply ApiReply::error(qint64 code, const QString &msg, int status)
{
    ApiReply reply = envelope(code, msg);
    reply.status = status;
    return reply;
}

PlatformServer::PlatformServer() = default;

PlatformServer::~PlatformServer()
{
    stop();
}

QString PlatformServer::defaultDataFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("ORBILO_SERVER_HOME");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    return QDir::cleanPath(sys::AppHome::root() + QStringLiteral("/../orbilo-platform"));
}

bool PlatformServer::start(const Options &options, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    if (isRunning()) {
        *error = QStringLiteral("already running");
        return false;
    }
    if (options.appKey.isEmpty()) {
        *error = QStringLiteral("no application key to check signatures with");
        return false;
    }
    _appKey = options.appKey;
    if (!_store.open(options.dataFolder, options.seedFolder, error))
        return false;
    if (!ensureCertificates(options.dataFolder + QStringLiteral("/tls"), &_tls, error))
        return false;
    _http = std::make_unique<httplib::SSLServer>(
        _tls.serverCertificate.toLocal8Bit().constData(), _tls.serverKey.toLocal8Bit().constData());
    if (!_http->is_valid()) {
        *error = QStringLiteral("the TLS certificate or key cannot be loaded");
        return false;
    }
    // One client's whole session may run over one connection (the benchmark does 10,000).
    _http->set_keep_alive_max_count(1000000);
    // Short: stop() waits for idle keep-alive connections to time out.
    _http->set_keep_alive_timeout(2);
    _http->set_payload_max_length(20 * 1024 * 1024);
    const auto handler
        = [this](const httplib::Request &req, httplib::Response &res) { dispatch(req, res); };
    _http->Get(".*", handler);
    _http->Post(".*", handler);
    if (_routes.empty())
        registerRoutes();
    int port = 0;
    if (options.port)
        port = _http->bind_to_port("127.0.0.1", options.port) ? options.port : -1;
    else
        port = _http->bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        *error = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(options.port);
        _http.reset();
        return false;
    }
    _port = quint16(port);
    _thread = std::thread([this] { _http->listen_after_bind(); });
    // stop() only reaches a server that is already accepting.
    while (!_http->is_running())
        std::this_thread::yield();
    return true;
}

void PlatformServer::stop()
{
    if (_http) {
        _http->stop();
        if (_thread.joinable())
            _thread.join();
        _http.reset();
    }
}

bool PlatformServer::isRunning() const
{
    return _http && _http->is_running();
}

QString PlatformServer::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(_port);
}

void PlatformServer::route(const QString &path, Access access, Handler handler, Signing signing)
{
    _routes[path] = Route{access, signing, std::move(handler)};
}

QStringList PlatformServer::servedPaths() const
{
    QStringList paths;
    for (const auto &[path, route] : _routes)
        paths << path;
    return paths;
}

void PlatformServer::announceCode(const QString &mobile, const QString &code) const
{
    serverLog(QStringLiteral("verification code for %1: %2").arg(mobile, code));
    if (_codeListener)
        _codeListener(mobile, code);
}

void PlatformServer::registerRoutes()
{
    registerAccountRoutes(*this);
    registerInstitutionRoutes(*this);
    registerStudentSourceRoutes(*this);
    registerRecommendCallRoutes(*this);
    registerReplyCallRoutes(*this);
    registerRecommendOrderRoutes(*this);
    registerUploadRoutes(*this);
    registerRegistrationRoutes(*this);
    registerAdRoutes(*this);
    registerSettingsRoutes(*this);
    registerMeRoutes(*this);
    registerWebRoutes(*this);
    registerLoginRoutes(*this);
    registerChatInputRoutes(*this);
    registerChatMediaRoutes(*this);
    registerSystemMessageRoutes(*this);
    registerGrabRoutes(*this);
}

std::optional<ApiReply> PlatformServer::checkSignature(
    const ApiRequest &request, Signing signing) const
{
    if (signing == Signing::None)
        return std::nullopt;
    const QString timestamp = request.text("timestamp");
    const QString signature = request.text("signature");
    bool numeric = false;
    qint64 seconds = timestamp.toLongLong(&numeric);
    if (!numeric || signature.isEmpty())
        return ApiReply::error(kCodeBadSignature, QStringLiteral("签名校验失败"));
    if (signing == Signing::Upload)
        seconds += kUploadEpochOffset;
    if (std::llabs(seconds - QDateTime::currentSecsSinceEpoch()) > kTimestampWindow)
        return ApiReply::error(
            kCodeStaleTimestamp, QStringLiteral("请求已过期，请校准手机时间后重试"));
    QString token = request.text("auth_token");
    if (signing == Signing::Upload && !request.params->contains(QStringLiteral("auth_token")))
        token = QStringLiteral("(null)");
    const QString expected
        = sys::Crypto::md5Hex((token + signaturePath(request.path) + timestamp + _appKey).toUtf8());
    if (expected.compare(signature, Qt::CaseInsensitive) != 0)
        return ApiReply::error(kCodeBadSignature, QStringLiteral("签名校验失败"));
    return std::nullopt;
}

void PlatformServer::dispatch(const httplib::Request &req, httplib::Response &res)
{
    ApiRequest request;
    request.raw = &req;
    request.path = foldSlashes(QString::fromStdString(req.path));
    const std::string host = req.get_header_value("Host");
    request.baseUrl
        = QStringLiteral("https://") + QString::fromStdString(host.empty() ? "127.0.0.1" : host);
    request.params = sys::Dictionary::create();
    for (const auto &[key, value] : req.params)
        request.params->set(QString::fromStdString(key), QString::fromStdString(value));
    for (const auto &[key, part] : req.files) {
        if (part.filename.empty())
            request.params->set(QString::fromStdString(key), QString::fromStdString(part.content));
    }

    ApiReply reply;
    auto found = _routes.find(request.path);
    if (found == _routes.end()) {
        // Prefix routes ("/files/") serve a whole folder of URLs.
        for (auto it = _routes.begin(); it != _routes.end(); ++it) {
            if (it->first.endsWith(u'/') && request.path.startsWith(it->first)) {
                found = it;
                break;
            }
        }
    }
    if (found == _routes.end()) {
        reply = ApiReply::error(kCodeNotFound, QStringLiteral("接口不存在"), 404);
    } else if (const auto refused = checkSignature(request, found->second.signing)) {
        reply = *refused;
    } else {
        bool allowed = true;
        if (found->second.access == Access::SignedIn) {
            qint64 accountId = 0;
            switch (_store.tokenState(request.text("auth_token"), &accountId)) {
            case Store::TokenState::Active:
                request.account = _store.accountById(accountId);
                allowed = request.account.has_value();
                if (!allowed)
                    reply
                        = ApiReply::error(kCodeSignedOut, QStringLiteral("登录已失效，请重新登录"));
                break;
            case Store::TokenState::Replaced:
                allowed = false;
                reply = ApiReply::error(kCodeSignedInElsewhere,
                    QStringLiteral("检测到您的账号在其他设备上登录，请注意账号安全"));
                break;
            case Store::TokenState::Unknown:
                allowed = false;
                reply = ApiReply::error(kCodeSignedOut, QStringLiteral("登录已失效，请重新登录"));
                break;
            }
        }
        if (allowed) {
            try {
                reply = found->second.handler(request);
            } catch (const std::exception &e) {
                serverLog(
                    QStringLiteral("%1 failed: %2").arg(request.path, QString::fromUtf8(e.what())));
                reply = ApiReply::error(
                    kCodeServerError, QStringLiteral("服务器开小差了，请稍后重试"), 500);
            }
        }
    }
    // Stored picture addresses name the server by this marker: the port changes between runs.
    if (reply.contentType.startsWith(QLatin1String("application/json")))
        reply.body.replace("orbilo-base:", request.baseUrl.toUtf8());
    res.status = reply.status;
    res.set_content(reply.body.toStdString(), reply.contentType.toStdString());
}

}  // namespace platformserver
