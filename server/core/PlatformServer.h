// The local stand-in of the Orbilo platform: HTTPS on 127.0.0.1 with its own CA, the
// institution, app and teacher APIs and the upload endpoints over one SQLite store. Requests are
// checked for their signature and timestamp and answered in the platform's envelope; a path that
// no route serves answers the platform's not-found error. Runs on its own threads; the calling
// thread only starts and stops it.
#pragma once

#include "server/core/Certificates.h"
#include "server/core/Store.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace platformserver {

// Result codes of the platform's envelope that the server itself answers.
inline constexpr qint64 kCodeOk = 0;
inline constexpr qint64 kCodeSignedOut = 11;  // no valid session: the app signs out
inline constexpr qint64 kCodeBadRequest = 400;
inline constexpr qint64 kCodeNotFound = 404;
inline constexpr qint64 kCodeServerError = 500;
inline constexpr qint64 kCodeBadSignature = 900001;
inline constexpr qint64 kCodeStaleTimestamp = 900002;
inline constexpr qint64 kCodeWrongLogin = 900010;
inline constexpr qint64 kCodeWrongCode = 900011;
inline constexpr qint64 kCodeSignedInElsewhere = 900006;

// One request as the routes see it: the form and query values as text, the signed-in account.
struct ApiRequest {
    QString path;  // with doubled slashes folded
    QString baseUrl;  // "https://<host as the client named it>"
    sys::DictionaryPtr params;
    const httplib::Request *raw = nullptr;
    std::optional<Account> account;

    QString text(const char *key, const QString &def = QString("")) const;
    qint64 integer(const char *key, qint64 def = 0) const;
};

struct ApiReply {
    int status = 200;
    QByteArray body;
    QString contentType = QStringLiteral("application/json; charset=utf-8");

    // {"code": code, "msg": msg, "data": data}; data left out when nil.
    static ApiReply envelope(qint64 code, const QString &msg, const sys::Value &data = {});
    static ApiReply ok(const sys::Value &data = {});
    static ApiReply error(qint64 code, const QString &msg, int status = 200);
    static ApiReply json(const sys::Value &body, int status = 200);
};

// The seed folder of this checkout (server/seed), where a new data folder starts from.
QString builtInSeedFolder();

class PlatformServer {
public:
    enum class Signing { Queue, Upload, None };
    enum class Access { Public, SignedIn };
    using Handler = std::function<ApiReply(ApiRequest &)>;

    struct Options {
        QString dataFolder;
        QString seedFolder = builtInSeedFolder();
        QString appKey;
        quint16 port = 0;  // 0: a free port
    };

    PlatformServer();
    ~PlatformServer();
    PlatformServer(const PlatformServer &) = delete;
    PlatformServer &operator=(const PlatformServer &) = delete;

    // Opens the store (seeding it the first time), makes the certificates when missing and
    // starts listening on 127.0.0.1. False with a message when any step fails.
    bool start(const Options &options, QString *error);
    void stop();
    bool isRunning() const;

    quint16 port() const { return _port; }
    QString baseUrl() const;
    const TlsFiles &tlsFiles() const { return _tls; }
    Store &store() { return _store; }

    // Registers a route for POST and GET of `path` ("/app/orgInfo/login.do").
    void route(
        const QString &path, Access access, Handler handler, Signing signing = Signing::Queue);
    // Paths currently served, sorted.
    QStringList servedPaths() const;

    // A verification code goes to the log (no text message can be sent from here) and to the
    // listener, which tests set before start().
    using CodeListener = std::function<void(const QString &mobile, const QString &code)>;
    void setCodeListener(CodeListener listener) { _codeListener = std::move(listener); }
    void announceCode(const QString &mobile, const QString &code) const;

    // The default data folder: $ORBILO_SERVER_HOME, else "orbilo-platform" beside the app home.
    static QString defaultDataFolder();

private:
    struct Route {
        Access access;
        Signing signing;
        Handler handler;
    };
    void dispatch(const httplib::Request &req, httplib::Response &res);
    std::optional<ApiReply> checkSignature(const ApiRequest &request, Signing signing) const;
    void registerRoutes();

    Store _store;
    TlsFiles _tls;
    QString _appKey;
    quint16 _port = 0;
    std::unique_ptr<httplib::SSLServer> _http;
    std::thread _thread;
    std::map<QString, Route> _routes;
    CodeListener _codeListener;
};

// The route groups, one file each.
void registerAccountRoutes(PlatformServer &server);
void registerInstitutionRoutes(PlatformServer &server);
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

// A line on the server's log (stderr), with the time.
void serverLog(const QString &line);

}  // namespace platformserver
