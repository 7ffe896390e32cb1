// The WebSocket side of the platform's IM service: login, heartbeat, send and pull frames, each
// passing through the fault scripted for its type.
#include "server/im/IMServer.h"
#include "server/im/IMWire.h"
#include "sys/Json.h"
#include "sys/Logger.h"

#include <QTimer>
#include <QWebSocket>

namespace platformserver {

using namespace imwire;
using Kind = IMFault::Kind;

namespace {

const QString kType = QStringLiteral("message_type");

// Builds an outgoing frame. The envelope goes in as JSON text under "response", not as a nested
// object, so anything that changes it later has to parse that text first, as answer() does. A nil
// envelope or sign leaves its key out: a heartbeat's answer is just {"message_type":"heart_beat"}.
sys::Value frameOf(const QString &type, const sys::Value &envelope, const sys::Value &sign = {})
{
    auto frame = sys::Dictionary::create({{kType, type}});
    if (!sign.isNil())
        frame->set(QStringLiteral("sign"), sign);
    if (!envelope.isNil())
        frame->set(QStringLiteral("response"), QString::fromUtf8(jsonText(envelope)));
    return frame;
}

// A frame's number, `missing` when the frame has none (a typed read of nothing is 0, a number
// an account may have).
qint64 numberOr(const sys::Value &value, qint64 missing)
{
    return value.isNothing() ? missing : value.toInt();
}

// Gives refusals and real answers the same type for a request. A heartbeat is answered under its
// own type, so it falls through unchanged.
QString answerType(const QString &requestType)
{
    if (requestType == QLatin1String("session_record"))
        return QStringLiteral("session_record_res");
    if (requestType == QLatin1String("message_send_req"))
        return QStringLiteral("message_send_res");
    if (requestType == QLatin1String("message_pull_req"))
        return QStringLiteral("message_pull_res");
    return requestType;  // heart_beat
}

}  // namespace

// Takes one text frame through its whole course: record it, find the session, take the fault
// scripted for its type, do the work through frameAnswer(), then answer. Faults that must prevent
// the work return from the switch; the others are applied once the work is done.
void IMServer::onClientText(int sessionId, const QString &text)
{
    IMFrame record;
    record.direction = IMFrame::Direction::FromClient;
    record.sessionId = sessionId;
    record.text = text;
    record.json = sys::Json::parse(text.toUtf8(), {true, false});
    // Emitted before any check, so frames that are not JSON or belong to no session are recorded
    // too. A directly connected slot runs before this returns, which is why the session is looked
    // up only afterwards.
    Q_EMIT frameRecorded(record);

    auto sessionIt = _sessions.find(sessionId);
    const QString type = record.type();
    // Returning here, before takeFault(), keeps a frame of another type from using up a one-shot
    // fault.
    if (sessionIt == _sessions.end() || !isRequest(record.json, type))
        return;
    IMSession &session = sessionIt->second;

    const std::optional<IMFault> fault = takeFault(type);
    if (fault) {
        switch (fault->kind) {
        case Kind::Ignore:
            return;
        case Kind::Close:
            if (QWebSocket *socket = socketOf(sessionId))
                socket->close(
                    QWebSocketProtocol::CloseCode(fault->closeCode), QStringLiteral("closed"));
            return;
        case Kind::DropBeforeStore:
            if (QWebSocket *socket = socketOf(sessionId))
                socket->abort();
            return;
        case Kind::Refuse: {
            // A refused login also ends an earlier login on this socket, so later sends and pulls
            // are refused and heartbeats go unanswered until a login succeeds.
            if (type == QLatin1String("session_record"))
                session.loggedIn = false;
            const sys::Value env = envelope(fault->code, fault->msg);
            answer(sessionId, frameOf(answerType(type), env, record.json[QStringLiteral("sign")]),
                fault);
            return;
        }
        // The remaining kinds let the work go ahead; they are handled below or in answer().
        default:
            break;
        }
    }

    const sys::Value answerFrame = frameAnswer(session, record.json, type);
    // Nil comes from a heartbeat without a valid login. It gets silence whatever fault was taken,
    // so even DropAfterStore leaves the socket open here.
    if (answerFrame.isNil())
        return;

    // By now frameAnswer() has stored any message sent, so the client loses the connection without
    // learning that its send succeeded.
    if (fault && fault->kind == Kind::DropAfterStore) {
        if (QWebSocket *socket = socketOf(sessionId))
            socket->abort();
        return;
    }
    if (fault && fault->kind == Kind::NoAnswer)
        return;
    answer(sessionId, answerFrame, fault);
}

bool IMServer::isRequest(const sys::Value &frame, const QString &type)
{
    return frame.isDictionary()
        && (type == QLatin1String("session_record") || type == QLatin1String("heart_beat")
            || type == QLatin1String("message_send_req")
            || type == QLatin1String("message_pull_req"));
}

sys::Value IMServer::frameAnswer(IMSession &session, const sys::Value &frame, const QString &type)
{
    if (type == QLatin1String("session_record"))
        return handleLogin(session, frame);
    if (type == QLatin1String("heart_beat"))
        return session.loggedIn && frame[QStringLiteral("token")].toString() == session.token
            ? frameOf(type, {})
            : sys::Value();
    return handleRequest(session, frame, type);
}

// Uses the same check and dispatch as onClientText(), but emits no frameRecorded and takes no
// fault. A login is written into the caller's session, so passing that session again continues as
// logged in.
sys::Value IMServer::answerText(IMSession &session, const QString &text)
{
    const sys::Value frame = sys::Json::parse(text.toUtf8(), {true, false});
    const QString type = frame[QStringLiteral("message_type")].toString();
    return isRequest(frame, type) ? frameAnswer(session, frame, type) : sys::Value();
}

// Sends a finished answer, applying the faults that alter its content, timing or number. The other
// kinds, Refuse among them, pass through here as a plain send.
void IMServer::answer(int sessionId, const sys::Value &frame, const std::optional<IMFault> &fault)
{
    sys::Value out = frame;
    if (fault
        && (fault->kind == Kind::MissingCode || fault->kind == Kind::ExtraKey
            || fault->kind == Kind::TextPayload)) {
        const sys::Value env = sys::Json::parse(
            frame[QStringLiteral("response")].toString().toUtf8(), {true, false});
        // A heartbeat's answer has no "response" to parse, so these faults leave it as it is.
        // Otherwise a copy is changed and the caller's frame stays intact.
        if (env.isDictionary()) {
            sys::DictionaryPtr copy = frame.dictionary()->mutableCopy();
            copy->set(QStringLiteral("response"),
                QString::fromUtf8(jsonText(corrupted(env, fault->kind))));
            out = copy;
        }
    }
    if (fault && fault->kind == Kind::Delay) {
        // The timer keeps the session's id rather than a reference, since the session may be gone
        // when it fires. With this server as context, the call is dropped if the server is
        // destroyed first.
        QTimer::singleShot(
            fault->delayMs, this, [this, sessionId, out] { sendFrame(sessionId, out); });
        return;
    }
    sendFrame(sessionId, out);
    if (fault && fault->kind == Kind::DuplicateAnswer)
        sendFrame(sessionId, out);
}

// Checks a login and records its outcome in the session. The user, device and token are written
// only on success; after a failure the old values remain, but loggedIn is false and the other
// handlers test that first.
sys::Value IMServer::handleLogin(IMSession &session, const sys::Value &frame)
{
    // Missing numbers become -1, so a frame without "user_role" is looked up as role -1 instead of
    // passing for role 0.
    const qint64 number = numberOr(frame[QStringLiteral("user_number")], -1);
    const qint64 role = numberOr(frame[QStringLiteral("user_role")], -1);
    const QString device = frame[QStringLiteral("device")].toString();
    const QString token = frame[QStringLiteral("token")].toString();
    const bool accepted = !_tokenWord.isEmpty() && !device.isEmpty()
        && _store->account(number, role) && _store->isSignedIn({number, role})
        && token == loginToken(device, number, role);
    session.loggedIn = accepted;
    if (!accepted) {
        sys::logWarning("im", "login of %lld/%lld refused", number, role);
        return frameOf(QStringLiteral("session_record_res"), refused(kBadTokenMsg));
    }
    session.userNumber = number;
    session.userRole = role;
    session.device = device;
    session.token = token;
    return frameOf(QStringLiteral("session_record_res"), ok());
}

// Answers a send or a pull; frameAnswer() has already taken logins and heartbeats. Each answer,
// refusals included, carries the request's "sign" if it had one.
sys::Value IMServer::handleRequest(IMSession &session, const sys::Value &frame, const QString &type)
{
    const sys::Value sign = frame[QStringLiteral("sign")];
    const QString answer = answerType(type);
    // A request speaks for the session's login: same user and token, and the account's own
    // IM token inside the parameters.
    if (!session.loggedIn || frame[QStringLiteral("token")].toString() != session.token
        || numberOr(frame[QStringLiteral("user_number")], -1) != session.userNumber
        || numberOr(frame[QStringLiteral("user_role")], -1) != session.userRole)
        return frameOf(answer, refused(QStringLiteral("not logged in")), sign);
    const Params params = decodeParams(frame[QStringLiteral("param")].toString());
    const IMAccount *account = _store->authenticate(text(params, QStringLiteral("auth_token")));
    // The auth_token must belong to the very account that logged in on this socket; another
    // account's valid token is refused as well.
    if (!account || account->number != session.userNumber || account->role != session.userRole)
        return frameOf(answer, refused(kBadTokenMsg), sign);
    const IMUserKey user(session.userNumber, session.userRole);
    // The session's id goes along with a send so that the sending socket gets no "message_new"
    // push for its own message.
    const sys::Value env = type == QLatin1String("message_send_req")
        ? sendMessage(user, params, session.id)
        : pullMessages(user, params);
    return frameOf(answer, env, sign);
}

}  // namespace platformserver
