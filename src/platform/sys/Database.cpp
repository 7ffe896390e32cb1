/*
 * Wraps one SQLite connection and its prepared statements. A Database compiles SQL into a
 * Statement, whose parameters are bound from 1, whose rows are stepped through and whose columns
 * are read from 0. execute(), query() and scalar() compile anew on each call, while
 * cachedStatement() and keptStatement() lend out kept statements marked by `_lent`, which are
 * reset when the loan ends. Failures are recorded as the last error of the Database, also by its
 * statements, so it must outlive them. The connection is opened without SQLite's own mutex, so two
 * threads must not use it, or its statements, at the same time.
 */
#include "sys/Database.h"

#include "sys/Json.h"
#include "sys/Logger.h"

#include <QStringEncoder>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>

namespace sys {

namespace {

constexpr const char *kLogName = "sys.database";

QString sqliteMessage(sqlite3 *db, int rc)
{
    // The connection's message is the more detailed one; without a connection only the general
    // text for the code is left.
    if (db)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

}  // namespace

// ---- Statement ----

Statement::~Statement()
{
    sqlite3_finalize(_stmt);
}

// SQLite has fewer kinds than Value, so some are folded: both empty kinds become NULL, a Bool
// becomes 0 or 1, a Date its number, and a dictionary or array its JSON text. An object has no
// such form and is refused.
bool Statement::bind(int index, const Value &value)
{
    switch (value.type()) {
    case Value::Type::Nil:
    case Value::Type::Null:
        return bindNull(index);
    case Value::Type::Bool:
        return bindInt64(index, value.toBool() ? 1 : 0);
    case Value::Type::Int:
        return bindInt64(index, value.toInt());
    case Value::Type::Double:
        return bindDouble(index, value.toDouble());
    case Value::Type::Date:
        return bindDouble(index, value.toDate());
    case Value::Type::String:
        return bindText(index, *value.stringIf());
    case Value::Type::Bytes: {
        const QByteArray bytes = value.toBytes();
        return bound(sqlite3_bind_blob64(
            _stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT));
    }
    case Value::Type::Dictionary:
    case Value::Type::Array: {
        QString error;
        const QByteArray json = Json::serialize(value, {}, &error);
        // Even an empty container serialises to two characters, so no bytes at all means that it
        // failed.
        if (json.isEmpty()) {
            _db->setError(kDatabaseErrorUnbindable, QStringLiteral("unbindable value: ") + error);
            return false;
        }
        return bound(sqlite3_bind_text64(_stmt, index, json.constData(),
            sqlite3_uint64(json.size()), SQLITE_TRANSIENT, SQLITE_UTF8));
    }
    case Value::Type::Object:
        _db->setError(kDatabaseErrorUnbindable, QStringLiteral("an object cannot be bound"));
        return false;
    }
    return false;
}

bool Statement::bound(int rc)
{
    if (rc == SQLITE_OK)
        return true;
    _db->setSqliteError(rc, QStringLiteral("bind"));
    return false;
}

bool Statement::bindNull(int index)
{
    return bound(sqlite3_bind_null(_stmt, index));
}

bool Statement::bindInt64(int index, qint64 value)
{
    return bound(sqlite3_bind_int64(_stmt, index, value));
}

bool Statement::bindDouble(int index, double value)
{
    return bound(sqlite3_bind_double(_stmt, index, value));
}

int Statement::parameterCount() const
{
    return sqlite3_bind_parameter_count(_stmt);
}

bool Statement::bindText(int index, QStringView text)
{
    // Past this size a text is converted for the one use and copied by SQLite, rather than
    // kept in a buffer of this statement's for good.
    constexpr qsizetype kMostKeptBytes = 16 * 1024;
    // A UTF-16 unit takes at most 3 bytes in UTF-8 (a surrogate pair takes 4 for its two units),
    // so this room always suffices. A text of 5461 units needs at most 16383 bytes and may use the
    // kept buffer; one of 5462 needs 16386 and is copied.
    const qsizetype room = text.size() * 3;
    int rc = SQLITE_OK;
    if (text.isEmpty()) {
        // A null pointer would bind NULL, so an empty or null view is given a real pointer and the
        // length 0, and is bound as empty text.
        rc = sqlite3_bind_text64(_stmt, index, "", 0, SQLITE_STATIC, SQLITE_UTF8);
    } else if (room > kMostKeptBytes || index < 1 || sqlite3_stmt_busy(_stmt)) {
        // (A statement still stepping refuses the bind; its buffer must stay as it reads it.)
        const QByteArray utf8 = text.toUtf8();
        rc = sqlite3_bind_text64(_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()),
            SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
        // The max keeps the slot below within the vector even for an index beyond the statement's
        // parameters, which SQLite then refuses. Growing the vector moves the byte arrays but not
        // their contents, so pointers already bound for other parameters stay valid.
        if (_texts.size() < size_t(index))
            _texts.resize(size_t(std::max(index, sqlite3_bind_parameter_count(_stmt))));
        QByteArray &buffer = _texts[size_t(index - 1)];
        if (buffer.size() < room)
            buffer.resize(room);
        QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        const char *end = encoder.appendToBuffer(buffer.data(), text);
        // SQLITE_STATIC makes SQLite read straight from the buffer without a copy, so the buffer
        // must stay unchanged until the parameter is bound again or cleared. Only `end -
        // constData()` bytes are valid, as the buffer is usually larger than the text.
        rc = sqlite3_bind_text64(_stmt, index, buffer.constData(),
            sqlite3_uint64(end - buffer.constData()), SQLITE_STATIC, SQLITE_UTF8);
    }
    return bound(rc);
}

bool Statement::bindAll(const SqlArgs &args)
{
    const int expected = sqlite3_bind_parameter_count(_stmt);
    // Checked first because SQLite takes a parameter that was never bound as NULL, and a missing
    // argument would go unnoticed.
    if (int(args.size()) != expected) {
        _db->setError(SQLITE_RANGE,
            QStringLiteral("statement takes %1 arguments, %2 given")
                .arg(expected)
                .arg(args.size()));
        return false;
    }
    for (int i = 0; i < int(args.size()); ++i)
        if (!bind(i + 1, args[size_t(i)]))
            return false;
    return true;
}

Statement::Step Statement::step()
{
    const int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW)
        return Step::Row;
    if (rc == SQLITE_DONE)
        return Step::Done;
    _db->setSqliteError(rc, QString::fromUtf8(sqlite3_sql(_stmt)));
    return Step::Error;
}

bool Statement::reset()
{
    sqlite3_clear_bindings(_stmt);
    // sqlite3_reset repeats the error of the last step, so false tells that the run before failed,
    // not that the statement cannot be used again.
    return sqlite3_reset(_stmt) == SQLITE_OK;
}

int Statement::columnCount() const
{
    return sqlite3_column_count(_stmt);
}

QString Statement::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(_stmt, index));
}

bool Statement::isNullAt(int index) const
{
    return sqlite3_column_type(_stmt, index) == SQLITE_NULL;
}

qint64 Statement::int64At(int index) const
{
    return sqlite3_column_int64(_stmt, index);
}

int Statement::intAt(int index) const
{
    return sqlite3_column_int(_stmt, index);
}

bool Statement::boolAt(int index) const
{
    return sqlite3_column_int64(_stmt, index) != 0;
}

double Statement::doubleAt(int index) const
{
    return sqlite3_column_double(_stmt, index);
}

QString Statement::textAt(int index) const
{
    // The text is fetched before its size: the call may convert the column to UTF-8, and the byte
    // count is that of the converted text.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(_stmt, index));
    if (!text)
        return {};
    return QString::fromUtf8(text, sqlite3_column_bytes(_stmt, index));
}

QByteArray Statement::bytesAt(int index) const
{
    const void *blob = sqlite3_column_blob(_stmt, index);
    // SQLite returns a null pointer for a blob of no bytes as well as for NULL, so both give an
    // empty array; isNullAt() tells them apart.
    return blob ? QByteArray(static_cast<const char *>(blob), sqlite3_column_bytes(_stmt, index))
                : QByteArray();
}

Value Statement::valueAt(int index) const
{
    // The type is that of the stored value, not of the declared column, and is read before any
    // getter can convert it. Kinds folded by bind() are not restored: a dictionary comes back as
    // its JSON text. NULL gives an empty Value.
    switch (sqlite3_column_type(_stmt, index)) {
    case SQLITE_INTEGER:
        return Value(int64At(index));
    case SQLITE_FLOAT:
        return Value(doubleAt(index));
    case SQLITE_TEXT:
        return Value(textAt(index));
    case SQLITE_BLOB:
        return Value::bytes(bytesAt(index));
    default:
        return {};
    }
}

DictionaryPtr Statement::rowDictionary() const
{
    auto row = Dictionary::create();
    for (int i = 0; i < columnCount(); ++i)
        row->set(columnName(i), valueAt(i));
    return row;
}

// ---- StatementUse ----

StatementUse::StatementUse(std::shared_ptr<Statement> statement) : _statement(std::move(statement))
{ }

StatementUse::StatementUse(StatementUse &&other) noexcept : _statement(std::move(other._statement))
{ }

StatementUse &StatementUse::operator=(StatementUse &&other) noexcept
{
    if (this != &other) {
        // The statement held so far is given back first; otherwise it would stay marked as lent
        // and could not be lent again.
        end();
        _statement = std::move(other._statement);
    }
    return *this;
}

StatementUse::~StatementUse()
{
    end();
}

void StatementUse::end()
{
    if (!_statement)
        return;
    // Reset before the mark is cleared, so the next borrower finds it without old values or an
    // open read. Dropping the pointer last destroys a statement that was made for this use alone.
    _statement->reset();
    _statement->_lent = false;
    _statement.reset();
}

// ---- Database ----

Database::Database() = default;

Database::~Database()
{
    close();
}

bool Database::open(const QString &path)
{
    // Opening again replaces the connection, and the old one is gone even if the new path cannot
    // be opened.
    close();
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may hand back a connection even when opening fails: it holds the message, so it
        // is read first, and it still has to be closed.
        setError(rc, QStringLiteral("cannot open %1: %2").arg(path, sqliteMessage(db, rc)));
        sqlite3_close_v2(db);
        return false;
    }
    _db = db;
    _path = path;
    // Error codes from here on carry their detail in the higher bits: a broken UNIQUE constraint
    // is 2067 (19 + 8 * 256) rather than 19. Compare with the extended code, or mask with 0xff.
    sqlite3_extended_result_codes(_db, 1);
    // Another process (or a second connection in tests) may hold a write lock briefly.
    sqlite3_busy_timeout(_db, 5000);
    // Write-ahead logging: readers never block the writer, and a commit costs one sync of the
    // log instead of two of the file; NORMAL keeps every commit safe from crashes of the app.
    sqlite3_exec(
        _db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    // Hooks belong to the connection, while the observer is kept in this object, so an observer
    // set before opening takes effect here.
    installChangeHooks();
    return true;
}

bool Database::openReadOnly(const QString &path)
{
    close();
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(
        path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        setError(rc, QStringLiteral("cannot open %1: %2").arg(path, sqliteMessage(db, rc)));
        sqlite3_close_v2(db);
        return false;
    }
    _db = db;
    _path = path;
    sqlite3_extended_result_codes(_db, 1);
    // In WAL mode a reader is refused only for a moment (the log being reset or recovered):
    // a short wait, since readers are kept off the threads that must not stall.
    sqlite3_busy_timeout(_db, 200);
    return true;
}

void Database::close()
{
    if (!_db)
        return;
    // Statements are owned by callers through unique_ptr and end before the connection.
    clearStatementCache();
    // With the v2 call a connection that still has statements lives on until the last of them is
    // finalised, so one that is still lent out can end later.
    sqlite3_close_v2(_db);
    _db = nullptr;
    _transactionDepth = 0;
}

void Database::setError(qint64 code, const QString &message)
{
    _lastError = Error(kDatabaseErrorDomain, code, message);
    // The SQL text holds only placeholders, never values, so it is safe to log.
    logError(kLogName, "%@", message);
}

void Database::setSqliteError(int rc, const QString &context)
{
    setError(rc, QStringLiteral("%1: %2").arg(sqliteMessage(_db, rc), context));
}

std::unique_ptr<Statement> Database::prepare(const QString &sql)
{
    if (!_db) {
        setError(kDatabaseErrorNotOpen, QStringLiteral("database not open"));
        return nullptr;
    }
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement in `sql` is compiled, as the place where it ends is not asked for;
    // text after it is ignored.
    const int rc = sqlite3_prepare_v2(_db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        setSqliteError(rc, sql);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    // SQLite reports success but gives no statement for text that holds only blanks or comments.
    if (!stmt) {
        setError(SQLITE_MISUSE, QStringLiteral("empty statement"));
        return nullptr;
    }
    return std::unique_ptr<Statement>(new Statement(this, stmt));
}

std::shared_ptr<Statement> Database::cachedStatement(const QString &sql)
{
    // Texts are written in code, so few; the bound only guards against a caller that varies.
    constexpr qsizetype kMaxKept = 128;
    std::shared_ptr<Statement> kept = _statements.value(sql);
    // The kept statement is in use, perhaps by an outer loop over its rows, and resetting it would
    // end that loop. This caller gets one of its own, destroyed after use.
    if (kept && kept->_lent)
        return std::shared_ptr<Statement>(prepare(sql));
    if (!kept) {
        std::unique_ptr<Statement> fresh = prepare(sql);
        if (!fresh)
            return nullptr;
        // Everything is dropped at once rather than the oldest entry. Statements on loan survive,
        // as their leases share ownership.
        if (_statements.size() >= kMaxKept)
            _statements.clear();
        kept = std::shared_ptr<Statement>(std::move(fresh));
        _statements.insert(sql, kept);
    }
    // The lease shares ownership with the cache and resets the statement when it ends, so a
    // kept statement never holds a read open or a bound value between uses.
    Statement *raw = kept.get();
    raw->_lent = true;
    // The deleter does not delete: it ends the loan, and the `kept` it holds keeps the statement
    // alive even after the cache has been cleared. `raw` is taken beforehand because `kept` is
    // moved from here.
    return std::shared_ptr<Statement>(raw, [kept = std::move(kept)](Statement *s) {
        s->reset();
        s->_lent = false;
    });
}

// The text is looked at only when no free statement is kept for `shape`, so a shape must always
// stand for the same SQL: with another text the old statement would run. Using a number saves
// hashing the text on each call.
StatementUse Database::keptStatement(quint64 shape, const QString &sql)
{
    // Shapes are few (a mapped class's statements, its searches); the bound only guards
    // against a caller that makes new ones without end.
    constexpr size_t kMaxShapes = 256;
    // This adds an empty slot for a new shape, which is why a failed prepare has to erase it
    // again.
    std::shared_ptr<Statement> &slot = _shapes[shape];
    if (slot && slot->_lent)
        return StatementUse(std::shared_ptr<Statement>(prepare(sql)));
    if (!slot) {
        std::unique_ptr<Statement> fresh = prepare(sql);
        if (!fresh) {
            _shapes.erase(shape);
            return {};
        }
        std::shared_ptr<Statement> made(std::move(fresh));
        // The new slot is already counted, so the 257th shape empties the map. That leaves the
        // `slot` reference dangling; from here on only `made` is used.
        if (_shapes.size() > kMaxShapes) {
            _shapes.clear();
            _shapes.emplace(shape, made);
        } else {
            _shapes[shape] = made;
        }
        made->_lent = true;
        return StatementUse(std::move(made));
    }
    slot->_lent = true;
    return StatementUse(slot);
}

quint64 Database::newShapeIds(quint64 count)
{
    static std::atomic<quint64> next{1};
    // Returns the first id of a block of `count` in a row: a first call for 3 gives 1 and owns 1
    // to 3, and the next call gets 4. The counter is shared by all databases and threads, and 0 is
    // not given out at the start.
    return next.fetch_add(count);
}

void Database::clearStatementCache()
{
    _statements.clear();
    _shapes.clear();
}

bool Database::execute(const QString &sql, const SqlArgs &args)
{
    auto stmt = prepare(sql);
    if (!stmt || !stmt->bindAll(args))
        return false;
    Statement::Step s;
    // Rows are stepped over, not returned, so that a statement which yields some still runs to its
    // end.
    while ((s = stmt->step()) == Statement::Step::Row) { }
    return s == Statement::Step::Done;
}

std::optional<std::vector<DictionaryPtr>> Database::query(const QString &sql, const SqlArgs &args)
{
    auto stmt = prepare(sql);
    if (!stmt || !stmt->bindAll(args))
        return std::nullopt;
    std::vector<DictionaryPtr> rows;
    Statement::Step s;
    while ((s = stmt->step()) == Statement::Step::Row)
        rows.push_back(stmt->rowDictionary());
    // Rows read before the error are dropped, so the caller never takes part of a result for the
    // whole; an empty vector means that the query ran and found nothing.
    if (s == Statement::Step::Error)
        return std::nullopt;
    return rows;
}

// An empty Value may mean a failure, no row or a NULL in the first column; a caller that must tell
// them apart needs query().
Value Database::scalar(const QString &sql, const SqlArgs &args)
{
    auto stmt = prepare(sql);
    if (!stmt || !stmt->bindAll(args))
        return {};
    if (stmt->step() != Statement::Step::Row || stmt->columnCount() < 1)
        return {};
    return stmt->valueAt(0);
}

bool Database::transaction(const std::function<bool(Database &)> &body)
{
    // The depth makes the names of nested savepoints differ: a call inside the outer body uses
    // sp1, one inside that sp2. The outermost level is a real transaction and leaves its name
    // unused.
    const QString savepoint = QStringLiteral("sp%1").arg(_transactionDepth);
    const bool outer = _transactionDepth == 0;
    // IMMEDIATE takes the write lock at the start, so any wait for another writer happens here,
    // before the body has done work, and not at its first write.
    if (!execute(
            outer ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT ") + savepoint))
        return false;
    ++_transactionDepth;
    const bool commit = body(*this);
    --_transactionDepth;
    // A commit that fails, for instance because the database is busy, can leave the transaction
    // open, so it goes on to the rollback below just like a body that returned false.
    if (commit) {
        if (execute(outer ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint))
            return true;
    }
    if (outer) {
        execute(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO undoes the changes but leaves the savepoint in place; RELEASE then removes
        // it, so the outer transaction goes on as it was before this call.
        execute(QStringLiteral("ROLLBACK TO ") + savepoint);
        execute(QStringLiteral("RELEASE ") + savepoint);
    }
    return false;
}

qint64 Database::lastInsertRowId() const
{
    return _db ? sqlite3_last_insert_rowid(_db) : 0;
}

int Database::changes() const
{
    return _db ? sqlite3_changes(_db) : 0;
}

bool Database::tableExists(const QString &table)
{
    return scalar(
               QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"),
               {table})
               .toInt()
        > 0;
}

QStringList Database::columnsOfTable(const QString &table)
{
    QStringList columns;
    auto stmt = prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    if (!stmt || !stmt->bind(1, table))
        return columns;
    while (stmt->step() == Statement::Step::Row)
        columns << stmt->textAt(0);
    return columns;
}

void Database::setChangeObserver(const QStringList &tables, ChangeObserver observer)
{
    if (observer) {
        // Replacing the watch also drops the changes gathered so far. The hooks hold a bare
        // pointer to it, so installChangeHooks() must run before any further SQL does.
        _changeWatch = std::make_unique<ChangeWatch>();
        for (const QString &table : tables)
            _changeWatch->tables.push_back(table.toUtf8());
        _changeWatch->observer = std::move(observer);
    } else {
        _changeWatch.reset();
    }
    installChangeHooks();
}

void Database::installChangeHooks()
{
    if (!_db)
        return;
    ChangeWatch *watch = _changeWatch.get();
    if (!watch) {
        // Without a watch the hooks are taken off, which also removes the pointers they held to a
        // former one.
        sqlite3_update_hook(_db, nullptr, nullptr);
        sqlite3_commit_hook(_db, nullptr, nullptr);
        sqlite3_rollback_hook(_db, nullptr, nullptr);
        return;
    }
    // Called for every changed row, so the table is compared as SQLite hands it over.
    sqlite3_update_hook(
        _db,
        [](void *arg, int, const char *, const char *table, sqlite3_int64 rowId) {
            auto *w = static_cast<ChangeWatch *>(arg);
            for (const QByteArray &watched : w->tables) {
                if (qstricmp(watched.constData(), table) == 0) {
                    // Filed under the name the observer gave, not SQLite's spelling, so that it
                    // can look up its own table names in the result.
                    w->pending[QString::fromUtf8(watched)].insert(rowId);
                    return;
                }
            }
        },
        watch);
    sqlite3_commit_hook(
        _db,
        [](void *arg) -> int {
            auto *w = static_cast<ChangeWatch *>(arg);
            if (!w->pending.empty()) {
                ChangedRows rows;
                // The set is emptied before the observer runs, so the next transaction starts with
                // none of these rows.
                rows.swap(w->pending);
                // The commit is still under way at this point, so the observer must not run SQL on
                // this connection; it should only note the rows or pass them on.
                w->observer(rows);
            }
            // 0 lets the commit go on; any other value would turn it into a rollback.
            return 0;
        },
        watch);
    sqlite3_rollback_hook(
        _db, [](void *arg) { static_cast<ChangeWatch *>(arg)->pending.clear(); }, watch);
}

QString Database::quoteIdentifier(const QString &name)
{
    QString quoted = name;
    // A quote inside the name is doubled, so it cannot end the identifier: my"table becomes
    // "my""table". Needed for names put into the SQL text, since only values can be bound.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace sys
