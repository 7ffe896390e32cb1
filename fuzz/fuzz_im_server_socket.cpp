// The platform's IM service, socket side: a session's text frames, one per input line, as a
// client's socket would send them (logins, heartbeats, sends and pulls, their "param" texts with
// "groups_last_msg_id" and "exclude_msg_ids"). The first byte says whether the session starts
// signed in, and as whom. No login is taken without the right token; every answer is a frame of
// its own type with the request's sign and an envelope; a send stores a message of the session's
// user only; a pull hands out only what that user may see.
#include "fuzz/IMServerFuzzSupport.h"

#include <QCoreApplication>

using namespace imserverfuzz;

namespace {

const QString kSessionToken = QStringLiteral("t");

QString answerTypeOf(QString type)
{
    if (type == QLatin1String("heart_beat"))
        return type;
    return type.endsWith(QLatin1String("_req")) ? type.chopped(4) + QLatin1String("_res")
                                                : type + QLatin1String("_res");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const std::unique_ptr<platformserver::IMServer> server = makeServer();
    server->setSocketTokenWord(QStringLiteral("word"));
    platformserver::IMSession session;
    session.id = 1;
    if (data[0] % 4 != 3) {
        session.loggedIn = true;
        session.userNumber = account(data[0]).first;
        session.userRole = account(data[0]).second;
        session.device = QStringLiteral("device");
        session.token = kSessionToken;
    }
    const QList<QByteArray> lines = fuzzsupport::bytes(data + 1, size - 1).split('\n');
    for (const QByteArray &line : lines) {
        // The socket hands the service decoded text: the frame is read from what it sees.
        const QString text = QString::fromUtf8(line);
        const sys::Value frame = sys::Json::parse(text.toUtf8(), {true, false});
        const QString type = frame[QStringLiteral("message_type")].toString();
        const size_t storedBefore = server->store().messages().size();
        const platformserver::IMSession before = session;

        const sys::Value answer = server->answerText(session, text);

        if (type == QLatin1String("session_record")) {
            // Only the token made of the device, the word and the account proves a login.
            if (session.loggedIn) {
                FUZZ_CHECK(session.token
                    == server->loginToken(session.device, session.userNumber, session.userRole));
                FUZZ_CHECK(server->store().account(session.userNumber, session.userRole));
            }
        } else {
            FUZZ_CHECK(session.loggedIn == before.loggedIn);
            FUZZ_CHECK(session.userNumber == before.userNumber);
        }
        if (answer.isNil()) {
            FUZZ_CHECK(server->store().messages().size() == storedBefore);
            continue;
        }
        FUZZ_CHECK(answer[QStringLiteral("message_type")].toString() == answerTypeOf(type));
        if (type == QLatin1String("heart_beat"))
            continue;
        if (type != QLatin1String("session_record"))
            FUZZ_CHECK(answer[QStringLiteral("sign")] == frame[QStringLiteral("sign")]);
        const sys::Value envelope
            = sys::Json::parse(answer[QStringLiteral("response")].toString().toUtf8());
        FUZZ_CHECK(envelope.isDictionary() && envelope[QStringLiteral("code")].isInt());
        const bool ok = envelope[QStringLiteral("code")].toInt() == 0;
        const IMUserKey user(session.userNumber, session.userRole);
        if (type == QLatin1String("message_send_req")) {
            FUZZ_CHECK(server->store().messages().size() == storedBefore + (ok ? 1 : 0));
            if (ok) {
                const platformserver::IMStoredMessage &stored = server->store().messages().back();
                FUZZ_CHECK(before.loggedIn);
                FUZZ_CHECK(stored.sender == user.first && stored.senderRole == user.second);
                FUZZ_CHECK(stored.chatType != 1
                    || server->store().group(stored.receiver)->member(user.first, user.second));
            }
        } else {
            FUZZ_CHECK(server->store().messages().size() == storedBefore);
            if (type == QLatin1String("message_pull_req") && ok)
                checkMessagesAnswer(*server, user, envelope[QStringLiteral("data")]);
        }
    }
    return 0;
}
