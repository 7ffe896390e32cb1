/*
 * Checks the statistics path in stages: a record's dictionary, its storage on disk, the cipher,
 * and the rules that decide when batches are sent. In the upload tests a record goes from
 * reportMessage() through the manager's queue into the store, and from there in batches to a
 * transport that only notes the request. The answer comes back through the event loop; success
 * deletes the batch and failure keeps it. Since this work is asynchronous, tests call settle()
 * before they look at requests or at the store. The manager, the store, the clock and the network
 * monitor are shared by the process, so tests have to put back what they change.
 */
#include "common/NSDataAES128.h"
#include "common/ZQLogMessage.h"
#include "common/ZQLogPersistence.h"
#include "common/ZQLogReportManager.h"
#include "common/ZQLogStat.h"
#include "sys/AppHome.h"
#include "sys/Clock.h"
#include "sys/Crypto.h"
#include "sys/Database.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/Reachability.h"
#include "sys/SerialQueue.h"
#include "sys/Singleton.h"

#include "support/TestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("0123456789abcdef");

// Goes through the same shared store that the manager writes to. A failed ASSERT leaves only this
// helper, not the test that called it.
void clearStore()
{
    auto *store = ZQLogPersistence::shareInstance();
    ASSERT_TRUE(store->removeMessages(store->allMessages()));
}

// The record is not in the store yet; it gets its row id when addLogMessage() succeeds.
ZQLogMessagePtr record(const QString &userId)
{
    auto m = std::make_shared<ZQLogMessage>();
    m->eventType = ZQLogMessage::kEventTypeEvent;
    m->user_id = userId;
    return m;
}

// Stands in for the network: records every request and answers it from the event loop,
// with success unless told to fail, or holds the answer until released.
class RecordingTransport : public ZQLogReportTransport {
public:
    struct Request {
        QUrl url;
        QByteArray body;
        int timeout = 0;
    };
    void postJson(const QUrl &url, const QByteArray &body, int timeoutSeconds, Success success,
        Failure failure) override
    {
        requests.push_back({url, body, timeoutSeconds});
        // The callbacks are copied because the answer outlives this call. The fail flag is read
        // when the answer runs, not when the request is made, so a test can still change the
        // outcome of a held answer.
        auto answer = [this, success, failure] {
            if (fail)
                failure(QStringLiteral("test"), 500, QStringLiteral("server error"));
            else
                success(QByteArray());
        };
        // A held answer waits for the test to call it. Otherwise a zero timer delivers it after
        // postJson() has returned, as a real network would, and not from inside the manager's own
        // call.
        if (hold)
            held.push_back(answer);
        else
            QTimer::singleShot(0, &context, answer);
    }
    // Receiver of the timers: when the transport is destroyed, Qt drops the answers still pending,
    // which would otherwise use a dead object.
    QObject context;
    std::vector<Request> requests;
    std::vector<std::function<void()>> held;
    bool fail = false;
    bool hold = false;
};

// Gives each test a fresh manager that is able to send: key, address and transport are set and the
// status is Wi-Fi. The notifier is not started, so status changes come only from direct calls
// unless a test starts it.
class UploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::Singleton<ZQLogReportManager>::reset();
        clearStore();
        manager = ZQLogReportManager::shareInstance();
        transport = std::make_shared<RecordingTransport>();
        manager->setTransport(transport);
        manager->setServiceUrl(QStringLiteral("stat.example.test"));
        manager->setAesKey(kKey);
        manager->reachabilityStatusChanged(ZQLogReportManager::StatusWiFi);
        settle();
    }
    void TearDown() override
    {
        settle();
        sys::Singleton<ZQLogReportManager>::reset();
    }
    // Until the queue is empty, nothing is in flight and queued answers have run.
    void settle()
    {
        // A held request keeps the manager reporting until the test releases it, so waiting for
        // the flag alone would time out. Held answers therefore count as settled.
        ASSERT_TRUE(testsupport::waitUntil([this] {
            ZQLogReportManager::reportQueue().sync([] {});
            testsupport::processEvents();
            return ZQLogReportManager::reportQueue().pendingCount() == 0
                && (!manager->isReporting() || !transport->held.empty());
        }));
    }
    void add(int n)
    {
        for (int i = 0; i < n; ++i)
            manager->reportMessage(record(QString::number(i)));
        settle();
    }
    // Gives the number of enciphered strings in each request, in the order sent. Each body must be
    // a JSON array, since the result is used without a check.
    std::vector<int> batchSizes() const
    {
        std::vector<int> sizes;
        for (const auto &r : transport->requests)
            sizes.push_back(int(sys::Json::parse(r.body).array()->count()));
        return sizes;
    }
    qint64 stored() { return ZQLogPersistence::shareInstance()->countForMessages(); }

    ZQLogReportManager *manager = nullptr;
    std::shared_ptr<RecordingTransport> transport;
};

}  // namespace

// ---- records and store ----

TEST(LogMessage, DictionaryKeysFollowWhatIsSet)
{
    ZQLogMessage m;
    m.eventType = 1;
    auto d = m.toDictionary();
    // An unset user id is still sent, as an empty string, while the city id, time and attributes
    // below are left out until they are set.
    EXPECT_EQ(d->value(QStringLiteral("user_id")), sys::Value(QStringLiteral("")));
    EXPECT_FALSE(d->contains(QStringLiteral("user_city_id")));
    EXPECT_FALSE(d->contains(QStringLiteral("event_time")));
    EXPECT_FALSE(d->contains(QStringLiteral("event_attr")));
    // These numbers are present even when they were never assigned, so a zero does not remove the
    // key.
    for (const char *key : {"event_type", "user_longitude", "user_latitude", "app_test"})
        EXPECT_TRUE(d->value(QString::fromLatin1(key)).isNumber()) << key;

    m.event_time = 1700000000123;
    m.user_city_id = QStringLiteral("110");
    m.user_latitude = 39.9;
    m.event_attr = sys::Dictionary::create({{QStringLiteral("event_id"), QStringLiteral("tap")}});
    d = m.toDictionary();
    EXPECT_EQ(d->value(QStringLiteral("event_time")).toInt(), 1700000000123);
    EXPECT_EQ(d->value(QStringLiteral("user_city_id")).toString(), QStringLiteral("110"));
    EXPECT_DOUBLE_EQ(d->value(QStringLiteral("user_latitude")).toDouble(), 39.9);
    EXPECT_EQ(d->value(QStringLiteral("event_attr"))["event_id"].toString(), QStringLiteral("tap"));
}

TEST(LogPersistence, AddsDrainsInOrderAndKeepsRecordsOnDisk)
{
    clearStore();
    auto *store = ZQLogPersistence::shareInstance();
    for (int i = 0; i < 25; ++i) {
        auto m = record(QString::number(i));
        m->event_attr = sys::Dictionary::create({{QStringLiteral("n"), i}});
        ASSERT_TRUE(store->addLogMessage(*m));
        // Storing writes the new row id back into the caller's object; removal later needs it to
        // find the row.
        EXPECT_GT(m->rowid, 0);
    }
    EXPECT_EQ(store->countForMessages(), 25);
    // On disk in Library/LogStat.db, readable by another connection.
    sys::Database raw;
    ASSERT_TRUE(raw.open(sys::AppHome::library() + QStringLiteral("/LogStat.db")));
    EXPECT_EQ(raw.scalar(QStringLiteral("SELECT count(*) FROM ZQLogMessage")).toInt(), 25);

    QStringList drained;
    // Twenty-five records come out as 10, 10 and 5. The check for an empty batch ends the test if
    // the count stays above zero with nothing to read, which would otherwise loop forever.
    while (store->countForMessages() > 0) {
        const auto batch = store->getMessages(10);
        ASSERT_FALSE(batch.empty());
        for (const auto &m : batch)
            drained << m->user_id;
        // Both values were set from the same counter, so this shows that the attributes came back
        // with their own record.
        EXPECT_EQ(batch.front()->event_attr->value(QStringLiteral("n")).toInt(),
            batch.front()->user_id.toInt());
        ASSERT_TRUE(store->removeMessages(batch));
    }
    ASSERT_EQ(drained.size(), 25);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(drained[i], QString::number(i));
    EXPECT_TRUE(store->getMessages(10).empty());
    // A record that was never stored cannot be removed, and nothing else is removed then.
    auto kept = record(QStringLiteral("kept"));
    ASSERT_TRUE(store->addLogMessage(*kept));
    // Removal is all or nothing: the first record is stored and could be deleted, but the unknown
    // second one makes the whole call fail and the count stays at 1.
    EXPECT_FALSE(store->removeMessages({kept, record(QStringLiteral("never stored"))}));
    EXPECT_EQ(store->countForMessages(), 1);
    clearStore();
}

TEST(LogPersistence, StoredRecordsSendTheKeysTheyWereMadeWith)
{
    clearStore();
    auto *store = ZQLogPersistence::shareInstance();
    // The two records are the extremes: one with nothing but its type, and one with a time,
    // strings and attributes filled in.
    ZQLogMessage bare;
    bare.eventType = ZQLogMessage::kEventTypeEvent;
    ZQLogMessage full = bare;
    full.event_time = 1700000000123;
    full.user_id = QStringLiteral("42");
    // In Qt an empty string differs from a null one. The store has to keep that difference,
    // because a null city id drops the key and an empty one sends it.
    full.user_city_id = QStringLiteral("");  // set, though empty
    full.app_channel = QStringLiteral("store");
    full.event_attr = sys::Dictionary::create({{QStringLiteral("event_id"), QStringLiteral("e")}});
    ASSERT_TRUE(store->addLogMessage(bare));
    ASSERT_TRUE(store->addLogMessage(full));
    const auto read = store->getMessages(10);
    ASSERT_EQ(read.size(), 2u);
    // What goes to the service after the round trip is what would have gone before it.
    EXPECT_EQ(sys::Value(read[0]->toDictionary()), sys::Value(bare.toDictionary()));
    EXPECT_EQ(sys::Value(read[1]->toDictionary()), sys::Value(full.toDictionary()));
    const auto sent = read[0]->toDictionary();
    EXPECT_EQ(sent->value(QStringLiteral("user_id")), sys::Value(QStringLiteral("")));
    // Fields that were unset must come back unset; a default read from the database would add keys
    // that the original record did not send.
    for (const char *key : {"user_city_id", "app_type", "app_channel", "event_time", "event_attr"})
        EXPECT_FALSE(sent->contains(QString::fromLatin1(key))) << key;
    EXPECT_EQ(read[1]->toDictionary()->value(QStringLiteral("user_city_id")),
        sys::Value(QStringLiteral("")));
    clearStore();
}

// ---- AES ----

TEST(AES128, MatchesVectorsAndKeyRule)
{
    // The inputs sit around the block size of 16 bytes. Padding is added even to a full block, so
    // 16 bytes of input give 32 of output. In ECB mode each block is enciphered by itself, so the
    // second half of that output equals the result for empty input under the same key.
    struct Case {
        QByteArray input;
        QString key;
        const char *hex;
    };
    // Vectors from `openssl enc -aes-128-ecb` with the key bytes given in hex.
    const Case cases[] = {
        {"hello", kKey, "674c7ef38e78cabd9cec9c125823a639"},
        {"0123456789abcdef", kKey,
            "72727e881edcfd0100a718687909b565377222e061a924c591cd9c27ea163ed4"},
        {"", kKey, "377222e061a924c591cd9c27ea163ed4"},
        // A short key is filled with zero bytes; a long one is cut at 16 bytes.
        {"hello", QStringLiteral("abc"), "775406e13dad8afa22d0a8aedcd12665"},
        {"hello", kKey + QStringLiteral("XYZ"), "674c7ef38e78cabd9cec9c125823a639"},
    };
    for (const Case &c : cases) {
        const auto out = NSDataAES128::AES128EncryptWithKey(c.input, c.key);
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(out->toHex(), QByteArray(c.hex)) << c.input.constData();
        // Deciphering must also remove the padding, so that the exact input comes back, including
        // the empty one.
        EXPECT_EQ(NSDataAES128::AES128DecryptWithKey(*out, c.key), c.input);
    }
    // Fifteen bytes are not a whole number of 16-byte blocks, so the result is empty instead of
    // partial data.
    EXPECT_FALSE(NSDataAES128::AES128DecryptWithKey(QByteArray(15, 'x'), kKey).has_value());
}

// ---- upload policy ----

TEST_F(UploadTest, PolicyTable)
{
    // Policy 0 sends on each new record, 1 when a full batch of 10 is stored, and 2 only when
    // forced. Force overrides the policy and the batch size but not the network: without Wi-Fi
    // nothing goes out.
    struct Case {
        unsigned policy;
        int records;
        bool force;
        int status;
        std::vector<int> batches;
    };
    const Case cases[] = {
        {1, 9, false, ZQLogReportManager::StatusWiFi, {}},
        {1, 10, false, ZQLogReportManager::StatusWiFi, {10}},
        {1, 1, true, ZQLogReportManager::StatusWiFi, {1}},
        {0, 1, false, ZQLogReportManager::StatusWiFi, {1}},
        {2, 12, false, ZQLogReportManager::StatusWiFi, {}},
        {2, 12, true, ZQLogReportManager::StatusWiFi, {10, 2}},
        {0, 3, true, ZQLogReportManager::StatusCellular, {}},
        {1, 10, true, ZQLogReportManager::StatusNone, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "policy " << c.policy << " records " << c.records
                                        << " force " << c.force << " status " << c.status);
        // All cases share one manager and one store, so both the records and the noted requests
        // are cleared. The status is then set while the store is empty, so the switch itself has
        // nothing to send.
        clearStore();
        transport->requests.clear();
        manager->setReportPolicy(c.policy);
        manager->reachabilityStatusChanged(c.status);
        add(c.records);
        if (c.force)
            manager->triggerNextReportAsyn(true);
        settle();
        EXPECT_EQ(batchSizes(), c.batches);
        int sent = 0;
        for (int b : c.batches)
            sent += b;
        // What was not sent must still be stored: 9 records under policy 1 leave 9, while 12
        // forced under policy 2 go as 10 and 2 and leave none.
        EXPECT_EQ(stored(), c.records - sent);
    }
}

TEST_F(UploadTest, TwentyFiveRecordsGoInThreeBatchesOfEncipheredRecords)
{
    // Policy 2 lets all 25 records pile up. One forced call then sends until the store is empty,
    // including the last 5, which do not fill a batch.
    manager->setReportPolicy(2);
    add(25);
    EXPECT_TRUE(transport->requests.empty());
    manager->triggerNextReportAsyn(true);
    settle();
    EXPECT_EQ(batchSizes(), (std::vector<int>{10, 10, 5}));
    EXPECT_EQ(stored(), 0);
    const auto &first = transport->requests.front();
    EXPECT_EQ(first.url, QUrl(QStringLiteral("https://stat.example.test/batch_event.gif")));
    EXPECT_EQ(first.timeout, 20);
    // Each string is Base64 of one record's JSON, enciphered, in the stored order.
    const auto items = sys::Json::parse(first.body).array();
    // Checks the first batch, which must hold the oldest records, 0 to 9, in that order.
    for (int i = 0; i < 10; ++i) {
        const auto cipher = sys::Crypto::base64Decode(items->at(i).toString());
        ASSERT_TRUE(cipher.ok());
        const auto plain = NSDataAES128::AES128DecryptWithKey(cipher.data, kKey);
        ASSERT_TRUE(plain.has_value());
        const sys::Value dict = sys::Json::parse(*plain);
        EXPECT_EQ(dict["user_id"].toString(), QString::number(i));
        EXPECT_EQ(dict["event_type"].toInt(), 2);
    }
}

TEST_F(UploadTest, FailedRequestKeepsRecordsAndClearsReporting)
{
    transport->fail = true;
    // The policy is left as the new manager has it, and ten records are enough to start a request.
    // The single batch shows that a failure is not retried at once.
    add(10);
    EXPECT_EQ(batchSizes(), (std::vector<int>{10}));
    EXPECT_EQ(stored(), 10);
    EXPECT_FALSE(manager->isReporting());
    transport->fail = false;
    // The timer is the next occasion to send; it picks up the same ten records, which are deleted
    // only after this success.
    manager->timerFired();
    settle();
    EXPECT_EQ(stored(), 0);
}

TEST_F(UploadTest, NothingIsSentWithoutKeyUrlOrTransport)
{
    // Ten records would normally start a request, so only the empty key stops them. The key is
    // then restored and the address emptied, to test the second condition by itself.
    manager->setAesKey(QString());
    add(10);
    manager->setAesKey(kKey);
    manager->setServiceUrl(QString());
    manager->triggerNextReportAsyn(true);
    settle();
    EXPECT_TRUE(transport->requests.empty());
    EXPECT_EQ(stored(), 10);
    // An attempt that is given up must not leave the manager marked as busy.
    EXPECT_FALSE(manager->isReporting());
    clearStore();
}

TEST_F(UploadTest, RecordsTravelOnlyOverHttps)
{
    // An address without a scheme gets https, a trailing slash is not doubled, a path is kept, and
    // the scheme may be in capitals. With any other scheme listed here the records stay in the
    // store.
    struct Case {
        const char *setting;
        const char *expected;  // the batch URL; empty: nothing is sent
    };
    const Case cases[] = {
        {"stat.example.test", "https://stat.example.test/batch_event.gif"},
        {"https://stat.example.test/", "https://stat.example.test/batch_event.gif"},
        {"HTTPS://stat.example.test/v1", "https://stat.example.test/v1/batch_event.gif"},
        {"http://stat.example.test", ""},
        {"ftp://stat.example.test", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        // A refused address leaves its record behind, which would otherwise be sent along with the
        // next case.
        clearStore();
        transport->requests.clear();
        manager->setServiceUrl(QString::fromLatin1(c.setting));
        add(1);
        // One record does not fill a batch, so the report has to be forced for the address to
        // matter.
        manager->triggerNextReportAsyn(true);
        settle();
        const QString expected = QString::fromLatin1(c.expected);
        if (expected.isEmpty()) {
            EXPECT_TRUE(transport->requests.empty());
            EXPECT_EQ(stored(), 1);
            EXPECT_FALSE(manager->isReporting());
        } else {
            ASSERT_EQ(transport->requests.size(), 1u);
            EXPECT_EQ(transport->requests.front().url, QUrl(expected));
            EXPECT_EQ(stored(), 0);
        }
    }
    clearStore();
}

TEST_F(UploadTest, BackgroundBeginsATaskOnlyWhenIdle)
{
    int begun = 0;
    std::vector<qint64> ended;
    // Task ids count up from 1, and each ended id is noted. The test can thus tell that one task
    // was begun and that the same one was ended.
    manager->setBackgroundTasks({[&begun](std::function<void()>) { return qint64(++begun); },
        [&ended](qint64 id) { ended.push_back(id); }});
    manager->setReportPolicy(2);
    add(3);
    // Holding the answer keeps the request in flight, which the second background call below
    // needs.
    transport->hold = true;
    sys::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(ZQLogReportManager::kDidEnterBackgroundNotification));
    // Not started yet: nobody observes; the handler is called the way the centre would.
    manager->appDidEnterBackgroundNotification();
    settle();
    EXPECT_EQ(begun, 1);
    ASSERT_EQ(transport->held.size(), 1u);
    ASSERT_TRUE(manager->isReporting());
    manager->appDidEnterBackgroundNotification();  // in flight: no second task
    EXPECT_EQ(begun, 1);
    // Switched off before the answer runs: a further request made from inside it would otherwise
    // be added to the list whose first element is being called.
    transport->hold = false;
    transport->held.front()();
    transport->held.clear();
    settle();
    EXPECT_EQ(stored(), 0);
    // The task may end later than the records are deleted, so this is waited for separately.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !ended.empty(); }));
    EXPECT_EQ(ended, (std::vector<qint64>{1}));
    EXPECT_EQ(manager->backgroundTaskId(), ZQLogReportManager::kInvalidBackgroundTask);
}

TEST_F(UploadTest, LaunchThenWiFiForcesAndTheTimerForces)
{
    // One record is below the batch size of 10, so under policy 1 only a forced report can send
    // it. Launching and then reaching Wi-Fi provides that force once.
    manager->setReportPolicy(1);
    manager->reachabilityStatusChanged(ZQLogReportManager::StatusNone);
    add(1);
    manager->appDidFinishLaunchingNotification();
    manager->reachabilityStatusChanged(ZQLogReportManager::StatusWiFi);
    settle();
    EXPECT_EQ(batchSizes(), (std::vector<int>{1}));

    // The launch flag is spent: a later switch to Wi-Fi follows the policy alone.
    add(1);
    manager->reachabilityStatusChanged(ZQLogReportManager::StatusCellular);
    manager->reachabilityStatusChanged(ZQLogReportManager::StatusWiFi);
    settle();
    EXPECT_EQ(transport->requests.size(), 1u);

    // Started, the manager follows the monitor: keep it on Wi-Fi.
    sys::Reachability::shared()->setForcedStatus(sys::Reachability::Status::ReachableViaWiFi);
    // Virtual time has to be on before the notifier starts, so that the 300-second timer runs on
    // it. At 299 seconds the record is still waiting; one more second fires the timer and sends
    // it.
    sys::Clock::setVirtual(true);
    manager->setReportTimeInterval(300);
    manager->startNotifier();
    EXPECT_TRUE(manager->started());
    sys::Clock::advance(299);
    settle();
    EXPECT_EQ(transport->requests.size(), 1u);
    sys::Clock::advance(1);
    settle();
    // The fixture's TearDown restores neither the clock nor the forced network status, so the test
    // does it here.
    sys::Clock::setVirtual(false);
    sys::Reachability::shared()->setForcedStatus(std::nullopt);
    EXPECT_EQ(transport->requests.size(), 2u);
    EXPECT_EQ(stored(), 0);
}
