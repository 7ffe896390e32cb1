/*
 * Checks the SQLite wrapper and the queue that runs work on a database off the main thread, using
 * real files under the test home. The fixture gives each test a new file with one table; failures
 * come back as false, null or empty results, with the detail in lastError. The queue tests open
 * files of their own and queue work with async; a later sync returns only when that work has run,
 * which makes it right to read the captured locals. Results for the main thread arrive later, so
 * the tests poll for them.
 */
#include "sys/Database.h"
#include "sys/DatabaseQueue.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

using namespace sys;

namespace {

QString dbPath(const QString &name)
{
    // Makes the folder first, since opening a database creates the file but not the folder it is
    // in.
    QDir().mkpath(testsupport::appHome() + QStringLiteral("/db-tests"));
    return testsupport::appHome() + QStringLiteral("/db-tests/") + name;
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Named after the running test, so no two tests of the fixture share a file.
        const QString path = dbPath(QStringLiteral("%1.db").arg(
            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        // A file left by an earlier run would still have table t, and the CREATE TABLE below would
        // fail.
        QFile::remove(path);
        ASSERT_TRUE(db.open(path));
        // Column v has no declared type, so SQLite keeps each value in the type it was bound with.
        // The round trips below depend on that.
        ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE t (id integer primary key, v)")));
    }
    // Stores one value and reads it back. The table is emptied first, so the SELECT has one row to
    // find. It uses EXPECT because the ASSERT macros cannot be used in a function that returns a
    // value.
    Value roundTrip(const Value &v)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("DELETE FROM t")));
        EXPECT_TRUE(db.execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {v}));
        return db.scalar(QStringLiteral("SELECT v FROM t"));
    }
    Database db;
};

}  // namespace

TEST_F(DatabaseTest, BoundValuesRoundTripLiterally)
{
    // Pasted into the SQL, this text would end the statement and drop the table; bound, it is only
    // data, and the table is still there afterwards.
    const QString hostile = QStringLiteral("x'); DROP TABLE t; -- \"quoted\" 中文 \U0001F600");
    EXPECT_EQ(roundTrip(hostile).toString(), hostile);
    EXPECT_TRUE(db.tableExists(QStringLiteral("t")));
    EXPECT_EQ(
        roundTrip(std::numeric_limits<qint64>::max()).toInt(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(
        roundTrip(std::numeric_limits<qint64>::min()).toInt(), std::numeric_limits<qint64>::min());
    EXPECT_DOUBLE_EQ(roundTrip(2.5).toDouble(), 2.5);
    // SQLite has no boolean type: true comes back as the integer 1.
    EXPECT_EQ(roundTrip(true), Value(1));
    // A default value and an explicit null are both stored as NULL and both read back as nil.
    EXPECT_TRUE(roundTrip(Value()).isNil());
    EXPECT_TRUE(roundTrip(Value::null()).isNil());
    // The length is given because the bytes start with a zero, where a plain C string would end.
    const QByteArray blob("\0\1\2\xff", 4);
    EXPECT_EQ(roundTrip(Value::bytes(blob)).toBytes(), blob);
    EXPECT_DOUBLE_EQ(roundTrip(Value::date(1.5e9)).toDouble(), 1.5e9);
    // A dictionary is stored as its JSON text and comes back as a string, not as a dictionary.
    EXPECT_EQ(roundTrip(Value(Dictionary::create({{QStringLiteral("a"), 1}}))).toString(),
        QStringLiteral("{\"a\":1}"));
    // An empty string stays a string, not NULL.
    EXPECT_TRUE(roundTrip(QString(QStringLiteral(""))).isString());
}

TEST_F(DatabaseTest, ErrorsAreValuesAndNothingRunsOnBadInput)
{
    // Two values for one placeholder: the statement is refused before it runs, as the count of 0
    // below shows.
    EXPECT_FALSE(db.execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {1, 2}));
    EXPECT_EQ(db.lastError().domain, kDatabaseErrorDomain);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);

    EXPECT_FALSE(db.execute(QStringLiteral("INSERT INTO nowhere VALUES (1)")));
    EXPECT_EQ(db.lastError().code, 1);  // SQLITE_ERROR
    EXPECT_TRUE(db.lastError().message.contains(QStringLiteral("nowhere")));

    // An object with no form the database could store, to reach the unbindable error.
    struct Thing : Object {
        QString className() const override { return QStringLiteral("Thing"); }
    };
    EXPECT_FALSE(db.execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"),
        {Value(ObjectPtr(std::make_shared<Thing>()))}));
    EXPECT_EQ(db.lastError().code, kDatabaseErrorUnbindable);
    // A failed query gives an empty optional, which is different from a list with no rows.
    EXPECT_FALSE(db.query(QStringLiteral("SELEC 1")).has_value());
    // Blank text has no statement in it, so there is nothing to prepare.
    EXPECT_EQ(db.prepare(QStringLiteral("  ")), nullptr);

    // Never opened: each call must fail with an error of its own and not crash.
    Database closed;
    EXPECT_FALSE(closed.execute(QStringLiteral("SELECT 1")));
    EXPECT_EQ(closed.lastError().code, kDatabaseErrorNotOpen);
    EXPECT_FALSE(closed.open(dbPath(QStringLiteral("missing-folder/x.db"))));
    EXPECT_FALSE(closed.lastError().isNull());
}

TEST_F(DatabaseTest, TransactionsCommitRollBackAndNest)
{
    // Returns whether the insert worked, so that a transaction can use it directly as its verdict:
    // true commits, false rolls back.
    auto insert = [](Database &d, int v) {
        return d.execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {v});
    };
    EXPECT_TRUE(db.transaction([&](Database &d) { return insert(d, 1); }));
    // The insert itself works; the false alone undoes it, and transaction passes it on.
    EXPECT_FALSE(db.transaction([&](Database &d) {
        insert(d, 2);
        return false;
    }));
    // The inner savepoint rolls back alone; the outer work stays.
    EXPECT_TRUE(db.transaction([&](Database &d) {
        // 3 belongs to the outer transaction. The inner one that adds 4 is undone, the one that
        // adds 5 is kept, and the outer true then commits 3 and 5.
        insert(d, 3);
        EXPECT_FALSE(d.transaction([&](Database &inner) {
            insert(inner, 4);
            return false;
        }));
        EXPECT_TRUE(d.transaction([&](Database &inner) { return insert(inner, 5); }));
        return true;
    }));
    // The nesting must unwind fully: a level left open would keep later writes uncommitted.
    EXPECT_FALSE(db.inTransaction());
    auto rows = db.query(QStringLiteral("SELECT v FROM t ORDER BY v"));
    ASSERT_TRUE(rows.has_value());
    QList<qint64> values;
    for (const auto &row : *rows)
        values << row->value(QStringLiteral("v")).toInt();
    // 2 went with its own transaction and 4 with its inner one.
    EXPECT_EQ(values, (QList<qint64>{1, 3, 5}));
}

TEST_F(DatabaseTest, StatementsStepAndReadColumnsByIndex)
{
    // Stores 0, 10 and 20; with the bound 10 the query below gives the last two.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {i * 10}));
    auto stmt = db.prepare(
        QStringLiteral("SELECT id, v, 'x' AS s, NULL AS n FROM t WHERE v>=? ORDER BY v"));
    ASSERT_TRUE(stmt);
    // Placeholders count from 1, the columns read below from 0, as in SQLite itself.
    ASSERT_TRUE(stmt->bind(1, 10));
    ASSERT_EQ(stmt->step(), Statement::Step::Row);
    EXPECT_EQ(stmt->columnCount(), 4);
    EXPECT_EQ(stmt->columnName(2), QStringLiteral("s"));
    EXPECT_EQ(stmt->intAt(1), 10);
    EXPECT_TRUE(stmt->boolAt(1));
    EXPECT_EQ(stmt->textAt(2), QStringLiteral("x"));
    EXPECT_TRUE(stmt->isNullAt(3));
    // NULL reads as a null string, which callers can tell from an empty one.
    EXPECT_TRUE(stmt->textAt(3).isNull());
    ASSERT_EQ(stmt->step(), Statement::Step::Row);
    EXPECT_EQ(stmt->int64At(1), 20);
    EXPECT_EQ(stmt->step(), Statement::Step::Done);
    // Reset clears bindings, so the statement can be run again with a new value.
    EXPECT_TRUE(stmt->reset());
    ASSERT_TRUE(stmt->bind(1, 20));
    ASSERT_EQ(stmt->step(), Statement::Step::Row);
    // With 20 bound the first row is 20; a binding left from before would give 10.
    EXPECT_EQ(stmt->intAt(1), 20);
}

// What a second, read-only connection sees beside a writer in WAL mode: the last commit, at
// once, while the writer's transaction is open; it writes nothing.
TEST_F(DatabaseTest, AReadOnlyConnectionReadsTheLastCommitWithoutWaitingForTheWriter)
{
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t (v) VALUES (1)")));
    Database reader;
    ASSERT_TRUE(reader.openReadOnly(db.path()));
    // The connection itself refuses to write, although the file can be written.
    EXPECT_FALSE(reader.execute(QStringLiteral("INSERT INTO t (v) VALUES (9)")));
    EXPECT_TRUE(db.transaction([&](Database &d) {
        EXPECT_TRUE(d.execute(QStringLiteral("INSERT INTO t (v) VALUES (2)")));
        // The writer holds its transaction open: the reader answers at once with the commit.
        EXPECT_EQ(reader.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
        // Commits the second row, so the reader's next query, a new read, counts 2.
        return true;
    }));
    EXPECT_EQ(reader.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 2);
    Database missing;
    EXPECT_FALSE(missing.openReadOnly(dbPath(QStringLiteral("never-made.db"))));
    // Opening read-only must not leave an empty file behind, which would look like a database the
    // next time.
    EXPECT_FALSE(QFileInfo::exists(dbPath(QStringLiteral("never-made.db"))));
}

// The observer hears the rows of its tables that each commit changes, once, in autocommit mode
// and in a transaction; a rolled-back transaction reports nothing.
TEST_F(DatabaseTest, AChangeObserverHearsTheRowsOfEachCommit)
{
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE other (id integer primary key, v)")));
    std::vector<Database::ChangedRows> heard;
    // Given as "T" for the table t: the name matches whatever its case, and the rows are reported
    // under the name as it was given.
    db.setChangeObserver({QStringLiteral("T")},
        [&heard](const Database::ChangedRows &rows) { heard.push_back(rows); });
    auto ids = [&heard](size_t i) {
        // An index past the end gives an empty set, so a missing report shows as a failed
        // comparison and not as a read out of range.
        return i < heard.size() ? heard[i].at(QStringLiteral("T")) : std::set<qint64>();
    };
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t (id, v) VALUES (1, 'a')")));
    // This table is not observed, so its commit adds no report.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO other (v) VALUES ('x')")));
    // Three statements but one commit, so one report: rows 2 and 3 inserted, 1 updated, 3 deleted.
    // Row 3 is named although it is gone by then, as rows are collected when touched.
    EXPECT_TRUE(db.transaction([](Database &d) {
        return d.execute(QStringLiteral("INSERT INTO t (id, v) VALUES (2, 'b'), (3, 'c')"))
            && d.execute(QStringLiteral("UPDATE t SET v='A' WHERE id=1"))
            && d.execute(QStringLiteral("DELETE FROM t WHERE id=3"));
    }));
    EXPECT_FALSE(db.transaction([](Database &d) {
        d.execute(QStringLiteral("UPDATE t SET v='z' WHERE id=2"));
        return false;
    }));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(ids(0), (std::set<qint64>{1}));
    EXPECT_EQ(ids(1), (std::set<qint64>{1, 2, 3}));
    // The report holds only the observed table.
    EXPECT_EQ(heard[1].size(), 1u);

    // A null observer ends the reports; the update below changes rows and the count stays at 2.
    db.setChangeObserver({}, nullptr);
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE t SET v='q'")));
    EXPECT_EQ(heard.size(), 2u);
}

// Texts are bound as UTF-8 kept in the statement until its next reset: empty, short,
// non-Latin, longer than the statement keeps (converted for the one use instead), and a
// statement used again with shorter texts than before, each read back as bound.
TEST_F(DatabaseTest, TextsBoundInPlaceReadBackAsBound)
{
    // The order matters: short texts follow long ones, so bytes left from an earlier use would
    // show. The long one is 40000 characters of three UTF-8 bytes each, 120000 bytes in all.
    const std::vector<QString> texts = {
        QStringLiteral("abc"),
        QString(40000, QChar(u'长')),
        QString(),
        QStringLiteral("中文 \U0001F600 'quoted'"),
        QStringLiteral("x"),
        QString(QStringLiteral("")),
    };
    const QString insert = QStringLiteral("INSERT INTO t (id, v) VALUES (?, ?)");
    for (size_t i = 0; i < texts.size(); ++i) {
        auto stmt = db.cachedStatement(insert);
        // The index is the row's id, so each text is read back by its own place in the list.
        ASSERT_TRUE(stmt->bindInt64(1, qint64(i)));
        ASSERT_TRUE(stmt->bindText(2, texts[i]));
        ASSERT_EQ(stmt->step(), Statement::Step::Done);
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        const Value back = db.scalar(QStringLiteral("SELECT v FROM t WHERE id=?"), {qint64(i)});
        EXPECT_TRUE(back.isString()) << i;  // an empty or null text is the empty text, not NULL
        EXPECT_EQ(back.toString(), texts[i]) << i;
    }
}

// A statement kept per shape is prepared once and lent to one use at a time: a second use
// while the first still steps gets a fresh one, the kept one comes back reset and unbound, and
// a use outlives the cache being cleared under it (the schema changed).
TEST_F(DatabaseTest, StatementsKeptPerShapeAreLentOneUseAtATime)
{
    // Stores 10, 20 and 30.
    for (qint64 i = 1; i <= 3; ++i)
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {i * 10}));
    // The id stands for this one query text; later calls with the same id get the kept statement
    // back.
    const quint64 shape = Database::newShapeIds();
    EXPECT_NE(Database::newShapeIds(2), shape);
    const QString sql = QStringLiteral("SELECT v FROM t WHERE v>=? ORDER BY v");
    const Statement *first = nullptr;
    {
        StatementUse use = db.keptStatement(shape, sql);
        ASSERT_TRUE(use);
        // Addresses are compared to tell whether the same statement was lent again.
        first = &*use;
        ASSERT_TRUE(use->bindInt64(1, 20));
        ASSERT_EQ(use->step(), Statement::Step::Row);
        StatementUse nested = db.keptStatement(shape, sql);
        ASSERT_TRUE(nested);
        // The outer use is still on its first row, so sharing its statement would rebind it and
        // lose its place.
        EXPECT_NE(&*nested, first);
        ASSERT_TRUE(nested->bindInt64(1, 30));
        ASSERT_EQ(nested->step(), Statement::Step::Row);
        EXPECT_EQ(nested->int64At(0), 30);
        // Cleared while both uses are stepping: the outer one must still read its row 20 and go on
        // to 30.
        db.clearStatementCache();
        EXPECT_EQ(use->int64At(0), 20);
        ASSERT_EQ(use->step(), Statement::Step::Row);
        EXPECT_EQ(use->int64At(0), 30);
    }
    StatementUse again = db.keptStatement(shape, sql);
    // Remembered anew, because the clearing above dropped the earlier statement from the cache.
    const Statement *second = &*again;
    // Unbound since the last use: v>=NULL matches nothing.
    EXPECT_EQ(again->step(), Statement::Step::Done);
    // Assigning an empty use hands the statement back now, not at the end of the test, so that it
    // can be lent again below.
    again = StatementUse();
    // Written while no use holds a read open, and kept since the cache was cleared.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {40}));
    StatementUse third = db.keptStatement(shape, sql);
    EXPECT_EQ(&*third, second);
    // Only the new row, 40, is at or above 35, so an old binding or an old read would show.
    ASSERT_TRUE(third->bindInt64(1, 35));
    ASSERT_EQ(third->step(), Statement::Step::Row);
    EXPECT_EQ(third->int64At(0), 40);
    // A text the database refuses gives no statement and its error.
    EXPECT_FALSE(db.keptStatement(Database::newShapeIds(), QStringLiteral("SELECT nope FROM t")));
    EXPECT_FALSE(db.lastError().isNull());
}

TEST(DatabaseIdentifier, QuotesAndDoublesInnerQuotes)
{
    EXPECT_EQ(
        Database::quoteIdentifier(QStringLiteral("IMMESSAGE")), QStringLiteral("\"IMMESSAGE\""));
    // A quote inside is doubled, so it cannot end the identifier early.
    EXPECT_EQ(Database::quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

TEST(DatabaseQueue, RunsInOrderOffTheMainThread)
{
    auto queue = DatabaseQueue::forPath(dbPath(QStringLiteral("queue-order.db")));
    // Both spellings name the same file and must give the same queue; two queues on one file would
    // not keep their work in order with each other.
    EXPECT_EQ(queue, DatabaseQueue::forPath(dbPath(QStringLiteral("../db-tests/queue-order.db"))));
    EXPECT_TRUE(queue->openError().isNull());
    // Needs no lock: only the queued work adds to it, one piece at a time, and the test reads it
    // after the sync.
    std::vector<int> seen;
    std::atomic<bool> offMain{true};
    const auto mainId = std::this_thread::get_id();
    for (int i = 0; i < 50; ++i)
        queue->async([i, &seen, &offMain, mainId](Database &) {
            if (std::this_thread::get_id() == mainId)
                offMain = false;
            seen.push_back(i);
        });
    // sync waits for everything queued before it.
    queue->sync([](Database &) {});
    // Stops here if the size is wrong, as the loop below indexes all 50.
    ASSERT_EQ(seen.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(seen[size_t(i)], i);
    EXPECT_TRUE(offMain);
}

TEST(DatabaseQueue, NestedSyncRunsInlineAndResultsReturnOnMain)
{
    auto queue = DatabaseQueue::forPath(dbPath(QStringLiteral("queue-nested.db")));
    const int n = queue->sync<int>(std::function<int(Database &)>([&queue](Database &db) {
        // This is how code can tell that it already runs on the queue.
        EXPECT_TRUE(queue->isCurrent());
        db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS x (v)"));
        // Would deadlock if it queued behind the running work.
        return queue->sync<int>(std::function<int(Database &)>([](Database &inner) {
            inner.execute(QStringLiteral("INSERT INTO x VALUES (1)"));
            return int(inner.scalar(QStringLiteral("SELECT count(*) FROM x")).toInt());
        }));
    }));
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(queue->isCurrent());

    QObject context;
    bool onMain = false;
    int result = 0;
    // The first function runs on the queue; its result goes to the second one on the main thread,
    // as long as the context lives.
    queue->async<int>(
        [](Database &db) { return int(db.scalar(QStringLiteral("SELECT 41+1")).toInt()); },
        &context,
        [&](int r) {
            onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
            result = r;
        });
    // The result starts at 0 and the query gives 42, so a value other than 0 means that the
    // callback ran.
    ASSERT_TRUE(testsupport::waitUntil([&] { return result != 0; }));
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(onMain);
}

TEST(DatabaseQueue, ResultForAGoneContextIsDropped)
{
    auto queue = DatabaseQueue::forPath(dbPath(QStringLiteral("queue-drop.db")));
    bool called = false;
    bool workRan = false;
    {
        auto context = std::make_unique<QObject>();
        // The captured flags are locals of the test, declared outside the block so that they
        // outlive the context.
        queue->async<bool>([&workRan](Database &) { return workRan = true; }, context.get(),
            [&called](bool) { called = true; });
        // Makes sure the work has run while the context was alive. It is destroyed at the end of
        // the block, before the main thread has polled for results.
        queue->sync([](Database &) {});
    }
    bool marker = false;
    // Queued after the dropped one, so once this result has arrived the earlier one would have
    // come too. A null context is allowed and the callback still runs.
    queue->async<bool>(
        [](Database &) { return true; }, nullptr, [&marker](bool) { marker = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return marker; }));
    EXPECT_TRUE(workRan);
    EXPECT_FALSE(called);
}

TEST(DatabaseQueue, WritersOnManyThreadsAreSerialised)
{
    const QString path = dbPath(QStringLiteral("queue-threads.db"));
    auto queue = DatabaseQueue::forPath(path);
    // Drops the table first, so that the count starts at 0 even if the file is left from an
    // earlier run.
    ASSERT_TRUE(queue->syncTransaction([](Database &db) {
        return db.execute(QStringLiteral("DROP TABLE IF EXISTS c"))
            && db.execute(QStringLiteral("CREATE TABLE c (n integer)"))
            && db.execute(QStringLiteral("INSERT INTO c VALUES (0)"));
    }));
    std::vector<std::thread> threads;
    // Each thread has its own copy of the queue handle. Four threads with 100 steps each must end
    // at 400; each lost update would make it less.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([queue] {
            for (int i = 0; i < 100; ++i)
                // A read-then-write that would lose updates if two ran interleaved.
                queue->sync([](Database &db) {
                    const qint64 n = db.scalar(QStringLiteral("SELECT n FROM c")).toInt();
                    db.execute(QStringLiteral("UPDATE c SET n=?"), {n + 1});
                });
        });
    // All threads must be finished before the count is read.
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(queue->sync<qint64>(std::function<qint64(Database &)>([](Database &db) {
        return db.scalar(QStringLiteral("SELECT n FROM c")).toInt();
    })),
        400);
}

TEST(DatabaseQueue, DestroyingRunsQueuedWorkAndReportsOpenFailure)
{
    std::atomic<int> ran{0};
    {
        // Built directly, not through forPath, so that the end of the block destroys it with work
        // possibly still queued.
        DatabaseQueue queue(dbPath(QStringLiteral("queue-destroy.db")));
        for (int i = 0; i < 20; ++i)
            queue.async([&ran](Database &db) {
                // Counts only work that still finds the database open: it may be closed only after
                // the queue has run empty.
                if (db.isOpen())
                    ++ran;
            });
    }
    EXPECT_EQ(ran, 20);

    DatabaseQueue broken(dbPath(QStringLiteral("no-such-folder/x.db")));
    EXPECT_FALSE(broken.openError().isNull());
    // Starts as true, so only work that has run can make it false: a queue whose file could not be
    // opened still runs its work, with a closed database.
    bool open = true;
    broken.sync([&open](Database &db) { open = db.isOpen(); });
    EXPECT_FALSE(open);
}
