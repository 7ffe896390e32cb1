// The object-to-table mapper next to raw SQLite on the same message-shaped schema, in one run:
// inserts of 100k rows in one transaction, updates by row id and selects by row id. The ratios
// at the end are the mapper's rate as a fraction of raw prepared statements (goal: at least
// 0.6), in the process's CPU time, since the mapper works on its database queue's thread and
// the raw statements on the benchmark's (wall time is shown too, but a busy machine inflates
// it with waiting); run with --benchmark_repetitions=9
// --benchmark_enable_random_interleaving=true.
#include "bench/BenchRatios.h"
#include "sys/AppHome.h"
#include "sys/ModelDatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using namespace sys;

// The record both sides work on: the mapper reads it through fields(), while the raw benchmarks
// cast a ModelPtr back to it and bind its members by hand. Those static casts are unchecked and
// hold because the vectors come only from makeMessages.
class BenchMessage : public ModelOf<BenchMessage> {
public:
    static const FieldTable &fields()
    {
        // Built on the first call and shared by later ones; C++ makes this initialisation
        // thread-safe.
        static const FieldTable t = FieldTable::of<BenchMessage>(QStringLiteral("BenchMessage"),
            {
                field(QStringLiteral("rowid"), &BenchMessage::rowid),
                field(QStringLiteral("msgId"), &BenchMessage::msgId),
                field(QStringLiteral("sender"), &BenchMessage::sender),
                field(QStringLiteral("receiver"), &BenchMessage::receiver),
                field(QStringLiteral("content"), &BenchMessage::content),
                field(QStringLiteral("createAt"), &BenchMessage::createAt),
                field(QStringLiteral("status"), &BenchMessage::status),
                field(QStringLiteral("read"), &BenchMessage::read),
            });
        // A second static, so that the declaration runs once, after the field table exists. The
        // raw statements spell out BENCHMSG and the column names themselves, so a rename here must
        // be repeated there.
        static const bool mapped = TableMapping::declare(t, QStringLiteral("BENCHMSG"));
        Q_UNUSED(mapped);
        return t;
    }
    // The raw update and select bind this as their key, so they depend on insertAll having filled
    // it in.
    qint64 rowid = 0;
    QString msgId;
    qint64 sender = 0;
    qint64 receiver = 0;
    QString content;
    double createAt = 0;
    int status = 0;
    bool read = false;
};

constexpr int kRows = 100000;
constexpr int kKeyedRows = 20000;

// Set in main before the benchmarks run, since freshStore opens its databases there.
QString g_dir;

// Every value follows from the index alone, so both sides get identical rows. For i = 10: msgId
// "m-10-7d1c2f", sender 100010, receiver 200003 (10 % 7 = 3), status 2 and read false (10 % 3 =
// 1).
std::vector<ModelPtr> makeMessages(int count)
{
    std::vector<ModelPtr> out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto m = std::make_shared<BenchMessage>();
        m->msgId = QStringLiteral("m-%1-7d1c2f").arg(i);
        m->sender = 100000 + i % 50;
        m->receiver = 200000 + i % 7;
        m->content = QStringLiteral("周末的课改到下午三点，请提前十分钟到 #%1").arg(i);
        m->createAt = 1767225600.0 + i * 0.37;
        m->status = i % 4;
        m->read = i % 3 == 0;
        out.push_back(std::move(m));
    }
    return out;
}

std::shared_ptr<ModelDatabase> freshStore(const char *name)
{
    auto store = ModelDatabase::open(g_dir, QString::fromLatin1(name));
    store->ensureTable(BenchMessage::fields());
    // The benchmark library may call a benchmark function several times, to settle the iteration
    // count and for repetitions, so rows from an earlier call are cleared here.
    store->execute(QStringLiteral("DELETE FROM BENCHMSG"));
    return store;
}

// Raw SQLite on the file the mapper made, with one prepared statement per kind of work.
class RawDb {
public:
    explicit RawDb(const QString &path)
    {
        // Opened without SQLITE_OPEN_CREATE, so the file must already exist: call freshStore or
        // filledStore first.
        sqlite3_open_v2(path.toUtf8().constData(), &_db, SQLITE_OPEN_READWRITE, nullptr);
        // The synchronous setting belongs to a connection and not to the file, so this connection
        // has to choose its own.
        sqlite3_exec(
            _db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    }
    ~RawDb() { sqlite3_close_v2(_db); }
    // The caller owns the statement and finalizes it; a statement that does not compile comes back
    // as null.
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr);
        return stmt;
    }
    void exec(const char *sql) { sqlite3_exec(_db, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3 *_db = nullptr;
};

// Parameters 1 to 7 follow the column order that the INSERT and the UPDATE share. A new column
// means changing both statements, this function and the number of the UPDATE's rowid parameter.
void bindMessage(sqlite3_stmt *stmt, const BenchMessage &m)
{
    const QByteArray id = m.msgId.toUtf8();
    const QByteArray content = m.content.toUtf8();
    // The length is in UTF-8 bytes, not characters: a Chinese character in the content takes
    // three. SQLITE_TRANSIENT makes SQLite copy the text, which it must, as both byte arrays are
    // gone by the time the caller steps the statement.
    sqlite3_bind_text(stmt, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 2, m.sender);
    sqlite3_bind_int64(stmt, 3, m.receiver);
    sqlite3_bind_text(stmt, 4, content.constData(), int(content.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(stmt, 5, m.createAt);
    sqlite3_bind_int64(stmt, 6, m.status);
    // Stored as 0 or 1; the raw select turns it back with != 0.
    sqlite3_bind_int64(stmt, 7, m.read ? 1 : 0);
}

void BM_RawInsert(benchmark::State &state)
{
    const auto messages = makeMessages(kRows);
    auto store = freshStore("raw_insert");
    RawDb raw(store->path());
    sqlite3_stmt *insert = raw.prepare("INSERT INTO BENCHMSG (msgId,sender,receiver,content,"
                                       "createAt,status,read) VALUES (?,?,?,?,?,?,?)");
    for (auto _ : state) {
        // Emptying the table is kept out of the measured time, here and in the mapper's insert, so
        // that only the inserts count.
        state.PauseTiming();
        raw.exec("DELETE FROM BENCHMSG");
        state.ResumeTiming();
        // Without an explicit transaction SQLite would commit after each of the 100,000 inserts,
        // and the commits would drown the cost of the inserts.
        raw.exec("BEGIN");
        for (const ModelPtr &m : messages) {
            bindMessage(insert, static_cast<const BenchMessage &>(*m));
            sqlite3_step(insert);
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(insert);
        }
        raw.exec("COMMIT");
    }
    sqlite3_finalize(insert);
    // Counted in rows, so the reported figure is a rate: 3 iterations make 300,000 items.
    state.SetItemsProcessed(qint64(state.iterations()) * kRows);
}

void BM_MapperInsert(benchmark::State &state)
{
    auto messages = makeMessages(kRows);
    auto store = freshStore("mapper_insert");
    for (auto _ : state) {
        state.PauseTiming();
        // The same objects are inserted again in each iteration, so both the table and their row
        // ids go back to the starting state, untimed.
        store->execute(QStringLiteral("DELETE FROM BENCHMSG"));
        for (const ModelPtr &m : messages)
            static_cast<BenchMessage &>(*m).rowid = 0;
        state.ResumeTiming();
        if (!store->insertAll(messages))
            state.SkipWithError("insert failed");
    }
    state.SetItemsProcessed(qint64(state.iterations()) * kRows);
}

// Both update and select work on the first kKeyedRows rows of a filled table.
std::shared_ptr<ModelDatabase> filledStore(const char *name, std::vector<ModelPtr> *messages)
{
    *messages = makeMessages(kKeyedRows);
    // Callers fill the store before their timed loop. They keep the vector as well, because the
    // rows are later found by the rowid of these same objects.
    auto store = freshStore(name);
    store->insertAll(*messages);
    return store;
}

void BM_RawUpdateByRowId(benchmark::State &state)
{
    std::vector<ModelPtr> messages;
    auto store = filledStore("raw_update", &messages);
    RawDb raw(store->path());
    // The rowid is parameter 8, after the seven that bindMessage fills, and is bound separately
    // below.
    sqlite3_stmt *update = raw.prepare("UPDATE BENCHMSG SET msgId=?,sender=?,receiver=?,"
                                       "content=?,createAt=?,status=?,read=? WHERE rowid=?");
    for (auto _ : state) {
        // The update writes back the values the row already holds, so the table is the same after
        // each iteration and needs no untimed reset.
        raw.exec("BEGIN");
        for (const ModelPtr &p : messages) {
            const auto &m = static_cast<const BenchMessage &>(*p);
            bindMessage(update, m);
            sqlite3_bind_int64(update, 8, m.rowid);
            sqlite3_step(update);
            sqlite3_reset(update);
        }
        raw.exec("COMMIT");
    }
    sqlite3_finalize(update);
    state.SetItemsProcessed(qint64(state.iterations()) * kKeyedRows);
}

void BM_MapperUpdateByRowId(benchmark::State &state)
{
    std::vector<ModelPtr> messages;
    auto store = filledStore("mapper_update", &messages);
    for (auto _ : state) {
        // Groups the 20,000 updates as BEGIN and COMMIT do on the raw side. Returning false ends
        // the batch at the first update that fails.
        const bool ok = store->transaction([&](Database &) {
            for (const ModelPtr &m : messages)
                if (!store->update(*m))
                    return false;
            return true;
        });
        if (!ok)
            state.SkipWithError("update failed");
    }
    state.SetItemsProcessed(qint64(state.iterations()) * kKeyedRows);
}

void BM_RawSelectByRowId(benchmark::State &state)
{
    std::vector<ModelPtr> messages;
    auto store = filledStore("raw_select", &messages);
    RawDb raw(store->path());
    // The order of this list fixes the column numbers read below. Columns count from 0 but
    // parameters from 1, so rowid is column 0 while its key is parameter 1.
    sqlite3_stmt *select = raw.prepare("SELECT rowid,msgId,sender,receiver,content,createAt,"
                                       "status,read FROM BENCHMSG WHERE rowid=?");
    for (auto _ : state) {
        // One read transaction spans all the lookups; otherwise each select would open and close
        // its own.
        raw.exec("BEGIN");
        for (const ModelPtr &p : messages) {
            sqlite3_bind_int64(select, 1, static_cast<const BenchMessage &>(*p).rowid);
            if (sqlite3_step(select) == SQLITE_ROW) {
                // Read back into a record, as the mapper does.
                auto m = std::make_shared<BenchMessage>();
                m->rowid = sqlite3_column_int64(select, 0);
                // The text pointer is valid only until the statement is stepped, reset or
                // finalized, so fromUtf8 copies it out first.
                m->msgId = QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(select, 1)));
                m->sender = sqlite3_column_int64(select, 2);
                m->receiver = sqlite3_column_int64(select, 3);
                m->content = QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(select, 4)));
                m->createAt = sqlite3_column_double(select, 5);
                m->status = sqlite3_column_int(select, 6);
                m->read = sqlite3_column_int(select, 7) != 0;
                // Keeps the compiler from dropping a record that nothing else reads.
                benchmark::DoNotOptimize(m);
            }
            // The select stops at its first row and is not run to SQLITE_DONE, so this reset is
            // what ends it before the next key is bound.
            sqlite3_reset(select);
        }
        raw.exec("COMMIT");
    }
    sqlite3_finalize(select);
    state.SetItemsProcessed(qint64(state.iterations()) * kKeyedRows);
}

void BM_MapperSelectByRowId(benchmark::State &state)
{
    std::vector<ModelPtr> messages;
    auto store = filledStore("mapper_select", &messages);
    // Built once outside the loop; each lookup copies it and replaces only the argument, so the
    // condition text is not made anew per row.
    const ModelQuery query(QStringLiteral("rowid=?"));
    for (auto _ : state) {
        store->transaction([&](Database &) {
            for (const ModelPtr &p : messages) {
                ModelQuery byRow = query;
                byRow.args = {static_cast<const BenchMessage &>(*p).rowid};
                auto found = store->search(BenchMessage::fields(), byRow);
                benchmark::DoNotOptimize(found);
            }
            return true;
        });
    }
    state.SetItemsProcessed(qint64(state.iterations()) * kKeyedRows);
}

}  // namespace

// UseRealTime makes wall time decide how many iterations are run, while the CPU time of the whole
// process is still recorded beside it.
BENCHMARK(BM_RawInsert)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_MapperInsert)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_RawUpdateByRowId)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_MapperUpdateByRowId)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_RawSelectByRowId)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_MapperSelectByRowId)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The temporary folder lives until main returns, so it outlasts the benchmarks. Its path has to be
// in place before run() is called.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    sys::AppHome::setRoot(home.path());
    g_dir = home.path() + QStringLiteral("/Documents/bench");
    // The mapper's rate as a fraction of raw's (goal: 0.6 or more).
    using Clock = benchratios::Ratio::Clock;
    // Only the CPU ratios carry this goal. A mapper at 300,000 rows a second against 500,000 raw
    // gives 0.6 and just meets it. The benchmark names in the list must match the registered
    // functions.
    constexpr benchratios::Goal kGoal = {benchratios::Goal::Kind::AtLeast, 0.6};
    return benchratios::run(argc, argv,
        {
            {"mapper insert rate / raw insert rate (process CPU)", "BM_MapperInsert",
                "BM_RawInsert", Clock::Cpu, true, kGoal},
            {"mapper update rate / raw update rate (process CPU)", "BM_MapperUpdateByRowId",
                "BM_RawUpdateByRowId", Clock::Cpu, true, kGoal},
            {"mapper select rate / raw select rate (process CPU)", "BM_MapperSelectByRowId",
                "BM_RawSelectByRowId", Clock::Cpu, true, kGoal},
            {"mapper insert rate / raw insert rate (wall)", "BM_MapperInsert", "BM_RawInsert",
                Clock::Real, true},
            {"mapper update rate / raw update rate (wall)", "BM_MapperUpdateByRowId",
                "BM_RawUpdateByRowId", Clock::Real, true},
            {"mapper select rate / raw select rate (wall)", "BM_MapperSelectByRowId",
                "BM_RawSelectByRowId", Clock::Real, true},
        });
}
