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

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kMessages = 100000;
constexpr int kBatch = 1000;
constexpr int kConversations = 1000;

QString g_home;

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
        m->setSign(QStringLiteral("%1%2").arg(m->sender).arg(1767225600000LL + i));
        auto body = std::make_shared<IMTxtMessageBody>();
        body->content = QStringLiteral("周末的课改到下午三点，请提前十分钟到 #%1").arg(i);
        m->messageBody = body;
        out.push_back(std::move(m));
    }
    return out;
}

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
        if (messages.back()->rowid == 0)
            state.SkipWithError("not stored");
    }
    state.SetItemsProcessed(qint64(state.iterations()) * kMessages);
}

class RawConnection {
public:
    explicit RawConnection(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(
            _db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    }
    ~RawConnection() { sqlite3_close_v2(_db); }
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr);
        return stmt;
    }
    void exec(const char *sql) { sqlite3_exec(_db, sql, nullptr, nullptr, nullptr); }
    qint64 lastRowId() const { return sqlite3_last_insert_rowid(_db); }

private:
    sqlite3 *_db = nullptr;
};

void bindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void BM_RawStoreReceivedMessages(benchmark::State &state)
{
    const auto messages = receivedMessages();
    auto storage = freshStorage("raw_store");
    const QString dir = QFileInfo(storage->dbHelper()->path()).absolutePath();
    RawConnection messageDb(storage->dbHelper()->path());
    RawConnection bodyDb(
        sys::ModelDatabase::pathFor(dir, sys::ModelDatabase::kDefaultDatabaseName));
    sqlite3_stmt *insertBody
        = bodyDb.prepare("INSERT INTO IMTxtMessageBody (type,content) VALUES (?,?)");
    sqlite3_stmt *insertMessage = messageDb.prepare(
        "INSERT INTO IMMESSAGE (msgId,sender,senderRole,receiver,receiverRole,ext,createAt,"
        "chat_t,msg_t,status,read,played,sign,conversationId,messageBody) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (auto _ : state) {
        state.PauseTiming();
        emptyMessages(*storage, dir);
        state.ResumeTiming();
        for (int start = 0; start < kMessages; start += kBatch) {
            bodyDb.exec("BEGIN");
            messageDb.exec("BEGIN");
            for (int i = start; i < start + kBatch; ++i) {
                const IMMessage &m = *messages[size_t(i)];
                const auto &body = static_cast<const IMTxtMessageBody &>(*m.messageBody);
                sqlite3_bind_int64(insertBody, 1, body.type);
                bindText(insertBody, 2, body.content);
                sqlite3_step(insertBody);
                sqlite3_reset(insertBody);
                const qint64 bodyRow = bodyDb.lastRowId();
                // The same reference text the mapper writes for a nested record.
                const QString reference
                    = QStringLiteral("{\"DB_Class\":\"IMTxtMessageBody\",\"DB_PKeyValue\":{"
                                     "\"rowid\":\"%1\"},\"DB_RowId\":%1,\"DB_TableName\":"
                                     "\"IMTxtMessageBody\",\"DB_Type\":\"DB_Type_Model\"}")
                          .arg(bodyRow);
                bindText(insertMessage, 1, m.msgId);
                sqlite3_bind_int64(insertMessage, 2, m.sender);
                sqlite3_bind_int64(insertMessage, 3, m.senderRole);
                sqlite3_bind_int64(insertMessage, 4, m.receiver);
                sqlite3_bind_int64(insertMessage, 5, m.receiverRole);
                sqlite3_bind_null(insertMessage, 6);
                sqlite3_bind_int64(insertMessage, 7, m.createAt);
                sqlite3_bind_int64(insertMessage, 8, m.chat_t);
                sqlite3_bind_int64(insertMessage, 9, m.msg_t);
                sqlite3_bind_int64(insertMessage, 10, m.status);
                sqlite3_bind_int64(insertMessage, 11, m.read);
                sqlite3_bind_int64(insertMessage, 12, m.played);
                bindText(insertMessage, 13, m.sign());
                sqlite3_bind_int64(insertMessage, 14, m.conversationId);
                bindText(insertMessage, 15, reference);
                sqlite3_step(insertMessage);
                sqlite3_reset(insertMessage);
            }
            messageDb.exec("COMMIT");
            bodyDb.exec("COMMIT");
        }
    }
    sqlite3_finalize(insertBody);
    sqlite3_finalize(insertMessage);
    state.SetItemsProcessed(qint64(state.iterations()) * kMessages);
}

void BM_LoadAllConversations(benchmark::State &state)
{
    auto storage = freshStorage("conversations");
    ConversationDao *dao = storage->conversationDao();
    dao->transaction([&] {
        for (int i = 0; i < kConversations; ++i) {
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

BENCHMARK(BM_RawStoreReceivedMessages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DaoStoreReceivedMessages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadAllConversations)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    sys::AppHome::setRoot(home.path());
    g_home = home.path() + QStringLiteral("/Documents/db");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
