// The payment API of the local platform: a second HTTPS listener on 127.0.0.1 (its own port,
// the platform's certificate), so that its paths are the API's own ("auth/login",
// "order/orderInfo", ...). Every request is a signed form POST that is checked as the payment
// API checks it: the signature with the payment application key, the time field within a
// window of the host's clock, the app token's digest against a live sign-in of the platform,
// and the pay token where the path needs one. Every answer is the API's envelope
// {"code", "msg", "data", "ts", "rid"}; a refused check is an error code of the host's own
// (below), never a success. Pay tokens are kept as digests in the platform's store and live
// across restarts until they expire. Tokens are never logged.
#pragma once

#include "server/core/Certificates.h"
#include "server/core/Store.h"
#include "server/http/HttpServer.h"
#include "sys/Value.h"

#include <QString>
#include <QThread>

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace platformserver {

// The host's own answer codes and texts.
inline constexpr qint64 kPayCodeOk = 0;
inline constexpr qint64 kPayCodeBadSignature = 2003000001;  // "签名校验失败"
inline constexpr qint64 kPayCodeStaleTime = 2003000002;  // "请求时间不合法，请校准手机时间"
inline constexpr qint64 kPayCodeAppTokenInvalid = 2003000003;  // "应用登录已失效，请重新登录"
inline constexpr qint64 kPayCodePayTokenInvalid = 2003000004;  // "支付登录已失效，请重试"
inline constexpr qint64 kPayCodeBadRequest = 2003000400;  // "请求参数错误"
inline constexpr qint64 kPayCodeNotFound = 2003000404;  // "接口不存在"
inline constexpr qint64 kPayCodeServerError = 2003000500;  // "服务器开小差了，请稍后重试"

// The record kind of the pay sessions in the platform's store (the platform's own records).
inline const QString kPaySessionKind = QStringLiteral("pay_sessions");

// One checked request as a route sees it.
struct PayRequest {
    QString path;  // without its first "/"
    sys::DictionaryPtr params;  // the form fields as text
    const HttpRequest *http = nullptr;
    // The platform account of the app sign-in the request belongs to.
    std::optional<Account> account;
};

// A route's answer: code 0 with data, or an error code and its text.
struct PayReply {
    qint64 code = kPayCodeOk;
    QString msg = QStringLiteral("成功");
    sys::Value data;

    static PayReply ok(const sys::Value &data = {});
    static PayReply error(qint64 code, const QString &msg);
};

// What the next request of a path meets (tests only): the route's answer sent after a delay,
// held until released, or the connection dropped once the answer was produced; or, instead of
// the route, an envelope with the given code.
struct PayFault {
    int delayMs = 0;
    bool hold = false;
    bool drop = false;
    std::optional<qint64> code;
    QString msg;

    static PayFault delayed(int ms);
    static PayFault held();
    static PayFault dropped();
    static PayFault answering(qint64 code, const QString &msg);
};

class PayHost {
public:
    using Handler = std::function<PayReply(PayRequest &)>;

    struct Options {
        QString appKey;  // the payment application key ("payAppKey")
        quint16 port = 0;  // 0: a free port
        // How far "obxtime" may be from the host's clock, in seconds.
        qint64 timeWindowSeconds = 300;
        // The life of a pay token ("expire_time" of the login), in seconds.
        qint64 tokenLifetimeSeconds = 7200;
        HttpServer::Options http;
        // The address of the platform that serves the pictures an answer names
        // ("orbilo-base:/images/…"); empty: this host's own.
        QString picturesBaseUrl;
    };

    explicit PayHost(Store &store);
    ~PayHost();
    PayHost(const PayHost &) = delete;
    PayHost &operator=(const PayHost &) = delete;

    // Starts listening with the platform's server certificate; false with a message when the
    // key is missing, the files or the port refuse.
    bool start(const TlsFiles &tls, const Options &options, QString *error);
    void stop();
    bool isRunning() const { return _http != nullptr; }
    quint16 port() const { return _port; }
    QString baseUrl() const;

    // The entries of the app's deployment configuration that point the payment module here:
    // the four payment base URLs and the payment application key.
    sys::DictionaryPtr deployEntries() const;

    // Serves `path` ("auth/login"); called before start(). `needsPayToken` routes refuse a request
    // without a live pay token of the same app sign-in.
    void route(const QString &path, Handler handler, bool needsPayToken = true);

    // Serves a page at `path` ("web/pay-agreement.html") to GET, without the API's checks: the
    // module's web page opens it as a browser would.
    void page(const QString &path, const QByteArray &html);

    // Serves GET requests at `path` ("pay/posCode") through `handler`, without the API's checks:
    // an image loader asks for it as a browser would, unsigned.
    using GetHandler = std::function<HttpReply(const HttpRequest &)>;
    void getRoute(const QString &path, GetHandler handler);

    // Answers one parsed request (the fault hook aside). Stored addresses name the host by
    // the "orbilo-base:" marker (its port changes between runs); answers carry the real one.
    HttpReply handle(const HttpRequest &request);

    // Hears each code the payment API "sends" by SMS (a pay password code, a card payment's
    // code), as the platform's own codes are heard: people read them in the log. Set before
    // start(); called on the serving thread.
    using CodeListener = std::function<void(const QString &mobile, const QString &code)>;
    void setCodeListener(CodeListener listener) { _codeListener = std::move(listener); }
    void announceCode(const QString &mobile, const QString &code) const
    {
        if (_codeListener)
            _codeListener(mobile, code);
    }

    // Tests only.
    void addFault(const QString &path, const PayFault &fault);
    void clearFaults();
    // Sends the `count` oldest held answers (all when negative); answers how many were sent.
    int releaseHeld(int count = -1);
    int heldCount() const;
    // The paths of the requests received, in order (without the first "/").
    std::vector<QString> receivedPaths() const;
    void setTimeWindowSeconds(qint64 seconds);

private:
    struct Route {
        Handler handler;
        bool needsPayToken = true;
    };
    struct Held {
        HttpServer::Responder responder;
        HttpReply reply;
    };
    PayReply dispatch(PayRequest &request);
    std::optional<PayReply> checkRequest(PayRequest &request, const Route &route) const;
    PayReply login(PayRequest &request);
    void serve(const HttpRequest &request, const HttpServer::Responder &respond);

    Store &_store;
    QString _appKey;
    QString _picturesBaseUrl;
    qint64 _tokenLifetime = 7200;
    quint16 _port = 0;
    QThread _ioThread;
    HttpServer *_http = nullptr;  // lives on _ioThread
    std::map<QString, Route> _routes;
    std::map<QString, QByteArray> _pages;
    std::map<QString, GetHandler> _getRoutes;
    CodeListener _codeListener;

    mutable std::mutex _mutex;  // the test hooks' state below
    qint64 _timeWindow = 300;
    std::map<QString, std::deque<PayFault>> _faults;
    std::vector<Held> _held;
    std::vector<QString> _received;
};

}  // namespace platformserver
