// The statistics batch upload end to end: records stored, sent over the HTTP transport to a
// local TLS server that deciphers them, and the network monitor deciding when.
#include "common/NSDataAES128.h"
#include "common/ZQLogPersistence.h"
#include "common/ZQLogReportHttpTransport.h"
#include "common/ZQLogReportManager.h"
#include "support/HttpTestServer.h"
#include "support/TestCertificate.h"
#include "support/TestSupport.h"
#include "sys/Crypto.h"
#include "sys/HttpClient.h"
#include "sys/Json.h"
#include "sys/Reachability.h"
#include "sys/SerialQueue.h"
#include "sys/Singleton.h"

#include <gtest/gtest.h>

using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

// Sixteen characters, the key length of AES-128. The manager enciphers with this constant and the
// server route deciphers with it, so both sides must share it.
const QString kUploadKey = QStringLiteral("fedcba9876543210");

// Puts the real manager, transport and client in front of a local TLS server. A request that
// reaches the route adds one list of user ids to batches, which the tests then compare.
class LogReportUploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto cert = testsupport::makeSelfSignedCertificate();
        ASSERT_FALSE(cert.isNull());
        ASSERT_TRUE(server.startTls(cert.certificate, cert.key));
        // The service's side: every string of the body deciphered back to its record.
        server.route("POST", QStringLiteral("/batch_event.gif"), [this](const RecordedRequest &r) {
            QStringList batch;
            const sys::ArrayPtr items = r.json.array();
            for (qsizetype i = 0; items && i < items->count(); ++i) {
                const auto cipher = sys::Crypto::base64Decode(items->at(i).toString());
                const auto plain = cipher.ok()
                    ? NSDataAES128::AES128DecryptWithKey(cipher.data, kUploadKey)
                    : std::nullopt;
                // A record that cannot be deciphered keeps its place in the list, so a wrong key
                // shows as a wrong entry and not as a shorter batch.
                batch << (plain ? sys::Json::parse(*plain)["user_id"].toString()
                                : QStringLiteral("<undecipherable>"));
            }
            // Recorded before the status is chosen, so batches also counts the requests answered
            // with 503.
            batches.push_back(batch);
            return failing ? Reply::withStatus(503) : Reply::text("GIF89a", 200, "image/gif");
        });
        // The server's certificate is self-signed, so ordinary validation would refuse the
        // connection.
        client.setAllowInvalidCertificates(true);

        // The store outlives a single test; records left by an earlier one would otherwise end up
        // in this test's batches.
        auto *store = ZQLogPersistence::shareInstance();
        ASSERT_TRUE(store->removeMessages(store->allMessages()));
        sys::Singleton<ZQLogReportManager>::reset();
        manager = ZQLogReportManager::shareInstance();
        manager->setTransport(std::make_shared<ZQLogReportHttpTransport>(&client));
        // The address has no scheme. The manager puts https in front of it, which is why the
        // server must speak TLS.
        manager->setServiceUrl(QStringLiteral("127.0.0.1:%1").arg(server.port()));
        manager->setAesKey(kUploadKey);
    }
    void TearDown() override
    {
        // Waiting comes first: the route handler captures this fixture and the transport points at
        // its client, so no request may still be running when they are destroyed.
        idle();
        sys::Singleton<ZQLogReportManager>::reset();
        sys::Reachability::shared()->setForcedStatus(std::nullopt);
    }
    void add(int from, int to)
    {
        // The range is half open: add(0, 12) reports the user ids 0 to 11.
        for (int i = from; i < to; ++i) {
            auto m = std::make_shared<ZQLogMessage>();
            m->eventType = ZQLogMessage::kEventTypeEvent;
            m->user_id = QString::number(i);
            manager->reportMessage(m);
        }
        idle();
    }
    // Nothing queued, nothing in flight.
    void idle()
    {
        // The empty task returns only after the work queued before it, but a finished request can
        // queue more. All three conditions are therefore checked together until they hold at once.
        ASSERT_TRUE(testsupport::waitUntil([this] {
            ZQLogReportManager::reportQueue().sync([] {});
            return ZQLogReportManager::reportQueue().pendingCount() == 0 && !manager->isReporting()
                && client.runningCount() == 0;
        }));
    }
    qint64 stored() { return ZQLogPersistence::shareInstance()->countForMessages(); }

    testsupport::HttpTestServer server;
    sys::HttpClient client;
    ZQLogReportManager *manager = nullptr;
    std::vector<QStringList> batches;
    bool failing = false;
};

}  // namespace

TEST_F(LogReportUploadTest, WiFiFromTheMonitorSendsEveryStoredRecordInBatches)
{
    sys::Reachability::shared()->setForcedStatus(sys::Reachability::Status::ReachableViaWWAN);
    // Policy 1 sends once a full batch is stored. Twelve records exceed the batch size of 10, so
    // below only the cellular status holds them back.
    manager->setReportPolicy(1);
    manager->setBatchSize(10);
    manager->startNotifier();
    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return manager->status() == ZQLogReportManager::StatusCellular; }));
    add(0, 12);
    EXPECT_TRUE(batches.empty());
    EXPECT_EQ(stored(), 12);

    // The manager's status is read on the next line without waiting, so the change has to reach it
    // before this call returns.
    sys::Reachability::shared()->setForcedStatus(sys::Reachability::Status::ReachableViaWiFi);
    EXPECT_EQ(manager->status(), ZQLogReportManager::StatusWiFi);
    // The switch sends 10 records and then the remaining 2, although 2 are fewer than a full
    // batch.
    ASSERT_TRUE(testsupport::waitUntil([this] { return stored() == 0; }));
    idle();
    ASSERT_EQ(batches.size(), 2u);
    QStringList expected;
    for (int i = 0; i < 12; ++i)
        expected << QString::number(i);
    EXPECT_EQ(batches[0], expected.mid(0, 10));
    EXPECT_EQ(batches[1], expected.mid(10));
    const RecordedRequest &last = server.lastRequest();
    EXPECT_TRUE(last.header("Content-Type").startsWith("application/json"));

    // Losing the network stops the next batch.
    sys::Reachability::shared()->setForcedStatus(sys::Reachability::Status::NotReachable);
    EXPECT_EQ(manager->status(), ZQLogReportManager::StatusNone);
    // Ten new records make a full batch and the timer forces a report, so only the missing network
    // can explain that nothing is sent.
    add(12, 22);
    manager->timerFired();
    idle();
    EXPECT_EQ(batches.size(), 2u);
    EXPECT_EQ(stored(), 10);
}

TEST_F(LogReportUploadTest, RefusedBatchesStayUntilTheServiceTakesThem)
{
    // The status is handed over directly; the notifier is not started here, so the monitor plays
    // no part.
    manager->reachabilityStatusChanged(ZQLogReportManager::StatusWiFi);
    manager->setReportPolicy(2);
    failing = true;
    add(0, 3);
    manager->triggerNextReportAsyn(true);
    // The request is counted on arrival, before its 503 is handled; idle() then waits for the
    // manager to finish with the refusal.
    ASSERT_TRUE(testsupport::waitUntil([this] { return batches.size() == 1; }));
    idle();
    EXPECT_EQ(stored(), 3);

    failing = false;
    manager->triggerNextReportAsyn(true);
    ASSERT_TRUE(testsupport::waitUntil([this] { return stored() == 0; }));
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[1], batches[0]);
    EXPECT_EQ(
        batches[1], (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
}

namespace {
// Holds the request's answer until the test gives it.
class HeldTransport : public ZQLogReportTransport {
public:
    // Only the success callback is kept. It stays empty until a request is made, so the test can
    // use it as the sign that the batch has arrived.
    void postJson(const QUrl &, const QByteArray &, int, Success ok, Failure) override
    {
        success = std::move(ok);
    }
    Success success;
};
}  // namespace

TEST_F(LogReportUploadTest, AnAnswerAfterTheManagerIsGoneIsDropped)
{
    auto transport = std::make_shared<HeldTransport>();
    manager->setTransport(transport);
    manager->reachabilityStatusChanged(ZQLogReportManager::StatusWiFi);
    manager->setReportPolicy(2);
    add(0, 2);
    // The worker hands the batch to the main thread, where the held transport takes it.
    manager->triggerNextReportAsyn(true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return bool(transport->success); }));
    // The old manager goes while its request is unanswered. The pointer is fetched again because
    // TearDown still uses it through idle().
    sys::Singleton<ZQLogReportManager>::reset();
    manager = ZQLogReportManager::shareInstance();
    // The late answer may act on the queue or through the event loop, so both are run before the
    // store is checked.
    transport->success(QByteArrayLiteral("GIF89a"));
    ZQLogReportManager::reportQueue().sync([] {});
    testsupport::processEvents();
    // Nobody was left to delete the sent records: they wait for the next manager.
    EXPECT_EQ(stored(), 2);
    EXPECT_FALSE(manager->isReporting());
}

// The transport itself accepts plain http addresses; the limit to https is kept by the manager. A
// redirect counts as a failure, and so does a port where nothing listens.
TEST(LogReportHttpTransport, StatusesOutsideTwoHundredFailAndNoServerFails)
{
    testsupport::HttpTestServer server;
    ASSERT_TRUE(server.start());
    server.routeReply("POST", QStringLiteral("/ok"), Reply::text("raw"));
    server.routeReply("POST", QStringLiteral("/moved"), Reply::withStatus(302));
    ZQLogReportHttpTransport transport;
    struct Case {
        QUrl url;
        bool ok;
    };
    const Case cases[] = {
        {server.url(QStringLiteral("/ok")), true},
        {server.url(QStringLiteral("/missing")), false},
        {server.url(QStringLiteral("/moved")), false},
        {QUrl(QStringLiteral("http://127.0.0.1:1/closed")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        int successes = 0;
        int failures = 0;
        QByteArray reply;
        // The callbacks write to this iteration's locals by reference, so the loop has to wait for
        // an answer before it moves on.
        transport.postJson(
            c.url, R"(["a"])", 5,
            [&](const QByteArray &body) {
                ++successes;
                reply = body;
            },
            [&](const QString &, qint64, const QString &) { ++failures; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return successes + failures > 0; }));
        // One more pass through the event loop would bring out a second callback; exactly one of
        // the two may be called, and once.
        testsupport::processEvents();
        EXPECT_EQ(successes, c.ok ? 1 : 0);
        EXPECT_EQ(failures, c.ok ? 0 : 1);
        if (c.ok) {
            EXPECT_EQ(reply, "raw");
        }
    }
    EXPECT_EQ(server.lastRequest().json.array()->at(0).toString(), QStringLiteral("a"));
}
