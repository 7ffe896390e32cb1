// The IM store's two hot paths, each next to its yardstick in one run:
// - storing received messages with text bodies through IMMessageDao in batches of 1,000, one
//   transaction per batch as the receive path stores a pull, against raw SQLite prepared
//   inserts of the same rows into the same schema (IMMESSAGE plus the body table, each in its
//   own file); report the DAO's rate as a fraction of the raw rate;
// - ConversationDao::loadAllWithOwnerId for an owner with 1,000 conversations, copies
//   included (the time per call).
#include "im/core/ConversationDao.h"
#include "im/core/IMMessage.h"
#include "im/core/IMMessageBody.h"
#include "im/core/IMMessageDao.h"
#include "im/core/ZQIMStorage.h"

#include "sys/AppHome.h"
#include "sys/Database.h"

#include "bench/IMRawMessageStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Runs three benchmarks over throwaway stores under the folder that main puts in g_home. Each one
// opens its own subfolder through freshStorage, so their rows never mix. The two store benchmarks
// generate the same messages, empty both tables off the clock before each iteration, then write
// everything again in batches. The load benchmark fills its store once and only reads inside the
// timed loop.
constexpr int kMessages = 100000;
// kMessages must stay a multiple of this: the batch loops run to start + kBatch without a bound
// check, so a partial last batch would index past the end of the vector.
constexpr int kBatch = 1000;
constexpr int kConversations = 1000;

// Set by main before the benchmarks run, because freshStorage builds its paths from it.
QString g_home;

// Fully determined by i, so both store benchmarks write equal rows. Sender and conversation both
// follow i % 300, which gives each conversation a single sender: i = 301 yields sender 200001 in
// conversation 2.
std::vector<IMMessagePtr> receivedMessages()
{
    std::vector<IMMessagePtr> out;
    out.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i) {
        auto m = std::make_shared<IMMessage>();
        m->msgId = QString::asprintf("%011d", i + 1);
        m->sender = 200000 + i % 300;
        m->senderRole = 2;
        m->receiver = 1001;
        m->receiverRole = 6;
        m->createAt = 1767225600 + i;
        m->msg_t = 0;
        m->status = 0;
        m->conversationId = 1 + i % 300;
        // The second part grows by one per message, so no two signs are equal; i = 0 gives
        // 2000001767225600000.
        m->setSign(QStringLiteral("%1%2").arg(m->sender).arg(1767225600000LL + i));
        auto body = std::make_shared<IMTxtMessageBody>();
        body->content = QStringLiteral("周末的课改到下午三点，请提前十分钟到 #%1").arg(i);
        m->messageBody = body;
        out.push_back(std::move(m));
    }
    return out;
}

// Removes what an earlier call left, since the library may call a benchmark function several times
// while it settles on an iteration count. Both tables are created here because the deletes in
// emptyMessages need them to exist.
std::shared_ptr<ZQIMStorage> freshStorage(const char *name)
{
    const QString dir = QDir(g_home).filePath(QString::fromLatin1(name));
    QDir(dir).removeRecursively();
    auto storage = ZQIMStorage::create(dir);
    storage->dbHelper()->ensureTable(IMMessage::fields());
    auto bodies = sys::ModelDatabase::open(dir, sys::ModelDatabase::kDefaultDatabaseName);
    bodies->ensureTable(IMTxtMessageBody::fields());
    return storage;
}

// The body table is reached by folder, not through storage, so dir must be the folder that storage
// lives in.
void emptyMessages(ZQIMStorage &storage, const QString &dir)
{
    storage.clearSession();
    storage.dbHelper()->execute(QStringLiteral("DELETE FROM IMMESSAGE"));
    sys::ModelDatabase::open(dir, sys::ModelDatabase::kDefaultDatabaseName)
        ->execute(QStringLiteral("DELETE FROM IMTxtMessageBody"));
}

void BM_DaoStoreReceivedMessages(benchmark::State &state)
{
    auto messages = receivedMessages();
    auto storage = freshStorage("dao_store");
    const QString dir = QFileInfo(storage->dbHelper()->path()).absolutePath();
    IMMessageDao *dao = storage->messageDao();
    for (auto _ : state) {
        state.PauseTiming();
        emptyMessages(*storage, dir);
        // The same objects are stored again in each iteration, so the row ids from the previous
        // one are reset.
        for (const IMMessagePtr &m : messages) {
            m->rowid = 0;
            m->messageBody->rowid = 0;
        }
        state.ResumeTiming();
        for (int start = 0; start < kMessages; start += kBatch) {
            dao->transaction([&] {
                for (int i = start; i < start + kBatch; ++i)
                    dao->insert(*messages[size_t(i)]);
                return true;
            });
        }
        // After the reset above, a nonzero rowid shows that this iteration stored the last
        // message.
        if (messages.back()->rowid == 0)
            state.SkipWithError("not stored");
    }
    state.SetItemsProcessed(qint64(state.iterations()) * kMessages);
}

void BM_RawStoreReceivedMessages(benchmark::State &state)
{
    const auto messages = receivedMessages();
    auto storage = freshStorage("raw_store");
    const QString dir = QFileInfo(storage->dbHelper()->path()).absolutePath();
    IMRawMessageStore raw(storage->dbHelper()->path(),
        sys::ModelDatabase::pathFor(dir, sys::ModelDatabase::kDefaultDatabaseName));
    for (auto _ : state) {
        state.PauseTiming();
        // Runs while raw has no transaction open, as SQLite admits one writer per database file at
        // a time.
        emptyMessages(*storage, dir);
        state.ResumeTiming();
        for (int start = 0; start < kMessages; start += kBatch) {
            raw.begin();
            for (int i = start; i < start + kBatch; ++i)
                raw.insert(*messages[size_t(i)], messages[size_t(i)]->conversationId);
            raw.commit();
        }
    }
    state.SetItemsProcessed(qint64(state.iterations()) * kMessages);
}

void BM_LoadAllConversations(benchmark::State &state)
{
    auto storage = freshStorage("conversations");
    ConversationDao *dao = storage->conversationDao();
    dao->transaction([&] {
        for (int i = 0; i < kConversations; ++i) {
            // Peer ids differ for every i, so the load below must return exactly kConversations
            // entries. Owner 1001 with role 6 has to match the arguments of that query.
            auto c = Conversation::initWithOwnerId(
                1001, 6, 200000 + i, 2, QString::asprintf("%011d", 5000 + i), 0);
            c->unReadNum = i % 5;
            dao->insert(*c);
        }
        return true;
    });
    for (auto _ : state) {
        auto all = dao->loadAllWithOwnerId(1001, 6);
        if (all.size() != size_t(kConversations))
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(all);
    }
    state.SetItemsProcessed(qint64(state.iterations()) * kConversations);
}

}  // namespace

// Wall time rather than CPU time, so waiting for the disk counts towards the rates.
BENCHMARK(BM_RawStoreReceivedMessages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DaoStoreReceivedMessages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadAllConversations)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Lives until main returns, so the folder outlasts all the runs and is then deleted with the
    // databases.
    QTemporaryDir home;
    sys::AppHome::setRoot(home.path());
    g_home = home.path() + QStringLiteral("/Documents/db");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
