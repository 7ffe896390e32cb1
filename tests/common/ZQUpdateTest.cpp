// The app update check against a local TLS upgrade service.
#include "common/ZQUpdateManager.h"
#include "support/HttpTestServer.h"
#include "support/TestCertificate.h"
#include "support/TestSupport.h"
#include "sys/Bundle.h"
#include "sys/HttpClient.h"
#include "sys/Singleton.h"

#include <gtest/gtest.h>

#include <optional>

using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

// The members stand in the order of the handler's arguments, since both the handler and the table
// fill them by position.
struct Answer {
    bool force = false;
    QString version;
    QString url;
    QString notice;
};

// Joins a TLS server, an HTTP client and the update manager. A test sets reply, runs check() and
// looks at the answer or at the request the server recorded. The manager is given a pointer to the
// fixture's client, so TearDown resets the manager before the client is destroyed.
class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto cert = testsupport::makeSelfSignedCertificate();
        ASSERT_FALSE(cert.isNull());
        ASSERT_TRUE(server.startTls(cert.certificate, cert.key));
        // Reads reply when a request comes in, so a test can change it between checks without
        // setting a new route.
        server.route("POST", QStringLiteral("/apk/upgrade"),
            [this](const RecordedRequest &) { return reply; });
        // The server's certificate is self-signed, and a client that checks certificates would
        // refuse it.
        client.setAllowInvalidCertificates(true);
        sys::Singleton<ZQUpdateManager>::reset();
        ZQUpdateManager::shareInstance()->setHttpClient(&client);
        // The address has no scheme. The requests still reach this TLS server, so a bare host and
        // port is taken as https.
        ZQUpdateManager::shareInstance()->setServiceUrl(
            QStringLiteral("127.0.0.1:%1").arg(server.port()));
    }
    void TearDown() override { sys::Singleton<ZQUpdateManager>::reset(); }

    // Runs one check to its end; the answer, when the handler was called.
    std::optional<Answer> check(const QString &channel = QStringLiteral("App Store"))
    {
        // The handler may rightly never run, so the end of the check is read from the client's
        // running count. If nothing was sent the count is already 0, and the result is an empty
        // optional.
        std::optional<Answer> answer;
        int calls = 0;
        ZQUpdate::checkUpdate(
            4, channel, [&](bool force, const QString &v, const QString &u, const QString &n) {
                answer = Answer{force, v, u, n};
                ++calls;
            });
        // The client forgets a request right before its completion runs.
        EXPECT_TRUE(testsupport::waitUntil([this] { return client.runningCount() == 0; }));
        // Also needed because the handler refers to locals of this function, so it must have run
        // before they go.
        testsupport::processEvents();
        EXPECT_LE(calls, 1);
        return answer;
    }

    testsupport::HttpTestServer server;
    sys::HttpClient client;
    Reply reply;
};

}  // namespace

TEST_F(UpdateTest, AnswersReachTheHandlerOnlyWhenAnUpdateExists)
{
    struct Case {
        const char *name;
        Reply reply;
        std::optional<Answer> expected;
    };
    // has_update may be true or 1. A null force counts as false, a missing or null text gives a
    // null string, and a missing code counts as success. A code of 5, status 500, missing data or
    // an HTML page keeps the handler from being called, even where has_update is true.
    const Case cases[] = {
        {"forced",
            Reply::json(
                R"({"code":0,"data":{"has_update":true,"force":true,)"
                R"("new_version":"2.1.0","url":"https://dl.example/app","notice":"新功能"}})"),
            Answer{true, QStringLiteral("2.1.0"), QStringLiteral("https://dl.example/app"),
                QStringLiteral("新功能")}},
        {"optional, null force and notice",
            Reply::json(R"({"code":0,"data":{"has_update":1,"force":null,)"
                        R"("new_version":"2.0","url":"u","notice":null}})"),
            Answer{false, QStringLiteral("2.0"), QStringLiteral("u"), QString()}},
        {"no url, no code",
            Reply::json(R"({"data":{"has_update":true,"force":false,"new_version":"3"}})"),
            Answer{false, QStringLiteral("3"), QString(), QString()}},
        {"no update", Reply::json(R"({"code":0,"data":{"has_update":false,"force":true}})"),
            std::nullopt},
        {"no data", Reply::json(R"({"code":0})"), std::nullopt},
        {"service error", Reply::json(R"({"code":5,"data":{"has_update":true,"new_version":"9"}})"),
            std::nullopt},
        {"http error", Reply::json(R"({"code":0,"data":{"has_update":true}})", 500), std::nullopt},
        {"not json", Reply::text("<html>upgrade</html>", 200, "text/html"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reply = c.reply;
        const auto answer = check();
        ASSERT_EQ(answer.has_value(), c.expected.has_value());
        if (!answer)
            continue;
        EXPECT_EQ(answer->force, c.expected->force);
        EXPECT_EQ(answer->version, c.expected->version);
        EXPECT_EQ(answer->url, c.expected->url);
        EXPECT_EQ(answer->notice, c.expected->notice);
        // A null and an empty QString compare equal, so the difference between a missing text and
        // an empty one needs its own check.
        EXPECT_EQ(answer->url.isNull(), c.expected->url.isNull());
        EXPECT_EQ(answer->notice.isNull(), c.expected->notice.isNull());
    }
    // One request per row: a failed check is not repeated.
    EXPECT_EQ(server.requestCount(), int(std::size(cases)));
}

TEST_F(UpdateTest, RequestFieldsWithAndWithoutChannel)
{
    reply = Reply::json(R"({"code":0,"data":{"has_update":false}})");
    check();
    const RecordedRequest &with = server.lastRequest();
    EXPECT_EQ(with.formField(QStringLiteral("app_type")), QStringLiteral("4"));
    EXPECT_EQ(with.formField(QStringLiteral("version")), sys::Bundle::shortVersion());
    // Without this, two empty strings would satisfy the version check above.
    EXPECT_FALSE(sys::Bundle::shortVersion().isEmpty());
    EXPECT_EQ(with.formField(QStringLiteral("platform")), QStringLiteral("IOS"));
    EXPECT_EQ(with.formField(QStringLiteral("channel")), QStringLiteral("App Store"));

    // A null channel leaves the field out altogether instead of sending it empty. The names are
    // sorted because the order of the fields is not part of the rule.
    check(QString());
    QStringList names;
    for (const auto &[name, value] : server.lastRequest().form)
        names << name;
    names.sort();
    EXPECT_EQ(names,
        (QStringList{
            QStringLiteral("app_type"), QStringLiteral("platform"), QStringLiteral("version")}));
}

TEST_F(UpdateTest, NoHttpsServiceMeansNoRequest)
{
    // The reply announces an update, so a request sent in spite of the bad address could lead to
    // an answer.
    reply = Reply::json(R"({"code":0,"data":{"has_update":true}})");
    for (const QString &url :
        {QString(), QStringLiteral("http://127.0.0.1:%1").arg(server.port())}) {
        ZQUpdateManager::shareInstance()->setServiceUrl(url);
        EXPECT_FALSE(check().has_value());
    }
    EXPECT_EQ(server.requestCount(), 0);

    // A context that is gone drops the answer.
    ZQUpdateManager::shareInstance()->setServiceUrl(server.url(QStringLiteral("/")).toString());
    bool called = false;
    // The context is destroyed before any event is handled, so the answer cannot have come
    // earlier. The wait then gives a late one the time to show up.
    auto context = std::make_unique<QObject>();
    ZQUpdate::checkUpdate(
        4, QString(),
        [&called](bool, const QString &, const QString &, const QString &) { called = true; },
        context.get());
    context.reset();
    ASSERT_TRUE(testsupport::waitUntil([this] { return client.runningCount() == 0; }));
    testsupport::processEvents();
    EXPECT_FALSE(called);
}

TEST(UpdateVersion, ComparesDigitRunsAsNumbers)
{
    struct Case {
        const char *a;
        const char *b;
        bool less;
    };
    // Runs of digits count as numbers, so 1.9 comes before 1.10 because 9 < 10, and 1.02 equals
    // 1.2. A version that is the beginning of another is less, and letters are compared as text.
    // The last row has 21 digits, more than a 64-bit integer can hold, so the runs cannot simply
    // be converted.
    const Case cases[] = {
        {"1.9", "1.10", true},
        {"1.10", "1.9", false},
        {"1.2.3", "1.2.3", false},
        {"1.02", "1.2", false},
        {"1.2", "1.2.1", true},
        {"2.0", "10.0", true},
        {"1.0b", "1.0c", true},
        {"", "1", true},
        {"123456789012345678901", "123456789012345678902", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(
            ZQUpdateManager::version(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.less)
            << c.a << " < " << c.b;
    }
}
