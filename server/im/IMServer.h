// The local platform's IM service on 127.0.0.1: the IM WebSocket protocol and the IM REST
// routes over one IMStore, with fault hooks (the service's off-line mode uses them, tests
// script more) and a signal for every frame and request, so an observer can keep a record.
//
// The socket side answers "session_record" with "session_record_res" when the login token is
// the lower-case hex MD5 of device id + token word + user number + role (an account of that
// number and role must exist and be signed in); "heart_beat" with "heart_beat";
// "message_send_req" by storing the message and answering "message_send_res" (the request's
// "sign" echoed, "response" the JSON text of the envelope
// {"code","msg","data":{"msg_id","create_at"[,"body"]},"ts"}); and "message_pull_req" with
// "message_pull_res". Frames of a session that has not logged in, or
// whose "token" differs from its login, get the refusal kRefusedCode (requests) or nothing.
// A stored message pushes {"message_type":"message_new"} to every open session of its
// recipients (the receiver, or every member of a group) and of its sender, except the session
// that sent it. Pulls return single-chat messages of the user above "user_last_msg_id" and, of
// the groups listed in "groups_last_msg_id" that the user belongs to, the messages above each
// "last_msg_id"; both minus "exclude_msg_ids"; and, as "unread_number", each listed group's
// unread messages for the user, counted after those the user has seen (a group is seen when its
// history is asked for, or when a pull names it as the chat on screen, "current_group_id"),
// whatever the client already holds. A single-chat send between two users one of whom has
// blacklisted the other is refused with kBlacklistedCode. The "param" text of requests is read
// as "key=value" pairs joined by "&", each value percent-decoded but for those the client sends
// as they are: "auth_token", "sign", "user_last_msg_id", "groups_last_msg_id",
// "current_group_id" and "exclude_msg_ids".
//
// The REST side (HTTPS) serves every IM path with the envelope {"code","msg","data","ts"}; a
// request needs "im_version" and the "auth_token" of an account, else code kRefusedCode.
// Uploads keep their bytes and are served back at their "url", whose last segment is a random
// key that only the token-checked routes hand out (the app's image and voice loaders fetch it
// without a token). Messages over kMaxMessageBytes close their socket.
#pragma once

#include "server/http/HttpServer.h"
#include "server/im/IMStore.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QSslCertificate;
class QSslKey;
class QWebSocket;
class QWebSocketServer;

namespace platformserver {

// One WebSocket frame, either way, as it went over the wire.
struct IMFrame {
    enum class Direction { FromClient, ToClient };
    Direction direction = Direction::FromClient;
    int sessionId = 0;
    QString text;
    sys::Value json;  // the parsed object; nil when the text was not JSON
    QString type() const { return json[QStringLiteral("message_type")].toString(); }
    // A request's "param" text as decoded pairs (empty for other frames).
    std::map<QString, QString> params() const;
};

// A fault for one REST path ("/tessel/sendMsg") or one client frame type ("session_record",
// "heart_beat", "message_send_req", "message_pull_req").
struct IMFault {
    enum class Kind {
        Refuse,  // answer {"code": code, "msg": msg}; nothing is done (a login stays refused)
        MissingCode,  // do the work, answer an envelope without "code"
        ExtraKey,  // do the work, answer an envelope with an extra top-level key
        TextPayload,  // do the work, answer with "data" as a text
        Delay,  // do the work at once, answer after delayMs
        DropBeforeStore,  // drop the connection without doing anything
        DropAfterStore,  // do the work, then drop the connection without an answer
        DuplicateAnswer,  // socket only: do the work once, answer twice
        NoAnswer,  // socket only: do the work, never answer (a lost ack)
        Ignore,  // socket only: neither do nor answer (an ignored login)
        Close,  // socket only: close the connection with closeCode before doing anything
    };
    Kind kind = Kind::Refuse;
    qint64 code = 0;
    QString msg;
    int delayMs = 0;
    int closeCode = 1001;
    bool once = true;  // false: until cleared

    static IMFault refuse(qint64 code, const QString &msg, bool once = true);
    static IMFault of(Kind kind, bool once = true);
    static IMFault delay(int ms, bool once = true);
    static IMFault close(int closeCode, bool once = true);
};

// An open WebSocket session.
struct IMSession {
    int id = 0;
    bool loggedIn = false;
    qint64 userNumber = 0;
    qint64 userRole = 0;
    QString device;
    QString token;  // the login token it proved
};

class IMServer : public QObject {
    Q_OBJECT
public:
    // The code of every refusal the server makes on its own (bad token, unknown account,
    // missing parameter, forbidden change, unknown record).
    static constexpr qint64 kRefusedCode = 40001;
    // A single-chat send between two users one of whom has the other on the black list: the
    // message is neither stored nor delivered.
    static constexpr qint64 kBlacklistedCode = 40003;
    static inline const QString kSenderBlacklistedMsg
        = QStringLiteral("你已将对方加入黑名单，无法发送消息");
    static inline const QString kReceiverBlacklistedMsg
        = QStringLiteral("对方已将你加入黑名单，消息未送达");
    // The message of a refused auth_token or login.
    static inline const QString kBadTokenMsg = QStringLiteral("auth_token invalid");
    // The largest WebSocket message a client may send: a chat message's text and parameters
    // come nowhere near it.
    static constexpr qint64 kMaxMessageBytes = 1024 * 1024;
    // Open sockets at once; more are closed at once (code 1013, try again later).
    static constexpr int kMaxSessions = 512;

    explicit IMServer(QObject *parent = nullptr);
    ~IMServer() override;

    // Starts the WebSocket and HTTPS servers on 127.0.0.1, the HTTPS side presenting this
    // certificate: at the ports asked for while they are free, else (and for 0) at free ports;
    // false on failure.
    bool start(const QSslCertificate &certificate, const QSslKey &key, quint16 httpsPort = 0,
        quint16 socketPort = 0);
    quint16 httpsPort() const;
    quint16 socketPort() const;
    void stop();
    // "ws://127.0.0.1:<port>/"
    QUrl webSocketUrl() const;
    // "https://127.0.0.1:<port>" without a trailing slash; REST paths are appended to it.
    QString httpsBaseUrl() const;
    // The HTTPS side, for its limits and counters.
    HttpServer &http() { return *_http; }

    // The fixed word inside the socket login token; without it every login is refused.
    void setSocketTokenWord(const QString &word);
    // The token a client must send for this device and user.
    QString loginToken(const QString &device, qint64 userNumber, qint64 userRole) const;

    IMStore &store() { return *_store; }
    const IMStore &store() const { return *_store; }

    // Stores a message as if its sender had sent it and pushes "message_new" to every open
    // session of its recipients. Answers the stored message (with its id).
    IMStoredMessage injectMessage(const IMStoredMessage &message);
    // Pushes {"message_type":"message_new"} to the open sessions of one user, or of everyone
    // logged in when `user` is empty. Answers how many sessions it went to.
    int pushMessageNew(std::optional<IMUserKey> user = std::nullopt);
    // Closes the sessions of a user (or every session) with a WebSocket close code.
    int kickSessions(std::optional<IMUserKey> user, int closeCode,
        const QString &reason = QStringLiteral("kicked"));
    // The card body (a JSON text) that the next answer to a send carries in "data.body"; the
    // stored message becomes a card (msg_t 5) with that body. `once` false: until cleared.
    void scriptCardReply(const QString &cardBodyJson, bool once = true);
    void clearCardReply();
    // The platform's own card answers: given a text message being sent (its body still the
    // client's), the card body it becomes, or nothing to keep it a text. A scripted card reply
    // comes first.
    using CardMaker = std::function<std::optional<QString>(const IMStoredMessage &)>;
    void setCardMaker(CardMaker maker) { _cardMaker = std::move(maker); }
    // Keeps an upload beyond this run before it is answered; an upload it could not keep is
    // dropped and refused.
    using UploadKeeper = std::function<bool(const IMUpload &)>;
    void setUploadKeeper(UploadKeeper keeper) { _uploadKeeper = std::move(keeper); }
    // The text with each address of a file of this service (or of its preview page) that names
    // another port of 127.0.0.1 moved to this run's port: the addresses apps keep (and send
    // again) stay good across a restart.
    QString currentFileAddresses(const QString &text) const;

    // Faults: a key is a REST path ("/tessel/polling") or a client frame type. Faults of one
    // key apply in the order given; a one-shot fault is used up by the first matching request
    // or frame. False when the kind does not exist for that side.
    bool scriptFault(const QString &key, const IMFault &fault);
    void clearFaults(const QString &key);
    void clearAllFaults();

    const std::map<int, IMSession> &sessions() const { return _sessions; }

    // The answer the socket side gives one text frame of `session`, as if a socket of its own
    // had sent it, without the scripted faults: nil when it answers nothing. The REST side's
    // answer to one parsed request, the same way (a scripted delay does not apply either).
    // Both are the fuzz targets' ways in; the sockets and listeners use the same code.
    sys::Value answerText(IMSession &session, const QString &text);
    HttpReply handle(const HttpRequest &request);
    int openSessionCount(std::optional<IMUserKey> user = std::nullopt) const;

Q_SIGNALS:
    // After every change of the store (also emitted by store().changed()).
    void storeChanged();
    // Every frame either way and every REST request as it arrived, before it is handled.
    void frameRecorded(const platformserver::IMFrame &frame);
    void requestReceived(const platformserver::HttpRequest &request);
    void requestHandled(const QString &path);
    void sessionOpened(int sessionId);
    void sessionClosed(int sessionId);
    // A group notice published or removed through the REST side (the app's 群公告), once the
    // store holds the change.
    void groupNoticePublished(const platformserver::IMNotice &notice);
    void groupNoticeRemoved(qint64 noticeId, qint64 groupId);

private:
    using Params = std::map<QString, QString>;

    void onNewSocket();
    std::optional<IMFault> takeFault(const QString &key);
    void sendFrame(int sessionId, const sys::Value &frame);
    void notifyRecipients(const IMStoredMessage &message, int exceptSession);
    QWebSocket *socketOf(int sessionId) const;

    // Shared by both sides: envelopes for a send and a pull of `user`.
    sys::Value sendMessage(IMUserKey user, const Params &params, int exceptSession);
    sys::Value pullMessages(IMUserKey user, const Params &params);

    // Socket side (IMSocket.cpp).
    void onClientText(int sessionId, const QString &text);
    // A frame of one of the four types a client sends.
    static bool isRequest(const sys::Value &frame, const QString &type);
    sys::Value frameAnswer(IMSession &session, const sys::Value &frame, const QString &type);
    void answer(int sessionId, const sys::Value &frame, const std::optional<IMFault> &fault);
    sys::Value handleLogin(IMSession &session, const sys::Value &frame);
    sys::Value handleRequest(IMSession &session, const sys::Value &frame, const QString &type);

    // REST side (IMRest.cpp).
    void handleRest(const HttpRequest &request, const HttpServer::Responder &respond);
    HttpReply answerRest(const HttpRequest &request, const std::optional<IMFault> &fault);
    HttpReply serveFile(const HttpRequest &request) const;
    HttpReply servePreview(const HttpRequest &request) const;
    sys::Value route(
        const QString &path, IMUserKey me, const Params &params, const HttpRequest &request);
    sys::Value routeGroup(const QString &path, IMUserKey me, const Params &params);
    sys::Value routeGroupFiles(
        const QString &path, IMUserKey me, const Params &params, const HttpRequest &request);
    sys::Value routeAutoReply(const QString &path, IMUserKey me, const Params &params);
    sys::Value routeQuickReply(const QString &path, IMUserKey me, const Params &params);
    sys::Value historyPage(IMUserKey me, const Params &params);
    sys::Value contactLists(IMUserKey me) const;

    IMStore *_store;
    HttpServer *_http;
    QWebSocketServer *_socket;
    QString _tokenWord;
    std::map<QString, std::vector<IMFault>> _faults;
    std::optional<QString> _cardBody;
    bool _cardOnce = true;
    CardMaker _cardMaker;
    UploadKeeper _uploadKeeper;
    std::map<int, IMSession> _sessions;
    std::map<int, QWebSocket *> _sockets;
    int _socketCount = 0;
};

}  // namespace platformserver
