/*
 * Answers searches from a file opened read-only and builds new models from its rows. A search
 * becomes an SQL tail plus bound values, and one routine runs the statement, matches its columns
 * to fields and copies out the rows. Only then are the stored values turned into field values,
 * which for nested models means searching again through the reader of the folder's default file.
 * The connection and that second reader are made on demand and kept, so a reader holds state
 * between searches. Failures to open, prepare or bind give an empty result.
 */
#include "sys/ModelDatabaseReader.h"

#include "sys/ModelStoredValue.h"

#include "sys/Json.h"
#include "sys/Logger.h"

#include <QDateTime>
#include <QFileInfo>

namespace sys {

namespace {

constexpr const char *kReaderLogName = "sys.database";

// What a nested model's column holds: a reference to its row in the default file.
struct NestedReference {
    // Borrowed, not owned: it points at a table held by the class registry or by the field.
    const FieldTable *table = nullptr;
    qint64 rowId = 0;
};

// Accepts the JSON text of one reference or of an array of them, keeping their order. An object
// with DB_Type "DB_Type_Model" and DB_RowId 7 gives one entry with row id 7; a column that holds
// no string gives none.
std::vector<NestedReference> nestedReferences(const Field &field, const Value &stored)
{
    std::vector<NestedReference> refs;
    if (!stored.isString())
        return refs;
    const Value parsed = Json::parse(stored.toString().toUtf8(), {true, true});
    std::vector<Value> items;
    if (parsed.isDictionary())
        items.push_back(parsed);
    else if (const ArrayPtr a = parsed.array())
        items.assign(a->items().begin(), a->items().end());
    for (const Value &item : items) {
        if (item[QStringLiteral("DB_Type")].toString() != QLatin1String("DB_Type_Model"))
            continue;
        const QString className = item[QStringLiteral("DB_Class")].toString();
        // The stored class name decides the table, so an element may be of another class than the
        // field declares. The field's own table is used only when the lookup by name finds nothing
        // and its class name matches.
        const FieldTable *table = TableMapping::classNamed(className);
        if (!table && field.modelTable && field.modelTable().className() == className)
            table = &field.modelTable();
        if (!table) {
            logError(kReaderLogName, "unknown stored class %@", className);
            continue;
        }
        refs.push_back({table, item[QStringLiteral("DB_RowId")].toInt()});
    }
    return refs;
}

}  // namespace

ModelDatabaseReader::ModelDatabaseReader(const QString &path) : _path(path) { }

ModelDatabaseReader::~ModelDatabaseReader() = default;

// A failure is not remembered: the next call checks for the file and tries again.
Database *ModelDatabaseReader::connection()
{
    if (_db.isOpen())
        return &_db;
    // A file that is not there yet is left alone: opening it read-only would fail anyway,
    // and the writer makes it.
    if (!QFileInfo::exists(_path) || !_db.openReadOnly(_path))
        return nullptr;
    return &_db;
}

// The default file serves as its own nested reader, so models nested at any depth share one
// connection instead of opening a reader per level.
ModelDatabaseReader &ModelDatabaseReader::nested()
{
    if (QFileInfo(_path).fileName() == ModelDatabase::kDefaultDatabaseName)
        return *this;
    if (!_nested)
        _nested = std::make_unique<ModelDatabaseReader>(ModelDatabase::pathFor(
            QFileInfo(_path).absolutePath(), ModelDatabase::kDefaultDatabaseName));
    return *_nested;
}

std::vector<ModelPtr> ModelDatabaseReader::search(const FieldTable &table, const ModelQuery &query)
{
    const TableMapping &mapping = TableMapping::of(table);
    QString tail;
    // The condition goes in without parentheses, so that it can end with its own ORDER BY or
    // LIMIT.
    if (!query.condition.trimmed().isEmpty())
        tail += QStringLiteral(" WHERE ") + query.condition;
    if (!query.orderBy.trimmed().isEmpty())
        tail += QStringLiteral(" ORDER BY ") + query.orderBy;
    SqlArgs args = query.args;
    if (query.count > 0 || query.offset > 0) {
        tail += QStringLiteral(" LIMIT ? OFFSET ?");
        // SQLite takes OFFSET only after LIMIT, and a negative limit means none: count 0 with
        // offset 20 binds -1 and 20. These two follow the condition's values because their
        // placeholders come last.
        args.push_back(query.count > 0 ? query.count : qint64(-1));
        args.push_back(query.offset);
    }
    return select(mapping, QString(), tail, args);
}

ModelPtr ModelDatabaseReader::searchSingle(const FieldTable &table, const ModelQuery &query)
{
    ModelQuery first = query;
    // A second LIMIT would be a syntax error, so a condition containing that text keeps the
    // caller's count, and the first row found is returned.
    if (!query.condition.contains(QStringLiteral("limit"), Qt::CaseInsensitive))
        first.count = 1;
    const std::vector<ModelPtr> found = search(table, first);
    return found.empty() ? nullptr : found.front();
}

// Empty `columns` asks for the mapping's full select. The fallback below calls back with a
// non-empty list, which takes the other branch, so it recurses once at most.
std::vector<ModelPtr> ModelDatabaseReader::select(
    const TableMapping &mapping, const QString &columns, const QString &tail, const SqlArgs &args)
{
    std::vector<ModelPtr> out;
    Database *db = connection();
    if (!db)
        return out;
    std::shared_ptr<Statement> stmt;
    if (columns.isEmpty()) {
        stmt = db->cachedStatement(mapping.selectSql() + tail);
        if (!stmt) {
            // The writer adds a class's new columns on its first use of the table: until then
            // the columns that exist are read and the others keep their defaults.
            QStringList existing;
            for (const QString &name : db->columnsOfTable(mapping.tableName()))
                if (mapping.fieldTable().field(name))
                    existing << Database::quoteIdentifier(name);
            if (existing.isEmpty())
                return out;
            return select(mapping, existing.join(QLatin1Char(',')), tail, args);
        }
    } else {
        // The row id is requested by name here because the list holds only columns that match
        // mapped fields.
        stmt = std::shared_ptr<Statement>(
            db->prepare(QStringLiteral("SELECT rowid,%1 FROM %2")
                            .arg(columns, Database::quoteIdentifier(mapping.tableName()))
                + tail));
    }
    if (!stmt || !stmt->bindAll(args))
        return out;
    // Which field each column fills, worked out once for the statement.
    std::vector<const Field *> fields(size_t(stmt->columnCount()), nullptr);
    std::vector<bool> isRowId(fields.size(), false);
    for (int i = 0; i < stmt->columnCount(); ++i) {
        const QString name = stmt->columnName(i);
        if (name.compare(kRowIdColumn, Qt::CaseInsensitive) == 0)
            isRowId[size_t(i)] = true;
        else
            fields[size_t(i)] = mapping.fieldTable().field(name);
    }
    std::vector<std::pair<ModelPtr, std::vector<Value>>> rows;
    while (stmt->step() == Statement::Step::Row) {
        ModelPtr record = mapping.fieldTable().create();
        if (!record)
            continue;
        // Indexed like `fields`; slots of the row id and of unmapped columns stay unset and are
        // skipped later.
        std::vector<Value> stored(fields.size());
        for (size_t i = 0; i < fields.size(); ++i) {
            if (isRowId[i]) {
                if (const Field *f = mapping.rowIdField())
                    f->set(*record, Value(stmt->int64At(int(i))));
            } else if (fields[i]) {
                stored[i] = stmt->valueAt(int(i));
            }
        }
        rows.emplace_back(std::move(record), std::move(stored));
    }
    // Nested models come from the default file, which may be this one: the statement is let go
    // of before they are read.
    stmt.reset();
    // Converting a value can re-enter select() on this same object when it reads the default file,
    // so the rows and the column plan are kept in locals.
    for (auto &[record, stored] : rows) {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i] && !isRowId[i])
                fields[i]->set(*record, fieldValue(*fields[i], stored[i]));
        out.push_back(std::move(record));
    }
    return out;
}

Value ModelDatabaseReader::fieldValue(const Field &field, const Value &stored)
{
    if (std::optional<Value> plain = storedPlainFieldValue(field, stored))
        return *std::move(plain);
    switch (field.kind) {
    case FieldKind::Model:
    case FieldKind::ModelArray: {
        auto models = Array::create();
        // Reference 7 runs as "WHERE rowid=? LIMIT ? OFFSET ?" with 7, 1 and 0. A reference whose
        // row is not found adds nothing, so the array can be shorter than the stored list.
        for (const NestedReference &ref : nestedReferences(field, stored))
            if (ModelPtr m
                = nested().searchSingle(*ref.table, {QStringLiteral("rowid=?"), {ref.rowId}}))
                models->append(Value(ObjectPtr(m)));
        return field.kind == FieldKind::Model ? models->at(0) : Value(models);
    }
    default:
        return stored;
    }
}

}  // namespace sys
