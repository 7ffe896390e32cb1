// Thin wrapper over one SQLite connection: prepared statements with bound values, transactions
// and errors as values. A connection is used by one thread at a time (DatabaseQueue sees to it).
#pragma once

#include "sys/Error.h"
#include "sys/Value.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sys {

inline const QString kDatabaseErrorDomain = QStringLiteral("sys.database");

// Errors of database calls are sys::Error in this domain with SQLite's result code or one of
// our own codes below (above SQLite's range).
inline constexpr qint64 kDatabaseErrorNotOpen = 1001;
inline constexpr qint64 kDatabaseErrorUnbindable = 1002;  // a value with no column form
inline constexpr qint64 kDatabaseErrorBadIdentifier = 1003;

using SqlArgs = std::vector<Value>;

class Database;

// One prepared statement. Values are bound, never written into the SQL text.
class Statement {
public:
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds by 1-based position: nil and null as NULL, booleans and integers as integers,
    // doubles, texts, bytes as blobs, dates as seconds since 1970, dictionaries and arrays as
    // their JSON text. Objects cannot be bound.
    bool bind(int index, const Value &value);
    bool bindAll(const SqlArgs &args);
    // The typed binds bind() makes, for callers that have the column's form at hand.
    bool bindNull(int index);
    bool bindInt64(int index, qint64 value);
    bool bindDouble(int index, double value);
    bool bindText(int index, QStringView text);
    int parameterCount() const;

    enum class Step { Row, Done, Error };
    // An error is also left in the database's lastError().
    Step step();
    bool reset();

    int columnCount() const;
    QString columnName(int index) const;
    bool isNullAt(int index) const;
    qint64 int64At(int index) const;
    int intAt(int index) const;
    bool boolAt(int index) const;
    double doubleAt(int index) const;
    QString textAt(int index) const;  // a null column reads as a null QString
    QByteArray bytesAt(int index) const;
    // The column as stored: nil for NULL, integer, double, string or bytes.
    Value valueAt(int index) const;
    // Column name to value for the current row (NULL columns are left out).
    DictionaryPtr rowDictionary() const;

private:
    friend class Database;
    friend class StatementUse;
    Statement(Database *db, sqlite3_stmt *stmt) : _db(db), _stmt(stmt) { }
    bool bound(int rc);
    Database *_db;
    sqlite3_stmt *_stmt;
    // Lent out by the connection's cache: a use is still stepping it.
    bool _lent = false;
    // The UTF-8 of the texts bound, by position, which SQLite reads in place until the next
    // reset: one conversion and no copy per value, the buffers reused from use to use.
    std::vector<QByteArray> _texts;
};

// One use of a statement the connection keeps (Database::keptStatement): reset, with its
// bindings cleared, when the use ends, so a kept statement never holds a read open or a bound
// value between uses. Owns the statement meanwhile should the cache let go of it.
class StatementUse {
public:
    StatementUse() = default;
    StatementUse(StatementUse &&other) noexcept;
    StatementUse &operator=(StatementUse &&other) noexcept;
    StatementUse(const StatementUse &) = delete;
    StatementUse &operator=(const StatementUse &) = delete;
    ~StatementUse();

    Statement *operator->() const { return _statement.get(); }
    Statement &operator*() const { return *_statement; }
    explicit operator bool() const { return _statement != nullptr; }

private:
    friend class Database;
    explicit StatementUse(std::shared_ptr<Statement> statement);
    void end();
    std::shared_ptr<Statement> _statement;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens (creating when missing) the file; parent folders must exist.
    bool open(const QString &path);
    // Opens an existing file for reading only. Beside a writer in WAL mode it reads the last
    // committed state and neither waits for the writer nor holds it up.
    bool openReadOnly(const QString &path);
    void close();
    bool isOpen() const { return _db != nullptr; }
    const QString &path() const { return _path; }

    // Error of the last failed call on this connection (kept until the next failure).
    const Error &lastError() const { return _lastError; }

    std::unique_ptr<Statement> prepare(const QString &sql);
    // The statement of `sql` kept on this connection: prepared on first use, then handed out
    // again for the same text, reset and unbound once the caller lets go of it. While one use
    // is still stepping (a nested call with the same text) the next gets a fresh statement.
    std::shared_ptr<Statement> cachedStatement(const QString &sql);
    // The same for a statement shape known by a number of the caller's (newShapeIds()), whose
    // text is `sql` every time: found without reading the text. The shape's first use
    // prepares it; while one use steps, another gets a fresh statement.
    StatementUse keptStatement(quint64 shape, const QString &sql);
    // `count` numbers in a row that no other shape of the process has; answers the first.
    static quint64 newShapeIds(quint64 count = 1);
    // Forgets the kept statements; the schema changed (uses still running finish on theirs).
    void clearStatementCache();
    // One statement with its arguments bound, stepped to its end.
    bool execute(const QString &sql, const SqlArgs &args = {});
    // Every row as a dictionary; nullopt on error.
    std::optional<std::vector<DictionaryPtr>> query(const QString &sql, const SqlArgs &args = {});
    // The first column of the first row; nil when there is no row or on error.
    Value scalar(const QString &sql, const SqlArgs &args = {});

    // Runs `body` in a transaction (a savepoint when nested): commits when it returns true,
    // rolls back when it returns false. Answers whether the work was committed.
    bool transaction(const std::function<bool(Database &)> &body);
    bool inTransaction() const { return _transactionDepth > 0; }

    qint64 lastInsertRowId() const;
    int changes() const;

    bool tableExists(const QString &table);
    // Column names of a table, in order; empty when there is no such table.
    QStringList columnsOfTable(const QString &table);

    // `name` in double quotes with inner quotes doubled. Identifiers come from code only.
    static QString quoteIdentifier(const QString &name);

    // Row ids inserted, updated or deleted through this connection, by table.
    using ChangedRows = std::map<QString, std::set<qint64>>;
    // `observer` hears, on this connection's thread, the rows of `tables` that a commit is
    // about to make durable (in autocommit mode, each statement's). A rollback drops what it
    // undid; rows undone by a rollback to a savepoint are still reported (harmless for
    // observers that read the rows again). A DELETE without WHERE reports nothing. Replaces
    // an earlier observer; none stops observing.
    using ChangeObserver = std::function<void(const ChangedRows &rows)>;
    void setChangeObserver(const QStringList &tables, ChangeObserver observer);

private:
    friend class Statement;
    void setError(qint64 code, const QString &message);
    void setSqliteError(int rc, const QString &context);

    sqlite3 *_db = nullptr;
    QString _path;
    Error _lastError;
    int _transactionDepth = 0;
    QHash<QString, std::shared_ptr<Statement>> _statements;
    std::unordered_map<quint64, std::shared_ptr<Statement>> _shapes;
    // What the change observer watches and what the open transaction changed so far.
    struct ChangeWatch {
        std::vector<QByteArray> tables;
        ChangeObserver observer;
        ChangedRows pending;
    };
    std::unique_ptr<ChangeWatch> _changeWatch;
    void installChangeHooks();
};

}  // namespace sys
