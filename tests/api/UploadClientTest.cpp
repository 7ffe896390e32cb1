// The upload client: its own signature and 2001-based timestamp, multipart uploads to the two
// endpoints with a bare file name, reply decoding, and the offline rule.
#include "api/APIManager.h"
#include "api/CustomURLCache.h"
#include "api/EndpointTestSupport.h"
#include "api/NSDictionaryAPIResponse.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQHTTPClient.h"
#include "common/NSStringMD5Addition.h"
#include "support/TestSupport.h"
#include "sys/Clock.h"
#include "sys/Reachability.h"
#include "sys/UrlError.h"

#include <QDir>
#include <QFile>

using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

// Lets each expected signature be written as the readable text that goes into the digest, so a
// failing case can be traced to the part of that text that differs.
QString md5(const QString &text)
{
    return NSStringMD5Addition::stringFromMD5(text);
}

TEST(UploadSignature, TokenPathTimestampAndKey)
{
    struct Case {
        const char *url;
        QString token;
        QString signedText;
    };
    // The signed text is token, path without its slashes, timestamp, key, with no separators:
    // "tok" + "storageupload" + "700" + "ab12CD34". A null token is written as "(null)" while an
    // empty one adds nothing, so the two must not be merged. The query is left out, doubled and
    // trailing slashes vanish, percent escapes are decoded, and a URL without a path adds nothing
    // between token and timestamp.
    const std::vector<Case> cases = {
        {"https://h/fupload.do", QString(), "(null)fupload.do700ab12CD34"},
        {"https://h/fupload.do", "", "fupload.do700ab12CD34"},
        {"https://h/storage/upload?x=1&y=2", "tok", "tokstorageupload700ab12CD34"},
        {"https://h//storage//upload/", "tok", "tokstorageupload700ab12CD34"},
        {"https://h/%E4%B8%AD/a", "tok", "tok中a700ab12CD34"},
        {"https://h", "tok", "tok700ab12CD34"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(ZQHTTPRequestSerializer::generateSignature(
                      QString::fromUtf8(c.url), c.token, "700", "ab12CD34"),
            md5(c.signedText));
    }
}

TEST(UploadSignature, TimestampCountsFrom2001AndCutsTowardsZero)
{
    {
        // 1700000000.75 - 978307200 = 721692800.75, and the fraction is cut. The inner block ends
        // this clock before the second one starts.
        testsupport::VirtualClockScope clock(1700000000.75);
        EXPECT_EQ(ZQHTTPRequestSerializer::timestampNow(), QStringLiteral("721692800"));
        APIManager queue(5);
        // The request queue stamps the same moment in seconds since 1970, so the two timestamps
        // differ by exactly the 978307200 seconds between 1970 and 2001. Swapping one for the
        // other would shift the time by 31 years.
        const qint64 queued = queue.commonParams("https://h/a.do", nullptr)
                                  ->value("timestamp")
                                  .toString()
                                  .toLongLong();
        EXPECT_EQ(queued - ZQHTTPRequestSerializer::timestampNow().toLongLong(), 978307200);
    }
    // Half a second before 2001 gives -0.5. Cutting towards zero yields "0", where rounding down
    // would yield "-1".
    testsupport::VirtualClockScope before(978307199.5);
    EXPECT_EQ(ZQHTTPRequestSerializer::timestampNow(), QStringLiteral("0"));
}

TEST(UploadClient, PathsResolveAgainstTheBase)
{
    ZQHTTPClient client(QStringLiteral("http://h/app"));
    // A leading slash replaces the base's own path, so "app" is gone. A relative name goes below
    // "app" although the base has no trailing slash; plain URL resolution would drop "app" there
    // too.
    EXPECT_EQ(client.resolvedURL("/fupload.do").toString(), QStringLiteral("http://h/fupload.do"));
    EXPECT_EQ(client.resolvedURL("x.do").toString(), QStringLiteral("http://h/app/x.do"));
}

// Pins the process-wide network status for each test and undoes it afterwards, together with the
// shared cache that a test may have installed. The helpers turn the client's two callbacks into an
// Outcome that a test can wait for and then inspect.
class UploadClientTest : public apitest::EndpointTest {
protected:
    void SetUp() override
    {
        apitest::EndpointTest::SetUp();
        // The machine's own network state must not decide these tests.
        sys::Reachability::shared()->setForcedStatus(sys::Reachability::Status::ReachableViaWiFi);
    }
    void TearDown() override
    {
        // Both settings outlive the fixture object, so they are reset before the base class tears
        // down. The offline test registers a cache that lives on its own stack, and later tests
        // must not reach it through the shared pointer.
        sys::Reachability::shared()->setForcedStatus(std::nullopt);
        CustomURLCache::setSharedURLCache(nullptr);
        apitest::EndpointTest::TearDown();
    }

    // Counters instead of flags, so a callback that has run twice by the time of the check shows
    // up as 2. A failed request leaves reply at its default, and a successful one does the same
    // for error.
    struct Outcome {
        int successes = 0;
        int failures = 0;
        sys::Value reply;
        sys::Error error;
    };
    ZQHTTPClient::Success successInto(Outcome *o)
    {
        // The callback holds a plain pointer, so the Outcome must stay alive until the request has
        // answered; the tests keep it on the stack and wait before leaving the scope.
        return [o](const sys::HttpResponse &, const sys::Value &reply) {
            ++o->successes;
            o->reply = reply;
        };
    }
    ZQHTTPClient::Failure failureInto(Outcome *o)
    {
        return [o](const sys::HttpResponse &, const sys::Error &error) {
            ++o->failures;
            o->error = error;
        };
    }
    bool waitFor(const Outcome &o)
    {
        // Either callback ends the wait, so a true result says that the request has answered, not
        // that it succeeded. Callers check the counters next.
        return testsupport::waitUntil([&o] { return o.successes + o.failures > 0; });
    }
    QString writeFile(const QString &name, const QByteArray &data)
    {
        const QString path = QDir(testsupport::appHome()).filePath(name);
        QFile file(path);
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns one. The file is closed, and its data flushed, when the QFile goes out of
        // scope, before the caller gets to use the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }
    static QString part(const RecordedRequest &r, const QString &name)
    {
        const testsupport::MultipartPart *p = r.part(name);
        // A missing part gives a null string, which compares equal to an empty one. A test that
        // must tell missing from empty has to ask for the part itself, as the signed-out test does
        // for auth_token.
        return p ? QString::fromUtf8(p->data) : QString();
    }
};

TEST_F(UploadClientTest, VoiceUploadToStorageSendsSignedPartsAndABareFileName)
{
    _server.routeReply("POST", "/storage/upload",
        Reply::json(R"({"code": 0, "result": {"storage_id": "s1", "url": "http://v/1.mp3"}})"));
    const QString path = writeFile("voice.mp3", QByteArray(4096, 'v'));
    Outcome outcome;
    ZQHTTPClient::shareInstance()->POST(
        ZQHTTPClient::kStorageUploadPath,
        sys::Dictionary::create({{"uuid", "caller-uuid"}, {"kind", "voice"}}),
        [&path](ZQMultipartFormData &form) {
            // Even a caller that passes the full path sends only the file's own name.
            ASSERT_TRUE(form.appendPartWithFileURL(
                path, ZQHTTPClient::kAttachmentName, path, QStringLiteral("audio/mp3")));
        },
        successInto(&outcome), failureInto(&outcome), &_context);
    ASSERT_TRUE(waitFor(outcome));
    // Stops here on a failure and prints the transport's message, since the checks below need a
    // decoded reply and a recorded request.
    ASSERT_EQ(outcome.successes, 1) << outcome.error.message.toStdString();
    EXPECT_EQ(NSDictionaryJsonObject::stringValueForKey(
                  NSDictionaryAPIResponse::result(outcome.reply), "storage_id", QString()),
        QStringLiteral("s1"));

    const RecordedRequest &sent = _server.lastRequest();
    EXPECT_EQ(sent.path, QStringLiteral("/storage/upload"));
    const testsupport::MultipartPart *file = sent.part("attachment");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileName, QStringLiteral("voice.mp3"));
    EXPECT_EQ(file->contentType, QByteArray("audio/mp3"));
    EXPECT_EQ(file->data.size(), 4096);
    // Searches the whole body, not just the file name, so the local folder would be found in any
    // other part or header as well.
    EXPECT_FALSE(sent.body.contains(QDir(testsupport::appHome()).absolutePath().toUtf8()));
    // Text parts in ascending key order, the file part after them.
    QStringList textParts;
    // Parts are told apart by file name: a part without one counts as text. The list keeps the
    // order in which the parts were sent.
    for (const testsupport::MultipartPart &p : sent.parts) {
        if (p.fileName.isEmpty())
            textParts.append(p.name);
    }
    QStringList ascending = textParts;
    ascending.sort();
    EXPECT_EQ(textParts, ascending);
    // The caller's "kind" adds an entry, while its "uuid" takes the place of the client's own and
    // is counted once. A new common parameter changes this number.
    EXPECT_EQ(textParts.size(), 10);
    EXPECT_EQ(sent.parts.last().name, QStringLiteral("attachment"));

    EXPECT_EQ(part(sent, "uuid"), QStringLiteral("caller-uuid")) << "the caller's entry wins";
    EXPECT_EQ(part(sent, "kind"), QStringLiteral("voice"));
    EXPECT_EQ(part(sent, "auth_token"), QStringLiteral("tok"));
    EXPECT_EQ(part(sent, "version"), QStringLiteral("2.3.0"));
    const QString timestamp = part(sent, "timestamp");
    // The clock is read again after the request, so the check allows 5 seconds of drift around the
    // 2001-based time.
    EXPECT_NEAR(timestamp.toDouble(), sys::Clock::now() - 978307200, 5);
    // Rebuilt from the timestamp that was really sent, so the check holds whatever second the
    // request was made in, and it ties the signature to the timestamp part beside it.
    EXPECT_EQ(part(sent, "signature"), md5("tokstorageupload" + timestamp + "ab12CD34"));
}

TEST_F(UploadClientTest, FileUploadToTheInstitutionApiWhileSignedOut)
{
    // The reply is valid JSON with a non-zero code, which separates a refusal by the server from a
    // failure of the transport.
    _server.routeReply("POST", "/fupload.do", Reply::json(R"({"code": 1, "message": "太大"})"));
    _server.routeReply(
        "GET", "/web/page", Reply::text("ok").header("Set-Cookie", "session=web1; Path=/"));
    // A null token, not an empty one, stands for being signed out. It leaves the auth_token part
    // out altogether, yet still enters the signed text as "(null)".
    _account->token = QString();
    ZQHTTPClient client(ZQDeployEnv::sharedInstance()->hostOrgApi());
    // A cookie left by an earlier page of the same host must not travel with the upload.
    bool visited = false;
    // This visit exists just to receive the Set-Cookie header. It has to finish before the cookies
    // are cleared, or the cookie could arrive after the clearing.
    client.send(sys::HttpRequest(sys::HttpMethod::Get, client.resolvedURL("/web/page")), &_context,
        [&visited](const sys::HttpResponse &) { visited = true; });
    ASSERT_TRUE(testsupport::waitUntil([&visited] { return visited; }));
    ZQHTTPClient::clearCookie();
    Outcome outcome;
    // The file name handed over is a Windows path, so the cut to "logo.jpg" must treat backslashes
    // as separators too, on every platform.
    client.POST(
        ZQHTTPClient::kFileUploadPath, nullptr,
        [](ZQMultipartFormData &form) {
            form.appendPartWithFileData(QByteArray("jpeg"), ZQHTTPClient::kAttachmentName,
                QStringLiteral("C:\\Users\\me\\logo.jpg"), QStringLiteral("image/jpeg"));
        },
        successInto(&outcome), failureInto(&outcome), &_context);
    ASSERT_TRUE(waitFor(outcome));
    // A decodable reply is the transport's success; the caller reads its code and message.
    ASSERT_EQ(outcome.successes, 1);
    EXPECT_FALSE(NSDictionaryAPIResponse::success(outcome.reply));
    EXPECT_EQ(NSDictionaryAPIResponse::message(outcome.reply).toString(), QStringLiteral("太大"));

    const RecordedRequest &sent = _server.lastRequest();
    EXPECT_TRUE(sent.header("Cookie").isEmpty()) << sent.header("Cookie").constData();
    EXPECT_EQ(sent.part("attachment")->fileName, QStringLiteral("logo.jpg"));
    // Asks for the part directly, because the part() helper of the fixture would return the same
    // for a missing part and an empty one.
    EXPECT_EQ(sent.part("auth_token"), nullptr);
    EXPECT_EQ(part(sent, "uuid"), QStringLiteral("UUID-1"));
    EXPECT_EQ(
        part(sent, "signature"), md5("(null)fupload.do" + part(sent, "timestamp") + "ab12CD34"));
}

TEST_F(UploadClientTest, UndecodableRepliesAndUnreadableFilesFail)
{
    // An empty body and a body that is not JSON are reported under different codes, -2001 and
    // -2002, so a caller can tell them apart.
    _server.routeReply("POST", "/storage/empty", Reply::json(""));
    _server.routeReply("POST", "/storage/html", Reply::text("<html/>"));
    for (const auto &[path, code] : std::vector<std::pair<QString, qint64>>{
             {"/storage/empty", -2001}, {"/storage/html", -2002}}) {
        SCOPED_TRACE(path.toStdString());
        Outcome outcome;
        // Null parameters and a null form callback are accepted: the request still goes out and
        // its reply is judged as usual.
        ZQHTTPClient::shareInstance()->POST(
            path, nullptr, nullptr, successInto(&outcome), failureInto(&outcome), &_context);
        ASSERT_TRUE(waitFor(outcome));
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_EQ(outcome.error.code, code);
    }

    ZQMultipartFormData form;
    sys::Error error;
    EXPECT_FALSE(form.appendPartWithFileURL(QDir(testsupport::appHome()).filePath("missing.mp3"),
        "attachment", "", "audio/mp3", &error));
    EXPECT_EQ(error.code, sys::UrlError::kFileDoesNotExist);
    // A file that cannot be read leaves no half-made part behind, so the form can still be used
    // after the false result.
    EXPECT_TRUE(form.parts().isEmpty());
}

TEST_F(UploadClientTest, OfflineOnlyTheCacheAnswers)
{
    CustomURLCache cache(1 << 20, 1 << 20, QStringLiteral("upload-test-cache.db"));
    CustomURLCache::setSharedURLCache(&cache);
    ZQHTTPClient *client = ZQHTTPClient::shareInstance();
    // Online, the answer is stored as it arrives; offline, the same GET with a later timestamp
    // and another signature finds it.
    _server.routeReply(
        "GET", "/storage/info", Reply::json(R"({"code": 0, "result": {"cached": 1}})"));
    Outcome online;
    client->GET("/storage/info", sys::Dictionary::create({{"id", "1"}}), successInto(&online),
        failureInto(&online), &_context);
    // The online answer must have arrived before the network is switched off, because it is what
    // the later offline request is meant to find.
    ASSERT_TRUE(waitFor(online));
    ASSERT_EQ(online.successes, 1);
    ASSERT_EQ(_server.requestCount(), 1);
    // Holds until the end of the test, so the requests below are stamped 5 seconds later than the
    // stored one and a cache lookup that included the timestamp would miss.
    testsupport::VirtualClockScope later(sys::Clock::now() + 5);

    sys::Reachability::shared()->setForcedStatus(sys::Reachability::Status::NotReachable);
    Outcome upload;
    client->POST(ZQHTTPClient::kStorageUploadPath, nullptr, nullptr, successInto(&upload),
        failureInto(&upload), &_context);
    Outcome cached;
    client->GET("/storage/info", sys::Dictionary::create({{"id", "1"}}), successInto(&cached),
        failureInto(&cached), &_context);
    Outcome uncached;
    client->GET("/storage/info", sys::Dictionary::create({{"id", "2"}}), successInto(&uncached),
        failureInto(&uncached), &_context);
    // The three requests are started before any wait, and each has its own Outcome, so their
    // answers may come in any order.
    ASSERT_TRUE(waitFor(upload) && waitFor(cached) && waitFor(uncached));

    EXPECT_EQ(upload.failures, 1) << "an upload never reports an old reply as its own";
    EXPECT_EQ(upload.error.code, sys::UrlError::kNotConnectedToInternet);
    EXPECT_EQ(cached.successes, 1);
    EXPECT_EQ(NSDictionaryJsonObject::integerValueForKey(
                  NSDictionaryAPIResponse::result(cached.reply), "cached", 0),
        1);
    // Differs from the stored request in "id" alone, 2 instead of 1, so the caller's parameters do
    // take part in the lookup although timestamp and signature do not.
    EXPECT_EQ(uncached.failures, 1);
    // Still the single online request: none of the three offline calls reached the server.
    EXPECT_EQ(_server.requestCount(), 1);
}

}  // namespace
