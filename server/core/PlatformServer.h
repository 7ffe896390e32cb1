// The local stand-in of the Orbilo platform: HTTPS on 127.0.0.1 with its own CA, the
// institution, app and teacher APIs and the upload endpoints over one SQLite store. Requests are
// checked for their signature and timestamp and answered in the platform's envelope; a path that
// no route serves answers the platform's not-found error. Connections are served on a thread of
// its own and routes run on a small pool of workers; the calling thread only starts and stops
// it.
#pragma once

#include "server/core/Certificates.h"
#include "server/core/CodeGuard.h"
#include "server/core/Store.h"
#include "server/http/HttpServer.h"

#include <QImage>
#include <QString>
#include <QThread>
#include <QThreadPool>

#include <functional>
#include <map>
#include <memory>

class QImage;

namespace platformserver {

// Result codes of the platform's envelope that the server itself answers.
inline constexpr qint64 kCodeOk = 0;
inline constexpr qint64 kCodeSignedOut = 11;  // no valid session: the app signs out
inline constexpr qint64 kCodeBadRequest = 400;
inline constexpr qint64 kCodeForbidden = 403;  // the account's role may not do this
inline constexpr qint64 kCodeNotFound = 404;
inline constexpr qint64 kCodeServerError = 500;
inline constexpr qint64 kCodeBadSignature = 900001;
inline constexpr qint64 kCodeStaleTimestamp = 900002;
inline constexpr qint64 kCodeWrongLogin = 900010;
inline constexpr qint64 kCodeWrongCode = 900011;
inline constexpr qint64 kCodeSignedInElsewhere = 900006;
inline constexpr qint64 kCodeTooFrequent = 900012;  // codes asked for too often
inline constexpr qint64 kCodeWrongCaptcha = 100003;  // the app keeps its captcha alert open

// Purposes of verification codes: an existing account's (sign-in by code, a new password), a
// registration's, and the grant that a checked registration code leaves for the device that
// checked it (the registration itself sends no code).
inline const QString kAccountCodes = QStringLiteral("account");
inline const QString kRegistryCodes = QStringLiteral("registry");
inline const QString kRegistryChecked = QStringLiteral("registry.checked");

// The largest page number a request may name; any larger one reads as this one.
inline constexpr qint64 kMaxPage = 1000000;

// One request as the routes see it: the form and query values as text, the signed-in account
// and the data of its institution.
struct ApiRequest {
    explicit ApiRequest(Store &store) : data(store, Store::kPlatform) { }

    QString path;  // with doubled slashes folded
    QString baseUrl;  // the server's own address ("https://127.0.0.1:<port>")
    sys::DictionaryPtr params;
    const HttpRequest *http = nullptr;
    std::optional<Account> account;
    // The session token a page was opened with (its auth cookie); empty for other routes.
    QString pageSession;
    // The signed-in account's institution; for public routes the platform's own records.
    // Routes read and write institution records only through it.
    InstitutionData data;

    QString text(const char *key, const QString &def = QString("")) const;
    // The parameter as a number; `def` when absent or not a number.
    qint64 integer(const char *key, qint64 def = 0) const;
    // A page number: 1 when absent or below 1, at most kMaxPage.
    qint64 page(const char *key) const;
    // The client's IP address.
    QString peerAddress() const;
};

struct ApiReply {
    int status = 200;
    QByteArray body;
    QString contentType = QStringLiteral("application/json; charset=utf-8");
    HttpHeaders headers;  // beside the content type

    // {"code": code, "msg": msg, "data": data}; data left out when nil.
    static ApiReply envelope(qint64 code, const QString &msg, const sys::Value &data = {});
    static ApiReply ok(const sys::Value &data = {});
    static ApiReply error(qint64 code, const QString &msg, int status = 200);
    static ApiReply json(const sys::Value &body, int status = 200);
    // A stored file as the type its bytes show: a picture or a sound inline, anything else
    // as a download.
    static ApiReply file(const QByteArray &data);
    // A picture drawn on the server, as a PNG.
    static ApiReply png(const QImage &image);
};

// The seed folder of this checkout (server/seed), where a new data folder starts from.
QString builtInSeedFolder();
// The artwork of the seed's pictures in this checkout (server/images), one SVG a picture name,
// and the promotion pictures, one PNG each.
QString builtInImagesFolder();
// The promotion picture "<name>.png" of that folder filling `width` x `height` (scaled to cover
// it, centred, the overflow cut); null when there is none.
QImage promotionPicture(const QString &name, int width, int height);

class PlatformServer {
public:
    // AnyUpload: "/fupload.do" takes a file from the upload client (Upload) and from the
    // request queue (Queue, the album's uploads); the timestamp's epoch tells which.
    enum class Signing { Queue, Upload, AnyUpload, None };
    // Page: a page of the in-app browser, which carries the session only as the auth cookie;
    // with a good one the page sees that account's institution, without it the platform's.
    enum class Access { Public, SignedIn, Page };
    using Handler = std::function<ApiReply(ApiRequest &)>;

    struct Options {
        QString dataFolder;
        QString seedFolder = builtInSeedFolder();
        QString appKey;
        quint16 port = 0;  // 0: a free port
        HttpServer::Options http;  // limits and deadlines of the connections
    };

    PlatformServer();
    ~PlatformServer();
    PlatformServer(const PlatformServer &) = delete;
    PlatformServer &operator=(const PlatformServer &) = delete;

    // Opens the store (seeding it the first time) and sets up the routes without listening.
    // False with a message when the store cannot be opened.
    bool open(const Options &options, QString *error);
    // Opens, makes the certificates when missing and starts listening on 127.0.0.1. False with
    // a message when any step fails.
    bool start(const Options &options, QString *error);
    void stop();
    bool isRunning() const;
    // Answers one parsed request as a connection's request is answered.
    HttpReply handle(const HttpRequest &request);

    quint16 port() const { return _port; }
    QString baseUrl() const;
    // The memory that request bodies in flight take of the connections' budget now.
    qint64 bodyBytesInFlight() const { return _http ? _http->bodyBytesInFlight() : 0; }
    const TlsFiles &tlsFiles() const { return _tls; }
    Store &store() { return _store; }

    // Registers a route for POST and GET of `path` ("/app/orgInfo/login.do").
    void route(
        const QString &path, Access access, Handler handler, Signing signing = Signing::Queue);
    // Paths currently served, sorted.
    QStringList servedPaths() const;

    // A verification code goes to the log (no text message can be sent from here) and to the
    // listener, which tests set before start(); so does the text of every captcha picture.
    using CodeListener = std::function<void(const QString &mobile, const QString &code)>;
    void setCodeListener(CodeListener listener) { _codeListener = std::move(listener); }
    void announceCode(const QString &mobile, const QString &code) const;
    using CaptchaListener = std::function<void(const QString &device, const QString &text)>;
    void setCaptchaListener(CaptchaListener listener) { _captchaListener = std::move(listener); }
    void announceCaptcha(const QString &device, const QString &text) const;
    CodeGuard &codeGuard() { return _codeGuard; }

    // The default data folder: $ORBILO_SERVER_HOME, else "orbilo-platform" beside the app home.
    static QString defaultDataFolder();

private:
    struct Route {
        Access access;
        Signing signing;
        Handler handler;
    };
    ApiReply dispatch(ApiRequest &request);
    // The account of an active platform session token, if any.
    std::optional<Account> sessionAccount(const QString &token);
    std::optional<ApiReply> checkSignature(const ApiRequest &request, Signing signing) const;
    void registerRoutes();

    Store _store;
    TlsFiles _tls;
    QString _appKey;
    quint16 _port = 0;
    bool _open = false;
    QThread _ioThread;
    QThreadPool _workers;
    HttpServer *_http = nullptr;  // lives on _ioThread
    std::map<QString, Route> _routes;
    CodeListener _codeListener;
    CaptchaListener _captchaListener;
    CodeGuard _codeGuard;
};

// The route groups, one file each.
void registerAccountRoutes(PlatformServer &server);
void registerInstitutionRoutes(PlatformServer &server);
void registerAlbumRoutes(PlatformServer &server);
void registerStudentSourceRoutes(PlatformServer &server);
void registerRecommendCallRoutes(PlatformServer &server);
void registerReplyCallRoutes(PlatformServer &server);
void registerRecommendOrderRoutes(PlatformServer &server);
void registerUploadRoutes(PlatformServer &server);
void registerRegistrationRoutes(PlatformServer &server);
void registerAdRoutes(PlatformServer &server);
void registerSettingsRoutes(PlatformServer &server);
void registerMeRoutes(PlatformServer &server);
// The account data's member fields: "vipLevel", "integral" and "home_page".
sys::DictionaryPtr memberAccountData(Store &store, const Account &account);
void registerWebRoutes(PlatformServer &server);
void registerLoginRoutes(PlatformServer &server);
void registerChatInputRoutes(PlatformServer &server);
void registerChatMediaRoutes(PlatformServer &server);
void registerSystemMessageRoutes(PlatformServer &server);
void registerGrabRoutes(PlatformServer &server);
void registerReviewRoutes(PlatformServer &server);
void registerServiceTelephoneRoutes(PlatformServer &server);
void registerContactCardRoutes(PlatformServer &server);
void registerTeacherRoutes(PlatformServer &server);
void registerInitTaskRoutes(PlatformServer &server);
void registerServicePhoneRoutes(PlatformServer &server);
// The stored text of the 400 hotline's numbers: up to five of digits, "+" and "-", each
// followed by "," but the fifth; the telephone screen may save it back as it reads it.
bool isHotlineText(const QString &text);
void registerReviewListRoutes(PlatformServer &server);
void registerBaseInfoRoutes(PlatformServer &server);
void registerCourseRoutes(PlatformServer &server);
void registerCourseInfoRoutes(PlatformServer &server);
void registerCertificationRoutes(PlatformServer &server);

// The platform's main categories of an institution: the creation form, the base information's
// category picker and the category page all read this one table.
struct InstitutionSubject {
    qint64 id;
    const char *name;
    const char *detail;
};
// Null for an id that is not a main category.
const InstitutionSubject *institutionSubject(qint64 id);
void registerFacePayRoutes(PlatformServer &server);
void registerLessonRoutes(PlatformServer &server);
void registerCouponRoutes(PlatformServer &server);
void registerOrderInfoRoutes(PlatformServer &server);
void registerSignUpRecordRoutes(PlatformServer &server);
void registerHomeRoutes(PlatformServer &server);
void registerCourseListRoutes(PlatformServer &server);
void registerClassCourseRoutes(PlatformServer &server);
void registerServiceOrderRoutes(PlatformServer &server);
void registerSmsServiceRoutes(PlatformServer &server);
void registerSignUpFormRoutes(PlatformServer &server);
void registerCourseCategoryRoutes(PlatformServer &server);
void registerDiscoverRoutes(PlatformServer &server);
void registerStatisticsRoutes(PlatformServer &server);
void registerSignUpVoucherRoutes(PlatformServer &server);
void registerGroupDetailRoutes(PlatformServer &server);
// A course's share texts, the same for every platform (CourseRoutes.cpp).
ApiReply courseShareTexts(const QString &name, const sys::Value &url, const sys::Value &picture);

// `handler` run as one transaction of the store: what it reads stays as it read it until its
// writes are in, whatever other workers (or the command line) serve beside it. For a route that
// reads a state, decides on it and writes: two requests at once then act as one after the other.
// The writes are kept whatever the handler answers; a store that cannot keep them is answered
// code 500.
PlatformServer::Handler inOneTransaction(PlatformServer::Handler handler);

// A line on the server's log (stderr), with the time. Control characters of the line (a
// client's text may carry any) are written as escapes, so a line is always one line.
void serverLog(const QString &line);
// The text with control characters as "\n", "\r", "\t" or "\u001b".
QString escapedForLog(const QString &text);

// The ids of a comma-joined list of decimal numbers ("3,5"); none when any part is not one.
std::optional<QList<qint64>> decimalIds(const QString &text);
// Private uploads (identity documents, receipts): `keepUploadPrivate` makes an upload of the
// signed-in account's institution private (false for another's, or an unknown id); such a file
// is then served only at the address `fileAddressFor` gives the signed-in account, which
// carries a grant of that account's live session and works until the session ends. A public
// upload's address comes back as it is.
bool keepUploadPrivate(Store &store, const ApiRequest &r, const QString &storageId);
QString fileAddressFor(Store &store, const ApiRequest &r, const QString &address);
// A plain page in the platform's style: the title as its heading over `bodyHtml`.
ApiReply plainPage(const QString &title, const QString &bodyHtml);
// A page in the look of the platform's pages the app opens (a grey ground, white cards, the
// orange main button): "card" for the amount ("<b>") and its lines, platformPageRows for
// captioned values, "bar" holding a "main" button, "done" and "empty" for outcomes. `head`
// (a page's own style and script) follows the platform's style, so its rules win.
ApiReply platformPage(
    const QString &title, const QString &bodyHtml, const QString &head = QString());
// Captioned values as the page's table; both escaped.
QString platformPageRows(const QList<std::pair<QString, QString>> &rows);
// A page of records as the cursor lists answer it: "list", "has_more", the cursor that was asked
// for as "next_cursor" (the app raises it itself) and "total_number".
ApiReply cursorPageReply(const Page &page, qint64 cursor);

}  // namespace platformserver
