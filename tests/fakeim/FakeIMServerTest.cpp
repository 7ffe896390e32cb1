// The fake IM server spoken to directly, through raw WebSocket frames and HTTPS form posts, so
// that its own reading of the protocol is what is tested.
#include "support/im/FakeIMServer.h"
#include "server/im/IMPreviewPage.h"
#include "support/TestSupport.h"
#include "sys/Compression.h"
#include "sys/Crypto.h"
#include "sys/Json.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using testsupport::FakeIMFault;
using testsupport::FakeIMFrame;
using testsupport::FakeIMServer;
using testsupport::waitUntil;
using Kind = FakeIMFault::Kind;

namespace {

// Given to the server in SetUp before any login token is asked for; the login test shows that a
// token built with another word is refused.
const QString kWord = QStringLiteral("test-word");
const QString kDevice = QStringLiteral("6F1C2B8E-0000-4000-8000-000000000001");
constexpr qint64 kOrg = 100;  // the institution, role 6
constexpr qint64 kStudent = 200;  // a student, role 2
constexpr qint64 kGroup = 900;

// Sets the number and role only. Callers that need an administrator set isAdmin on the result.
testsupport::FakeIMMember member(qint64 number, qint64 role)
{
    testsupport::FakeIMMember m;
    m.number = number;
    m.role = role;
    return m;
}

// As the app's socket engine writes it: the token, the sign and a pull's ids as they are, every
// other value escaped.
QString paramText(const std::vector<std::pair<QString, QString>> &params)
{
    // These values are written unescaped, so a pull's group list travels as plain JSON. An &
    // inside one of them would split the parameter text, so tests must not put one there.
    static const QStringList raw = {"auth_token", "sign", "user_last_msg_id", "groups_last_msg_id",
        "current_group_id", "exclude_msg_ids"};
    QStringList pairs;
    for (const auto &[key, value] : params) {
        pairs << key + QLatin1Char('=')
                + (raw.contains(key) ? value : QString::fromUtf8(QUrl::toPercentEncoding(value)));
    }
    return pairs.join(QLatin1Char('&'));
}

// One raw WebSocket client speaking the frames as JSON objects.
class RawClient {
public:
    // The handlers are connected before the socket is opened, so no frame and no early close can
    // be missed. The constructor then waits for the connection, and a test can send at once.
    explicit RawClient(const QUrl &url)
    {
        QObject::connect(&_socket, &QWebSocket::textMessageReceived, &_context,
            [this](const QString &text) { received.push_back(sys::Json::parse(text.toUtf8())); });
        // The close code is copied when the connection ends, so tests can wait on closed and then
        // read closeCode without touching the socket.
        QObject::connect(&_socket, &QWebSocket::disconnected, &_context, [this] {
            closed = true;
            closeCode = int(_socket.closeCode());
        });
        _socket.open(url);
        waitUntil([this] { return _socket.state() == QAbstractSocket::ConnectedState; });
    }

    bool isOpen() const { return _socket.state() == QAbstractSocket::ConnectedState; }
    void send(const sys::Value &frame) { _socket.sendTextMessage(sys::Json::serialize(frame)); }
    void sendText(const QString &text) { _socket.sendTextMessage(text); }

    // Sends the login and returns without waiting; the caller waits for session_record_res. The
    // identity is kept even if the server refuses it, so later frames carry the same number, role
    // and token.
    void login(qint64 number, qint64 role, const QString &token)
    {
        _number = number;
        _role = role;
        _token = token;
        send(sys::Dictionary::create({{"message_type", "session_record"},
            {"user_number", QString::number(number)}, {"user_role", QString::number(role)},
            {"device", kDevice}, {"token", token}, {"end_type", 2}, {"im_version", "4.3.0"}}));
    }

    // The sign here belongs to the frame and comes back with the answer. It is separate from the
    // sign inside param, which is the one stored with the message.
    void request(const QString &type, const QString &param, const QString &sign)
    {
        send(sys::Dictionary::create(
            {{"message_type", type}, {"user_number", QString::number(_number)},
                {"user_role", QString::number(_role)}, {"param", param}, {"sign", sign},
                {"token", _token}, {"end_type", 2}, {"im_version", "4.3.0"}}));
    }

    void heartbeat()
    {
        send(sys::Dictionary::create({{"message_type", "heart_beat"},
            {"user_number", QString::number(_number)}, {"user_role", QString::number(_role)},
            {"token", _token}, {"end_type", 2}, {"im_version", "4.3.0"}}));
    }

    // Counts what has arrived so far and does not wait. A check for zero therefore means something
    // only after a later frame has been awaited.
    int count(const QString &type) const
    {
        return int(std::count_if(received.begin(), received.end(),
            [&](const sys::Value &f) { return f["message_type"].toString() == type; }));
    }
    // The n-th frame of a type (waiting for it), or nil.
    sys::Value frame(const QString &type, int n = 0)
    {
        // n counts from zero, so frame(type, 1) waits until two such frames have arrived. Frames
        // are never removed from received, so the same one can be read again.
        waitUntil([&] { return count(type) > n; });
        int seen = 0;
        for (const sys::Value &f : received) {
            // seen grows only for frames of the wanted type, since the type test comes first. With
            // n = 1 the first match compares 0 with 1 and is passed over, and the second is
            // returned.
            if (f["message_type"].toString() == type && seen++ == n)
                return f;
        }
        return {};
    }
    // The answer is JSON text held in a string inside the JSON frame, so it has to be parsed a
    // second time.
    static sys::Value response(const sys::Value &frame)
    {
        return sys::Json::parse(frame["response"].toString().toUtf8());
    }

    // Kept in order of arrival, which frame() relies on to number them.
    std::vector<sys::Value> received;
    bool closed = false;
    int closeCode = 0;

private:
    // The receiver object for the socket's connections. Members are destroyed in reverse order, so
    // the socket goes first, while this object and the fields its handlers write to still exist.
    QObject _context;
    QWebSocket _socket;
    qint64 _number = 0;
    qint64 _role = 0;
    QString _token;
};

class FakeIMServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fatal, so no test body runs without a listening server.
        ASSERT_TRUE(server.start());
        server.setSocketTokenWord(kWord);
        server.store().addAccount(
            {kOrg, 6, QStringLiteral("org-token"), QStringLiteral("星光培训"), {}});
        server.store().addAccount(
            {kStudent, 2, QStringLiteral("stu-token"), QStringLiteral("李明"), {}});
        testsupport::FakeIMGroup group;
        group.id = kGroup;
        group.name = QStringLiteral("钢琴一班");
        group.ownerNumber = kOrg;
        group.ownerRole = 6;
        // The group starts with its owner and one ordinary member. The expected member and unread
        // counts in the tests below build on these two.
        group.members = {member(kOrg, 6), member(kStudent, 2)};
        server.store().addGroup(group);
    }

    // Opens a new socket, logs in with a matching token and waits for the accepting answer, so the
    // caller can send requests straight away. Each call makes a separate session, even for the
    // same user.
    std::unique_ptr<RawClient> loggedIn(qint64 number, qint64 role)
    {
        auto client = std::make_unique<RawClient>(server.webSocketUrl());
        client->login(number, role, server.loginToken(kDevice, number, role));
        const sys::Value answer = client->frame(QStringLiteral("session_record_res"));
        EXPECT_EQ(RawClient::response(answer)["code"].toInt(-1), 0);
        return client;
    }

    // The token and the sender are separate arguments, so a test can pair one account's token with
    // another user's name. The sign given here goes into the parameters, not into the frame.
    static QString sendParams(const QString &authToken, qint64 sender, qint64 senderRole,
        qint64 receiver, qint64 receiverRole, qint64 chatType, const QString &body,
        const QString &sign)
    {
        return paramText({{"auth_token", authToken}, {"sender", QString::number(sender)},
            {"sender_r", QString::number(senderRole)}, {"receiver", QString::number(receiver)},
            {"receiver_r", QString::number(receiverRole)}, {"body", body},
            {"chat_t", QString::number(chatType)}, {"msg_t", "0"}, {"sign", sign},
            {"im_version", "4.3.0"}});
    }

    // The usual well-formed send: a single chat message from the institution to the student, with
    // a token that matches the sender.
    QString orgSend(const QString &body, const QString &sign)
    {
        return sendParams(QStringLiteral("org-token"), kOrg, 6, kStudent, 2, 0, body, sign);
    }

    // A form POST over HTTPS that trusts only the server's own certificate; the reply's JSON,
    // or nil when the connection failed.
    sys::Value post(const QString &path, const std::vector<std::pair<QString, QString>> &fields,
        QNetworkReply::NetworkError *error = nullptr)
    {
        QNetworkRequest request(QUrl(server.httpsBaseUrl() + path));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates({server.certificate()});
        request.setSslConfiguration(tls);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply *reply = network.post(request, paramText(fields).toUtf8());
        waitUntil([reply] { return reply->isFinished(); }, 10000);
        // The network error is handed out separately, because a dropped connection leaves no body
        // to judge by.
        if (error)
            *error = reply->error();
        const sys::Value json = sys::Json::parse(reply->readAll());
        reply->deleteLater();
        return json;
    }

    // A multipart upload as the institution: the plain field "attachment" (the declared type,
    // left out when empty) and the file part "attachment".
    sys::Value orgUpload(const char *path, const QByteArray &declaredType,
        const QByteArray &contentType, const QString &fileName, const QByteArray &bytes)
    {
        // Built on the heap because Qt reads the parts while it sends, so they must outlive the
        // call to post().
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        const auto field = [multipart](const QByteArray &name, const QByteArray &value) {
            QHttpPart part;
            part.setHeader(
                QNetworkRequest::ContentDispositionHeader, "form-data; name=\"" + name + "\"");
            part.setBody(value);
            multipart->append(part);
        };
        field("auth_token", "org-token");
        field("im_version", "4.3.0");
        // This plain field and the file part below share the name attachment; only the file part
        // has a filename. Leaving the field out lets a test upload without a declared type.
        if (!declaredType.isEmpty())
            field("attachment", declaredType);
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
            "form-data; name=\"attachment\"; filename=\"" + fileName.toUtf8() + "\"");
        file.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        file.setBody(bytes);
        multipart->append(file);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates({server.certificate()});
        QNetworkRequest request(QUrl(server.httpsBaseUrl() + QString::fromLatin1(path)));
        request.setSslConfiguration(tls);
        QNetworkReply *reply = network.post(request, multipart);
        // The reply becomes the owner, so the parts last as long as the upload needs them and are
        // freed together with the reply.
        multipart->setParent(reply);
        waitUntil([reply] { return reply->isFinished(); }, 10000);
        const sys::Value answer = sys::Json::parse(reply->readAll());
        reply->deleteLater();
        return answer;
    }

    // Takes the fields by value because it adds the token at the front and the version at the end,
    // giving every call a valid envelope. Tests of a bad token or a missing version use post()
    // directly.
    sys::Value orgPost(const QString &path, std::vector<std::pair<QString, QString>> fields = {})
    {
        fields.insert(fields.begin(), {"auth_token", "org-token"});
        fields.push_back({"im_version", "4.3.0"});
        return post(path, fields);
    }

    FakeIMServer server;
    // Declared after the server and therefore destroyed before it, so the client side is gone
    // before the server is.
    QNetworkAccessManager network;
};

TEST_F(FakeIMServerTest, LoginIsCheckedByTokenAndAccount)
{
    struct Case {
        const char *name;
        qint64 number;
        qint64 role;
        QString token;
        bool accepted;
    };
    // Made for role 6, and reused below with role 2 to show that a token does not carry over to
    // another role.
    const QString good = server.loginToken(kDevice, kOrg, 6);
    // The last row's token is made by the server's own loginToken, so what is wrong there is the
    // account, which was never added.
    const std::vector<Case> cases = {
        {"right token", kOrg, 6, good, true},
        {"token of another word", kOrg, 6,
            sys::Crypto::md5Hex(kDevice + QStringLiteral("other") + QStringLiteral("1006")), false},
        {"token of another role", kOrg, 2, good, false},
        {"unknown account", 555, 6, server.loginToken(kDevice, 555, 6), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(server.webSocketUrl());
        client.login(c.number, c.role, c.token);
        const sys::Value answer = RawClient::response(client.frame("session_record_res"));
        // The default -1 keeps an answer without a code from counting as accepted.
        EXPECT_EQ(answer["code"].toInt(-1) == 0, c.accepted);
        // Only a logged-in session is answered a heartbeat.
        client.heartbeat();
        // The second login is a marker. Frames are answered in order, so once its answer is here,
        // an answer to the heartbeat before it would have arrived too, and a count of zero is
        // certain without a fixed sleep.
        client.login(c.number, c.role, c.token);
        client.frame("session_record_res", 1);
        EXPECT_EQ(client.count("heart_beat"), c.accepted ? 1 : 0);
    }
}

TEST_F(FakeIMServerTest, SendIsStoredWithGrowingIdsEchoedSignAndPushedToTheReceiver)
{
    auto org = loggedIn(kOrg, 6);
    auto student = loggedIn(kStudent, 2);
    // The text holds line breaks, quotes, &, =, % and Chinese characters, which would break the
    // parameter text if the escaping or its decoding failed. The stored body must equal it
    // exactly.
    const QString body = QStringLiteral("{\n  \"content\" : \"你好 & a=b%\",\n  \"type\" : 0\n}");
    // Two sends with the same body and different signs must become two messages, each answer
    // matched to its request by the frame's sign.
    org->request("message_send_req", orgSend(body, "s1"), "1700000000.000001");
    org->request("message_send_req", orgSend(body, "s2"), "1700000000.000002");

    const sys::Value first = org->frame("message_send_res", 0);
    const sys::Value second = org->frame("message_send_res", 1);
    EXPECT_EQ(first["sign"].toString(), "1700000000.000001");
    EXPECT_EQ(second["sign"].toString(), "1700000000.000002");
    const sys::Value a = RawClient::response(first);
    const sys::Value b = RawClient::response(second);
    EXPECT_EQ(a["code"].toInt(-1), 0);
    // The id must be a JSON number; a numeric string would not pass.
    EXPECT_TRUE(a["data"]["msg_id"].isInt());
    EXPECT_GT(b["data"]["msg_id"].toInt(), a["data"]["msg_id"].toInt());
    EXPECT_GT(a["data"]["create_at"].toInt(), 0);

    ASSERT_EQ(server.store().messages().size(), 2u);
    const auto &stored = server.store().messages().front();
    EXPECT_EQ(stored.body, body);
    // The store keeps the sign from the parameters, s1, while the answer above returned the
    // frame's own sign.
    EXPECT_EQ(stored.sign, "s1");
    EXPECT_EQ(stored.sender, kOrg);
    EXPECT_EQ(stored.receiver, kStudent);
    // Index 1 waits for the second push, so both sends have reached the student before the
    // sender's own count is checked.
    EXPECT_EQ(student->frame("message_new", 1)["message_type"].toString(), "message_new");
    EXPECT_EQ(org->count("message_new"), 0);  // the sending session has its answer instead

    // A scripted card answer carries the card body and stores the message as a card.
    const QString card = QStringLiteral("{\"title\":\"课程\",\"type\":1}");
    // The card replaces what was sent: the request still says msg_t 0 with the ordinary body, yet
    // the stored message has type 5 and the card as its body.
    server.scriptCardReply(card);
    org->request("message_send_req", orgSend(body, "card"), "5");
    EXPECT_EQ(
        RawClient::response(org->frame("message_send_res", 2))["data"]["body"].toString(), card);
    EXPECT_EQ(server.store().messages().back().msgType, 5);
    EXPECT_EQ(server.store().messages().back().body, card);

    // A send in another user's name, or with another account's token, is refused unstored.
    org->request(
        "message_send_req", sendParams("org-token", kStudent, 2, kOrg, 6, 0, body, "s3"), "3");
    org->request(
        "message_send_req", sendParams("stu-token", kOrg, 6, kStudent, 2, 0, body, "s4"), "4");
    // Answers 3 and 4 are awaited before the store is counted, so both refused sends have been
    // handled by then.
    EXPECT_EQ(RawClient::response(org->frame("message_send_res", 3))["code"].toInt(),
        FakeIMServer::kRefusedCode);
    EXPECT_EQ(RawClient::response(org->frame("message_send_res", 4))["code"].toInt(),
        FakeIMServer::kRefusedCode);
    // Three are the two plain sends and the card; the two refused sends added nothing.
    EXPECT_EQ(server.store().messages().size(), 3u);
}

TEST_F(FakeIMServerTest, PullReturnsExactlyTheMissedMessagesMinusExclusions)
{
    auto org = loggedIn(kOrg, 6);
    // Every message comes from the student. A group message is given receiver role 0, since its
    // receiver is a group and not a user, and the returned id lets the test say which ones it
    // already holds.
    const auto toOrg = [&](qint64 chatType, qint64 receiver) {
        testsupport::FakeIMMessage m;
        m.sender = kStudent;
        m.senderRole = 2;
        m.receiver = receiver;
        m.receiverRole = chatType == 1 ? 0 : 6;
        m.chatType = chatType;
        m.body = QStringLiteral("{\"type\":0,\"content\":\"x\"}");
        return server.injectMessage(m).id;
    };
    const qint64 m1 = toOrg(0, kOrg);
    const qint64 m2 = toOrg(0, kOrg);
    const qint64 g1 = toOrg(1, kGroup);
    const qint64 m3 = toOrg(0, kOrg);
    const qint64 g2 = toOrg(1, kGroup);
    toOrg(0, 777);  // someone else's chat: never in the org's pull
    // Five pushes are the three single chat messages and the two group ones. The message to 777
    // must not be among them.
    EXPECT_TRUE(waitUntil([&] { return org->count("message_new") == 5; }));

    const QString groups
        = QStringLiteral("[{\"group_id\":\"%1\",\"last_msg_id\":\"%2\"}]").arg(kGroup).arg(g1);
    // The pull holds single messages up to m1 and group messages up to g1, which leaves m2, m3 and
    // g2 as missed. Excluding m3 leaves m2 and g2. The exclusion list ends with a comma, which the
    // server has to accept.
    org->request("message_pull_req",
        paramText({{"auth_token", "org-token"}, {"user_last_msg_id", QString::number(m1)},
            {"im_version", "4.3.0"}, {"groups_last_msg_id", groups},
            {"exclude_msg_ids", QString::number(m3) + ","}}),
        "9");
    const sys::Value pulled = org->frame("message_pull_res");
    EXPECT_EQ(pulled["sign"].toString(), "9");
    const sys::Value data = RawClient::response(pulled)["data"];
    std::vector<qint64> ids;
    for (const sys::Value &m : data["msgs"].array()->items())
        ids.push_back(m["msg_id"].toInt());
    EXPECT_EQ(ids, (std::vector<qint64>{m2, g2}));
    EXPECT_EQ(data["groups"].at(0)["group_id"].toInt(), kGroup);
    // Unread counts are the user's, not what the pull holds: g1 and g2 are both unread.
    EXPECT_EQ(data["unread_number"].at(0)["num"].toInt(), 2);
    QStringList userNumbers;
    for (const sys::Value &u : data["users"].array()->items())
        userNumbers << u["user_number"].toString();
    // The users cover both ends of the pulled messages, the institution itself included, and not
    // just the senders.
    EXPECT_EQ(userNumbers, (QStringList{"100", "200"}));

    // The same pull over REST gives the same messages.
    const sys::Value rest = orgPost("/tessel/polling",
        {{"user_last_msg_id", QString::number(m1)}, {"exclude_msg_ids", QString::number(m3) + ","},
            {"groups_last_msg_id", groups}});
    // The whole arrays are compared, so the two ways of pulling must agree on every field and on
    // the order, not only on the ids.
    EXPECT_EQ(rest["data"]["msgs"], data["msgs"]);
}

TEST_F(FakeIMServerTest, AGroupsUnreadCountIsTheMembersOwnWhateverThePullHolds)
{
    // Returns the message id, so the last one can later be passed as the newest message a client
    // holds.
    const auto groupSays = [&](qint64 sender, qint64 senderRole, qint64 msgType) {
        testsupport::FakeIMMessage m;
        m.sender = sender;
        m.senderRole = senderRole;
        m.receiver = kGroup;
        m.chatType = 1;
        m.msgType = msgType;
        m.body = QStringLiteral("{\"content\":\"x\"}");
        return server.injectMessage(m).id;
    };
    groupSays(kStudent, 2, 0);
    // The institution's own message does not count for itself but does for the student. Of the
    // five messages the institution has two unread, the student's two of type 0, and the student
    // has one.
    groupSays(kOrg, 6, 0);
    groupSays(kStudent, 2, 4);  // a notification never counts
    groupSays(kStudent, 2, 7);  // nor does a command, which no chat shows
    const qint64 last = groupSays(kStudent, 2, 0);
    // Makes a REST pull and returns the unread number of the first group listed, or -1 when there
    // is none. With onScreen at zero the pull leaves out current_group_id, so it does not report
    // the chat as open.
    const auto unread = [&](const QString &token, qint64 lastHeld, qint64 onScreen = 0) {
        std::vector<std::pair<QString, QString>> fields{{"auth_token", token},
            {"im_version", "4.3.0"}, {"user_last_msg_id", "0"},
            {"groups_last_msg_id",
                QStringLiteral("[{\"group_id\":%1,\"last_msg_id\":%2}]")
                    .arg(kGroup)
                    .arg(lastHeld)}};
        if (onScreen)
            fields.push_back({"current_group_id", QString::number(onScreen)});
        return post("/tessel/polling", fields)["data"]["unread_number"].at(0)["num"].toInt(-1);
    };

    // Holding every message already does not make them read.
    EXPECT_EQ(unread("org-token", 0), 2);
    EXPECT_EQ(unread("org-token", last), 2);
    EXPECT_EQ(unread("stu-token", last), 1);
    // The group's history is asked for when its chat opens: read, for that member only.
    EXPECT_EQ(
        orgPost("/tessel/getMsg", {{"group_id", QString::number(kGroup)}})["code"].toInt(-1), 0);
    EXPECT_EQ(unread("org-token", last), 0);
    // The history was read with the institution's token, so the student's number stays at one.
    EXPECT_EQ(unread("stu-token", last), 1);
    groupSays(kStudent, 2, 0);
    // Just the message sent after the history was read counts, although last still names an older
    // id.
    EXPECT_EQ(unread("org-token", last), 1);
    // A pull made while the chat is on screen reads what it brings.
    EXPECT_EQ(unread("org-token", last, kGroup), 0);
    // Six messages have gone to the group by now: five at the start and one after the history was
    // read. The institution's own message and those of types 4 and 7 are among them, though the
    // unread number leaves them out.
    EXPECT_EQ(server.store().groupMessagesSeen({kOrg, 6}, kGroup), 6);
}

TEST_F(FakeIMServerTest, InjectedMessageAndKickReachOnlyTheirSessions)
{
    auto org = loggedIn(kOrg, 6);
    auto student = loggedIn(kStudent, 2);
    testsupport::FakeIMMessage m;
    m.sender = kStudent;
    m.senderRole = 2;
    m.receiver = kOrg;
    m.receiverRole = 6;
    server.injectMessage(m);
    org->frame("message_new");
    // The sender's own sessions hear of it too.
    EXPECT_TRUE(waitUntil([&] { return student->count("message_new") == 1; }));
    // The return value is the number of sessions reached. One shows that the student's open
    // session was not addressed.
    EXPECT_EQ(server.pushMessageNew(std::make_pair(kOrg, qint64(6))), 1);
    // Index 1, because the injected message already brought the first of these frames.
    org->frame("message_new", 1);

    // Kicks by number and role with a chosen close code. The student has one session, so one is
    // closed, and the institution's must stay open.
    EXPECT_EQ(server.kickSessions(std::make_pair(kStudent, qint64(2)), 4001), 1);
    ASSERT_TRUE(waitUntil([&] { return student->closed; }));
    EXPECT_EQ(student->closeCode, 4001);
    EXPECT_TRUE(org->isOpen());
}

TEST_F(FakeIMServerTest, AMessageOverTheLimitClosesOnlyItsOwnSocket)
{
    auto org = loggedIn(kOrg, 6);
    auto student = loggedIn(kStudent, 2);
    // QWebSocket sends a message this long as continuation frames of half a megabyte each, so
    // the limit has to count the whole message, not each frame.
    const qsizetype over = qsizetype(testsupport::FakeIMServer::kMaxMessageBytes) * 3 / 2;
    student->sendText(QString(over, u'x'));
    ASSERT_TRUE(waitUntil([&] { return student->closed; }));
    EXPECT_EQ(student->closeCode, int(QWebSocketProtocol::CloseCodeTooMuchData));

    // Everyone else is served as before, a message just under the limit included.
    EXPECT_TRUE(org->isOpen());
    // A heartbeat is answered only for a logged-in session, so its answer proves more than an open
    // socket: the institution's login survived the other client's close.
    org->heartbeat();
    org->frame("heart_beat");
    // A text of blanks close under the limit. The heartbeat sent behind it is answered only if the
    // server took the long text without closing the session.
    org->sendText(QString(qsizetype(testsupport::FakeIMServer::kMaxMessageBytes) - 1024, u' '));
    org->heartbeat();
    org->frame("heart_beat", 1);
    EXPECT_TRUE(org->isOpen());
}

TEST_F(FakeIMServerTest, SocketFaultScriptsBehaveAsNamed)
{
    // Each row says what a script must do in three independent respects: how many answers arrive,
    // whether the message is stored, and whether the connection ends.
    struct Case {
        const char *name;
        FakeIMFault fault;
        int answers;  // "message_send_res" frames that arrive
        bool stored;
        bool connectionLost;
        qint64 code;  // of the first answer; -1 when it has no "code"
    };
    const std::vector<Case> cases = {
        {"refuse 510005", FakeIMFault::refuse(510005, "elsewhere"), 1, false, false, 510005},
        {"missing code", FakeIMFault::of(Kind::MissingCode), 1, true, false, -1},
        {"extra key", FakeIMFault::of(Kind::ExtraKey), 1, true, false, 0},
        {"text payload", FakeIMFault::of(Kind::TextPayload), 1, true, false, 0},
        {"delay", FakeIMFault::delay(300), 1, true, false, 0},
        {"drop before store", FakeIMFault::of(Kind::DropBeforeStore), 0, false, true, 0},
        {"drop after store", FakeIMFault::of(Kind::DropAfterStore), 0, true, true, 0},
        {"duplicate answer", FakeIMFault::of(Kind::DuplicateAnswer), 2, true, false, 0},
        {"lost answer", FakeIMFault::of(Kind::NoAnswer), 0, true, false, 0},
        {"close", FakeIMFault::close(4000), 0, false, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each row, because some of the faults end the connection.
        auto org = loggedIn(kOrg, 6);
        // The store is shared by all rows, so each one compares against the size it found.
        const size_t before = server.store().messages().size();
        ASSERT_TRUE(server.scriptFault("message_send_req", c.fault));
        org->request("message_send_req", orgSend("{}", c.name), "1");
        // A heartbeat behind the send: its answer shows the send was handled (frames are
        // answered in order), except a delayed answer, which is waited for.
        org->heartbeat();
        if (c.connectionLost) {
            ASSERT_TRUE(waitUntil([&] { return org->closed; }));
        } else {
            org->frame("heart_beat");
            if (c.fault.kind == Kind::Delay) {
                // The heartbeat's answer has overtaken the delayed one, so at this point nothing
                // may have arrived for the send.
                EXPECT_EQ(org->count("message_send_res"), 0);
            }
            // For rows that expect no answer this is true at once. For the others it waits for the
            // last expected frame, the second one in the duplicate case.
            waitUntil([&] { return org->count("message_send_res") >= c.answers; });
        }
        EXPECT_EQ(server.store().messages().size() - before, c.stored ? 1u : 0u);
        EXPECT_EQ(org->count("message_send_res"), c.answers);
        if (c.answers > 0) {
            const sys::Value env = RawClient::response(org->frame("message_send_res"));
            // A missing code is turned into -1 so that it can be told from a code of 0.
            EXPECT_EQ(env["code"].isNil() ? -1 : env["code"].toInt(), c.code);
            EXPECT_EQ(env.dictionary()->contains("extra"), c.fault.kind == Kind::ExtraKey);
            // In the text payload case data arrives as a string; in every other answered row it
            // must not be one.
            EXPECT_EQ(env["data"].isString(), c.fault.kind == Kind::TextPayload);
        }
        // One-shot: the next send is answered normally.
        if (!c.connectionLost) {
            org->request("message_send_req", orgSend("{}", "next"), "2");
            // More answers than the fault allowed means the second send got its own. After a lost
            // answer the count goes from 0 to 1, after a duplicate from 2 to 3.
            ASSERT_TRUE(waitUntil([&] { return org->count("message_send_res") > c.answers; }));
        }
    }
}

TEST_F(FakeIMServerTest, LoginAndPullFaults)
{
    // An ignored login is never answered; a refused one is refused; both only once.
    ASSERT_TRUE(server.scriptFault("session_record", FakeIMFault::of(Kind::Ignore)));
    // Scripts for the same request are used up in the order they were added: the first login meets
    // the ignore, the second the refusal, and the third none.
    ASSERT_TRUE(server.scriptFault("session_record", FakeIMFault::refuse(7, "busy")));
    RawClient client(server.webSocketUrl());
    const QString token = server.loginToken(kDevice, kOrg, 6);
    client.login(kOrg, 6, token);
    client.login(kOrg, 6, token);
    client.login(kOrg, 6, token);
    // The first answer received belongs to the second login, since the first login is never
    // answered.
    EXPECT_EQ(RawClient::response(client.frame("session_record_res", 0))["code"].toInt(), 7);
    EXPECT_EQ(RawClient::response(client.frame("session_record_res", 1))["code"].toInt(-1), 0);
    // Three logins and two answers. The last answer has already been awaited, so a late answer to
    // the ignored login would have been counted.
    EXPECT_EQ(client.count("session_record_res"), 2);

    // A close on every pull until cleared: the reconnecting client meets it again.
    ASSERT_TRUE(server.scriptFault("message_pull_req", FakeIMFault::close(1001, false)));
    const QString pull = paramText({{"auth_token", "org-token"}, {"user_last_msg_id", "0"}});
    // Two attempts are needed, as a script used up by the first would let the second pull through.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto org = loggedIn(kOrg, 6);
        org->request("message_pull_req", pull, "p");
        ASSERT_TRUE(waitUntil([&] { return org->closed; }));
        EXPECT_EQ(org->closeCode, 1001);
    }
    server.clearFaults("message_pull_req");
    auto org = loggedIn(kOrg, 6);
    org->request("message_pull_req", pull, "p");
    EXPECT_EQ(RawClient::response(org->frame("message_pull_res"))["code"].toInt(-1), 0);

    // Socket-only faults cannot be scripted on a REST path.
    EXPECT_FALSE(server.scriptFault("/tessel/polling", FakeIMFault::of(Kind::NoAnswer)));
}

TEST_F(FakeIMServerTest, RestChecksTokenAndVersionAndRecordsRequests)
{
    // The version is right here and the token wrong; the next request turns this round, with a
    // good token and no version. Each check is thus seen on its own.
    EXPECT_EQ(post("/tessel/syncConfig", {{"auth_token", "nope"}, {"im_version", "4.3.0"}})["code"]
                  .toInt(),
        FakeIMServer::kRefusedCode);
    EXPECT_EQ(post("/tessel/syncConfig", {{"auth_token", "org-token"}})["code"].toInt(),
        FakeIMServer::kRefusedCode);
    const sys::Value config = orgPost("/tessel/syncConfig");
    EXPECT_EQ(config["code"].toInt(-1), 0);
    EXPECT_EQ(config["data"]["polling_delta"].at(4).toInt(), 10);
    // Refused requests are recorded as well: two refused and one accepted make three.
    ASSERT_EQ(server.requestsTo("/tessel/syncConfig").size(), 3u);
    EXPECT_EQ(server.requests().back().formField("auth_token"), "org-token");

    // History: the 30 newest below eid, oldest first, with the conversation's first id.
    std::vector<qint64> ids;
    // The two users write in turn, even indexes from the student and odd ones from the
    // institution, so the history must join both directions. The messages go straight into the
    // store.
    for (int i = 0; i < 35; ++i) {
        testsupport::FakeIMMessage m;
        m.sender = i % 2 ? kOrg : kStudent;
        m.senderRole = i % 2 ? 6 : 2;
        m.receiver = i % 2 ? kStudent : kOrg;
        m.receiverRole = i % 2 ? 2 : 6;
        ids.push_back(server.store().storeMessage(m).id);
    }
    // eid is exclusive, so ids[0] to ids[33] remain. Dropping ids[33] leaves 33 messages, and the
    // newest 30 of them run from ids[3] to ids[32].
    const sys::Value page = orgPost("/tessel/getMsg",
        {{"eid", QString::number(ids[34])}, {"user_number", "200"}, {"user_role", "2"},
            {"exclude_msgs", QString::number(ids[33])}});
    const auto msgs = page["data"]["msgs"].array();
    ASSERT_EQ(msgs->count(), 30);
    EXPECT_EQ(msgs->at(0)["msg_id"].toInt(), ids[3]);  // ids[33] excluded
    EXPECT_EQ(msgs->at(29)["msg_id"].toInt(), ids[32]);
    // The first id belongs to the whole conversation: it is ids[0], although this page starts at
    // ids[3].
    EXPECT_EQ(page["data"]["info"]["fid"].toInt(), ids[0]);
}

TEST_F(FakeIMServerTest, RestRoutesChangeTheStore)
{
    // Remark name with its index letter; blacklist; contact lists.
    const sys::Value remark = orgPost("/tessel/setRemarkName",
        {{"user_number", "200"}, {"user_role", "2"}, {"remark_name", "王同学"}});
    // The index letter comes from the reading of the first character: 王 is read wang, hence W.
    EXPECT_EQ(remark["data"]["remark_header"].toString(), "W");
    orgPost("/tessel/addBlack", {{"user_number", "200"}, {"user_role", "2"}});
    const sys::Value contacts = orgPost("/tessel/getMyContacts");
    EXPECT_EQ(contacts["data"]["black_list"].at(0)["remark_name"].toString(), "王同学");
    // A blacklisted contact moves from the student list to the black list and is not shown in
    // both.
    EXPECT_EQ(contacts["data"]["student_list"].array()->count(), 0);
    EXPECT_EQ(contacts["data"]["group_list"].at(0)["is_admin"].toInt(), 1);
    // The letter the contact lists file the group under comes from its name.
    EXPECT_EQ(contacts["data"]["group_list"].at(0)["name_header"].toString(), "G");

    // Group: members by page and role, a member's change refused, the owner's accepted.
    for (qint64 n = 300; n < 325; ++n) {
        testsupport::FakeIMUser user;
        user.number = n;
        user.role = 2;
        user.name = QStringLiteral("学生%1").arg(n);
        server.store().addUser(user);
        server.store().addMember(kGroup, member(n, 2));
    }
    const sys::Value page2 = orgPost("/tessel/getGroupMembers",
        {{"group_id", "900"}, {"page", "2"}, {"page_size", "20"}, {"user_role", "2"}});
    // The role filter leaves out the institution, so 26 members are paged: 20 on the first page
    // and 6 on the second, with nothing after it.
    EXPECT_EQ(page2["data"]["list"].array()->count(), 6);  // 26 students, 20 on page 1
    EXPECT_EQ(page2["data"]["has_more"].toInt(), 0);
    EXPECT_EQ(post("/tessel/setGroupName",
                  {{"auth_token", "stu-token"}, {"group_id", "900"}, {"group_name", "x"},
                      {"im_version", "4.3.0"}})["code"]
                  .toInt(),
        FakeIMServer::kRefusedCode);
    EXPECT_EQ(
        orgPost("/tessel/setGroupName", {{"group_id", "900"}, {"group_name", "钢琴二班"}})["code"]
            .toInt(-1),
        0);
    EXPECT_EQ(server.store().group(kGroup)->name, "钢琴二班");

    // Automatic replies: add, choose, list; naming another owner is refused.
    const qint64 id = orgPost("/tessel/addAutoResponse",
        {{"user_number", "100"}, {"user_role", "6"}, {"content", "稍后回复"}})["data"]["id"]
                          .toInt();
    orgPost("/tessel/setAutoResponse",
        {{"user_number", "100"}, {"user_role", "6"}, {"content_id", QString::number(id)}});
    const sys::Value list
        = orgPost("/tessel/getAutoResponseList", {{"user_number", "100"}, {"user_role", "6"}});
    EXPECT_EQ(list["data"]["setting"]["content_id"].toInt(), id);
    EXPECT_EQ(list["data"]["list"].at(0)["selected"].toInt(), 1);
    // The token is the institution's but the fields name the student, and the server must not
    // answer for another user.
    EXPECT_EQ(
        orgPost("/tessel/getAutoResponseList", {{"user_number", "200"}, {"user_role", "2"}})["code"]
            .toInt(),
        FakeIMServer::kRefusedCode);
}

TEST_F(FakeIMServerTest, UploadKeepsTheBytesAndServesThemBack)
{
    // A plain field of the file part's name (the group file upload sends its type so) does
    // not hide the file.
    const QByteArray bytes("\x89PNG\r\n\x1a\n-bytes", 14);
    const sys::Value answer = orgUpload(
        "/storage/uploadImage", "jpg", "image/*", QStringLiteral("tessel-1.000000.jpg"), bytes);
    ASSERT_EQ(answer["code"].toInt(-1), 0);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates({server.certificate()});
    ASSERT_EQ(server.store().uploads().size(), 1u);
    // The store is compared first, so if the download below fails, the fault lies in serving the
    // file and not in receiving it.
    EXPECT_EQ(server.store().uploads().front().data, bytes);

    // Follows the URL the upload answered with, with a version parameter added, so the address
    // handed out must itself work over HTTPS.
    QNetworkRequest get(QUrl(answer["data"]["url"].toString() + "?im_version=4.3.0"));
    get.setSslConfiguration(tls);
    QNetworkReply *download = network.get(get);
    ASSERT_TRUE(waitUntil([download] { return download->isFinished(); }, 10000));
    EXPECT_EQ(download->readAll(), bytes);
    download->deleteLater();
}

TEST_F(FakeIMServerTest, RestFaultScriptsBehaveAsNamed)
{
    struct Case {
        const char *name;
        FakeIMFault fault;
        bool answered;
        bool stored;
        qint64 code;  // -1: no "code"
    };
    // Qt sends a request again when its connection closes unanswered, so the drops are scripted
    // until cleared and every attempt meets them.
    const std::vector<Case> cases = {
        {"refuse", FakeIMFault::refuse(510005, "elsewhere"), true, false, 510005},
        {"missing code", FakeIMFault::of(Kind::MissingCode), true, true, -1},
        {"extra key", FakeIMFault::of(Kind::ExtraKey), true, true, 0},
        {"text payload", FakeIMFault::of(Kind::TextPayload), true, true, 0},
        {"delay", FakeIMFault::delay(100), true, true, 0},
        {"drop before store", FakeIMFault::of(Kind::DropBeforeStore, false), false, false, 0},
        {"drop after store", FakeIMFault::of(Kind::DropAfterStore, false), false, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = server.store().messages().size();
        // Counted before the send, because the number of requests depends on how often Qt tries
        // again.
        const size_t requestsBefore = server.requestsTo("/tessel/sendMsg").size();
        ASSERT_TRUE(server.scriptFault("/tessel/sendMsg", c.fault));
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        const sys::Value answer = post("/tessel/sendMsg",
            {{"auth_token", "org-token"}, {"sender", "100"}, {"sender_r", "6"}, {"receiver", "200"},
                {"receiver_r", "2"}, {"body", "{}"}, {"chat_t", "0"}, {"msg_t", "0"},
                {"sign", c.name}, {"im_version", "4.3.0"}},
            &error);
        // Cleared in every row, since the scripts kept in force would otherwise also hit the next
        // row's request.
        server.clearFaults("/tessel/sendMsg");
        const size_t attempts = server.requestsTo("/tessel/sendMsg").size() - requestsBefore;
        EXPECT_EQ(error == QNetworkReply::NoError, c.answered);
        // A drop after storing keeps one message for each attempt, although every attempt carries
        // the same sign: the store does not merge repeated sends. If Qt tries three times, three
        // messages are expected.
        EXPECT_EQ(server.store().messages().size() - before, c.stored ? attempts : 0u);
        if (c.answered) {
            // Answered requests are sent once, so the stored count above is exactly one where
            // storing is expected.
            EXPECT_EQ(attempts, 1u);
            EXPECT_EQ(answer["code"].isNil() ? -1 : answer["code"].toInt(), c.code);
            EXPECT_EQ(answer["data"].isString(), c.fault.kind == Kind::TextPayload);
        }
    }
}

TEST_F(FakeIMServerTest, GroupStandingRulesAndFlags)
{
    // The owner (kOrg), two administrators and two ordinary members, each able to sign in.
    const qint64 kAdminA = 301, kAdminB = 302, kPlainA = 401, kPlainB = 402;
    // The new accounts all have role 0, so their standing in the group comes from the member
    // record alone and not from the kind of account.
    for (qint64 n : {kAdminA, kAdminB, kPlainA, kPlainB}) {
        server.store().addAccount(
            {n, 0, QStringLiteral("tok-%1").arg(n), QStringLiteral("老师%1").arg(n), {}});
        testsupport::FakeIMMember m = member(n, 0);
        m.isAdmin = n == kAdminA || n == kAdminB;
        server.store().addMember(kGroup, m);
    }
    // Makes one group request as who and returns its code. The target is sent under both the
    // member names and the transfer names, so the same helper serves every route in the table.
    const auto call = [this](qint64 who, const char *path, qint64 target, const char *status) {
        // Members are found by number and role together, so the role has to fit the target: 6 for
        // the institution, 2 for the student and 0 for the four added here.
        const QString role = QString::number(target == kOrg ? 6 : target == kStudent ? 2 : 0);
        std::vector<std::pair<QString, QString>> fields{
            {"auth_token",
                who == kOrg ? QStringLiteral("org-token") : QStringLiteral("tok-%1").arg(who)},
            {"group_id", "900"}, {"user_number", QString::number(target)}, {"user_role", role},
            {"transfer_number", QString::number(target)}, {"transfer_role", role},
            {"im_version", "4.3.0"}};
        // Only the administrator changes carry a status, where 1 grants and 0 takes away; the
        // other rows pass a null pointer and the field is left out.
        if (status)
            fields.push_back({"status", status});
        return post(QString::fromLatin1(path), fields)["code"].toInt(-1);
    };
    const int refused = int(FakeIMServer::kRefusedCode);

    // The flags every member page carries: the owner is_major and is_admin, administrators
    // is_admin only; the viewer's own standing at the top.
    const sys::Value page = orgPost(
        "/tessel/getGroupMembers", {{"group_id", "900"}, {"page", "1"}, {"page_size", "100"}});
    EXPECT_EQ(page["data"]["is_major"].toInt(), 1);
    std::map<qint64, QString> flags;
    // Each member's two flags are joined into one string, is_major first: 11 is the owner, 01 an
    // administrator and 00 an ordinary member.
    for (const sys::Value &m : page["data"]["list"].array()->items())
        flags[m["user_number"].toInt()]
            = QStringLiteral("%1%2").arg(m["is_major"].toInt()).arg(m["is_admin"].toInt());
    EXPECT_EQ(flags[kOrg], "11");
    EXPECT_EQ(flags[kAdminA], "01");
    EXPECT_EQ(flags[kPlainA], "00");

    struct Case {
        qint64 who;
        const char *path;
        qint64 target;
        const char *status;
        int code;
    };
    // The order of the rows matters, as each accepted change stays in force for the next. The last
    // row, for example, is refused only because the row before it handed the group over.
    const Case cases[] = {
        // An administrator removes ordinary members only.
        {kAdminA, "/group/removeMember", kAdminB, nullptr, refused},
        {kAdminA, "/group/removeMember", kOrg, nullptr, refused},
        {kAdminA, "/group/removeMember", kPlainA, nullptr, 0},
        // An ordinary member changes nothing.
        {kPlainB, "/group/removeMember", kStudent, nullptr, refused},
        {kPlainB, "/group/setAdmin", kStudent, "1", refused},
        // Administrator changes and hand-over are the owner's.
        {kAdminA, "/group/setAdmin", kPlainB, "1", refused},
        {kAdminA, "/tessel/transferGroup", kAdminA, nullptr, refused},
        {kOrg, "/group/setAdmin", kOrg, "0", refused},
        {kOrg, "/group/setAdmin", kAdminB, "0", 0},
        {kOrg, "/group/removeMember", kAdminA, nullptr, 0},
        {kOrg, "/tessel/transferGroup", kPlainB, nullptr, 0},
        // The old owner is an ordinary member now.
        {kOrg, "/group/removeMember", kStudent, nullptr, refused},
    };
    for (const Case &c : cases)
        EXPECT_EQ(call(c.who, c.path, c.target, c.status), c.code)
            << c.who << " " << c.path << " " << c.target;
    // Looked up after all the changes, so the checks read the store itself and not what the
    // answers claimed.
    const auto *g = server.store().group(kGroup);
    EXPECT_EQ(g->ownerNumber, kPlainB);
    EXPECT_FALSE(g->member(kAdminB, 0)->isAdmin);
    EXPECT_EQ(g->member(kAdminA, 0), nullptr);
    EXPECT_EQ(g->member(kPlainA, 0), nullptr);
    // The old owner still belongs to the group and may read the list, but its own standing is now
    // 0 in both flags: handing over does not leave it an administrator.
    const sys::Value after = orgPost(
        "/tessel/getGroupMembers", {{"group_id", "900"}, {"page", "1"}, {"page_size", "100"}});
    EXPECT_EQ(after["data"]["is_major"].toInt(), 0);
    EXPECT_EQ(after["data"]["is_admin"].toInt(), 0);
}

// Notices read newest first by the time they were published, also when one kept from before
// a restart came in after younger ones; the next page goes on after the last one listed.
TEST_F(FakeIMServerTest, GroupNoticesReadNewestFirstByTheirTime)
{
    // The publishing time is set by hand, so the order of the times can differ from the order of
    // adding.
    const auto notice = [this](const char *content, qint64 time) {
        testsupport::FakeIMNotice n;
        n.groupId = kGroup;
        n.content = QString::fromUtf8(content);
        n.creatorNumber = kOrg;
        n.creatorRole = 6;
        n.createTime = time;
        return server.store().addNotice(n).id;
    };
    notice("二月", 1790000000);
    const qint64 march = notice("三月", 1792000000);
    notice("一月", 1788000000);  // added last, published first
    const auto contents = [](const sys::Value &answer) {
        QStringList list;
        for (const sys::Value &n : answer["data"]["notice_list"].array()->items())
            list << n["content"].toString();
        return list;
    };
    // A last_id of 0 asks for the first page. Two of the three notices fit, so has_more must be 1.
    const sys::Value first = orgPost(
        "/tessel/getGroupNotice", {{"group_id", "900"}, {"last_id", "0"}, {"page_size", "2"}});
    EXPECT_EQ(contents(first), (QStringList{"三月", "二月"}));
    EXPECT_EQ(first["data"]["has_more"].toInt(), 1);
    // The page goes on from an id, here that of 二月. The notice still to come, 一月, was added after
    // it, so the next page has to follow the times and not the order of adding.
    const QString last = QString::number(first["data"]["notice_list"].at(1)["id"].toInt());
    const sys::Value second = orgPost(
        "/tessel/getGroupNotice", {{"group_id", "900"}, {"last_id", last}, {"page_size", "2"}});
    EXPECT_EQ(contents(second), QStringList{"一月"});
    EXPECT_EQ(second["data"]["has_more"].toInt(), 0);
    // The group's detail shows the newest.
    const sys::Value detail = orgPost("/tessel/getGroupProfile2", {{"group_id", "900"}});
    // The newest by time is 三月, although 一月 was the last one added.
    EXPECT_EQ(detail["data"]["notice"]["id"].toInt(), march);
}

// A file named without an extension (the name the app proposes for a photo) keeps the type its
// upload declared, so it shows with its icon and previews as what it is.
TEST_F(FakeIMServerTest, AGroupFileNamedWithoutAnExtensionKeepsItsDeclaredType)
{
    const struct {
        QString name;
        QByteArray declared;
        QString type;
    } cases[] = {
        {QStringLiteral("obx_179744812087"), "jpg", QStringLiteral("jpg")},
        {QStringLiteral("obx_179744812088"), "MOV", QStringLiteral("mov")},
        // The name's own extension wins; a declared word that is no type word is dropped.
        {QStringLiteral("plan.pdf"), "jpg", QStringLiteral("pdf")},
        {QStringLiteral("notes"), "../x", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The same word is sent as the declared field and as the file part's content type, as
        // neither gives a full media type here.
        const sys::Value up = orgUpload("/storage/uploadFile", c.declared, c.declared, c.name,
            QByteArray("\xff\xd8\xff\xe0 bytes", 10));
        ASSERT_EQ(up["code"].toInt(-1), 0);
        // A group file takes two steps: the upload returns a storage id, and this request ties it
        // to the group under a name. The type must survive from the first step to the second.
        const sys::Value added = orgPost("/group/addFile",
            {{"group_id", "900"}, {"storage_id", QString::number(up["data"]["id"].toInt())},
                {"filename", c.name}});
        ASSERT_EQ(added["code"].toInt(-1), 0);
        EXPECT_EQ(added["data"]["file"]["filename"].toString(), c.name);
        EXPECT_EQ(added["data"]["file"]["file_type"].toString(), c.type);
    }
}

TEST_F(FakeIMServerTest, GroupFilesPageTheirPreviewPagesAndPinnedFiles)
{
    // 22 files: two pages of newest first; the newest is pinned, one has a name to escape.
    for (int i = 1; i <= 22; ++i) {
        testsupport::FakeIMUpload upload;
        upload.fileName
            = i == 21 ? QStringLiteral("<b>计划</b>.txt") : QStringLiteral("f%1.pdf").arg(i);
        upload.data = i == 21 ? QByteArray("第一周 <script>") : QByteArray("%PDF-1.4 x");
        upload.contentType = i == 21 ? "text/plain" : "application/pdf";
        upload.ownerNumber = kStudent;
        upload.ownerRole = 2;
        // The returned record replaces the local one because the group file below needs the id it
        // was given.
        upload = server.store().addUpload(upload, server.httpsBaseUrl() + "/files/");
        testsupport::FakeIMGroupFile file;
        file.groupId = kGroup;
        file.storageId = upload.id;
        file.fileName = upload.fileName;
        file.ownerNumber = kStudent;
        file.ownerRole = 2;
        // File 22 is added last, so the pinned file is also the first one listed.
        file.locked = i == 22;
        server.store().addGroupFile(file);
    }
    const sys::Value first
        = orgPost("/group/listFile", {{"group_id", "900"}, {"last_file_id", "0"}});
    const sys::Value page = first["data"]["list"];
    ASSERT_TRUE(page.array());
    // A page holds 20 files, so the 22 split into 20 and 2.
    ASSERT_EQ(page.array()->count(), 20);
    const sys::Value pinned = page.at(0);
    EXPECT_EQ(pinned["show_delete"].toInt(), 0);
    // The uploader is the student and the viewer is the group's owner, who may delete this file.
    // The pinned one above shows no delete although the viewer is the same.
    EXPECT_EQ(page.at(1)["show_delete"].toInt(), 1);
    EXPECT_EQ(pinned["support_preview"].toInt(), 1);
    const QString last = QString::number(page.at(19)["id"].toInt());
    const sys::Value second
        = orgPost("/group/listFile", {{"group_id", "900"}, {"last_file_id", last}});
    EXPECT_EQ(second["data"]["list"].array()->count(), 2);
    // The rule is kept by the server as well as shown in the list: asking for the pinned file's
    // deletion directly is refused.
    EXPECT_NE(orgPost("/group/deleteFile",
                  {{"group_id", "900"}, {"file_id", QString::number(pinned["id"].toInt())}})["code"]
                  .toInt(),
        0);

    // The preview is a page of the service's own, over TLS, with the uploader's text escaped.
    const QString named = QString::number(page.at(1)["id"].toInt());
    const QString url
        = orgPost("/group/previewFile", {{"group_id", "900"}, {"file_id", named}})["data"]["url"]
              .toString();
    EXPECT_TRUE(url.startsWith(server.httpsBaseUrl() + "/preview/")) << url.toStdString();
    // The braces matter: with round brackets this line would declare a function named get instead
    // of creating a request.
    QNetworkRequest get{QUrl(url)};
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates({server.certificate()});
    get.setSslConfiguration(tls);
    QNetworkReply *reply = network.get(get);
    ASSERT_TRUE(waitUntil([reply] { return reply->isFinished(); }, 10000));
    const QString html = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;计划&lt;/b&gt;.txt")));
    EXPECT_TRUE(html.contains(QStringLiteral("第一周 &lt;script&gt;")));
    // Neither the escaped text nor the page's own markup may bring in a script element.
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
}

TEST_F(FakeIMServerTest, ABlacklistingStopsSingleChatMessagesBothWays)
{
    // Every part of the sender and receiver is a parameter, so the same call can go in both
    // directions and to the group.
    const auto send = [this](const QString &token, qint64 from, qint64 fromRole, qint64 to,
                          qint64 toRole, qint64 chatType) {
        return post("/tessel/sendMsg",
            {{"auth_token", token}, {"sender", QString::number(from)},
                {"sender_r", QString::number(fromRole)}, {"receiver", QString::number(to)},
                {"receiver_r", QString::number(toRole)}, {"body", "{\"content\":\"hi\"}"},
                {"chat_t", QString::number(chatType)}, {"msg_t", "0"}, {"im_version", "4.3.0"}});
    };
    const QString org = QStringLiteral("org-token");
    const QString stu = QStringLiteral("stu-token");
    ASSERT_EQ(
        orgPost("/tessel/addBlack", {{"user_number", "200"}, {"user_role", "2"}})["code"].toInt(-1),
        0);
    const size_t stored = server.store().messages().size();
    struct Case {
        const char *name;
        QString token;
        qint64 from, fromRole, to, toRole, chatType;
        qint64 code;
        QString msg;
    };
    // Both directions get the same code, and the message text tells the sender which side did the
    // blacklisting.
    const Case cases[] = {
        {"the blacklister writes", org, kOrg, 6, kStudent, 2, 0, FakeIMServer::kBlacklistedCode,
            FakeIMServer::kSenderBlacklistedMsg},
        {"the blacklisted writes", stu, kStudent, 2, kOrg, 6, 0, FakeIMServer::kBlacklistedCode,
            FakeIMServer::kReceiverBlacklistedMsg},
        // Their common group is not a private line between them.
        {"the group", stu, kStudent, 2, kGroup, 0, 1, 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const sys::Value answer = send(c.token, c.from, c.fromRole, c.to, c.toRole, c.chatType);
        EXPECT_EQ(answer["code"].toInt(-1), c.code);
        EXPECT_EQ(answer["msg"].toString(), c.msg);
    }
    // The two refused messages must leave no trace, so that they do not turn up in a later pull or
    // history.
    EXPECT_EQ(server.store().messages().size(), stored + 1) << "only the group's message is kept";

    orgPost("/tessel/removeBlack", {{"user_number", "200"}, {"user_role", "2"}});
    // Sent from the blacklisted side, which shows that the removal opens the line again for the
    // other user too.
    EXPECT_EQ(send(stu, kStudent, 2, kOrg, 6, 0)["code"].toInt(-1), 0);
}

// What a preview page shows of a file: a text file's words, the lines a PDF's pages show (also
// from a compressed content stream), nothing for a picture.
TEST(IMPreviewPage, ReadsTheWordsOfTextFilesAndPdfPages)
{
    // Builds the smallest file the reader needs: one stream object and no cross-reference table.
    // The length is that of the bytes as written, so in the compressed form it is the compressed
    // size.
    const auto pdf = [](const QByteArray &content, bool compressed) {
        const QByteArray stream = compressed
            ? sys::Compression::compress(content, sys::Compression::Format::Zlib)
            : content;
        return "%PDF-1.4\n1 0 obj\n<< /Length " + QByteArray::number(stream.size())
            + (compressed ? " /Filter /FlateDecode" : "") + " >>\nstream\n" + stream
            + "\nendstream\nendobj\n%%EOF\n";
    };
    // The move by 0 -30 starts a new line, which becomes the line break in the expected text. The
    // pieces of the array are joined and the -200 spacing is dropped, so sketch and ing form one
    // word. \051 is the octal code for a closing bracket, and the escaped brackets belong to the
    // text.
    const QByteArray page = "BT /F1 24 Tf 72 720 Td (Art class plan) Tj 0 -30 Td "
                            "[(sketch) -200 (ing\\051 and \\(colour\\))] TJ ET";
    const struct {
        const char *name;
        QString fileName;
        QByteArray type;
        QByteArray data;
        QString text;
    } cases[] = {
        {"text", QStringLiteral("第20周作业要求.txt"), "text/plain",
            QStringLiteral("第20周：完成两幅静物素描。").toUtf8(),
            QStringLiteral("第20周：完成两幅静物素描。")},
        {"pdf", QStringLiteral("Course-Plan.pdf"), "application/pdf", pdf(page, false),
            QStringLiteral("Art class plan\nsketching) and (colour)")},
        {"compressed pdf", QStringLiteral("Course-Plan.pdf"), "application/pdf", pdf(page, true),
            QStringLiteral("Art class plan\nsketching) and (colour)")},
        {"picture", QStringLiteral("写生作品.png"), "image/png", QByteArray("\x89PNG\r\n", 6),
            QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = platformserver::previewText(c.fileName, c.type, c.data);
        EXPECT_EQ(text, c.text);
        // Qt treats a null and an empty string as equal, so the check above cannot tell them
        // apart. Null is what makes the page say that there is no preview.
        EXPECT_EQ(text.isNull(), c.text.isNull());
        const QString html
            = QString::fromUtf8(platformserver::previewPage(c.fileName, c.type, c.data));
        // The name is looked for in its escaped form, as the page must show it for every kind of
        // file, with or without a preview.
        EXPECT_TRUE(html.contains(c.fileName.toHtmlEscaped()));
        // The notice that online preview is not supported must appear exactly when there is no
        // text: for the picture and for none of the others.
        EXPECT_EQ(html.contains(QStringLiteral("暂不支持在线预览")), c.text.isNull());
    }
}

TEST_F(FakeIMServerTest, BlacklistAddAndRemoveKeepTheRelation)
{
    // Both directions are stored, the remark survives them, and an unknown user is refused.
    orgPost("/tessel/setRemarkName",
        {{"user_number", "200"}, {"user_role", "2"}, {"remark_name", "王同学"}});
    EXPECT_EQ(
        orgPost("/tessel/addBlack", {{"user_number", "200"}, {"user_role", "2"}})["code"].toInt(),
        0);
    // The contact lists are fetched again after each change, so the checks see what the server
    // kept and not only that it accepted the request.
    sys::Value contacts = orgPost("/tessel/getMyContacts");
    EXPECT_EQ(contacts["data"]["black_list"].array()->count(), 1);
    EXPECT_EQ(contacts["data"]["student_list"].array()->count(), 0);
    EXPECT_EQ(orgPost("/tessel/removeBlack", {{"user_number", "200"}, {"user_role", "2"}})["code"]
                  .toInt(),
        0);
    contacts = orgPost("/tessel/getMyContacts");
    EXPECT_EQ(contacts["data"]["black_list"].array()->count(), 0);
    // Fatal, since the next line reads the first entry.
    ASSERT_EQ(contacts["data"]["student_list"].array()->count(), 1);
    // The remark was set before the blacklisting, so finding it here shows that adding and
    // removing changed the blacklist state without replacing the whole relation.
    EXPECT_EQ(contacts["data"]["student_list"].at(0)["remark_name"].toString(), "王同学");
    // No user 999 was ever added, so there is nobody to blacklist and the code must not be 0.
    EXPECT_NE(
        orgPost("/tessel/addBlack", {{"user_number", "999"}, {"user_role", "2"}})["code"].toInt(),
        0);
}

}  // namespace
