/*
 * Drives HTTPRequest against a real server on the local machine and checks what its callbacks
 * deliver. A test registers a reply for a method and path, builds a request and hands it to `run`,
 * which starts it, pumps events until the result callback fires and returns an Outcome with all
 * the callbacks saw. Tests that need a say in the timing call `start` and do their own waiting.
 * Replies that cannot be used still arrive as results, with the cause in `originalError`. The task
 * id counter, the shared URL cache and the logger outlive a single test, so tests that touch them
 * set them up themselves.
 */
#include "api/CustomURLCache.h"
#include "api/HTTPRequest.h"
#include "api/HTTPResult.h"
#include "api/NSErrorAPIResponse.h"
#include "api/ZQURLResponseSerialization.h"
#include "support/HttpTestServer.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "sys/Json.h"
#include "sys/Logger.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using testsupport::HttpTestServer;
using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

// A request started against the local server, with everything its callbacks saw.
struct Outcome {
    // A count rather than a flag, so that a second callback for the same request shows up as 2.
    int calls = 0;
    HTTPResultPtr result;
    HTTPRequestPtr request;
    // The two numbers of each progress call in order of arrival: bytes done so far, then the
    // total.
    std::vector<std::pair<qint64, qint64>> progress;
};

// gtest builds a new fixture for each test, so routes and recorded requests never carry over from
// one test to the next.
class HTTPTransportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(_server.start()); }

    // The callbacks write through `outcome`, so it must outlive the request. The caller must also
    // hold on to the request for as long as it wants an answer: one that nobody keeps is destroyed
    // and stays silent.
    HTTPRequestPtr start(const HTTPRequestPtr &request, Outcome *outcome, bool withProgress = false)
    {
        auto done = [outcome](const HTTPRequestPtr &r, const HTTPResultPtr &result) {
            ++outcome->calls;
            outcome->request = r;
            outcome->result = result;
        };
        if (withProgress) {
            request->startRequest(done, [outcome](const HTTPRequestPtr &, qint64 a, qint64 b) {
                outcome->progress.emplace_back(a, b);
            });
        } else {
            request->startRequest(done);
        }
        return request;
    }

    // `request` refers to the caller's pointer, so even a temporary such as `run(get(...))` stays
    // alive until the wait is over. The checks are EXPECTs because gtest's ASSERT macros return
    // without a value and do not compile in a function that returns an Outcome.
    Outcome run(const HTTPRequestPtr &request, bool withProgress = false)
    {
        Outcome outcome;
        start(request, &outcome, withProgress);
        EXPECT_TRUE(testsupport::waitUntil([&] { return outcome.calls > 0; }));
        // Nothing may follow the single result.
        testsupport::processEvents();
        EXPECT_EQ(outcome.calls, 1);
        return outcome;
    }

    // Builds the request without starting it, so a test can still change its type, timeout or data
    // mode before `run`.
    HTTPRequestPtr get(const QString &path)
    {
        return HTTPRequest::initWithUrl(_server.url(path).toString(), HTTPRequest::kTypeGet);
    }

    HttpTestServer _server;
};

TEST_F(HTTPTransportTest, TaskIdsCountFromOneAndSkipTheAllOnesValue)
{
    // The counter is shared by all requests of the process; setting it first makes the ids
    // independent of the tests that ran before.
    HTTPRequest::setTaskIDCounterForTesting(0);
    EXPECT_EQ(HTTPRequest::initWithUrl(QString(), 0)->taskID(), 1u);
    EXPECT_EQ(HTTPRequest::initWithUrl(QString(), 0)->taskID(), 2u);
    // The counter stands at 2^64 - 3, so the next id is 2^64 - 2. One more step would give 2^64 -
    // 1, all bits set, which is passed over: the ids go on with 0 and then 1.
    HTTPRequest::setTaskIDCounterForTesting(~quint64(0) - 2);
    EXPECT_EQ(HTTPRequest::initWithUrl(QString(), 0)->taskID(), ~quint64(0) - 1);
    EXPECT_EQ(HTTPRequest::initWithUrl(QString(), 0)->taskID(), 0u);
    EXPECT_EQ(HTTPRequest::initWithUrl(QString(), 0)->taskID(), 1u);
    // The timeout a request has when nobody calls `setTimeout`.
    EXPECT_EQ(HTTPRequest::initWithUrl(QString(), 1)->timeout(), 30);
}

TEST_F(HTTPTransportTest, NullsAndEmptyArraysAreDroppedFromTheReply)
{
    _server.routeReply("GET", "/clean",
        Reply::json(R"({"a": null, "b": [], "c": {"d": null, "e": [1, null]}, "f": {}})"));
    const Outcome out = run(get("/clean"));
    // `a`, `b` and `c.d` go because they are null or an empty array directly under a key. The null
    // inside the array `e` stays, since removing it would shift the elements, and the empty object
    // `f` stays too.
    const sys::Value expected = sys::Json::parse(R"({"c": {"e": [1, null]}, "f": {}})");
    EXPECT_EQ(out.result->data(), expected);
    // Both the top dictionary and a nested one must be mutable; checking the top alone would miss
    // a copy made mutable only at its first level.
    EXPECT_TRUE(out.result->data().dictionary()->isMutable());
    EXPECT_TRUE(out.result->data()["c"].dictionary()->isMutable());
    EXPECT_TRUE(out.result->originalError().isNull());
    EXPECT_EQ(out.result->taskID(), out.request->taskID());
    EXPECT_TRUE(out.request->isFinish());
}

TEST_F(HTTPTransportTest, AServerErrorStatusWithJsonIsAnOrdinaryReply)
{
    // The body decides, not the status: with 500 the code is still the 12 from the JSON and no
    // error is attached.
    _server.routeReply("GET", "/boom", Reply::json(R"({"code": 12, "msg": "busy"})", 500));
    const Outcome out = run(get("/boom"));
    EXPECT_EQ(out.result->code(), 12);
    EXPECT_EQ(out.result->reason(), QStringLiteral("busy"));
    EXPECT_TRUE(out.result->originalError().isNull());
}

// Each failure reaches the callback as a result with data {"code": -1} and the error kept.
TEST_F(HTTPTransportTest, BodyAndTransportFailuresAreResultsWithCodeMinusOne)
{
    // An `errorCode` of 0 means the row does not pin the exact code. `hasBody` tells whether the
    // error must carry the received bytes under `responseData`.
    struct Case {
        const char *name;
        Reply reply;
        QString domain;
        qint64 errorCode;
        bool hasBody;
    };
    // The 502 row fails because its body is HTML, not because of its status. "fragment" is valid
    // JSON, but a bare number and not an object. "0abc" guards against a lenient conversion that
    // stops at the first letter and returns the leading 0.
    const std::vector<Case> cases = {
        {"empty", Reply::json("", 200), ZQURLResponseSerialization::kErrorDomain,
            ZQURLResponseSerialization::kEmptyBodyCode, false},
        {"html", Reply::text("<html>oops</html>", 502), ZQURLResponseSerialization::kErrorDomain,
            ZQURLResponseSerialization::kUnparsableBodyCode, true},
        {"fragment", Reply::json("42"), ZQURLResponseSerialization::kErrorDomain,
            ZQURLResponseSerialization::kUnparsableBodyCode, true},
        // A code that is no number would otherwise read as 0, success.
        {"codeText", Reply::json(R"({"code": "abc", "data": {}})"),
            ZQURLResponseSerialization::kErrorDomain,
            ZQURLResponseSerialization::kUnparsableBodyCode, true},
        {"codeBool", Reply::json(R"({"code": true})"), ZQURLResponseSerialization::kErrorDomain,
            ZQURLResponseSerialization::kUnparsableBodyCode, true},
        {"codeObject", Reply::json(R"({"code": {"v": 0}})"),
            ZQURLResponseSerialization::kErrorDomain,
            ZQURLResponseSerialization::kUnparsableBodyCode, true},
        {"codeArray", Reply::json(R"({"code": [0]})"), ZQURLResponseSerialization::kErrorDomain,
            ZQURLResponseSerialization::kUnparsableBodyCode, true},
        {"codeMixed", Reply::json(R"({"code": "0abc"})"), ZQURLResponseSerialization::kErrorDomain,
            ZQURLResponseSerialization::kUnparsableBodyCode, true},
        {"dropped", Reply::drop(), QStringLiteral("NSURLErrorDomain"), 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/fail/") + QLatin1String(c.name);
        _server.routeReply("GET", path, c.reply);
        const Outcome out = run(get(path));
        ASSERT_TRUE(out.result);
        // The caller sees the same code and text for every row; only `originalError` tells the
        // causes apart.
        EXPECT_EQ(out.result->code(), -1);
        EXPECT_EQ(out.result->institution_code(), -1);
        EXPECT_EQ(out.result->reason(), HTTPResult::kNoNetworkText);
        EXPECT_EQ(out.result->originalError().domain, c.domain);
        if (c.errorCode != 0) {
            EXPECT_EQ(out.result->originalError().code, c.errorCode);
        }
        // Only a reply that arrived has a status to compare, for example 502 for "html" and 200
        // for "empty"; the dropped connection has none.
        if (c.domain == ZQURLResponseSerialization::kErrorDomain) {
            EXPECT_FALSE(out.result->originalError().failureReason.isEmpty());
            EXPECT_EQ(out.result->originalError().userInfo["response"]["statusCode"].toInt(),
                c.reply.status);
        }
        EXPECT_EQ(out.result->originalError().userInfo["responseData"].isBytes(), c.hasBody);
    }
}

TEST_F(HTTPTransportTest, NumericCodeTextsReadAsNumbers)
{
    // Spaces around a number are ignored, so " -3 " gives -3, and 7.0 gives 7. A null code is
    // dropped like any other null, so it reads as no code at all and not as an unparsable body.
    const struct {
        const char *body;
        qint64 code;
    } cases[] = {
        {R"({"code": "0"})", 0},
        {R"({"code": " -3 "})", -3},
        {R"({"code": "200"})", 200},
        {R"({"code": 7.0})", 7},
        {R"({"code": null})", HTTPResult::kNoCode},
    };
    for (const auto &c : cases) {
        _server.routeReply("GET", "/code", Reply::json(c.body));
        const Outcome out = run(get("/code"));
        EXPECT_TRUE(out.result->originalError().isNull()) << c.body;
        EXPECT_EQ(out.result->code(), c.code) << c.body;
    }
}

TEST_F(HTTPTransportTest, ARawDataRequestGetsTheBytesEvenWhenEmpty)
{
    // The same empty body that is an error for a JSON request is a valid answer here.
    _server.routeReply("GET", "/raw", Reply::text(""));
    _server.routeReply("GET", "/bin", Reply::text("not json"));
    auto empty = get("/raw");
    empty->setIsData(true);
    Outcome out = run(empty);
    // Separates empty bytes from no data at all, which the emptiness check below could not be
    // relied on to do.
    ASSERT_TRUE(out.result->data().isBytes());
    EXPECT_TRUE(out.result->data().toBytes().isEmpty());
    EXPECT_EQ(out.result->code(), 0);
    auto bytes = get("/bin");
    bytes->setIsData(true);
    out = run(bytes, true);
    EXPECT_EQ(out.result->data().toBytes(), QByteArray("not json"));
    ASSERT_FALSE(out.progress.empty());
    // "not json" is 8 bytes long, so the last progress call must have counted all of them.
    EXPECT_EQ(out.progress.back().first, 8);
}

TEST_F(HTTPTransportTest, PostsAFormBodyAndAMultipartFileWithUploadProgress)
{
    _server.routeReply("POST", "/save.do", Reply::json(R"({"code": 0})"));
    auto form = HTTPRequest::initWithUrl(_server.url("/save.do").toString(), 1);
    auto body = sys::Dictionary::create({{"b", "x y"}, {"a", 7}, {"flag", true}});
    form->setParameters(body);
    run(form);
    const RecordedRequest &sent = _server.lastRequest();
    EXPECT_TRUE(sent.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    // The keys come out sorted, although the dictionary was filled as b, a, flag. The space
    // becomes %20 and not +, and true is sent as 1.
    EXPECT_EQ(sent.body, QByteArray("a=7&b=x%20y&flag=1"));

    const QString path = QDir(testsupport::appHome()).filePath("voice.mp3");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(64 * 1024, 'v'));
    // QFile buffers its writes; closing puts all 65536 bytes on disk before the request reads the
    // file by its path.
    file.close();
    auto upload = HTTPRequest::initWithUrl(_server.url("/save.do").toString(), 1);
    upload->setParameters(sys::Dictionary::create({{"kind", "audio"}}));
    // With forms set the body becomes multipart: the file is one part, named by `kNameKey`, and
    // each entry of the parameters, here `kind`, travels as a part of its own.
    upload->setForms(sys::Dictionary::create(
        {{HTTPRequest::kFileURLKey, path}, {HTTPRequest::kNameKey, "attachment"},
            {HTTPRequest::kFileNameKey, "voice.mp3"}, {HTTPRequest::kMimeTypeKey, "audio/mp3"}}));
    const Outcome out = run(upload, true);
    EXPECT_EQ(out.result->code(), 0);
    const RecordedRequest &multi = _server.lastRequest();
    ASSERT_NE(multi.part("attachment"), nullptr);
    EXPECT_EQ(multi.part("attachment")->fileName, QStringLiteral("voice.mp3"));
    EXPECT_EQ(multi.part("attachment")->contentType, QByteArray("audio/mp3"));
    EXPECT_EQ(multi.part("attachment")->data.size(), 64 * 1024);
    ASSERT_NE(multi.part("kind"), nullptr);
    EXPECT_EQ(multi.part("kind")->data, QByteArray("audio"));
    ASSERT_FALSE(out.progress.empty());
    // Compared with each other and not with 65536, because the part headers and boundaries make
    // the body longer than the file.
    EXPECT_EQ(out.progress.back().first, out.progress.back().second);
}

TEST_F(HTTPTransportTest, ARequestThatCannotBeBuiltFailsLaterWithMinusOneHundred)
{
    struct Case {
        const char *name;
        HTTPRequestPtr request;
    };
    // The address is good and only the type is wrong, so the failure can come from nothing else.
    auto badType = get("/x");
    badType->setType(7);
    auto missingFile = HTTPRequest::initWithUrl(_server.url("/up").toString(), 1);
    missingFile->setForms(sys::Dictionary::create(
        {{HTTPRequest::kFileURLKey, "/no/such/file"}, {HTTPRequest::kNameKey, "attachment"}}));
    const std::vector<Case> cases = {
        {"no url", HTTPRequest::initWithUrl(QString(), 0)},
        {"not http", HTTPRequest::initWithUrl("ftp://127.0.0.1/x", 0)},
        {"bad type", badType},
        {"missing file", missingFile},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Outcome out;
        start(c.request, &out);
        // No events are processed between the start and this check, so 0 shows that the failure is
        // posted for later. A caller can thus finish storing the request before its callback runs.
        EXPECT_EQ(out.calls, 0) << "must not call back inside startRequest";
        ASSERT_TRUE(testsupport::waitUntil([&] { return out.calls > 0; }));
        EXPECT_EQ(out.result->code(), -1);
        // The two codes differ on purpose of place: the result says -1 as for other failures,
        // while -100 in the error marks a request that was never sent.
        EXPECT_TRUE(out.result->originalError().is(NSErrorAPIResponse::kErrorDomain, -100));
        EXPECT_EQ(out.result->originalError().failureReason, HTTPRequest::kCreateFailedText);
    }
    // All four rows fail before anything goes out, the missing file included.
    EXPECT_EQ(_server.requestCount(), 0);
}

TEST_F(HTTPTransportTest, ACancelledOrDestroyedRequestNeverCallsBack)
{
    Reply slow = Reply::json(R"({"code": 0})");
    slow.delayMs = 200;
    _server.routeReply("GET", "/slow", slow);
    // Each Outcome is declared before the request that writes to it, so it is destroyed after that
    // request.
    Outcome cancelled;
    auto request = start(get("/slow"), &cancelled);
    // Waits until the server holds the request, so the cancel hits one that is under way and not
    // one still unsent.
    ASSERT_TRUE(testsupport::waitUntil([&] { return _server.requestCount() == 1; }));
    request->cancelRequest();
    EXPECT_TRUE(request->isCancel());
    EXPECT_TRUE(request->isFinish());

    Outcome dropped;
    start(get("/slow"), &dropped);  // nobody keeps it: gone at once
    // Started last on the same route with the same 200 ms delay. Once its answer is in, answers to
    // the two earlier requests would have been due as well, so their zero counts mean silence and
    // not impatience.
    Outcome witness;
    auto later = start(get("/slow"), &witness);
    ASSERT_TRUE(testsupport::waitUntil([&] { return witness.calls == 1; }));
    testsupport::processEvents();
    EXPECT_EQ(cancelled.calls, 0);
    EXPECT_EQ(dropped.calls, 0);
}

TEST_F(HTTPTransportTest, TimesOutWithTheClientsError)
{
    Reply never = Reply::json(R"({"code": 0})");
    // The answer would take 5 seconds against a timeout of 1, so the timeout wins by a wide margin
    // even on a slow machine.
    never.delayMs = 5000;
    _server.routeReply("GET", "/hang", never);
    auto request = get("/hang");
    request->setTimeout(1);
    const Outcome out = run(request);
    EXPECT_EQ(out.result->code(), -1);
    // -1001 is the timed-out code of NSURLErrorDomain.
    EXPECT_EQ(out.result->originalError().code, -1001);
}

TEST_F(HTTPTransportTest, SendsTheAppsUserAgentAndLanguages)
{
    _server.routeReply("GET", "/ua", Reply::json(R"({"code": 0})"));
    run(get("/ua"));
    const QByteArray agent = _server.lastRequest().header("User-Agent");
    // Only fixed fragments are checked, since the versions and the scale around them may vary.
    EXPECT_TRUE(agent.contains("; iOS ")) << agent.constData();
    EXPECT_TRUE(agent.contains("Scale/")) << agent.constData();
    EXPECT_TRUE(_server.lastRequest().header("Accept-Language").contains(";q=1"));
}

// The answers of GETs land in the shared URL cache as the loading system would store them, so the
// same GET with a new timestamp and signature finds them; refused and failed answers do not.
TEST_F(HTTPTransportTest, SuccessfulGetAnswersAreStoredInTheSharedURLCache)
{
    CustomURLCache cache(1 << 20, 1 << 20, QStringLiteral("transport-test-cache.db"));
    // The shared cache points at a local object, so it must be reset before this test returns. Put
    // no ASSERT between here and the reset: it would leave early and keep a dangling pointer.
    CustomURLCache::setSharedURLCache(&cache);
    _server.routeReply("GET", "/kept", Reply::json(R"({"code": 0, "n": 1})"));
    _server.routeReply(
        "GET", "/private", Reply::json(R"({"code": 0})").header("Cache-Control", "no-store"));
    _server.routeReply("GET", "/broken", Reply::json(R"({"code": 0})", 500));
    _server.routeReply("POST", "/kept", Reply::json(R"({"code": 0})"));
    // Stamp "1" gives `?id=7&timestamp=1&signature=s1`; another stamp changes the last two values
    // and leaves the id alone.
    const auto withQuery = [this](const QString &path, const QString &stamp) {
        return _server.url(path).toString() + "?id=7&timestamp=" + stamp + "&signature=s" + stamp;
    };
    for (const char *path : {"/kept", "/private", "/broken"})
        run(HTTPRequest::initWithUrl(withQuery(path, "1"), HTTPRequest::kTypeGet));
    // The post uses id=8, so looking it up later cannot find the entry of the GET with id=7.
    run(HTTPRequest::initWithUrl(
        _server.url("/kept").toString() + "?id=8", HTTPRequest::kTypePost));
    CustomURLCache::setSharedURLCache(nullptr);

    const auto lookup = [&](const QString &url) {
        URLRequest request;
        request.url = QUrl(url);
        return cache.cachedResponseForRequest(request);
    };
    // Stored with stamp 1 and looked up with stamp 2: a hit means that timestamp and signature
    // play no part in the match.
    const auto kept = lookup(withQuery("/kept", "2"));
    ASSERT_TRUE(kept.has_value());
    // The body is kept as received, spaces included, not as JSON written out again.
    EXPECT_EQ(kept->data, R"({"code": 0, "n": 1})");
    EXPECT_FALSE(lookup(withQuery("/private", "2"))) << "the server forbade storing it";
    EXPECT_FALSE(lookup(withQuery("/broken", "2"))) << "a failed answer is not kept";
    EXPECT_FALSE(lookup(_server.url("/kept").toString() + "?id=8"))
        << "answers to posts are not kept";
}

// Even at debug level a reply reaches the log only masked: a login answer's token and password
// and a card number under any key never appear, while its ordinary fields stay readable.
TEST_F(HTTPTransportTest, RepliesAreLoggedOnlyInTheirMaskedForm)
{
    // The token and the password must be masked because of their keys, the card number because of
    // its value, as `note` is a harmless key. Both secrets contain "SECRET", so one search below
    // covers them.
    _server.routeReply("GET", "/login",
        Reply::json(R"({"code": 0, "data": {"auth_token": "tok-SECRET-123",)"
                    R"( "password": "pw-SECRET", "name": "王老师", "note": "4111111111111111"}})"));
    auto sink = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(sink);
    sys::Logger::shared().setLevel(QStringLiteral("app"), sys::LogLevel::Debug);
    const Outcome outcome = run(get("/login"));
    // Flushed first so that pending lines reach the sink. The sink and the level are then put back
    // before the first ASSERT, which could otherwise leave them changed for later tests.
    sys::Logger::shared().flush();
    sys::Logger::shared().removeSink(sink);
    sys::Logger::shared().resetLevels();

    ASSERT_TRUE(outcome.result);
    const QString all = sink->lines().join(u'\n');
    // Shows that the reply was logged at all; with an empty log the checks for absence would pass
    // and prove nothing.
    EXPECT_TRUE(all.contains(QStringLiteral("王老师"))) << qPrintable(all);
    EXPECT_FALSE(all.contains(QStringLiteral("SECRET"))) << qPrintable(all);
    EXPECT_FALSE(all.contains(QStringLiteral("4111111111111111"))) << "a card number anywhere";
}

}  // namespace
