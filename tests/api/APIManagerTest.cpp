/*
 * Drives APIManager against a local HTTP server: signing, the queue that runs five requests at
 * once, cancelling, result codes, forced sign-out, uploads and downloads. The fixture's account
 * supplies token, host and app key through APIAccountSource. Answers come back through a callback
 * into _deliveries, marked with the task id that the request call returned, and the tests wait on
 * that list or on both queues being empty. A request is signed when it starts, not when it is
 * queued, so it matters whether a test sets the token before or after the five places are taken.
 */
#include "api/APIManager.h"
#include "api/APIAccount.h"
#include "common/NSStringMD5Addition.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QUrlQuery>

#include <gtest/gtest.h>

using testsupport::HttpTestServer;
using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

// Requests failed by a forced sign-out must carry this text, not the message that came from the
// server.
const QString kElsewhere = QStringLiteral("检测到您的账号在其他设备上登录，请注意账号安全");

// An account whose token the test sets; counts its sign-outs.
class TestAccount : public APIAccount {
public:
    // Null means signed out and leaves auth_token out of a request. A string that is empty but not
    // null is sent as an empty value, so the two must not be mixed up.
    QString token;
    QString host;
    int logouts = 0;
    qint64 lastOperation = 0;

    QString authToken() const override { return token; }
    QString hostUrl() const override { return host; }
    QString appKey() const override { return QStringLiteral("ab12CD34"); }
    bool isLogin() const override { return !token.isEmpty(); }
    bool isMasterLogin() const override { return false; }
    void logoutWithOperation(qint64 ope) override
    {
        token = QString();
        ++logouts;
        lastOperation = ope;
    }
};

// One run of the finish callback. A request answered twice leaves two entries with the same id.
struct Delivery {
    qint64 taskID = 0;
    HTTPResultPtr result;
};

class APIManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_server.start());
        Reply slow = Reply::json(R"({"code": 0, "data": {"slow": 1}})");
        // Long enough for a test to queue, cancel and inspect while these requests still hold
        // their places.
        slow.delayMs = 400;
        // The empty method lets the route answer both GET and POST, and the tests use it with
        // both.
        _server.routeReply("", "/slow", slow);
        _server.routeReply("", "/ok", Reply::json(R"({"code": 0, "data": {"v": 1}})"));
        _account->host = _server.url("/app").toString();
        APIAccountSource::setAccountProvider([account = _account] { return account; });
        // Fixed values keep the common parameters independent of the machine the tests run on.
        // They are matched to the fields by position, so their order counts.
        APIAccountSource::setCommonValuesProvider([] {
            return APICommonValues{"2.3.0", "4", "iOSiPhone8,1", "iOS9.3", "UUID-1", "appstore"};
        });
    }
    void TearDown() override
    {
        APIAccountSource::setAccountProvider(nullptr);
        APIAccountSource::setCommonValuesProvider(nullptr);
    }

    APIAccount *account() const { return _account.get(); }
    void signIn(const QString &token) { _account->token = token; }

    // The callback writes into this fixture, so it must not run after the fixture is gone;
    // requests made with it are tied to _context.
    APIManager::FinishCallback recorder()
    {
        return [this](const HTTPRequestPtr &request, const HTTPResultPtr &result) {
            _deliveries.push_back({qint64(request->taskID()), result});
        };
    }
    qint64 get(const QString &path)
    {
        return _manager.requestAPIWithGet(url(path), &_context, recorder());
    }
    QString url(const QString &path) const { return _server.url(path).toString(); }
    // Counts instead of searching, so that a test can demand exactly one answer, or none for a
    // cancelled request.
    int deliveriesFor(qint64 taskID) const
    {
        return int(std::count_if(_deliveries.begin(), _deliveries.end(),
            [taskID](const Delivery &d) { return d.taskID == taskID; }));
    }
    // Both queues have to be checked: a request leaves the waiting one only to take a place among
    // the running ones.
    bool settled()
    {
        return _manager.connectionQueue().empty() && _manager.waitConnectionQueue().empty();
    }

    std::shared_ptr<TestAccount> _account = std::make_shared<TestAccount>();
    HttpTestServer _server;
    APIManager _manager{5};
    // Declared after _manager and therefore destroyed before it, so requests still open at the end
    // of a test are dropped while the manager exists.
    QObject _context;
    std::vector<Delivery> _deliveries;
};

TEST(APISignature, Vectors)
{
    struct Case {
        const char *url;
        QString token;
        const char *expected;
    };
    // The signature is the MD5 of token, path without slashes, timestamp and app key. The second
    // case hashes "tok" + "appauthlogin.do" + "1500000000" + "ab12CD34". The query does not count,
    // so the third case gives the same value, and doubled slashes change nothing, so the fourth
    // equals the first. The last three have no host or no path before the query, and the result is
    // empty.
    const std::vector<Case> cases = {
        {"https://h.example/app/auth/login.do", QString(), "6616af0a7ca187787270d5d354b356c0"},
        {"https://h.example/app/auth/login.do", QStringLiteral("tok"),
            "6c02f268b13c6549ec4c1db6a6b7bc8e"},
        {"https://h.example/app/auth/login.do?mobile=1&x=2", QStringLiteral("tok"),
            "6c02f268b13c6549ec4c1db6a6b7bc8e"},
        {"https://h.example//app//auth/login.do", QString(), "6616af0a7ca187787270d5d354b356c0"},
        {"https://h.example", QStringLiteral("tok"), ""},
        {"https://h.example?app/auth/login.do", QStringLiteral("tok"), ""},
        {"/app/auth/login.do", QStringLiteral("tok"), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(APIManager::computeSignature(
                      QString::fromLatin1(c.url), c.token, "1500000000", "ab12CD34"),
            QString::fromLatin1(c.expected));
    }
}

TEST_F(APIManagerTest, GetSigningAppendsTheCommonParameters)
{
    // The URL already has a query, so the common parameters follow after "&". The plain URL below
    // gets "?" instead.
    const QString withQuery = _manager.signatureApiWithGet(url("/app/list.do?page=1"), account());
    EXPECT_TRUE(withQuery.startsWith(url("/app/list.do?page=1&")));
    const QString plain = _manager.signatureApiWithGet(url("/app/list.do"), account());
    EXPECT_TRUE(plain.startsWith(url("/app/list.do?")));
    const QUrlQuery query(QUrl(plain).query());
    for (const char *key : {"timestamp", "signature", "version", "api", "platform", "os", "uuid"})
        EXPECT_TRUE(query.hasQueryItem(key)) << key;
    EXPECT_FALSE(query.hasQueryItem("auth_token")) << "no token, no parameter";
    // The timestamp is chosen inside the signing call, so it is read back from the signed URL to
    // recompute the same signature.
    EXPECT_EQ(query.queryItemValue("signature"),
        APIManager::computeSignature(url("/app/list.do"), QString(),
            query.queryItemValue("timestamp"), account()->appKey()));

    // Space, slash and plus have to survive the encoding; a plus left as it is would commonly be
    // read as a space by a server.
    signIn(QStringLiteral("tok en/+"));
    const QUrlQuery signedIn(
        QUrl(_manager.signatureApiWithGet(url("/app/list.do"), account())).query());
    EXPECT_EQ(
        signedIn.queryItemValue("auth_token", QUrl::FullyDecoded), QStringLiteral("tok en/+"));
}

TEST_F(APIManagerTest, RelativeUrlsJoinTheAccountsHost)
{
    const QString host = account()->hostUrl();
    ASSERT_FALSE(host.isEmpty());
    const QString sent = _manager.signatureApiWithGet(QStringLiteral("/auth/login.do"), account());
    EXPECT_TRUE(sent.startsWith(host + QStringLiteral("/auth/login.do?")));
    // The host's own path is part of what is signed: "/app" and "/auth/login.do" without slashes
    // become "appauthlogin.do". There is no token yet, so the hashed text starts with the path.
    QString pathPart = QUrl(host).path() + QStringLiteral("/auth/login.do");
    pathPart.remove(u'/');
    const QUrlQuery query(QUrl(sent).query());
    const QString expected = NSStringMD5Addition::stringFromMD5(
        pathPart + query.queryItemValue("timestamp") + account()->appKey());
    EXPECT_EQ(query.queryItemValue("signature"), expected);
}

TEST_F(APIManagerTest, PostSigningMovesTheQueryIntoTheBodyWhole)
{
    const QString longValue(200, u'v');
    // The caller's own "timestamp" must be overwritten, or the signature would cover a different
    // time from the one sent. Other fields such as "name" stay as they are.
    auto body = sys::Dictionary::create({{"timestamp", "caller"}, {"name", "x"}});
    // The query holds a plain pair, a value of 200 characters that must not be cut, and a name
    // without a value. All three must end up in the body, and the URL that comes back has no
    // query.
    const QString sent = _manager.signatureApiWithPost(
        url("/app/save.do?id=7&long=") + longValue + "&flag", body, account());
    EXPECT_EQ(sent, url("/app/save.do"));
    EXPECT_EQ(body->value("id").toString(), QStringLiteral("7"));
    EXPECT_EQ(body->value("long").toString(), longValue);
    EXPECT_TRUE(body->contains("flag"));
    EXPECT_EQ(body->value("name").toString(), QStringLiteral("x"));
    EXPECT_NE(body->value("timestamp").toString(), QStringLiteral("caller"));
    EXPECT_FALSE(body->value("signature").toString().isEmpty());

    // The empty piece between "?" and "&" must not keep the pair after it from reaching the body.
    auto marked = sys::Dictionary::create();
    EXPECT_EQ(
        _manager.signatureApiWithPost(url("/app/a.do?&k=1"), marked, account()), url("/app/a.do"));
    EXPECT_EQ(marked->value("k").toString(), QStringLiteral("1"));
}

TEST_F(APIManagerTest, FiveRunAndTheRestWaitInArrivalOrder)
{
    std::vector<qint64> ids;
    for (int i = 0; i < 7; ++i)
        ids.push_back(get(QStringLiteral("/slow?n=%1").arg(i)));
    // Seven requests against a limit of five: ids[0] to ids[4] run, ids[5] and ids[6] wait.
    EXPECT_EQ(_manager.connectionQueue().size(), 5u);
    EXPECT_EQ(_manager.waitConnectionQueue().size(), 2u);
    EXPECT_EQ(_manager.waitConnectionQueue().front()->taskID, ids[5]);
    // A waiting request is not signed yet.
    EXPECT_TRUE(_manager.waitConnectionQueue().front()->httpRequest->url().isEmpty());

    _manager.cancelRequest(ids[1]);  // running: its place goes to the sixth at once
    EXPECT_FALSE(_manager.hasRequestTask(ids[1]));
    // The freed place is filled within the cancel call, before any event is processed, and the
    // newcomer joins at the back.
    EXPECT_EQ(_manager.connectionQueue().back()->taskID, ids[5]);
    _manager.cancelRequest(ids[6]);  // waiting
    EXPECT_FALSE(_manager.hasRequestTask(ids[6]));
    EXPECT_TRUE(_manager.waitConnectionQueue().empty());
    _manager.cancelRequest(123456789);  // unknown: no effect
    EXPECT_EQ(_manager.connectionQueue().size(), 5u);

    ASSERT_TRUE(testsupport::waitUntil([&] { return settled(); }));
    // Gives a late callback of a cancelled request its chance to show up before the deliveries are
    // counted: seven requests less two cancelled make five.
    testsupport::processEvents();
    EXPECT_EQ(_deliveries.size(), 5u);
    EXPECT_EQ(deliveriesFor(ids[1]), 0);
    EXPECT_EQ(deliveriesFor(ids[6]), 0);
    // The cancelled running one may have reached the server; the cancelled waiting one never.
    QStringList seen;
    for (const RecordedRequest &r : _server.requests())
        seen << r.queryItem("n");
    // Request 1 is taken out because it may or may not have arrived before it was cancelled, and
    // the list is sorted because parallel requests reach the server in no fixed order. Had request
    // 6 been sent, it would still show here.
    seen.removeAll(QStringLiteral("1"));
    seen.sort();
    EXPECT_EQ(seen, QStringList({"0", "2", "3", "4", "5"}));
}

TEST_F(APIManagerTest, AWaitingRequestIsSignedWithTheTokenOfTheMomentItStarts)
{
    // Takes all five places while the account is signed out, which forces the next request to
    // wait.
    for (int i = 0; i < 5; ++i)
        get("/slow");
    const qint64 later = _manager.requestAPIWithPost(
        url("/ok"), sys::Dictionary::create({{"n", "6"}}), &_context, recorder());
    ASSERT_EQ(_manager.waitConnectionQueue().size(), 1u);
    signIn(QStringLiteral("tok-late"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return deliveriesFor(later) == 1; }));

    int early = 0;
    for (const RecordedRequest &r : _server.requests()) {
        // Only the late POST carries the form field "n", so it tells that request apart from the
        // five GETs.
        if (r.formField("n") == QStringLiteral("6")) {
            EXPECT_EQ(r.formField("auth_token"), QStringLiteral("tok-late"));
            // Token and signature must come from the same moment; a signature made with the
            // earlier null token would not match.
            EXPECT_EQ(r.formField("signature"),
                APIManager::computeSignature(url("/ok"), QStringLiteral("tok-late"),
                    r.formField("timestamp"), account()->appKey()));
        } else {
            ++early;
            EXPECT_TRUE(r.queryItem("auth_token").isNull()) << "signed before the sign-in";
        }
    }
    EXPECT_EQ(early, 5);
}

TEST_F(APIManagerTest, AnEmptyTokenIsSentAsAnEmptyValue)
{
    // This literal is empty but not null, which is what separates this case from a signed-out
    // account.
    _account->token = QStringLiteral("");
    const QString sent = _manager.signatureApiWithGet(url("/app/list.do"), account());
    // Compares the raw pieces of the query, because the name is expected to stand alone, without
    // an equals sign.
    EXPECT_TRUE(QUrl(sent).query().split(u'&').contains(QStringLiteral("auth_token")))
        << sent.toStdString();
    auto body = sys::Dictionary::create();
    _manager.signatureApiWithPost(url("/app/save.do"), body, account());
    ASSERT_TRUE(body->contains("auth_token"));
    EXPECT_EQ(body->value("auth_token").toString(), QStringLiteral(""));
}

TEST_F(APIManagerTest, ACallbackMayQueueAndCancelRequests)
{
    qint64 victim = 0;
    qint64 follow = 0;
    // The callback cancels one request and queues another while the manager is still delivering a
    // result, so the manager has to cope with its queues changing under it. It captures victim by
    // reference because that id is known only after the next call.
    _manager.requestAPIWithGet(
        url("/ok"), &_context, [&](const HTTPRequestPtr &, const HTTPResultPtr &) {
            _manager.cancelRequest(victim);
            follow = get("/ok");
        });
    victim = get("/slow");
    ASSERT_TRUE(testsupport::waitUntil([&] { return follow != 0 && deliveriesFor(follow) == 1; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return settled(); }));
    EXPECT_EQ(deliveriesFor(victim), 0);
}

TEST_F(APIManagerTest, AGoneContextCancelsItsRequests)
{
    auto screen = std::make_unique<QObject>();
    int calls = 0;
    const qint64 id = _manager.requestAPIWithGet(url("/slow"), screen.get(),
        [&calls](const HTTPRequestPtr &, const HTTPResultPtr &) { ++calls; });
    // Destroying the context must drop the request at once: the check below runs before any event
    // is processed.
    screen.reset();
    EXPECT_FALSE(_manager.hasRequestTask(id));
    // Has the same delay as the dropped request but starts later. Once it is answered, the dropped
    // one would have been answered too, so a count of zero means something.
    const qint64 witness = get("/slow");
    ASSERT_TRUE(testsupport::waitUntil([&] { return deliveriesFor(witness) == 1; }));
    EXPECT_EQ(calls, 0);
}

TEST_F(APIManagerTest, ResultCodesReachTheCallerForGetAndPost)
{
    _server.routeReply("", "/c/server", Reply::json(R"({"code": 20001, "msg": "余额不足"})"));
    _server.routeReply("", "/c/rights", Reply::json(R"({"code": 11, "msg": "权限变更"})"));
    _server.routeReply("", "/c/nocode", Reply::json(R"({"msg": "?"})"));
    _server.routeReply("", "/c/status", Reply::json(R"({"status": 200})"));
    _server.routeReply("", "/c/empty", Reply::json(""));
    _server.routeReply("", "/c/html", Reply::text("<html></html>", 500));
    _server.routeReply("", "/c/drop", Reply::drop());
    // A numeric "code" is passed on as it is. JSON without one gives -100, except that "status"
    // 200 counts as success and gives 0. An empty body, an HTML page with status 500 and a dropped
    // connection all give -1.
    const std::vector<std::pair<QString, qint64>> cases = {{"/c/server", 20001}, {"/c/rights", 11},
        {"/c/nocode", -100}, {"/c/status", 0}, {"/c/empty", -1}, {"/c/html", -1}, {"/c/drop", -1}};
    for (const auto &[path, code] : cases) {
        SCOPED_TRACE(path.toStdString());
        const qint64 g = get(path);
        const qint64 p = _manager.requestAPIWithPost(
            url(path), sys::Dictionary::create({{"a", 1}}), &_context, recorder());
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return deliveriesFor(g) + deliveriesFor(p) == 2; }));
        // The list keeps the deliveries of earlier cases as well, so only the two ids of this case
        // are compared.
        for (const auto &d : _deliveries) {
            if (d.taskID == g || d.taskID == p) {
                EXPECT_EQ(d.result->code(), code);
            }
        }
    }
    // The GET and the POST of a case race each other, so the last request may be either.
    const auto &requests = _server.requests();
    // Searches from the end, so it finds the POST of the last case. The server records that
    // request although it drops the connection, and the number 1 arrives as the text "1".
    const auto post = std::find_if(requests.rbegin(), requests.rend(),
        [](const RecordedRequest &r) { return r.method == "POST"; });
    ASSERT_NE(post, requests.rend());
    EXPECT_EQ(post->formField("a"), QStringLiteral("1"));
    EXPECT_FALSE(post->formField("signature").isEmpty());
}

TEST_F(APIManagerTest, SignedInElsewhereSignsOutAndFailsEveryRequestOfTheAccountOnce)
{
    signIn(QStringLiteral("secret-token"));
    _server.routeReply("", "/kick", Reply::json(R"({"code": 900006, "msg": "server text"})"));
    std::vector<qint64> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(get("/slow"));
    // Takes the fifth and last free place, so it is answered while the four slow requests are
    // still open. The three POSTs after it have to wait.
    ids.push_back(get("/kick"));
    for (int i = 0; i < 3; ++i)
        ids.push_back(
            _manager.requestAPIWithPost(url("/slow"), sys::Value(), &_context, recorder()));
    EXPECT_EQ(_manager.waitConnectionQueue().size(), 3u);

    // Eight requests, eight deliveries: four slow, the one that was answered with 900006, and
    // three that never left the waiting queue.
    ASSERT_TRUE(testsupport::waitUntil([&] { return _deliveries.size() == ids.size(); }));
    EXPECT_FALSE(account()->isLogin());
    // Only one sign-out, although eight requests end with the code that causes it.
    EXPECT_EQ(_account->logouts, 1);
    EXPECT_EQ(_account->lastOperation, 900006);
    EXPECT_TRUE(settled());
    for (qint64 id : ids) {
        EXPECT_EQ(deliveriesFor(id), 1);
    }
    for (const auto &d : _deliveries) {
        EXPECT_EQ(d.result->code(), 900006);
        EXPECT_EQ(d.result->institution_reason(), kElsewhere);
    }
    // The cancelled exchanges stay silent.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return _server.repliesSent() + _server.abandonedCount() >= 5; }, 3000));
    // By now the server is finished with the five exchanges that ran, whether it replied or was
    // cut off. A reply that slipped through would add a ninth delivery here.
    testsupport::processEvents();
    EXPECT_EQ(_deliveries.size(), ids.size());
}

TEST_F(APIManagerTest, SignedInElsewhereForASignedOutAccountStillAnswersTheCaller)
{
    // The account has no token, so there is nobody to sign out. The caller still gets the code,
    // this time with the server's own message in place of the fixed text.
    _server.routeReply("", "/kick", Reply::json(R"({"code": 900006, "msg": "server text"})"));
    const qint64 kicked = get("/kick");
    const qint64 other = get("/ok");
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return deliveriesFor(kicked) == 1 && deliveriesFor(other) == 1; }));
    for (const auto &d : _deliveries) {
        if (d.taskID == kicked) {
            EXPECT_EQ(d.result->code(), 900006);
            EXPECT_EQ(d.result->reason(), QStringLiteral("server text"));
        }
    }
}

TEST_F(APIManagerTest, FailingAnotherAccountLeavesThisAccountsRequestsQueued)
{
    for (int i = 0; i < 7; ++i)
        get("/slow");
    // An account that made none of the seven requests. Failing its requests must match on the
    // account and not simply empty the queues, so five go on running and two go on waiting.
    TestAccount other;
    _manager.cancelRequestWithAccount(&other, 900006, kElsewhere);
    EXPECT_EQ(_manager.connectionQueue().size(), 5u);
    EXPECT_EQ(_manager.waitConnectionQueue().size(), 2u);
    EXPECT_TRUE(_deliveries.empty());
    ASSERT_TRUE(testsupport::waitUntil([&] { return _deliveries.size() == 7; }));
}

TEST_F(APIManagerTest, UploadsAndDownloadsWithProgress)
{
    const QString path = QDir(testsupport::appHome()).filePath("photo.jpg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(32 * 1024, 'p'));
    file.close();
    std::vector<qint64> progress;
    // The first dictionary holds plain form fields. The second describes the file: its path, the
    // name of its part, the file name and the type.
    const qint64 up = _manager.requestUploadFile(
        url("/ok"), sys::Dictionary::create({{"kind", "logo"}}),
        sys::Dictionary::create({{"fileURL", path}, {"name", "attachment"},
            {"fileName", "photo.jpg"}, {"mimeType", "image/jpeg"}}),
        &_context, [&](const HTTPRequestPtr &, qint64 done, qint64) { progress.push_back(done); },
        recorder());
    ASSERT_TRUE(testsupport::waitUntil([&] { return deliveriesFor(up) == 1; }));
    const RecordedRequest &sent = _server.lastRequest();
    ASSERT_NE(sent.part("attachment"), nullptr);
    EXPECT_EQ(sent.part("attachment")->data.size(), 32 * 1024);
    // In an upload the signing parameters travel as parts of their own next to the file, just like
    // "kind".
    ASSERT_NE(sent.part("signature"), nullptr);
    ASSERT_NE(sent.part("kind"), nullptr);
    EXPECT_FALSE(progress.empty());

    _server.routeReply("GET", "/file.bin", Reply::text("raw-bytes"));
    // A null progress callback is allowed. The body is not JSON and has to reach the caller as raw
    // bytes.
    const qint64 down
        = _manager.requestDownloadFile(url("/file.bin"), &_context, nullptr, recorder());
    ASSERT_TRUE(testsupport::waitUntil([&] { return deliveriesFor(down) == 1; }));
    EXPECT_EQ(_deliveries.back().result->data().toBytes(), QByteArray("raw-bytes"));
}

}  // namespace
