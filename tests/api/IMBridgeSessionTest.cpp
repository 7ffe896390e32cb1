// Signing out of the local platform ends the whole sign-in, its IM side too: the IM token on the
// REST side, the open sockets and any new socket login. Signing in again brings the chats back.
#include "api/IMBridgeTestSupport.h"
#include "server/core/Commands.h"

#include <QWebSocket>

using namespace platformserver;

namespace {

// The owner and the employee take part with role 6, the student with role 2. The role sent with a
// number has to match it, which is why sendText compares its receiver with kSessionStudent.
constexpr qint64 kSessionOwner = 100001;
constexpr qint64 kSessionEmployee = 100002;
constexpr qint64 kSessionStudent = 200001;
constexpr qint64 kSessionRefused = testsupport::FakeIMServer::kRefusedCode;

// The two tokens one sign-in answers with: token goes with platform commands as the last argument
// of platformPost, imToken goes into the auth_token field of IM requests.
struct SessionSignIn {
    QString token;
    QString imToken;
};

// A client of the IM socket that logs in as the app does and keeps every frame it is sent.
class SessionTestSocket {
public:
    // The handlers are connected before open(), so no frame or close can come unnoticed. They
    // capture this, so the object has to stay where it was built.
    explicit SessionTestSocket(const QUrl &url)
    {
        QObject::connect(&_socket, &QWebSocket::textMessageReceived, &_socket,
            [this](const QString &text) { _frames.push_back(sys::Json::parse(text.toUtf8())); });
        // _closed is never set back, so a socket that has closed once stays closed for logIn; a
        // new login then needs a new object.
        QObject::connect(&_socket, &QWebSocket::disconnected, &_socket, [this] {
            _closed = true;
            _closeCode = int(_socket.closeCode());
        });
        _socket.open(url);
    }

    // The login's answer code; -1 when none came.
    qint64 logIn(IMServer &server, qint64 number)
    {
        // The wait ends on a connection or on a close, and both make waitUntil succeed, so _closed
        // is tested once more before anything is sent.
        if (!testsupport::waitUntil(
                [this] { return _socket.state() == QAbstractSocket::ConnectedState || _closed; },
                5000)
            || _closed)
            return -1;
        // The same device text goes into the frame and into loginToken, e.g. "device-of-100001"
        // for 100001. The token is asked from the server at each login, so the login doesn't
        // depend on a token kept from an earlier sign-in.
        const QString device = QStringLiteral("device-of-%1").arg(number);
        _socket.sendTextMessage(QString::fromUtf8(sys::Json::serialize(sys::Dictionary::create({
            {"message_type", "session_record"},
            {"user_number", QString::number(number)},
            {"user_role", "6"},
            {"device", device},
            {"token", server.loginToken(device, number, 6)},
            {"end_type", 2},
            {"im_version", "4.3.0"},
        }))));
        if (!waitForFrame(QStringLiteral("session_record_res")))
            return -1;
        // The answer's response field is itself a string of JSON and needs a second parse. A
        // missing code becomes -1 and can't pass for the 0 of success.
        return sys::Json::parse(
            last(QStringLiteral("session_record_res"))["response"].toString().toUtf8())["code"]
            .toInt(-1);
    }
    bool waitForFrame(const QString &type)
    {
        return testsupport::waitUntil([&] { return !last(type).isNil(); }, 5000);
    }
    bool waitClosed()
    {
        return testsupport::waitUntil([this] { return _closed; }, 5000);
    }
    int closeCode() const { return _closeCode; }
    // Drops the frames kept so far, so that a following waitForFrame is met only by a frame that
    // comes later.
    void forget() { _frames.clear(); }

private:
    sys::Value last(const QString &type) const
    {
        // Searched from the back, so the newest frame of the type wins. The nil value returned
        // without a match is what waitForFrame takes as "not yet".
        for (auto it = _frames.rbegin(); it != _frames.rend(); ++it) {
            if ((*it)["message_type"].toString() == type)
                return *it;
        }
        return {};
    }

    QWebSocket _socket;
    std::vector<sys::Value> _frames;
    bool _closed = false;
    int _closeCode = 0;
};

class IMBridgeSessionTest : public apitest::IMBridgeFixture {
protected:
    // Each account signs in through its own command. Any number but kSessionOwner signs in the
    // employee, so only these two may be passed.
    SessionSignIn signIn(qint64 number)
    {
        const sys::Value answer = number == kSessionOwner
            ? platformPost(QStringLiteral("/app/auth/login.do"),
                {{"mobile", "13800000001"}, {"password", "orbilo2026"}})
            : platformPost(QStringLiteral("/app/orgInfo/cascadeLogin.do"),
                {{"userName", "100000002#01"}, {"password", "orbilo2026"}});
        EXPECT_EQ(answer["code"].toInt(-1), 0);
        return {answer["data"]["auth_token"].toString(), answer["data"]["im_token"].toString()};
    }
    // The sender's role is fixed at 6, the receiver's follows from the number: 200001 gives "2",
    // 100002 gives "6". The body travels as JSON text inside the form field.
    sys::Value sendText(const QString &imToken, qint64 from, qint64 to, const QString &text)
    {
        return post(QStringLiteral("/tessel/sendMsg"),
            {{"auth_token", imToken.toStdString()}, {"im_version", "1"},
                {"sender", std::to_string(from)}, {"sender_r", "6"},
                {"receiver", std::to_string(to)}, {"receiver_r", to == kSessionStudent ? "2" : "6"},
                {"chat_t", "0"}, {"msg_t", "0"},
                {"body",
                    sys::Json::serialize(sys::Dictionary::create({{"content", text}}))
                        .toStdString()}});
    }
    // Asks for what came after the given message id; 0 asks from the start.
    sys::Value poll(const QString &imToken, qint64 after)
    {
        return post(QStringLiteral("/tessel/polling"),
            {{"auth_token", imToken.toStdString()}, {"im_version", "1"},
                {"user_last_msg_id", std::to_string(after)}});
    }
    std::unique_ptr<SessionTestSocket> socket()
    {
        return std::make_unique<SessionTestSocket>(_im->server().webSocketUrl());
    }
    const IMStore &im() const { return _im->server().store(); }
};

TEST_F(IMBridgeSessionTest, SigningOutEndsEveryTokenAndSocketOfTheSignInUntilTheNext)
{
    for (const qint64 number : {kSessionOwner, kSessionEmployee}) {
        SCOPED_TRACE(number);
        const qint64 other = number == kSessionOwner ? kSessionEmployee : kSessionOwner;
        const SessionSignIn session = signIn(number);
        auto open = socket();
        ASSERT_EQ(open->logIn(_im->server(), number), 0);
        // Sending and polling have to work first, otherwise the refusals below would prove nothing
        // about the sign-out.
        ASSERT_EQ(
            sendText(session.imToken, number, other, QStringLiteral("在吗"))["code"].toInt(-1), 0);
        ASSERT_EQ(poll(session.imToken, 0)["code"].toInt(-1), 0);

        // Only the platform token is handed over here; the IM token isn't named, yet its use must
        // end as well.
        ASSERT_EQ(
            platformPost(QStringLiteral("/app/user/loginOut.do"), {}, session.token)["code"].toInt(
                -1),
            0);
        EXPECT_EQ(
            platformPost(QStringLiteral("/service/getAccountData.do"), {}, session.token)["code"]
                .toInt(),
            kCodeSignedOut);
        // The count is compared too, since a refused message must also leave nothing in the store.
        const size_t stored = im().messages().size();
        EXPECT_EQ(
            sendText(session.imToken, number, other, QStringLiteral("还在吗"))["code"].toInt(),
            kSessionRefused);
        EXPECT_EQ(im().messages().size(), stored);
        EXPECT_EQ(poll(session.imToken, 0)["code"].toInt(), kSessionRefused);
        ASSERT_TRUE(open->waitClosed());
        EXPECT_EQ(open->closeCode(), IMBridge::kSignedOutCloseCode);
        // The first socket is closed by now, so a fresh one is needed to get the service's own
        // refusal instead of logIn's -1.
        auto refused = socket();
        EXPECT_EQ(refused->logIn(_im->server(), number), kSessionRefused);

        // Signed in again, the account's chats arrive on its new socket and in its pulls.
        const SessionSignIn again = signIn(number);
        auto reopened = socket();
        ASSERT_EQ(reopened->logIn(_im->server(), number), 0);
        reopened->forget();
        // Taken before the new message is sent, so that the poll below returns that one message
        // and none of the older ones.
        const qint64 before = im().lastMessageId();
        // The owner hears from the student through the platform's store, the employee from the
        // owner through the IM service, so both ways of delivery are met.
        if (number == kSessionOwner) {
            ASSERT_GT(studentSays(_server->store(), QString::number(kSessionStudent),
                          QStringLiteral("老师，周六见")),
                0);
        } else {
            const SessionSignIn sender = signIn(other);
            ASSERT_EQ(
                sendText(sender.imToken, other, number, QStringLiteral("周六见"))["code"].toInt(-1),
                0);
        }
        ASSERT_TRUE(reopened->waitForFrame(QStringLiteral("message_new")));
        const sys::Value pulled = poll(again.imToken, before);
        ASSERT_EQ(pulled["code"].toInt(-1), 0);
        ASSERT_EQ(pulled["data"]["msgs"].array()->count(), 1);
        EXPECT_EQ(pulled["data"]["msgs"].at(0)["receiver"].toInt(), number);
    }
}

// The sign-out is the caller's own: tokens of another account named in the request end nothing.
TEST_F(IMBridgeSessionTest, ASignOutEndsTheCallersSessionOnly)
{
    const SessionSignIn owner = signIn(kSessionOwner);
    const SessionSignIn employee = signIn(kSessionEmployee);
    auto employeeSocket = socket();
    ASSERT_EQ(employeeSocket->logIn(_im->server(), kSessionEmployee), 0);
    // The owner's token makes the call while the parameters name the employee's tokens; only the
    // owner's session may end.
    ASSERT_EQ(
        platformPost(QStringLiteral("/app/user/loginOut.do"),
            {{"im_token", employee.imToken.toStdString()}, {"token", employee.token.toStdString()}},
            owner.token)["code"]
            .toInt(-1),
        0);
    EXPECT_EQ(platformPost(QStringLiteral("/service/getAccountData.do"), {}, employee.token)["code"]
                  .toInt(-1),
        0);
    EXPECT_EQ(poll(employee.imToken, 0)["code"].toInt(-1), 0);
    EXPECT_EQ(poll(owner.imToken, 0)["code"].toInt(), kSessionRefused);
    // A new login of the employee has to work as well, not just the tokens already in use.
    auto another = socket();
    EXPECT_EQ(another->logIn(_im->server(), kSessionEmployee), 0);
    EXPECT_EQ(employeeSocket->logIn(_im->server(), kSessionEmployee), 0);
}

}  // namespace
