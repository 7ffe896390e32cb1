// Receiving IM messages end to end: the fake IM service (tests/support/im) on 127.0.0.1 holds
// a batch of 100 new text messages for the owner and announces them over the WebSocket; the
// IM facade pulls them through the socket, decodes them, stores them and tells its
// new-message delegates. Timed from the announcement until the delegate has heard of the whole
// batch, in messages per second. The service runs on the same main thread, so its own work
// (answering the pull) is part of the time. Beside it, the raw storage rate: the same rows
// inserted with prepared SQLite statements into the same two tables, one transaction a batch.
#include "api/DeployConfig.h"
#include "bench/BenchRatios.h"
#include "common/ZQCNNetworkUtil.h"
#include "im/core/IMMessage.h"
#include "im/core/IMMessageBody.h"
#include "im/core/ZQIMSocketEngine.h"
#include "im/core/ZQIMStorage.h"
#include "im/service/ZQIMManager.h"
#include "im/service/ZQIMService.h"
#include "support/im/FakeIMServer.h"
#include "sys/AppHome.h"
#include "sys/Logger.h"
#include "sys/ModelDatabase.h"
#include "sys/SystemLogSink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kIMReceiveBatch = 100;
constexpr qint64 kIMReceiveOwner = 100001;
constexpr qint64 kIMReceiveOwnerRole = 6;
constexpr qint64 kIMReceivePeer = 200001;
constexpr qint64 kIMReceivePeerRole = 2;
const QString kIMReceiveToken = QStringLiteral("bench-im-token");
const QString kIMReceiveWord = QStringLiteral("bench-socket-word");

QString imReceiveText(qint64 n)
{
    return QStringLiteral("周末的课改到下午三点，请提前十分钟到 #%1").arg(n);
}

class IMReceiveCounter final : public IMReceiveNewMessageDelegate {
public:
    void didReceiveNewMessages(const std::vector<std::shared_ptr<IMMessage>> &messages) override
    {
        received += messages.size();
    }
    size_t received = 0;
};

// The service, the facade signed in over the socket, and a delegate counting what arrives.
struct IMReceiveWorld {
    QTemporaryDir home;
    testsupport::FakeIMServer server;
    std::unique_ptr<ZQIMManager> facade;
    IMReceiveCounter counter;
    qint64 sent = 0;
    bool ready = false;

    IMReceiveWorld()
    {
        sys::AppHome::setRoot(home.path());
        if (!server.start())
            return;
        server.setSocketTokenWord(kIMReceiveWord);
        server.store().addAccount({kIMReceiveOwner, kIMReceiveOwnerRole, kIMReceiveToken,
            QStringLiteral("机构"), QString()});
        server.store().addAccount({kIMReceivePeer, kIMReceivePeerRole,
            QStringLiteral("bench-peer-token"), QStringLiteral("学员"), QString()});
        // The service's certificate is made at its start.
        ZQCNNetworkUtil::sharedInstance()->setAllowInvalidCertificates(true);
        const QString rest = server.httpsBaseUrl();
        const QString socket = server.webSocketUrl().toString();
        DeployConfig::setOverridesForTesting(sys::Dictionary::create({
            {DeployConfig::kHostIMDevelopmentKey, rest},
            {DeployConfig::kHostIMBetaKey, rest},
            {DeployConfig::kHostIMProductionKey, rest},
            {ZQIMSocketEngine::kSocketDevelopmentKey, socket},
            {ZQIMSocketEngine::kSocketBetaKey, socket},
            {ZQIMSocketEngine::kSocketProductionKey, socket},
            {ZQIMSocketEngine::kSocketTokenWordKey, kIMReceiveWord},
        }));
        facade = std::make_unique<ZQIMManager>(home.filePath(QStringLiteral("db")));
        facade->initialize();
        facade->imService()->addReceiveNewMessageDelegate(&counter);
        sys::Logger::shared().removeSink(sys::SystemLogSink::shared());
        facade->loginWithOauthToken(kIMReceiveToken, kIMReceiveOwner, QStringLiteral("机构"),
            QString(), kIMReceiveOwnerRole);
        // The first message arrives once the facade is signed in and its socket is open.
        ready = receive(1);
    }

    // Holds `count` new messages for the owner, announces them and waits until the facade's
    // delegate has heard of them all; false after 30 s.
    bool receive(int count)
    {
        const size_t target = counter.received + size_t(count);
        for (int i = 0; i < count; ++i) {
            testsupport::FakeIMMessage message;
            message.sender = kIMReceivePeer;
            message.senderRole = kIMReceivePeerRole;
            message.receiver = kIMReceiveOwner;
            message.receiverRole = kIMReceiveOwnerRole;
            message.body = QStringLiteral(R"({"content":"%1"})").arg(imReceiveText(++sent));
            server.store().storeMessage(message);
        }
        server.pushMessageNew(testsupport::FakeIMUserKey(kIMReceiveOwner, kIMReceiveOwnerRole));
        // Wakes a blocked pass now and then, so a batch that never comes ends the wait.
        QTimer wake;
        wake.start(50);
        QElapsedTimer waited;
        waited.start();
        while (counter.received < target) {
            if (waited.elapsed() > 30000)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }
};

IMReceiveWorld &imReceiveWorld()
{
    static auto *world = new IMReceiveWorld;
    return *world;
}

void BM_ReceiveEndToEnd(benchmark::State &state)
{
    IMReceiveWorld &world = imReceiveWorld();
    if (!world.ready) {
        state.SkipWithError("the facade did not receive over the socket");
        return;
    }
    for (auto _ : state) {
        if (!world.receive(kIMReceiveBatch)) {
            state.SkipWithError("a batch did not arrive");
            break;
        }
        state.PauseTiming();
        world.server.clearRecords();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(qint64(state.iterations()) * kIMReceiveBatch);
}
BENCHMARK(BM_ReceiveEndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: the batch's rows written straight into the storage's own schema (the message
// table and the text body table, each in its file).
class IMReceiveRawStore {
public:
    explicit IMReceiveRawStore(const QString &folder)
    {
        // The schema as the storage makes it.
        auto storage = ZQIMStorage::create(folder);
        storage->dbHelper()->ensureTable(IMMessage::fields());
        sys::ModelDatabase::open(folder, sys::ModelDatabase::kDefaultDatabaseName)
            ->ensureTable(IMTxtMessageBody::fields());
        storage.reset();
        _messages = open(sys::ModelDatabase::pathFor(folder, ZQIMStorage::kMessageDatabaseName));
        _bodies
            = open(sys::ModelDatabase::pathFor(folder, sys::ModelDatabase::kDefaultDatabaseName));
        sqlite3_prepare_v2(_bodies, "INSERT INTO IMTxtMessageBody (type,content) VALUES (?,?)", -1,
            &_insertBody, nullptr);
        sqlite3_prepare_v2(_messages,
            "INSERT INTO IMMESSAGE (msgId,sender,senderRole,receiver,receiverRole,createAt,chat_t,"
            "msg_t,status,read,sign,conversationId,messageBody) VALUES (?,?,?,?,?,?,0,0,0,0,?,1,?)",
            -1, &_insertMessage, nullptr);
    }
    ~IMReceiveRawStore()
    {
        sqlite3_finalize(_insertBody);
        sqlite3_finalize(_insertMessage);
        sqlite3_close(_bodies);
        sqlite3_close(_messages);
    }
    IMReceiveRawStore(const IMReceiveRawStore &) = delete;
    IMReceiveRawStore &operator=(const IMReceiveRawStore &) = delete;

    bool store(int count)
    {
        sqlite3_exec(_bodies, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(_messages, "BEGIN", nullptr, nullptr, nullptr);
        bool ok = true;
        for (int i = 0; i < count; ++i) {
            const qint64 n = ++_stored;
            const QByteArray text = imReceiveText(n).toUtf8();
            sqlite3_bind_int64(_insertBody, 1, 0);
            sqlite3_bind_text(_insertBody, 2, text.constData(), int(text.size()), SQLITE_STATIC);
            ok = ok && sqlite3_step(_insertBody) == SQLITE_DONE;
            sqlite3_reset(_insertBody);
            // The reference the table mapper writes for a nested record.
            const QByteArray reference
                = QStringLiteral("{\"DB_Class\":\"IMTxtMessageBody\",\"DB_PKeyValue\":{"
                                 "\"rowid\":\"%1\"},\"DB_RowId\":%1,\"DB_TableName\":"
                                 "\"IMTxtMessageBody\",\"DB_Type\":\"DB_Type_Model\"}")
                      .arg(sqlite3_last_insert_rowid(_bodies))
                      .toUtf8();
            const QByteArray msgId = QByteArray::number(n).rightJustified(11, '0');
            const QByteArray sign = QByteArray::number(kIMReceivePeer) + QByteArray::number(n);
            sqlite3_bind_text(
                _insertMessage, 1, msgId.constData(), int(msgId.size()), SQLITE_STATIC);
            sqlite3_bind_int64(_insertMessage, 2, kIMReceivePeer);
            sqlite3_bind_int64(_insertMessage, 3, kIMReceivePeerRole);
            sqlite3_bind_int64(_insertMessage, 4, kIMReceiveOwner);
            sqlite3_bind_int64(_insertMessage, 5, kIMReceiveOwnerRole);
            sqlite3_bind_int64(_insertMessage, 6, 1767225600 + n);
            sqlite3_bind_text(_insertMessage, 7, sign.constData(), int(sign.size()), SQLITE_STATIC);
            sqlite3_bind_text(
                _insertMessage, 8, reference.constData(), int(reference.size()), SQLITE_STATIC);
            ok = ok && sqlite3_step(_insertMessage) == SQLITE_DONE;
            sqlite3_reset(_insertMessage);
        }
        sqlite3_exec(_messages, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(_bodies, "COMMIT", nullptr, nullptr, nullptr);
        return ok;
    }

private:
    static sqlite3 *open(const QString &path)
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // The storage's own settings.
        sqlite3_exec(
            db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
        return db;
    }

    sqlite3 *_messages = nullptr;
    sqlite3 *_bodies = nullptr;
    sqlite3_stmt *_insertBody = nullptr;
    sqlite3_stmt *_insertMessage = nullptr;
    qint64 _stored = 0;
};

void BM_RawStoreSameRows(benchmark::State &state)
{
    IMReceiveRawStore raw(imReceiveWorld().home.filePath(QStringLiteral("raw")));
    for (auto _ : state) {
        if (!raw.store(kIMReceiveBatch)) {
            state.SkipWithError("the raw inserts failed");
            break;
        }
    }
    state.SetItemsProcessed(qint64(state.iterations()) * kIMReceiveBatch);
}
BENCHMARK(BM_RawStoreSameRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return benchratios::run(argc, argv,
        {
            {"a batch received end to end / the same rows stored raw", "BM_ReceiveEndToEnd",
                "BM_RawStoreSameRows", benchratios::Ratio::Clock::Real},
        });
}
