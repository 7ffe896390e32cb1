/*
 * Runs the platform's HTTPS server and carries each request from the connection to its route and
 * back. The connection thread hands a parsed request to a worker, where handle merges its fields
 * into one parameter set and dispatch finds the route, checks signature, session and rights in
 * that order, and calls the handler. The route table has no lock, so it has to be complete before
 * start begins to listen. stop undoes start in a fixed order, because running routes still use
 * this object. The free functions are shared helpers for the route groups: pages, paging, id
 * lists, transactions and logging.
 */
#include "server/core/PlatformServer.h"

#include "server/core/ConsumeRoutes.h"
#include "server/core/RouteRights.h"
#include "server/core/WalletRecordRoutes.h"
#include "server/core/WithdrawalRoutes.h"
#include "server/http/MediaType.h"
#include "sys/AppHome.h"
#include "sys/Clock.h"
#include "sys/Crypto.h"
#include "sys/Json.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

extern const char kOrbiloServerImages[];
extern const char kOrbiloServerSeed[];

namespace platformserver {

QString builtInSeedFolder()
{
    return QString::fromUtf8(kOrbiloServerSeed);
}

QString builtInImagesFolder()
{
    return QString::fromUtf8(kOrbiloServerImages);
}

QImage promotionPicture(const QString &name, int width, int height)
{
    // The name becomes part of a file path; without dots or slashes in the pattern it cannot lead
    // out of the images folder.
    static const QRegularExpression safe(QStringLiteral("\\A[a-z0-9-]{1,60}\\z"));
    if (!safe.match(name).hasMatch() || width <= 0 || height <= 0)
        return {};
    const QImage source(builtInImagesFolder() + u'/' + name + QStringLiteral(".png"));
    if (source.isNull())
        return {};
    // Scaled until both sides are at least the size asked for, then cut from the middle: a 400 x
    // 200 picture for 100 x 100 becomes 200 x 100 and is copied from x = 50, y = 0.
    const QImage covering
        = source.scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return covering.copy(
        (covering.width() - width) / 2, (covering.height() - height) / 2, width, height);
}

std::optional<QList<qint64>> decimalIds(const QString &text)
{
    // Eighteen digits at most stay below the limit of 64 bits, so the conversion below cannot
    // overflow.
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]{1,18}\\z"));
    QList<qint64> ids;
    // split keeps empty parts, so "3,,5", "3," and an empty text are refused as a whole rather
    // than read as shorter lists.
    for (const QString &part : text.split(u',')) {
        if (!digits.match(part).hasMatch())
            return std::nullopt;
        ids << part.toLongLong();
    }
    return ids;
}

ApiReply cursorPageReply(const Page &page, qint64 cursor)
{
    const sys::ArrayPtr list = sys::Array::create();
    for (const sys::DictionaryPtr &item : page.items)
        list->append(item);
    return ApiReply::ok(sys::Dictionary::create({
        {"list", list},
        {"has_more", page.hasMore},
        {"next_cursor", cursor},
        {"total_number", page.total},
    }));
}

ApiReply plainPage(const QString &title, const QString &bodyHtml)
{
    ApiReply reply;
    reply.contentType = QStringLiteral("text/html; charset=utf-8");
    // Both values go in by one arg call, so a "%1" inside the body's text is not filled in a
    // second time. The body is inserted as markup: callers escape the values they put in it.
    reply.body
        = QStringLiteral("<!DOCTYPE html><html><head><meta charset='utf-8'>"
                         "<meta name='viewport' content='width=device-width,initial-scale=1'>"
                         "<title>%1</title><style>body{font-family:sans-serif;margin:16px;"
                         "color:#333}h1{font-size:20px}p{line-height:1.6}</style></head>"
                         "<body><h1>%1</h1>%2</body></html>")
              .arg(title.toHtmlEscaped(), bodyHtml)
              .toUtf8();
    return reply;
}

ApiReply platformPage(const QString &title, const QString &bodyHtml, const QString &head)
{
    ApiReply reply;
    reply.contentType = QStringLiteral("text/html; charset=utf-8");
    // arg replaces only a percent sign followed by a number, which is why the "100%" of the style
    // rules can stand unescaped. Only the title is escaped here; `head` and `bodyHtml` go in as
    // markup.
    reply.body = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset='utf-8'>"
        "<meta name='viewport' content='width=device-width,initial-scale=1'>"
        "<title>%1</title><style>"
        "body{font-family:sans-serif;margin:0;background:#f4f4f6;color:#333;font-size:14px}"
        ".card{background:#fff;margin:12px;border-radius:6px;padding:20px;text-align:center}"
        ".card b{display:block;color:#ff9100;font-size:36px;margin:6px 0}"
        ".card p{margin:8px 0;color:#6d6d6d}"
        "table{width:calc(100% - 24px);margin:0 12px;background:#fff;border-radius:6px;"
        "border-collapse:collapse}"
        "th{text-align:left;font-weight:normal;color:#9d9d9d;padding:12px 15px;width:90px}"
        "td{padding:12px 15px 12px 0;text-align:right;word-break:break-all}"
        "tr+tr th,tr+tr td{border-top:1px solid #ebebed}"
        ".bar{padding:16px 12px}.main{display:block;width:100%;height:44px;border:0;"
        "border-radius:4px;background:#fc7e23;color:#fff;font-size:16px}"
        ".done{color:#58b858;font-size:16px;text-align:center;margin:16px}"
        ".empty{text-align:center;color:#9d9d9d;padding:40px}"
        "</style>%2</head><body>%3</body></html>")
                     .arg(title.toHtmlEscaped(), head, bodyHtml)
                     .toUtf8();
    return reply;
}

QString platformPageRows(const QList<std::pair<QString, QString>> &rows)
{
    QString html;
    for (const auto &[title, value] : rows) {
        html += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>")
                    .arg(title.toHtmlEscaped(), value.toHtmlEscaped());
    }
    return QStringLiteral("<table>%1</table>").arg(html);
}

namespace {

// Seconds between 1970-01-01 and 2001-01-01: the upload client counts from the later one.
constexpr qint64 kUploadEpochOffset = 978307200;
// How far a request's timestamp may be from the server's clock.
constexpr qint64 kTimestampWindow = 600;

// Makes "//app///x.do" into "/app/x.do", so a client that joins base and path carelessly still
// meets the registered path.
QString foldSlashes(QString path)
{
    static const QRegularExpression doubled(QStringLiteral("/{2,}"));
    path.replace(doubled, QStringLiteral("/"));
    return path;
}

// The signed form of a path has no slashes at all: "/app/orgInfo/login.do" becomes
// "apporgInfologin.do".
QString signaturePath(const QString &path)
{
    QString joined = path;
    joined.remove(u'/');
    return joined;
}

// The cookie the app's web page carries the session in.
const QByteArray kAuthCookie = "ORG_AUTH_TOKEN";

QString cookieValue(const QByteArray &header, const QByteArray &name)
{
    for (const QByteArray &pair : header.split(';')) {
        // Cut at the first "=", so a value may contain more of them. A pair without a name is
        // skipped, and the first pair of the wanted name wins.
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0 && pair.left(eq).trimmed() == name)
            return QString::fromUtf8(pair.mid(eq + 1).trimmed());
    }
    return {};
}

// What the connections' own refusals say, in the platform's envelope.
QString refusalMessage(int status)
{
    switch (status) {
    case 408:
        return QStringLiteral("请求超时，请重试");
    case 413:
        return QStringLiteral("请求内容过大：上传的文件不能超过20MB，表单不能超过1MB");
    case 431:
        return QStringLiteral("请求头过大");
    case 501:
        return QStringLiteral("不支持的请求编码");
    case 503:
        // The only 503 of the parser: more request bodies at once than the server holds.
        return QStringLiteral("服务器繁忙：同时上传的内容过多，请稍后重试");
    default:
        return QStringLiteral("请求格式错误");
    }
}

HttpReply toHttpReply(const ApiReply &reply)
{
    HttpReply out = HttpReply::text(reply.body, reply.status, reply.contentType.toUtf8());
    out.headers += reply.headers;
    // No reply of the platform is to be read as another type than the one it names.
    out.header("X-Content-Type-Options", "nosniff");
    return out;
}

}  // namespace

QString escapedForLog(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The backslash is escaped too, so a client's literal "\n" (logged as "\\n") can be told
        // from a real line break.
        if (u == '\\')
            out += QStringLiteral("\\\\");
        else if (u == '\n')
            out += QStringLiteral("\\n");
        else if (u == '\r')
            out += QStringLiteral("\\r");
        else if (u == '\t')
            out += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

void serverLog(const QString &line)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"));
    std::fprintf(
        stderr, "[orbilo-platform %s] %s\n", qPrintable(stamp), qPrintable(escapedForLog(line)));
    std::fflush(stderr);
}

QString ApiRequest::text(const char *key, const QString &def) const
{
    return params->value(QString::fromUtf8(key)).toString(def);
}

qint64 ApiRequest::integer(const char *key, qint64 def) const
{
    // The conversion fails as a whole on text such as "12abc" or a number past 64 bits, and both
    // give `def`; spaces around the number are allowed.
    bool ok = false;
    const qint64 v = text(key).trimmed().toLongLong(&ok);
    return ok ? v : def;
}

qint64 ApiRequest::page(const char *key) const
{
    const QString value = text(key).trimmed();
    bool ok = false;
    const qint64 v = value.toLongLong(&ok);
    // Digits past 64 bits name a page beyond any data as well.
    if (!ok) {
        // "99999999999999999999" does not fit 64 bits but is all digits, so it reads as kMaxPage;
        // "abc", an empty text or an equally long negative number reads as 1.
        static const QRegularExpression digits(QStringLiteral("\\A\\d+\\z"));
        return digits.match(value).hasMatch() ? kMaxPage : 1;
    }
    return std::clamp<qint64>(v, 1, kMaxPage);
}

QString ApiRequest::peerAddress() const
{
    return http ? http->peerAddress : QString();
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

ApiReply ApiReply::png(const QImage &image)
{
    ApiReply reply;
    // The buffer writes straight into reply.body, so the encoded picture needs no copy afterwards.
    QBuffer buffer(&reply.body);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    reply.contentType = QStringLiteral("image/png");
    return reply;
}

ApiReply ApiReply::file(const QByteArray &data)
{
    ApiReply reply;
    reply.body = data;
    // The type comes from the bytes, not from a name or a claim of the uploader; types not meant
    // for inline display are sent as an attachment, so a browser saves them instead of opening
    // them.
    const QByteArray type = sniffedMediaType(data);
    reply.contentType = QString::fromLatin1(type);
    if (!isInlineMediaType(type))
        reply.headers.append(QPair<QByteArray, QByteArray>("Content-Disposition", "attachment"));
    return reply;
}

ApiReply ApiReply::ok(const sys::Value &data)
{
    return envelope(kCodeOk, QStringLiteral("成功"), data);
}

ApiReply ApiReply::error(qint64 code, const QString &msg, int status)
{
    // Unless the caller names a status, an error travels as HTTP 200 and the envelope's code alone
    // tells the failure.
    ApiReply reply = envelope(code, msg);
    reply.status = status;
    return reply;
}

PlatformServer::PlatformServer()
{
    _ioThread.setObjectName(QStringLiteral("platform-http"));
    // Routes are short; the pool only keeps one slow route (a sign-in's password digest, a
    // drawn picture) from holding up the others.
    _workers.setMaxThreadCount(8);
}

PlatformServer::~PlatformServer()
{
    // The workers' tasks hold a bare pointer to this object, so they have to be finished before
    // its members are destroyed.
    stop();
}

QString PlatformServer::defaultDataFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("ORBILO_SERVER_HOME");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    // cleanPath resolves the ".." in the text, so a home of "/x/app" gives "/x/orbilo-platform".
    return QDir::cleanPath(sys::AppHome::root() + QStringLiteral("/../orbilo-platform"));
}

bool PlatformServer::open(const Options &options, QString *error)
{
    // Callers may pass null for the message; it then lands in this local, and the steps below can
    // write to it without asking.
    QString ignored;
    if (!error)
        error = &ignored;
    // A second call succeeds without looking at its options: the key, folders and store of the
    // first successful one stay in use.
    if (_open)
        return true;
    if (options.appKey.isEmpty()) {
        *error = QStringLiteral("no application key to check signatures with");
        return false;
    }
    _appKey = options.appKey;
    if (!_store.open(options.dataFolder, options.seedFolder, error))
        return false;
    // The built-in groups are registered only into an empty table, so a route of one's own is
    // added after open(); added earlier, it would keep them all out.
    if (_routes.empty())
        registerRoutes();
    _open = true;
    return true;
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
    // open does nothing when the store is already open, so start works after a separate open() and
    // again after stop().
    if (!open(options, error))
        return false;
    if (!ensureCertificates(options.dataFolder + QStringLiteral("/tls"), &_tls, error))
        return false;
    QSslCertificate certificate;
    QSslKey key;
    if (!loadServerIdentity(_tls, &certificate, &key)) {
        *error = QStringLiteral("the TLS certificate or key cannot be loaded");
        return false;
    }
    // From here on isRunning() is true, and stop() is what deletes the server.
    _http = new HttpServer;
    _http->setOptions(options.http);
    // Answers requests the connection layer refuses before they reach a route, with the status as
    // both the HTTP status and the envelope's code.
    _http->setErrorReply([](int status, const QString &reason) {
        serverLog(QStringLiteral("refused a request (%1): %2").arg(status).arg(reason));
        return toHttpReply(ApiReply::error(status, refusalMessage(status), status));
    });
    _http->setHandler([this](const HttpRequest &request, const HttpServer::Responder &respond) {
        // The request and the responder are copied into the task, since it may run after this
        // callback has returned. handle works on that copy, which lives until the answer is sent.
        _workers.start([this, request, respond] { respond.send(handle(request)); });
    });
    // _port receives the port really bound, which baseUrl() needs when the options ask for port 0.
    // On failure stop() is needed because _http is already set.
    if (!_http->listenTlsOnThread(_ioThread, certificate, key, options.port, &_port)) {
        *error = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(options.port);
        stop();
        return false;
    }
    return true;
}

void PlatformServer::stop()
{
    // Nothing to undo when start never got as far as creating the server, so repeated calls and
    // the destructor's are harmless. Call it neither from a route nor on the connection thread:
    // waiting for the workers from a worker, or making a blocking queued call to one's own thread,
    // would never end.
    if (!_http)
        return;
    // Connections close first, then the routes still running finish (their answers find no
    // connection), and only then does the server go.
    QMetaObject::invokeMethod(
        _http, [this] { _http->close(); }, Qt::BlockingQueuedConnection);
    _workers.waitForDone();
    // The server is a QObject living on _ioThread, so it is deleted there, while that thread's
    // event loop still runs; quitting the thread first would leave this call waiting forever.
    QMetaObject::invokeMethod(
        _http, [this] { delete _http; }, Qt::BlockingQueuedConnection);
    // _open stays set: the store and the routes outlive the listening, and handle() can still be
    // called directly.
    _http = nullptr;
    _ioThread.quit();
    _ioThread.wait();
}

bool PlatformServer::isRunning() const
{
    return _http != nullptr;
}

QString PlatformServer::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(_port);
}

void PlatformServer::route(const QString &path, Access access, Handler handler, Signing signing)
{
    // A path registered twice keeps the later route, so the order of the groups in registerRoutes
    // decides a clash.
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
    // The listener runs on the thread of the caller, so one that shares state with another thread
    // has to guard it.
    if (_codeListener)
        _codeListener(mobile, code);
}

void PlatformServer::announceCaptcha(const QString &device, const QString &text) const
{
    serverLog(QStringLiteral("captcha for device %1: %2").arg(device, text));
    if (_captchaListener)
        _captchaListener(device, text);
}

void PlatformServer::registerRoutes()
{
    registerAccountRoutes(*this);
    registerInstitutionRoutes(*this);
    registerAlbumRoutes(*this);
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
    registerReviewRoutes(*this);
    registerServiceTelephoneRoutes(*this);
    registerContactCardRoutes(*this);
    registerTeacherRoutes(*this);
    registerInitTaskRoutes(*this);
    registerServicePhoneRoutes(*this);
    registerReviewListRoutes(*this);
    registerBaseInfoRoutes(*this);
    registerCourseRoutes(*this);
    registerCourseInfoRoutes(*this);
    registerCertificationRoutes(*this);
    registerFacePayRoutes(*this);
    registerLessonRoutes(*this);
    registerCouponRoutes(*this);
    registerOrderInfoRoutes(*this);
    registerSignUpRecordRoutes(*this);
    registerWithdrawalRoutes(*this);
    registerHomeRoutes(*this);
    registerWalletRecordRoutes(*this);
    registerCourseListRoutes(*this);
    registerClassCourseRoutes(*this);
    registerServiceOrderRoutes(*this);
    registerSmsServiceRoutes(*this);
    registerSignUpFormRoutes(*this);
    registerSignUpVoucherRoutes(*this);
    registerConsumeRoutes(*this);
    registerCourseCategoryRoutes(*this);
    registerDiscoverRoutes(*this);
    registerStatisticsRoutes(*this);
    registerGroupDetailRoutes(*this);
}

// Returns the refusal to send, or nothing when the request may go on. The signature is an MD5 over
// the session token, the path without slashes, the timestamp as sent and the application key.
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
    if (signing == Signing::AnyUpload) {
        // The two clients' epochs lie far apart, so closeness to the current time tells them
        // apart. At 1700000000 a queue request says about 1700000000 and is read as Queue, while
        // the upload client says 721692800 and is read as Upload.
        const bool queued
            = std::llabs(seconds - QDateTime::currentSecsSinceEpoch()) <= kTimestampWindow;
        signing = queued ? Signing::Queue : Signing::Upload;
    }
    // Brings the upload client's seconds to the 1970 epoch for the window check: 721692800 +
    // 978307200 = 1700000000.
    if (signing == Signing::Upload)
        seconds += kUploadEpochOffset;
    // The process's own clock, as the app reads it: a test that runs this server in the app's
    // process on virtual time then signs and checks on the same time.
    if (std::llabs(seconds - qint64(std::floor(sys::Clock::now()))) > kTimestampWindow)
        return ApiReply::error(
            kCodeStaleTimestamp, QStringLiteral("请求已过期，请校准手机时间后重试"));
    QString token = request.text("auth_token");
    // An upload that has no token parameter at all is signed with the text "(null)" in the token's
    // place; a token that is present but empty is signed as empty.
    if (signing == Signing::Upload && !request.params->contains(QStringLiteral("auth_token")))
        token = QStringLiteral("(null)");
    // The timestamp goes in as the text received, not as the shifted number. Token "t", path
    // "/app/a.do" and timestamp "100" give "tappa.do100" followed by the key.
    const QString expected
        = sys::Crypto::md5Hex((token + signaturePath(request.path) + timestamp + _appKey).toUtf8());
    // Hex digits are accepted in either case.
    if (expected.compare(signature, Qt::CaseInsensitive) != 0)
        return ApiReply::error(kCodeBadSignature, QStringLiteral("签名校验失败"));
    return std::nullopt;
}

std::optional<Account> PlatformServer::sessionAccount(const QString &token)
{
    qint64 accountId = 0;
    // A replaced session counts as none here; pages do not tell the two apart as signed-in routes
    // do. Ids of zero or below are not platform accounts.
    if (_store.tokenState(token, &accountId) != Store::TokenState::Active || accountId <= 0)
        return std::nullopt;
    return _store.accountById(accountId);
}

HttpReply PlatformServer::handle(const HttpRequest &http)
{
    ApiRequest request(_store);
    // Only a pointer is kept, so the caller's request has to outlive the handler's run.
    request.http = &http;
    request.path = foldSlashes(http.path);
    request.baseUrl = baseUrl();
    request.params = sys::Dictionary::create();
    // Query items first, the body's fields over them.
    for (const auto &[key, value] : http.query)
        request.params->set(key, value);
    // Later sources overwrite earlier ones: with a=1 in the query, a=2 in the form and a=3 in a
    // multipart field, a route reads 3.
    for (const auto &[key, value] : http.form)
        request.params->set(key, value);
    for (const MultipartPart &part : http.parts) {
        // A null file name marks a plain form field. Parts with a file name, even an empty one,
        // stay out of the parameters and are reached through request.http.
        if (part.fileName.isNull())
            request.params->set(part.name, QString::fromUtf8(part.data));
    }
    ApiReply reply = dispatch(request);
    // Stored picture addresses name the server by this marker: the port changes between runs.
    if (reply.contentType.startsWith(QLatin1String("application/json")))
        reply.body.replace("orbilo-base:", request.baseUrl.toUtf8());
    return toHttpReply(reply);
}

PlatformServer::Handler inOneTransaction(PlatformServer::Handler handler)
{
    // The transaction's callback can report only kept or not kept, so the reply and a caught
    // exception leave it through locals.
    return [handler = std::move(handler)](ApiRequest &r) {
        ApiReply reply;
        // An exception leaves the transaction rolled back before it goes on to the dispatcher.
        std::exception_ptr failure;
        const bool kept = r.data.store().transaction([&]() {
            try {
                reply = handler(r);
                return true;
            } catch (...) {
                // Held back and rethrown after the transaction has ended, so that dispatch logs it
                // and answers while no transaction is open.
                failure = std::current_exception();
                return false;
            }
        });
        if (failure)
            std::rethrow_exception(failure);
        // Without an exception, a false result means the store did not keep the writes. The
        // handler's reply, which may already say success, is then dropped for an error.
        return kept ? reply
                    : ApiReply::error(kCodeServerError, QStringLiteral("保存失败，请稍后重试"));
    };
}

ApiReply PlatformServer::dispatch(ApiRequest &request)
{
    // An exact path goes before a prefix, so a single address below a prefix route can have a
    // route of its own.
    auto found = _routes.find(request.path);
    if (found == _routes.end()) {
        // Prefix routes ("/files/") serve a whole folder of URLs.
        for (auto it = _routes.begin(); it != _routes.end(); ++it) {
            // The map is sorted and the first match ends the search, so with nested prefixes the
            // shorter one wins: "/files/" comes before "/files/a/".
            if (it->first.endsWith(u'/') && request.path.startsWith(it->first)) {
                found = it;
                break;
            }
        }
    }
    if (found == _routes.end())
        return ApiReply::error(kCodeNotFound, QStringLiteral("接口不存在"), 404);
    // Comes before the session is looked up, so a wrongly signed request learns nothing about the
    // state of its token.
    if (const auto refused = checkSignature(request, found->second.signing))
        return *refused;
    // A missing or ended session does not refuse a page: the request keeps the platform's data it
    // was built with and has no account, which the handler has to expect.
    if (found->second.access == Access::Page) {
        const QString session = cookieValue(
            request.http ? request.http->header("Cookie") : QByteArray(), kAuthCookie);
        if (const auto account = sessionAccount(session)) {
            request.account = account;
            request.pageSession = session;
            request.data = _store.of(account->institution);
        }
    }
    if (found->second.access == Access::SignedIn) {
        qint64 accountId = 0;
        // The outcomes carry different codes because the app reacts differently: one says the
        // account signed in on another device, the other that the session is over.
        switch (_store.tokenState(request.text("auth_token"), &accountId)) {
        case Store::TokenState::Active:
            // Negative ids are IM sessions: they open no platform route.
            request.account = accountId > 0 ? _store.accountById(accountId) : std::nullopt;
            if (!request.account)
                return ApiReply::error(kCodeSignedOut, QStringLiteral("登录已失效，请重新登录"));
            // Until here the request points at the platform's own records; this switch is what
            // confines the handler to the account's institution.
            request.data = _store.of(request.account->institution);
            break;
        case Store::TokenState::Replaced:
            return ApiReply::error(kCodeSignedInElsewhere,
                QStringLiteral("检测到您的账号在其他设备上登录，请注意账号安全"));
        case Store::TokenState::Unknown:
            return ApiReply::error(kCodeSignedOut, QStringLiteral("登录已失效，请重新登录"));
        }
    }
    // Needs the account set above. It is given the registered path, not the requested one, so a
    // prefix route is judged as "/files/" whatever file is asked for.
    if (const auto refused = refusalOfRights(request, found->first))
        return *refused;
    try {
        return found->second.handler(request);
    } catch (const std::exception &e) {
        // The exception's text goes to the log; the client gets a general message with status 500.
        serverLog(QStringLiteral("%1 failed: %2").arg(request.path, QString::fromUtf8(e.what())));
        return ApiReply::error(kCodeServerError, QStringLiteral("服务器开小差了，请稍后重试"), 500);
    }
}

}  // namespace platformserver
