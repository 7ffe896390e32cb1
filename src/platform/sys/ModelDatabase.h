// Object-to-table mapper over one SQLite file: stores mapped models as rows of their class's
// table, keyed by SQLite's row id, and reads rows back as new models. Every call runs on the
// file's serial DatabaseQueue and waits for it; inside exclusive() calls reuse the connection.
//
// Conditions, orders and set texts are SQL fragments written in code with "?" placeholders;
// the values travel in `args` and are always bound, never written into the text.
#pragma once

#include "sys/DatabaseQueue.h"
#include "sys/Model.h"
#include "sys/TableMapping.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace sys {

// What a search asks for.
struct ModelQuery {
    ModelQuery() = default;
    ModelQuery(
        QString where, SqlArgs values = {}, QString order = {}, qint64 skip = 0, qint64 limit = 0)
        : condition(std::move(where)),
          args(std::move(values)),
          orderBy(std::move(order)),
          offset(skip),
          count(limit)
    { }

    QString condition;  // after WHERE, may carry its own ORDER BY and LIMIT
    SqlArgs args;
    QString orderBy;
    qint64 offset = 0;
    qint64 count = 0;  // 0: no limit
};

class ModelDatabase : public std::enable_shared_from_this<ModelDatabase> {
public:
    // Name of the file that holds nested models (one per folder).
    static const QString kDefaultDatabaseName;

    // The mapper of `directory`/`name` (".db" appended unless the name ends in it), the same
    // object for every caller of one path; the folder is made, with its parents, when missing.
    static std::shared_ptr<ModelDatabase> open(const QString &directory, const QString &name);
    static std::shared_ptr<ModelDatabase> openPath(const QString &path);
    static QString pathFor(const QString &directory, const QString &name);

    explicit ModelDatabase(const QString &path);
    ModelDatabase(const ModelDatabase &) = delete;
    ModelDatabase &operator=(const ModelDatabase &) = delete;

    const QString &path() const { return _path; }
    DatabaseQueue &queue() { return *_queue; }
    Error lastError() const;

    // Creates the class's table when missing ("CREATE TABLE IF NOT EXISTS") and adds mapped
    // fields missing from an existing table as columns. Done once per class and file; every
    // other call does it first.
    bool ensureTable(const FieldTable &table);

    // Inserts a new row, or replaces the row of the record's row id when it has one, and
    // sets the record's row id. Nested models are stored first (see the .cpp).
    bool insert(Model &record);
    // All or nothing, in one transaction.
    bool insertAll(const std::vector<ModelPtr> &records);
    // Every column of the record into the row of its row id; false and no change when the
    // record has none.
    bool update(const Model &record);
    // Every column of the record into the rows matching `condition`.
    bool update(const Model &record, const QString &condition, const SqlArgs &args = {});
    // "UPDATE table SET <setText> WHERE <condition>"; args bind the set text's placeholders
    // first, then the condition's.
    bool updateTable(const FieldTable &table, const QString &setText, const QString &condition,
        const SqlArgs &args = {});
    bool remove(const Model &record);
    bool removeWhere(const FieldTable &table, const QString &condition, const SqlArgs &args = {});

    using Query = ModelQuery;
    std::vector<ModelPtr> search(const FieldTable &table, const Query &query = {});
    ModelPtr searchSingle(const FieldTable &table, const Query &query = {});
    template <class T> std::vector<std::shared_ptr<T>> searchOf(const Query &query = {})
    {
        std::vector<std::shared_ptr<T>> out;
        for (const ModelPtr &m : search(T::fields(), query))
            if (auto t = std::dynamic_pointer_cast<T>(m))
                out.push_back(std::move(t));
        return out;
    }
    template <class T> std::shared_ptr<T> searchSingleOf(const Query &query = {})
    {
        return std::dynamic_pointer_cast<T>(searchSingle(T::fields(), query));
    }
    // A complete statement whose columns are mapped to the class's fields by name.
    std::vector<ModelPtr> searchWithSql(
        const FieldTable &table, const QString &sql, const SqlArgs &args = {});
    qint64 count(const FieldTable &table, const QString &condition = {}, const SqlArgs &args = {});

    bool execute(const QString &sql, const SqlArgs &args = {});
    // Exclusive use of the open connection for `body` (queries stepped row by row, several
    // statements that must not interleave with other users).
    void exclusive(const std::function<void(Database &)> &body);
    bool transaction(const std::function<bool(Database &)> &body);

    // Row to record with the class's mapping (used by searches; public for exclusive blocks).
    ModelPtr recordFromRow(const TableMapping &mapping, Statement &row);

private:
    // Per column of a statement: fills the row id, a field, or nothing. Worked out once per
    // statement rather than by name for every row.
    struct ColumnPlan {
        std::vector<const Field *> fields;
        std::vector<bool> isRowId;
    };
    // A statement the mapper builds from a mapping and a caller's condition (a search, an
    // update by condition): its text made once, its number for the connection's kept
    // statements, and for a search the plan of its columns.
    struct Shape {
        QString sql;
        quint64 id = 0;
        std::optional<ColumnPlan> plan;
    };
    enum class ShapeKind : quint8 { Search, LimitedSearch, Update };
    struct ShapeKey {
        quint64 mapping;
        ShapeKind kind;
        QString condition;
        QString orderBy;
        bool operator==(const ShapeKey &o) const
        {
            return mapping == o.mapping && kind == o.kind && condition == o.condition
                && orderBy == o.orderBy;
        }
    };
    struct ShapeKeyHash {
        size_t operator()(const ShapeKey &k) const;
    };
    // On the queue's thread only.
    std::shared_ptr<Shape> shapeFor(const TableMapping &mapping, ShapeKind kind,
        const QString &condition, const QString &orderBy = {});

    static ColumnPlan planColumns(const TableMapping &mapping, Statement &row);
    ModelPtr recordFromRow(const TableMapping &mapping, Statement &row, const ColumnPlan &plan);
    bool ensureTableOn(Database &db, const TableMapping &mapping);
    bool insertOn(Database &db, Model &record);
    // Kinds bound straight from the field's value, with no work before (no JSON text, no
    // nested model to store).
    static bool isPlainKind(FieldKind kind);
    // The column forms of the record's other columns, in column order: JSON texts, and the
    // references of nested models, which are stored on the way. False when one has none.
    bool workedColumns(const TableMapping &mapping, const Model &record, std::vector<Value> &out);
    // Binds the record's columns from position `first` on; false when one has no column form.
    // `worked`, when given, holds the forms workedColumns() made of the columns that are not
    // plain.
    bool bindColumns(Statement &statement, int first, const TableMapping &mapping,
        const Model &record, const std::vector<Value> *worked = nullptr);
    bool updateOn(Database &db, const TableMapping &mapping, const Model &record, quint64 shape,
        const QString &sql, const SqlArgs &whereArgs);
    void searchOn(
        Database &db, const TableMapping &mapping, const Query &query, std::vector<ModelPtr> &out);
    // Any statement text, its columns planned per statement.
    std::vector<ModelPtr> selectOn(
        Database &db, const TableMapping &mapping, const QString &sql, const SqlArgs &args);
    // The column form of a field's value; nested models are stored on the way.
    Value columnValue(const Field &field, const Model &record, bool *ok);
    Value fieldValue(const Field &field, const Value &stored);
    std::shared_ptr<ModelDatabase> nestedStore();

    QString _path;
    std::shared_ptr<DatabaseQueue> _queue;
    std::mutex _tablesMutex;
    std::set<QString> _tablesReady;
    // The mappings (by id) whose table is known ready: found without comparing names.
    std::set<quint64> _mappingsReady;
    std::unordered_map<ShapeKey, std::shared_ptr<Shape>, ShapeKeyHash> _shapes;
    // The folder's default store, found once: nested models are stored once per row.
    std::mutex _nestedMutex;
    std::weak_ptr<ModelDatabase> _nested;
};

}  // namespace sys
