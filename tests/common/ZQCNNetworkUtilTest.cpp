// The module request executor and its request params, against the local test server.
#include "common/ZQCNNetworkUtil.h"
#include "common/ZQCNRequestParams.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"
#include "sys/AppHome.h"
#include "sys/Reachability.h"
#include "sys/Singleton.h"
#include "sys/UrlError.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <thread>

#include <gtest/gtest.h>

using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

// Truncate drops whatever an earlier run left under the same name, so the file holds exactly data
// afterwards. The QFile closes when it goes out of scope on return, which flushes the bytes, so
// the returned path can be read at once. A failed open is recorded as a test failure, but the path
// still comes back.
QString writeVoiceFile(const QString &name, const QByteArray &data)
{
    const QString path = sys::AppHome::tmp() + u'/' + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    return path;
}

// An unreadable file and an empty one both give an empty array, so a comparison proves something
// only when the expected content is not empty.
QByteArray readVoiceFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What one call delivered to its blocks.
struct Outcome {
    // Counters rather than flags, so that a block called twice shows up as 2.
    int successes = 0;
    int failures = 0;
    int retries = 0;
    sys::Value reply;
    sys::DictionaryPtr headers;
    sys::Error error;
    ZQCNRequestParamsPtr params;
    // Keeps the handle passed to each retry block, in order, so a test can compare them with one
    // another and with the handle the call first returned.
    std::vector<ZQCNNetRequestOperationPtr> retryHandles;
    // One entry per progress call: the bytes added by that step, the bytes done so far and the
    // expected total.
    std::vector<std::tuple<quint64, qint64, qint64>> progress;

    // Retries do not count as an end, so a wait on this goes on through them until a success or
    // failure block has run.
    bool done() const { return successes + failures > 0; }
    // The returned block captures this, as do the three below. The Outcome must therefore stay at
    // the same address and outlive the call, which is why the tests wait for the end before they
    // let it go out of scope.
    ZQCNNetworkUtil::Success success()
    {
        return [this](const sys::Value &r, const sys::DictionaryPtr &h,
                   const ZQCNRequestParamsPtr &p) {
            ++successes;
            reply = r;
            headers = h;
            params = p;
        };
    }
    // Writes the same params field as the success block, so params comes from whichever of the two
    // ran last.
    ZQCNNetworkUtil::Failure failure()
    {
        return [this](const sys::Error &e, const ZQCNRequestParamsPtr &p) {
            ++failures;
            error = e;
            params = p;
        };
    }
    // Keeps the handle and leaves error and params alone, so those fields describe the final end
    // of the call and not an attempt in between.
    ZQCNNetworkUtil::Retry retry()
    {
        return [this](const sys::Error &, const ZQCNRequestParamsPtr &,
                   const ZQCNNetRequestOperationPtr &handle) {
            ++retries;
            retryHandles.push_back(handle);
        };
    }
    ZQCNNetworkUtil::Progress progressBlock()
    {
        return [this](quint64 step, qint64 done, qint64 total) {
            progress.emplace_back(step, done, total);
        };
    }
};

// Gives each test its own local server and the shared executor. TearDown resets the singleton
// while the server member still exists, because fixture members are destroyed after it has run.
// Settings a test makes on the executor, such as filter URLs, thus do not pass to the next test.
class NetworkUtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs against a server
        // that did not start.
        ASSERT_TRUE(server.start());
        executor = ZQCNNetworkUtil::sharedInstance();
    }
    void TearDown() override { sys::Singleton<ZQCNNetworkUtil>::reset(); }

    // Runs one call to its end and leaves what it delivered in out. The ASSERT leaves just this
    // helper, not the calling test, so after a timeout the caller goes on with both counters at
    // zero; callers therefore check the counters themselves.
    void request(const ZQCNRequestParamsPtr &params, Outcome &out)
    {
        executor->doNetworkRequest(params, out.success(), out.failure(), out.retry());
        ASSERT_TRUE(testsupport::waitUntil([&out] { return out.done(); }));
        // One more round of events lets a second, unwanted delivery arrive, so a counter of 1
        // afterwards means once and not merely at least once.
        testsupport::processEvents();
    }

    testsupport::HttpTestServer server;
    ZQCNNetworkUtil *executor = nullptr;
};

}  // namespace

// ---- params ----

TEST(RequestParams, DefaultsGzipHeaderAndEffectiveMethod)
{
    // The method is passed as 0 because the factories without one start at 1, as checked further
    // down; from 1 the switch to POST could not be seen.
    auto params = ZQCNRequestParams::initWithUrl(QStringLiteral("http://h/p"), 0);
    EXPECT_TRUE(params->isGZIP());
    EXPECT_EQ(params->requestHeaders()->value(QStringLiteral("Accept-Encoding")).toString(),
        QStringLiteral("gzip"));
    EXPECT_EQ(params->requestTimeOut(), 60u);
    EXPECT_EQ(params->maxRetryCount(), 0u);
    EXPECT_EQ(params->httpMethod(), 0);
    params->appendPostParamValue(QStringLiteral("v"), QStringLiteral("k"));
    // Adding a POST field is enough to move the method from 0 to 1.
    EXPECT_EQ(params->httpMethod(), 1);
    // Stays POST once changed, also when the field goes again.
    params->appendPostParamValue(sys::Value(), QStringLiteral("k"));
    // Appending a null value under an existing key took the key out instead of storing a null.
    EXPECT_TRUE(params->urlPostParams()->isEmpty());
    EXPECT_EQ(params->httpMethod(), 1);

    // Turning gzip off has to remove the header itself, since the server would still be told that
    // gzip is accepted if it stayed.
    params->setNeedGzip(false);
    EXPECT_FALSE(params->requestHeaders()->contains(QStringLiteral("Accept-Encoding")));
    EXPECT_EQ(ZQCNRequestParams::initWithUrl(QStringLiteral("http://h"))->httpMethod(), 1);
    EXPECT_EQ(ZQCNRequestParams::init()->httpMethod(), 1);
    EXPECT_TRUE(ZQCNRequestParams::init()->url().isEmpty());
}

TEST(RequestParams, UrlWithGetParamsKeepsTheLayoutAndEscapesTexts)
{
    // The fields are a vector of pairs and not a map, so they are appended in the order written
    // and the expected text can rely on it.
    struct Case {
        const char *url;
        std::vector<std::pair<const char *, sys::Value>> fields;
        const char *expected;
    };
    const Case cases[] = {
        {"http://h/p", {}, "http://h/p"},
        {"http://h/p", {{"a", 1}}, "http://h/p?&a=1"},
        {"http://h/p?x=2", {{"a", 1}}, "http://h/p?x=2&a=1"},
        {"http://h/a", {{"x", 1}, {"y", 2}}, "http://h/a?&x=1&y=2"},
        {"http://h/p", {{"on", true}}, "http://h/p?&on=1"},
        // A value never adds a field: separators inside it are escaped.
        {"http://h/p", {{"q", "1&b=2 x/#"}}, "http://h/p?&q=1%26b%3D2%20x%2F%23"},
        {"http://h/p", {{"名", "值"}}, "http://h/p?&%E5%90%8D=%E5%80%BC"},
    };
    for (const Case &c : cases) {
        // The literals hold UTF-8, and the expected escapes are the UTF-8 bytes of the text: 名
        // becomes %E5%90%8D.
        auto params = ZQCNRequestParams::initWithUrl(QString::fromUtf8(c.url), 0);
        // The append methods take the value first and the key second, the reverse of the pair's
        // order.
        for (const auto &[key, value] : c.fields)
            params->appendGetParamValue(value, QString::fromUtf8(key));
        EXPECT_EQ(params->urlWithGetParams(), QString::fromUtf8(c.expected)) << c.expected;
    }
}

TEST(RequestParams, FileWrappersBecomePartsAndRemoveClearsEveryFieldKind)
{
    auto params = ZQCNRequestParams::initWithUrl(QStringLiteral("http://h/p"));
    auto wrapper = ZQCNFileWrapper::initWithFilePath(
        QStringLiteral("/f.png"), QStringLiteral("image/png"), QStringLiteral("f.png"));
    // One dictionary carries both kinds of field. They are sorted by value: the wrapper object
    // goes to the file params, the plain string to the POST params.
    params->appendPostParams(
        sys::Dictionary::create({{QStringLiteral("file"), sys::Value(sys::ObjectPtr(wrapper))},
            {QStringLiteral("name"), QStringLiteral("n")}}));
    // Compares pointers, so the stored wrapper must be the very object that was passed in.
    EXPECT_EQ(params->fileWrapper(QStringLiteral("file")), wrapper);
    EXPECT_FALSE(params->urlPostParams()->contains(QStringLiteral("file")));
    EXPECT_EQ(
        params->urlPostParams()->value(QStringLiteral("name")).toString(), QStringLiteral("n"));

    // A second file under the same key replaces the first, so /f.png gives way to /g.txt.
    params->appendFile(QStringLiteral("/g.txt"), QStringLiteral("text/plain"),
        QStringLiteral("g.txt"), QStringLiteral("file"));
    EXPECT_EQ(params->fileWrapper(QStringLiteral("file"))->filePath(), QStringLiteral("/g.txt"));

    // The same key goes into the GET, POST and file params and into the headers. Removal clears
    // the first three and leaves the header, which is not a param.
    const QString key = QStringLiteral("k");
    params->appendGetParamValue(1, key);
    params->appendPostParamValue(2, key);
    params->appendFile(QStringLiteral("/h"), key);
    params->setRequestHeaderValue(QStringLiteral("h"), key);
    params->removeParamWithKey(key);
    EXPECT_FALSE(params->urlGetParams()->contains(key));
    EXPECT_FALSE(params->urlPostParams()->contains(key));
    EXPECT_FALSE(params->fileParams()->contains(key));
    EXPECT_TRUE(params->requestHeaders()->contains(key));
    // Removing an unknown key changes nothing. The one file left is the one stored under "file",
    // as the one under k has just gone.
    params->removeParamWithKey(QStringLiteral("absent"));
    EXPECT_EQ(params->fileParams()->count(), 1);
}

// ---- requests ----

TEST_F(NetworkUtilTest, PostSendsEscapedFormFieldsAndHeadersAndDropsNullKeys)
{
    // The reply has a null at the top level, in a nested dictionary, directly in an array and in a
    // dictionary inside that array, so each depth of the clean-up is covered.
    server.route("POST", QStringLiteral("/api"), [](const RecordedRequest &) {
        return Reply::json(R"({"a":null,"b":{"c":null,"d":1},"e":[null,{"f":null}],"g":"x"})")
            .header("X-Trace", "t1");
    });
    // Starts with method 0. The route answers POST alone, so the request arrives there because the
    // POST fields below switch the method.
    auto params = ZQCNRequestParams::initWithUrl(server.url(QStringLiteral("/api")).toString(), 0);
    // The text holds both form separators, a space and a non-ASCII letter. Unescaped, "&b" would
    // begin a second field and the server would read back a shorter value.
    params->appendPostParamValue(QStringLiteral("a&b=c ä"), QStringLiteral("text"));
    params->appendPostParamValue(42, QStringLiteral("n"));
    params->appendGetParamValue(QStringLiteral("1"), QStringLiteral("q"));
    params->setRequestHeaderValue(QStringLiteral("yes"), QStringLiteral("X-Custom"));
    Outcome out;
    request(params, out);
    // Fatal, because the checks below look into the reply's dictionary, which exists only after a
    // success.
    ASSERT_EQ(out.successes, 1) << out.error.description().toStdString();
    EXPECT_EQ(out.failures, 0);
    // The block gets the caller's own params object back.
    EXPECT_EQ(out.params, params);
    const RecordedRequest &seen = server.lastRequest();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.formField(QStringLiteral("text")), QStringLiteral("a&b=c ä"));
    EXPECT_EQ(seen.formField(QStringLiteral("n")), QStringLiteral("42"));
    EXPECT_EQ(seen.queryItem(QStringLiteral("q")), QStringLiteral("1"));
    EXPECT_EQ(seen.header("X-Custom"), "yes");
    EXPECT_EQ(seen.header("Accept-Encoding"), "gzip");
    // A prefix check, so that a charset after the type is allowed.
    EXPECT_TRUE(seen.header("Content-Type").startsWith("application/x-www-form-urlencoded"));

    // contains tells a dropped key from a key kept with a null value.
    EXPECT_FALSE(out.reply.dictionary()->contains(QStringLiteral("a")));
    EXPECT_FALSE(out.reply["b"].dictionary()->contains(QStringLiteral("c")));
    EXPECT_EQ(out.reply["b"]["d"].toInt(), 1);
    // Nulls inside arrays stay; keys inside dictionaries inside arrays go.
    EXPECT_TRUE(out.reply["e"].at(0).isNull());
    EXPECT_TRUE(out.reply["e"].at(1).dictionary()->isEmpty());
    EXPECT_TRUE(out.reply.dictionary()->isMutable());
    EXPECT_EQ(out.headers->value(QStringLiteral("X-Trace")).toString(), QStringLiteral("t1"));
}

TEST_F(NetworkUtilTest, ReplyKindsDecideSuccessOrFailure)
{
    // errorDomain and errorCode are read for failing rows alone, so the successful rows leave them
    // blank.
    struct Case {
        const char *name;
        Reply reply;
        bool success;
        QString errorDomain;
        qint64 errorCode;
    };
    const QString json = QStringLiteral("NSCocoaErrorDomain");
    // The status comes before the body: valid JSON with status 500 still fails. An empty body
    // succeeds even as text/html, and so does a single space sent as JSON. A body that is not
    // empty needs an accepted type, so the html row fails on its type, while "oops" in the default
    // text type gets as far as the parser and fails there.
    const Case cases[] = {
        {"json", Reply::json(R"({"k":1})"), true, {}, 0},
        {"text/plain json", Reply::text(R"([1,2])"), true, {}, 0},
        {"text/javascript", Reply::text(R"({"k":1})", 200, "text/javascript"), true, {}, 0},
        {"empty", Reply::text("", 200, "text/html"), true, {}, 0},
        {"one space", Reply::text(" ", 200, "application/json"), true, {}, 0},
        {"gzip",
            [] {
                // gzip is a field set on a finished Reply, so a lambda called on the spot builds
                // the value inside the const table.
                Reply r = Reply::json(R"({"k":1})");
                r.gzip = true;
                return r;
            }(),
            true, {}, 0},
        {"html", Reply::text("<p>hi</p>", 200, "text/html"), false, sys::UrlError::kDomain,
            sys::UrlError::kCannotDecodeContentData},
        {"not json", Reply::text("oops"), false, json, 3840},
        {"server error", Reply::json(R"({"k":1})", 500), false, sys::UrlError::kHttpStatusDomain,
            500},
        {"no content", Reply::withStatus(204), true, {}, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh path for each row, /r1 to /r10, so no row can be answered by the reply of an
        // earlier one.
        const QString path = QStringLiteral("/r%1").arg(++n);
        server.routeReply("", path, c.reply);
        Outcome out;
        request(ZQCNRequestParams::initWithUrl(server.url(path).toString(), 0), out);
        EXPECT_EQ(out.successes, c.success ? 1 : 0);
        EXPECT_EQ(out.failures, c.success ? 0 : 1);
        // The QByteArray makes this a comparison of text; two char pointers would be compared by
        // address.
        if (c.success && QByteArray(c.name) == "json") {
            EXPECT_EQ(out.reply["k"].toInt(), 1);
        }
        if (!c.success) {
            EXPECT_TRUE(out.error.is(c.errorDomain, c.errorCode))
                << out.error.description().toStdString();
        }
    }
    // Method 0 without POST fields goes out as GET.
    EXPECT_EQ(server.lastRequest().method, "GET");
}

TEST_F(NetworkUtilTest, RetriesSpendTheSharedCountThenFailOnce)
{
    server.routeReply("", QStringLiteral("/down"), Reply::withStatus(503));
    auto params = ZQCNRequestParams::initWithUrl(server.url(QStringLiteral("/down")).toString());
    // The count lives in the params and is used up there. With 2, the first attempt and two
    // retries make 3 requests, the retry block runs twice, the failure block once, and the count
    // ends at 0. The same params would not retry again until the count is set anew.
    params->setMaxRetryCount(2);
    Outcome out;
    const auto first
        = executor->doNetworkRequest(params, out.success(), out.failure(), out.retry());
    ASSERT_TRUE(testsupport::waitUntil([&out] { return out.done(); }));
    testsupport::processEvents();
    EXPECT_EQ(server.requestCount(QStringLiteral("/down")), 3);
    EXPECT_EQ(out.retries, 2);
    EXPECT_EQ(out.failures, 1);
    EXPECT_EQ(out.successes, 0);
    EXPECT_EQ(params->maxRetryCount(), 0u);
    EXPECT_TRUE(out.error.is(sys::UrlError::kHttpStatusDomain, 503));
    // Fatal, because the next lines index both entries.
    ASSERT_EQ(out.retryHandles.size(), 2u);
    // A retry is a new operation under its own handle; the handle returned at the start keeps its
    // own finished operation. Code that wants to cancel a retried call therefore needs the handle
    // given to the retry block.
    EXPECT_NE(out.retryHandles[0], first);
    EXPECT_NE(out.retryHandles[0]->httpOperation(), out.retryHandles[1]->httpOperation());
    EXPECT_TRUE(first->httpOperation()->isFinished());
}

TEST_F(NetworkUtilTest, CancelledCallsCallNothingEvenWithRetriesLeft)
{
    Reply slow = Reply::json("{}");
    // The delay keeps the reply back long enough for the cancel to reach a call that is still
    // running.
    slow.delayMs = 300;
    server.routeReply("", QStringLiteral("/slow"), slow);
    auto params = ZQCNRequestParams::initWithUrl(server.url(QStringLiteral("/slow")).toString());
    // With retries left, a cancel handled like an ordinary failure would show up as a retry and a
    // further request.
    params->setMaxRetryCount(3);
    Outcome out;
    const auto handle
        = executor->doNetworkRequest(params, out.success(), out.failure(), out.retry());
    // Waits until the server has seen the request, so the cancel meets a call under way and not
    // one that has yet to start.
    ASSERT_TRUE(testsupport::waitUntil([this] { return server.requestCount() == 1; }));
    handle->cancel();
    EXPECT_TRUE(handle->isCancelled());

    // A context that goes away cancels its call the same way.
    Outcome gone;
    // Held by a unique_ptr so that the test can destroy it in the middle of the call.
    auto context = std::make_unique<QObject>();
    const auto second = executor->doNetworkRequest(
        params, gone.success(), gone.failure(), gone.retry(), context.get());
    ASSERT_TRUE(testsupport::waitUntil([this] { return server.requestCount() == 2; }));
    context.reset();

    // Both operations must be over before the counters mean anything, and before out and gone,
    // which the blocks point to, go out of scope.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return handle->httpOperation()->isFinished() && second->httpOperation()->isFinished();
    }));
    testsupport::processEvents();
    for (const Outcome *o : {&out, &gone}) {
        EXPECT_EQ(o->successes + o->failures + o->retries, 0);
    }
    // Neither cancel used up a retry, and the two requests counted below are the two first
    // attempts.
    EXPECT_EQ(params->maxRetryCount(), 3u);
    EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(NetworkUtilTest, CallsThatCannotStartEndInTheFailureBlock)
{
    struct Case {
        QString url;
        qint64 method;
    };
    // The last row has a good URL, so its method 7, neither 0 nor 1, is the sole reason for it to
    // fail.
    const Case cases[] = {
        {QStringLiteral("not a url"), 1},
        {QStringLiteral("ftp://127.0.0.1/x"), 1},
        {server.url(QStringLiteral("/x")).toString(), 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        Outcome out;
        request(ZQCNRequestParams::initWithUrl(c.url, c.method), out);
        EXPECT_EQ(out.failures, 1);
        EXPECT_EQ(out.successes, 0);
        EXPECT_FALSE(out.error.isNull());
    }
    // A refused call must end before anything is sent, also for the row that names the running
    // server.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(NetworkUtilTest, CallsFromAnotherThreadRunOnTheMainThread)
{
    server.routeReply("", QStringLiteral("/t"), Reply::json(R"({"ok":true})"));
    auto params = ZQCNRequestParams::initWithUrl(server.url(QStringLiteral("/t")).toString());
    Outcome out;
    bool onMain = false;
    std::thread worker([&] {
        executor->doNetworkRequest(
            params,
            [&](const sys::Value &r, const sys::DictionaryPtr &, const ZQCNRequestParamsPtr &) {
                onMain = QThread::currentThread() == qApp->thread();
                out.reply = r;
                ++out.successes;
            },
            out.failure());
    });
    // The main thread handles no events while it waits here. The call must therefore return
    // without waiting for the main thread, or the join would never end; the work itself is done
    // during the wait below.
    worker.join();
    ASSERT_TRUE(testsupport::waitUntil([&out] { return out.done(); }));
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(out.reply["ok"].toBool());
}

// ---- downloads and uploads ----

TEST_F(NetworkUtilTest, DownloadReplacesTheFileAndFailsOnMissingResources)
{
    const QByteArray body(100000, 'd');
    // The route answers 400 unless id arrives in the query, so a success proves that the POST
    // field was moved there.
    server.route("GET", QStringLiteral("/file"), [body](const RecordedRequest &r) {
        return r.queryItem(QStringLiteral("id")) == QStringLiteral("7")
            ? Reply::text(body, 200, "application/octet-stream")
            : Reply::withStatus(400);
    });
    // The file exists beforehand and has other content, so appending to it or keeping it would
    // both be noticed.
    const QString path
        = writeVoiceFile(QStringLiteral("voice.amr"), "old content that is replaced");
    // The method and the POST fields do not matter: a GET with the fields in the query.
    auto params = ZQCNRequestParams::initWithUrl(server.url(QStringLiteral("/file")).toString());
    params->appendPostParamValue(7, QStringLiteral("id"));
    Outcome out;
    executor->doDownloadResource(params, path, out.success(), out.failure(), out.progressBlock());
    ASSERT_TRUE(testsupport::waitUntil([&out] { return out.done(); }));
    ASSERT_EQ(out.successes, 1) << out.error.description().toStdString();
    // A download hands over no reply value; the result is the file.
    EXPECT_TRUE(out.reply.isNil());
    EXPECT_EQ(readVoiceFile(path), body);
    EXPECT_EQ(server.lastRequest().method, "GET");
    ASSERT_FALSE(out.progress.empty());
    // The step values are increments and add up to the 100000 bytes of the body, while the last
    // entry's second value is the running total.
    quint64 steps = 0;
    for (const auto &[step, done, total] : out.progress)
        steps += step;
    EXPECT_EQ(steps, quint64(body.size()));
    EXPECT_EQ(std::get<1>(out.progress.back()), body.size());

    // No route exists for this path, hence the 404. The target is the file just downloaded, which
    // a failed download must leave as it was. The call also has to work without a progress block.
    Outcome missing;
    executor->doDownloadResource(
        ZQCNRequestParams::initWithUrl(server.url(QStringLiteral("/absent")).toString()), path,
        missing.success(), missing.failure(), nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&missing] { return missing.done(); }));
    EXPECT_EQ(missing.failures, 1);
    EXPECT_TRUE(missing.error.is(sys::UrlError::kHttpStatusDomain, 404));
    EXPECT_EQ(readVoiceFile(path), body);
}

TEST_F(NetworkUtilTest, UploadSendsFieldsAndReadableFilesOnly)
{
    // Sends back the number of parts it parsed, so the count is checked through the reply as well.
    server.route("POST", QStringLiteral("/up"), [](const RecordedRequest &r) {
        return Reply::json(QByteArray(R"({"parts":)") + QByteArray::number(r.parts.size()) + "}");
    });
    const QByteArray image(50000, 'i');
    const QString imagePath = writeVoiceFile(QStringLiteral("pic.jpg"), image);
    auto params = ZQCNRequestParams::initWithUrl(server.url(QStringLiteral("/up")).toString(), 0);
    params->appendPostParamValue(QStringLiteral("group 1"), QStringLiteral("gid"));
    params->appendFile(
        imagePath, QStringLiteral("image/jpeg"), QStringLiteral("a.jpg"), QStringLiteral("image"));
    // This file is never written. The upload leaves it out and still succeeds, so of the four
    // entries three parts arrive: gid, image and bare.
    params->appendFile(sys::AppHome::tmp() + QStringLiteral("/missing.amr"),
        QStringLiteral("audio/amr"), QStringLiteral("m.amr"), QStringLiteral("voice"));
    params->appendFile(imagePath, QStringLiteral("bare"));
    Outcome out;
    executor->doUploadResource(params, out.success(), out.failure(), out.progressBlock());
    ASSERT_TRUE(testsupport::waitUntil([&out] { return out.done(); }));
    ASSERT_EQ(out.successes, 1) << out.error.description().toStdString();
    EXPECT_EQ(out.reply["parts"].toInt(), 3);

    const RecordedRequest &seen = server.lastRequest();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_TRUE(seen.header("Content-Type").startsWith("multipart/form-data"));
    // part gives null for an unknown name, as the voice check below relies on, so it is tested
    // before use.
    ASSERT_NE(seen.part(QStringLiteral("gid")), nullptr);
    EXPECT_EQ(seen.part(QStringLiteral("gid"))->data, "group 1");
    const auto *part = seen.part(QStringLiteral("image"));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->fileName, QStringLiteral("a.jpg"));
    EXPECT_EQ(part->contentType, "image/jpeg");
    EXPECT_EQ(part->data, image);
    EXPECT_EQ(seen.part(QStringLiteral("voice")), nullptr);
    // Without a file name or type: the file's own name, sent as plain bytes.
    const auto *bare = seen.part(QStringLiteral("bare"));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->fileName, QStringLiteral("pic.jpg"));
    EXPECT_EQ(bare->contentType, "application/octet-stream");
    ASSERT_FALSE(out.progress.empty());
    // The image goes out twice, 100000 bytes together, and the gid field, part headers and
    // boundaries come on top, so the bytes sent must be more than that.
    EXPECT_GT(std::get<1>(out.progress.back()), 2 * image.size());
}

// ---- network type ----

TEST_F(NetworkUtilTest, NetworkTypeFollowsTheMonitor)
{
    // The executor from SetUp was made before the status was forced, so it is dropped and a new
    // one is built under the WiFi status.
    sys::Singleton<ZQCNNetworkUtil>::reset();
    auto *monitor = sys::Reachability::shared();
    monitor->setForcedStatus(sys::Reachability::Status::ReachableViaWiFi);
    executor = ZQCNNetworkUtil::sharedInstance();
    // The first status reaches a new executor through the event loop, so the text is still empty
    // here and the test has to wait for the signal.
    EXPECT_EQ(executor->networkStr(), QString());
    QStringList seen;
    // Declared after seen and so destroyed before it, which ends the connection before the list
    // that the lambda writes to is gone.
    QObject context;
    QObject::connect(executor, &ZQCNNetworkUtil::networkStrChanged, &context,
        [&seen](const QString &text) { seen << text; });
    ASSERT_TRUE(testsupport::waitUntil([&seen] { return !seen.isEmpty(); }));
    EXPECT_EQ(executor->networkStr(), QStringLiteral("WIFI"));
    // Later changes arrive within the call itself; the text is read without handling events in
    // between.
    monitor->setForcedStatus(sys::Reachability::Status::ReachableViaWWAN);
    EXPECT_EQ(executor->networkStr(), QStringLiteral("3G"));
    monitor->setForcedStatus(sys::Reachability::Status::NotReachable);
    EXPECT_EQ(
        seen, (QStringList{QStringLiteral("WIFI"), QStringLiteral("3G"), QStringLiteral("NONE")}));
    // The monitor is shared and outlives this test, so the forced status is lifted again for the
    // tests that follow.
    monitor->setForcedStatus(std::nullopt);

    EXPECT_EQ(executor->version(), QStringLiteral("1.0.0"));
    EXPECT_FALSE(executor->allowInvalidCertificates());
    EXPECT_TRUE(executor->validatesDomainName());
    // The filter compares whole URLs, so a trailing slash makes a different one.
    executor->addLogFilterUrls({QStringLiteral("http://h/a")});
    EXPECT_TRUE(executor->isFilterUrl(QStringLiteral("http://h/a")));
    EXPECT_FALSE(executor->isFilterUrl(QStringLiteral("http://h/a/")));
}
