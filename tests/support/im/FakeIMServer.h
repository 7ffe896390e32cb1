// Fake IM service on 127.0.0.1 for tests and the local platform server: the IM WebSocket
// protocol and the IM REST routes over one FakeIMStore, with scriptable faults and a record of
// every frame and request.
//
// Typical use:
//     testsupport::FakeIMServer server;
//     ASSERT_TRUE(server.start());
//     server.setSocketTokenWord(word);               // the client's setting
//     server.store().addAccount({100, 6, "im-token", "机构", ""});
//     ... point the client at server.webSocketUrl() and server.httpsBaseUrl() ...
//     testsupport::waitUntil([&] { return server.store().messages().size() == 1; });
//
// The socket side answers "session_record" with "session_record_res" when the login token is
// the lower-case hex MD5 of device id + token word + user number + role (an account of that
// number and role must exist); "heart_beat" with "heart_beat"; "message_send_req" by storing
// the message and answering "message_send_res" (the request's "sign" echoed, "response" the
// JSON text of the envelope {"code","msg","data":{"msg_id","create_at"[,"body"]},"ts"}); and
// "message_pull_req" with "message_pull_res". Frames of a session that has not logged in, or
// whose "token" differs from its login, get the refusal kRefusedCode (requests) or nothing.
// A stored message pushes {"message_type":"message_new"} to every open session of its
// recipients (the receiver, or every member of a group) and of its sender, except the session
// that sent it. Pulls return single-chat messages of the user above "user_last_msg_id" and, of
// the groups listed in "groups_last_msg_id" that the user belongs to, the messages above each
// "last_msg_id"; both minus "exclude_msg_ids". The "param" text of requests is read as "key=value"
// pairs joined by "&", each value percent-decoded.
//
// The REST side (HTTPS with a self-signed certificate made at start) serves every IM path with
// the envelope {"code","msg","data","ts"}; a request needs "im_version" and the "auth_token" of
// an account, else code kRefusedCode. Uploads keep their bytes and are served back at their
// "url" (GET, no token needed). Everything listens on 127.0.0.1 only.
#pragma once

#include "support/HttpTestServer.h"
#include "support/im/FakeIMStore.h"

#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace testsupport {

class WebSocketTestServer;

// One WebSocket frame, either way, as it went over the wire.
struct FakeIMFrame {
    enum class Direction { FromClient, ToClient };
    Direction direction = Direction::FromClient;
    int sessionId = 0;
    QString text;
    sys::Value json;  // the parsed object; nil when the text was not JSON
    QString type() const { return json[QStringLiteral("message_type")].toString(); }
    // A request's "param" text as decoded pairs (empty for other frames).
    std::map<QString, QString> params() const;
};

// A scripted fault for one REST path ("/tessel/sendMsg") or one client frame type
// ("session_record", "heart_beat", "message_send_req", "message_pull_req").
struct FakeIMFault {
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

    static FakeIMFault refuse(qint64 code, const QString &msg, bool once = true);
    static FakeIMFault of(Kind kind, bool once = true);
    static FakeIMFault delay(int ms, bool once = true);
    static FakeIMFault close(int closeCode, bool once = true);
};

// An open WebSocket session.
struct FakeIMSession {
    int id = 0;
    bool loggedIn = false;
    qint64 userNumber = 0;
    qint64 userRole = 0;
    QString device;
    QString token;  // the login token it proved
};

class FakeIMServer : public QObject {
    Q_OBJECT
public:
    // The code of every refusal the server makes on its own (bad token, unknown account,
    // missing parameter, forbidden change, unknown record).
    static constexpr qint64 kRefusedCode = 40001;
    // The message of a refused auth_token or login.
    static inline const QString kBadTokenMsg = QStringLiteral("auth_token invalid");

    explicit FakeIMServer(QObject *parent = nullptr);
    ~FakeIMServer() override;

    // Starts the WebSocket and HTTPS servers on 127.0.0.1 at free ports; false on failure.
    bool start();
    // The same with the HTTPS side presenting a given certificate (one the clients already
    // trust through a CA of theirs) instead of a self-signed one.
    bool start(const QSslCertificate &certificate, const QSslKey &key);
    // "ws://127.0.0.1:<port>/"
    QUrl webSocketUrl() const;
    // "https://127.0.0.1:<port>" without a trailing slash; REST paths are appended to it.
    QString httpsBaseUrl() const;
    // The self-signed certificate the HTTPS side presents (for clients that pin it).
    QSslCertificate certificate() const;

    // The fixed word inside the socket login token; without it every login is refused.
    void setSocketTokenWord(const QString &word);
    // The token a client must send for this device and user.
    QString loginToken(const QString &device, qint64 userNumber, qint64 userRole) const;

    FakeIMStore &store() { return *_store; }
    const FakeIMStore &store() const { return *_store; }

    // Stores a message as if its sender had sent it and pushes "message_new" to every open
    // session of its recipients. Answers the stored message (with its id).
    FakeIMMessage injectMessage(const FakeIMMessage &message);
    // Pushes {"message_type":"message_new"} to the open sessions of one user, or of everyone
    // logged in when `user` is empty. Answers how many sessions it went to.
    int pushMessageNew(std::optional<FakeIMUserKey> user = std::nullopt);
    // Closes the sessions of a user (or every session) with a WebSocket close code.
    int kickSessions(std::optional<FakeIMUserKey> user, int closeCode,
        const QString &reason = QStringLiteral("kicked"));
    // The card body (a JSON text) that the next answer to a send carries in "data.body"; the
    // stored message becomes a card (msg_t 5) with that body. `once` false: until cleared.
    void scriptCardReply(const QString &cardBodyJson, bool once = true);
    void clearCardReply();

    // Faults: a key is a REST path ("/tessel/polling") or a client frame type. Faults of one
    // key apply in the order scripted; a one-shot fault is used up by the first matching
    // request or frame. False when the kind does not exist for that side.
    bool scriptFault(const QString &key, const FakeIMFault &fault);
    void clearFaults(const QString &key);
    void clearAllFaults();

    // --- Records ---
    const std::vector<FakeIMFrame> &frames() const { return _frames; }
    std::vector<FakeIMFrame> framesOfType(
        const QString &type, FakeIMFrame::Direction direction) const;
    const std::vector<RecordedRequest> &requests() const;
    std::vector<RecordedRequest> requestsTo(const QString &path) const;
    void clearRecords();
    const std::map<int, FakeIMSession> &sessions() const { return _sessions; }
    int openSessionCount(std::optional<FakeIMUserKey> user = std::nullopt) const;

Q_SIGNALS:
    // After every change of the store (also emitted by store().changed()).
    void storeChanged();
    void frameRecorded(const testsupport::FakeIMFrame &frame);
    void requestHandled(const QString &path);
    void sessionOpened(int sessionId);
    void sessionClosed(int sessionId);

private:
    using Params = std::map<QString, QString>;

    std::optional<FakeIMFault> takeFault(const QString &key);
    void sendFrame(int sessionId, const sys::Value &frame);
    void notifyRecipients(const FakeIMMessage &message, int exceptSession);

    // Shared by both sides: envelopes for a send and a pull of `user`.
    sys::Value sendMessage(FakeIMUserKey user, const Params &params, int exceptSession);
    sys::Value pullMessages(FakeIMUserKey user, const Params &params) const;

    // Socket side (FakeIMSocket.cpp).
    void onClientText(int sessionId, const QString &text);
    void answer(int sessionId, const sys::Value &frame, const std::optional<FakeIMFault> &fault);
    sys::Value handleLogin(FakeIMSession &session, const sys::Value &frame);
    sys::Value handleRequest(FakeIMSession &session, const sys::Value &frame, const QString &type);

    // REST side (FakeIMRest.cpp).
    Reply handleRest(const RecordedRequest &request);
    sys::Value route(const QString &path, FakeIMUserKey me, const Params &params,
        const RecordedRequest &request);
    sys::Value routeGroup(const QString &path, FakeIMUserKey me, const Params &params);
    sys::Value routeGroupFiles(const QString &path, FakeIMUserKey me, const Params &params,
        const RecordedRequest &request);
    sys::Value routeAutoReply(const QString &path, FakeIMUserKey me, const Params &params);
    sys::Value routeQuickReply(const QString &path, FakeIMUserKey me, const Params &params);
    sys::Value historyPage(FakeIMUserKey me, const Params &params) const;
    sys::Value contactLists(FakeIMUserKey me) const;

    FakeIMStore *_store;
    HttpTestServer *_http;
    WebSocketTestServer *_socket;
    QSslCertificate _certificate;
    QString _tokenWord;
    std::map<QString, std::vector<FakeIMFault>> _faults;
    std::optional<QString> _cardBody;
    bool _cardOnce = true;
    std::vector<FakeIMFrame> _frames;
    std::map<int, FakeIMSession> _sessions;
};

}  // namespace testsupport
