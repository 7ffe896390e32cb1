// The WebSocket side of the fake IM server: login, heartbeat, send and pull frames, each
// passing through the fault scripted for its type.
#include "support/WebSocketTestServer.h"
#include "support/im/FakeIMServer.h"
#include "support/im/FakeIMWire.h"
#include "sys/Json.h"
#include "sys/Logger.h"

#include <QTimer>

namespace testsupport {

using namespace fakeim;
using Kind = FakeIMFault::Kind;

namespace {

const QString kType = QStringLiteral("message_type");

// Builds a frame whose envelope travels as JSON text inside "response", not as a nested object. A
// nil sign or envelope leaves its key out, so frameOf(type, {}) for a heartbeat holds just the
// message type.
sys::Value frameOf(const QString &type, const sys::Value &envelope, const sys::Value &sign = {})
{
    auto frame = sys::Dictionary::create({{kType, type}});
    if (!sign.isNil())
        frame->set(QStringLiteral("sign"), sign);
    if (!envelope.isNil())
        frame->set(QStringLiteral("response"), QString::fromUtf8(jsonText(envelope)));
    return frame;
}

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

// Records the frame before judging it, so text that is no dictionary or comes from an unknown
// session is still on record. After that a frame goes through the scripted fault, its handler and
// answer(), and may stop at each of them.
void FakeIMServer::onClientText(int sessionId, const QString &text)
{
    FakeIMFrame record;
    record.direction = FakeIMFrame::Direction::FromClient;
    record.sessionId = sessionId;
    record.text = text;
    record.json = sys::Json::parse(text.toUtf8(), {true, false});
    _frames.push_back(record);
    sys::logDebug("fakeim", "frame from %d: %@", sessionId, text);
    Q_EMIT frameRecorded(record);

    auto sessionIt = _sessions.find(sessionId);
    if (sessionIt == _sessions.end() || !record.json.isDictionary())
        return;
    FakeIMSession &session = sessionIt->second;
    const QString type = record.type();
    // Other types leave before takeFault, so they get no answer and no fault is asked for on their
    // behalf.
    if (type != QLatin1String("session_record") && type != QLatin1String("heart_beat")
        && type != QLatin1String("message_send_req") && type != QLatin1String("message_pull_req"))
        return;

    // Taken once per frame. Kinds that replace the handler end in the switch; the rest fall
    // through default and are applied after the handler or in answer().
    const std::optional<FakeIMFault> fault = takeFault(type);
    if (fault) {
        switch (fault->kind) {
        case Kind::Ignore:
            return;
        case Kind::Close:
            _socket->closeClient(sessionId, fault->closeCode, QStringLiteral("scripted close"));
            return;
        // The handler has not run yet, so the request has no effect. DropAfterStore cuts the
        // connection as well, but only after the handler has done its work.
        case Kind::DropBeforeStore:
            _socket->abortClient(sessionId);
            return;
        case Kind::Refuse: {
            // The login handler is skipped here, so its flag has to be cleared by hand; otherwise
            // a session logged in earlier would stay so after a refused login.
            if (type == QLatin1String("session_record"))
                session.loggedIn = false;
            const sys::Value env = envelope(fault->code, fault->msg);
            answer(sessionId, frameOf(answerType(type), env, record.json[QStringLiteral("sign")]),
                fault);
            return;
        }
        default:
            break;
        }
    }

    sys::Value answerFrame;
    // A heartbeat from a session that is not logged in, or with another token, yields nil and so
    // meets silence instead of a refusal.
    if (type == QLatin1String("session_record"))
        answerFrame = handleLogin(session, record.json);
    else if (type == QLatin1String("heart_beat"))
        answerFrame
            = session.loggedIn && record.json[QStringLiteral("token")].toString() == session.token
            ? frameOf(type, {})
            : sys::Value();
    else
        answerFrame = handleRequest(session, record.json, type);
    // Comes before the remaining faults: a heartbeat that earns no answer does not cut the
    // connection even under DropAfterStore.
    if (answerFrame.isNil())
        return;

    if (fault && fault->kind == Kind::DropAfterStore) {
        _socket->abortClient(sessionId);
        return;
    }
    if (fault && fault->kind == Kind::NoAnswer)
        return;
    answer(sessionId, answerFrame, fault);
}

// Sends the frame with the faults that concern the answer itself. A fault has one kind, so a frame
// is either damaged, delayed or doubled, never two of these at once.
void FakeIMServer::answer(
    int sessionId, const sys::Value &frame, const std::optional<FakeIMFault> &fault)
{
    sys::Value out = frame;
    if (fault
        && (fault->kind == Kind::MissingCode || fault->kind == Kind::ExtraKey
            || fault->kind == Kind::TextPayload)) {
        // The envelope is text inside the frame, so it is parsed, damaged and written back into a
        // copy. A frame without a dictionary there, such as a heartbeat, goes out unchanged.
        const sys::Value env = sys::Json::parse(
            frame[QStringLiteral("response")].toString().toUtf8(), {true, false});
        if (env.isDictionary()) {
            sys::DictionaryPtr copy = frame.dictionary()->mutableCopy();
            copy->set(QStringLiteral("response"),
                QString::fromUtf8(jsonText(corrupted(env, fault->kind))));
            out = copy;
        }
    }
    // The lambda holds the session's id and its own copy of the frame, since the session may be
    // gone when the timer fires. With this as context, Qt drops the call if the server is
    // destroyed first.
    if (fault && fault->kind == Kind::Delay) {
        QTimer::singleShot(
            fault->delayMs, this, [this, sessionId, out] { sendFrame(sessionId, out); });
        return;
    }
    sendFrame(sessionId, out);
    if (fault && fault->kind == Kind::DuplicateAnswer)
        sendFrame(sessionId, out);
}

sys::Value FakeIMServer::handleLogin(FakeIMSession &session, const sys::Value &frame)
{
    const qint64 number = frame[QStringLiteral("user_number")].toInt(-1);
    const qint64 role = frame[QStringLiteral("user_role")].toInt(-1);
    const QString device = frame[QStringLiteral("device")].toString();
    const QString token = frame[QStringLiteral("token")].toString();
    // While the token word is empty each login is refused, so a test has to set it first. The
    // token must also match the one computed from this device, number and role.
    const bool accepted = !_tokenWord.isEmpty() && !device.isEmpty()
        && _store->account(number, role) && token == loginToken(device, number, role);
    // Set before the branch, so a failed second login ends the earlier one. The old user and token
    // stay in the session but count for nothing while loggedIn is false.
    session.loggedIn = accepted;
    if (!accepted) {
        sys::logWarning("fakeim", "login of %lld/%lld refused", number, role);
        return frameOf(QStringLiteral("session_record_res"), refused(kBadTokenMsg));
    }
    session.userNumber = number;
    session.userRole = role;
    session.device = device;
    session.token = token;
    return frameOf(QStringLiteral("session_record_res"), ok());
}

sys::Value FakeIMServer::handleRequest(
    FakeIMSession &session, const sys::Value &frame, const QString &type)
{
    // Echoed in the refusals as well as in the results.
    const sys::Value sign = frame[QStringLiteral("sign")];
    const QString answer = answerType(type);
    // A request speaks for the session's login: same user and token, and the account's own
    // IM token inside the parameters.
    if (!session.loggedIn || frame[QStringLiteral("token")].toString() != session.token
        || frame[QStringLiteral("user_number")].toInt(-1) != session.userNumber
        || frame[QStringLiteral("user_role")].toInt(-1) != session.userRole)
        return frameOf(answer, refused(QStringLiteral("not logged in")), sign);
    const Params params = decodeParams(frame[QStringLiteral("param")].toString());
    const FakeIMAccount *account = _store->authenticate(text(params, QStringLiteral("auth_token")));
    // A valid IM token is not enough: it must belong to the user who logged in on this socket, or
    // one user could send or pull as another.
    if (!account || account->number != session.userNumber || account->role != session.userRole)
        return frameOf(answer, refused(kBadTokenMsg), sign);
    const FakeIMUserKey user(session.userNumber, session.userRole);
    // Only send and pull frames get this far, so whatever is not a send is a pull.
    const sys::Value env = type == QLatin1String("message_send_req")
        ? sendMessage(user, params, session.id)
        : pullMessages(user, params);
    return frameOf(answer, env, sign);
}

}  // namespace testsupport
