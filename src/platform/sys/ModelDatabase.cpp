/*
 * Stores models as rows of SQLite tables derived from their field tables, and reads them back.
 * Public calls pick a TableMapping and run on the database's queue, where ensureTableOn() first
 * creates or widens the table and a kept statement is then bound and stepped. Scalars, dates and
 * strings go straight into columns, dynamic values become JSON text, and nested models become rows
 * in the folder's default database, with only a reference text left in the column. Reading
 * reverses this through a plan that pairs result columns with fields. The shape map has no lock of
 * its own, so shapeFor() belongs on the queue.
 */
#include "sys/ModelDatabase.h"
#include "sys/ModelStoredValue.h"

#include "sys/Json.h"
#include "sys/Logger.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QVarLengthArray>

#include <map>

namespace sys {

const QString ModelDatabase::kDefaultDatabaseName = QStringLiteral("ModelStore.db");

namespace {

constexpr const char *kModelLogName = "sys.database";

// Keys of the reference text that stands in a column for a nested model stored in its own
// table of the folder's default database.
const QString kRefType = QStringLiteral("DB_Type");
const QString kRefTypeModel = QStringLiteral("DB_Type_Model");
// Written for the reference but not used by fieldValue(), which gets the table from the class
// name.
const QString kRefTable = QStringLiteral("DB_TableName");
const QString kRefClass = QStringLiteral("DB_Class");
const QString kRefRowId = QStringLiteral("DB_RowId");
// Holds the row id a second time, as text under the row id column's name. Reading goes by
// kRefRowId.
const QString kRefKeyValue = QStringLiteral("DB_PKeyValue");

// Table and column names cannot be bound as SQL parameters, so they are quoted before they are put
// into a statement.
QString q(const QString &identifier)
{
    return Database::quoteIdentifier(identifier);
}

// Answers 0 both for a class without a row id field and for a record that has no id yet. Callers
// therefore treat only ids above 0 as pointing to a row.
qint64 rowIdOf(const TableMapping &mapping, const Model &record)
{
    const Field *f = mapping.rowIdField();
    return f ? f->get(record).toInt() : 0;
}

// A plain name needs no escaping in JSON.
bool isPlainName(const QString &name)
{
    if (name.isEmpty())
        return false;
    // ASCII letters, digits and '_', compared as codes: it is asked twice per stored row.
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
                || u == u'_'))
            return false;
    }
    return true;
}

// The reference text of one nested model, as the JSON writer makes it for the dictionary
// (keys sorted, no spaces), built directly: it is written once per stored row. Empty for
// names that would need escaping, which then go through the writer.
QString referenceText(const QString &table, const QString &className, qint64 rowId)
{
    if (!isPlainName(table) || !isPlainName(className))
        return {};
    const QString id = QString::number(rowId);
    // The keys are spelled out here and must stay in step with the kRef constants, which the
    // dictionary path and the reader use. For table Users, class User and row 42 the text is
    // {"DB_Class":"User","DB_PKeyValue":{"rowid":"42"},"DB_RowId":42,"DB_TableName":"Users","DB_Type":"DB_Type_Model"}.
    // The views point into id and the arguments, so these have to live until the copy below is
    // done.
    const QStringView parts[] = {u"{\"DB_Class\":\"", className,
        u"\",\"DB_PKeyValue\":{\"rowid\":\"", id, u"\"},\"DB_RowId\":", id, u",\"DB_TableName\":\"",
        table, u"\",\"DB_Type\":\"DB_Type_Model\"}"};
    qsizetype size = 0;
    for (const QStringView part : parts)
        size += part.size();
    // Filled in one buffer of the final size: the text is made once per stored row.
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    for (const QStringView part : parts)
        out = std::copy(part.begin(), part.end(), out);
    return text;
}

}  // namespace

QString ModelDatabase::pathFor(const QString &directory, const QString &name)
{
    // The suffix test is case-sensitive: "notes" and "notes.db" both give notes.db, while
    // "notes.DB" becomes notes.DB.db.
    const QString file = name.endsWith(QStringLiteral(".db")) ? name : name + QStringLiteral(".db");
    return QDir(directory).filePath(file);
}

std::shared_ptr<ModelDatabase> ModelDatabase::open(const QString &directory, const QString &name)
{
    // Only this entry point creates the directory; openPath() expects it to exist.
    QDir().mkpath(directory);
    return openPath(pathFor(directory, name));
}

// Hands out one shared store per file while anyone holds it. The map keeps weak pointers, so it
// does not prolong a store's life, and an expired entry is replaced at the next open. The mutex
// covers both lookup and creation, so two threads opening the same path at once get the same
// store.
std::shared_ptr<ModelDatabase> ModelDatabase::openPath(const QString &path)
{
    static std::mutex mutex;
    static std::map<QString, std::weak_ptr<ModelDatabase>> stores;
    // Made absolute and cleaned so that different spellings of a path, such as data/../data/a.db
    // and data/a.db, share one entry.
    const QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    std::lock_guard lock(mutex);
    if (auto existing = stores[key].lock())
        return existing;
    auto store = std::make_shared<ModelDatabase>(key);
    stores[key] = store;
    return store;
}

ModelDatabase::ModelDatabase(const QString &path)
    : _path(path), _queue(DatabaseQueue::forPath(path))
{ }

Error ModelDatabase::lastError() const
{
    // Read on the queue, so it does not run in the middle of another call's work. It reflects the
    // connection's state at that moment, which may stem from a call made by another thread since.
    Error error;
    _queue->sync([&error](Database &db) { error = db.lastError(); });
    return error;
}

// Finds the store that holds nested models: the default database in the same directory. A database
// that already has that file name is its own nested store, and shared_from_this() then needs the
// object to be owned by a shared_ptr, as openPath() arranges. The result is kept weakly, so this
// store does not keep the other one open; once it has expired, the next call opens it again.
std::shared_ptr<ModelDatabase> ModelDatabase::nestedStore()
{
    std::lock_guard lock(_nestedMutex);
    if (auto kept = _nested.lock())
        return kept;
    if (QFileInfo(_path).fileName() == kDefaultDatabaseName)
        return shared_from_this();
    auto store = openPath(pathFor(QFileInfo(_path).absolutePath(), kDefaultDatabaseName));
    _nested = store;
    return store;
}

// ---- tables ----

bool ModelDatabase::ensureTableOn(Database &db, const TableMapping &mapping)
{
    {
        // The lock covers only the lookup in the two sets and is released before any SQL runs. It
        // is taken again below to record the result.
        std::lock_guard lock(_tablesMutex);
        if (_mappingsReady.count(mapping.id()))
            return true;
        if (_tablesReady.count(mapping.tableName())) {
            _mappingsReady.insert(mapping.id());
            return true;
        }
    }
    // In SQLite an integer primary key is the table's row id itself, so lastInsertRowId() yields
    // this column's value. With autoincrement the ids of deleted rows are not handed out again.
    QStringList defs{QStringLiteral("\"rowid\" integer primary key autoincrement")};
    for (const Field *f : mapping.columns())
        defs << q(f->name) + QLatin1Char(' ') + TableMapping::columnType(f->kind);
    if (!db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                        .arg(q(mapping.tableName()), defs.join(QLatin1Char(',')))))
        return false;
    // CREATE TABLE IF NOT EXISTS leaves an older table as it was, so fields added to the class
    // since then are added as columns here. Existing rows hold null in them. Columns that no
    // longer have a field are left alone. Names are compared without case because SQLite treats
    // column names that way.
    const QStringList existing = db.columnsOfTable(mapping.tableName());
    for (const Field *f : mapping.columns()) {
        if (existing.contains(f->name, Qt::CaseInsensitive))
            continue;
        // Kept statements were prepared against the old columns.
        db.clearStatementCache();
        if (!db.execute(
                QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                    .arg(q(mapping.tableName()), q(f->name), TableMapping::columnType(f->kind))))
            return false;
    }
    // Inside a transaction the table may still be rolled back, so it is checked again later.
    if (!db.inTransaction()) {
        std::lock_guard lock(_tablesMutex);
        _tablesReady.insert(mapping.tableName());
        _mappingsReady.insert(mapping.id());
    }
    return true;
}

bool ModelDatabase::ensureTable(const FieldTable &table)
{
    const TableMapping &mapping = TableMapping::of(table);
    bool ok = false;
    _queue->sync([&](Database &db) { ok = ensureTableOn(db, mapping); });
    return ok;
}

// ---- values ----

Value ModelDatabase::columnValue(const Field &field, const Model &record, bool *ok)
{
    const Value v = field.get(record);
    switch (field.kind) {
    case FieldKind::Bool:
        return Value(v.toBool());
    case FieldKind::Int32:
    case FieldKind::Int64:
    case FieldKind::UInt32:
    case FieldKind::UInt64:
        return Value(v.toInt());
    case FieldKind::Float:
    case FieldKind::Double:
        return Value(v.toDouble());
    case FieldKind::Date:
        return v.isNothing() ? Value() : Value(v.toDate());
    case FieldKind::String:
        return v.isNothing() ? Value() : Value(v.toString());
    case FieldKind::Value:
    case FieldKind::Dictionary:
    case FieldKind::Array: {
        if (v.isNothing())
            return {};
        QString error;
        const QByteArray json = Json::serialize(v, {}, &error);
        // An empty text means failure here, as even an empty container has a JSON form of two
        // characters.
        if (json.isEmpty()) {
            logError(kModelLogName, "field %@ of %@ has no JSON form: %@", field.name,
                record.className(), error);
            *ok = false;
            return {};
        }
        return Value(QString::fromUtf8(json));
    }
    case FieldKind::Model:
    case FieldKind::ModelArray: {
        // Room for one in place: a single nested model is the common case, once per row.
        QVarLengthArray<ModelPtr, 1> nested;
        if (auto m = v.objectAs<Model>())
            nested.push_back(m);
        else if (auto a = v.array())
            for (const Value &item : a->items())
                if (auto m = item.objectAs<Model>())
                    nested.push_back(m);
        // A list without models is stored as null, the same as an absent one.
        if (nested.empty())
            return {};
        auto store = nestedStore();
        // Made when needed: a single model with a plain name has its text made directly.
        std::shared_ptr<Array> refs;
        for (const ModelPtr &m : nested) {
            const TableMapping &mapping = TableMapping::of(m->fieldTable());
            // The row id field is checked before the insert, since a row without a readable id
            // could not be referred to. The insert writes the new id into the nested model, so
            // rowIdOf() must come after it. If this database is itself the default one, the call
            // enters the same queue again from inside a queued block, so sync() has to allow
            // nesting.
            if (!mapping.rowIdField() || !store->insert(*m)) {
                logError(kModelLogName, "nested %@ of %@ not stored", m->className(),
                    record.className());
                *ok = false;
                return {};
            }
            const qint64 rowId = rowIdOf(mapping, *m);
            // Only a single model can return early with the direct text. A ModelArray goes on
            // through refs, because its column holds a JSON array of references even for one
            // element.
            if (field.kind == FieldKind::Model) {
                QString reference = referenceText(mapping.tableName(), m->className(), rowId);
                if (!reference.isEmpty())
                    return Value(std::move(reference));
            }
            if (!refs)
                refs = Array::create();
            refs->append(Value(Dictionary::create({
                {kRefType, kRefTypeModel},
                {kRefTable, mapping.tableName()},
                {kRefClass, m->className()},
                {kRefRowId, rowId},
                {kRefKeyValue, Dictionary::create({{kRowIdColumn, QString::number(rowId)}})},
            })));
        }
        const Value out = field.kind == FieldKind::Model ? refs->at(0) : Value(refs);
        return Value(QString::fromUtf8(Json::serialize(out)));
    }
    }
    return {};
}

// Converts the kinds that need no database access. An empty optional means the column refers to
// nested models and fieldValue() must load them; that differs from an optional holding nil, which
// is a finished answer.
std::optional<Value> storedPlainFieldValue(const Field &field, const Value &stored)
{
    switch (field.kind) {
    case FieldKind::Date:
        if (stored.isString()) {
            // Rows written by other tools may hold the text form.
            const QDateTime dt
                = QDateTime::fromString(stored.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            return dt.isValid() ? Value::date(double(dt.toSecsSinceEpoch())) : Value();
        }
        return stored.isNothing() ? Value() : Value::date(stored.toDouble());
    case FieldKind::String:
        return stored.isNothing() ? Value() : Value(stored.toString());
    case FieldKind::Value:
    case FieldKind::Dictionary:
    case FieldKind::Array:
        // Anything but text did not come from the JSON writer and is passed on unchanged.
        if (!stored.isString())
            return stored;
        return Json::parse(stored.toString().toUtf8(), {true, true});
    case FieldKind::Model:
    case FieldKind::ModelArray:
        return std::nullopt;
    default:
        return stored;
    }
}

Value ModelDatabase::fieldValue(const Field &field, const Value &stored)
{
    if (std::optional<Value> plain = storedPlainFieldValue(field, stored))
        return *std::move(plain);
    switch (field.kind) {
    case FieldKind::Model:
    case FieldKind::ModelArray: {
        if (!stored.isString())
            return {};
        const Value parsed = Json::parse(stored.toString().toUtf8(), {true, true});
        std::vector<Value> refs;
        // A Model column holds one object and a ModelArray column an array; both become a list so
        // that one loop can load them.
        if (parsed.isDictionary())
            refs.push_back(parsed);
        else if (auto a = parsed.array())
            refs.assign(a->items().begin(), a->items().end());
        auto store = nestedStore();
        auto models = Array::create();
        for (const Value &ref : refs) {
            if (ref[kRefType].toString() != kRefTypeModel)
                continue;
            const FieldTable *cls = TableMapping::classNamed(ref[kRefClass].toString());
            // The class registry is asked first. The field's own model class is the fallback, and
            // only if its name is exactly the stored one, so a row of some other class is never
            // read into the wrong type.
            if (!cls && field.modelTable
                && field.modelTable().className() == ref[kRefClass].toString())
                cls = &field.modelTable();
            if (!cls) {
                logError(kModelLogName, "unknown stored class %@", ref[kRefClass].toString());
                continue;
            }
            Query byRow;
            byRow.condition = QStringLiteral("rowid=?");
            byRow.args = {ref[kRefRowId].toInt()};
            // A reference whose row is gone is skipped, so a loaded list can be shorter than the
            // stored one; the order of the rest is kept.
            if (ModelPtr m = store->searchSingle(*cls, byRow))
                models->append(Value(ObjectPtr(m)));
        }
        if (field.kind == FieldKind::Model)
            return models->at(0);
        return Value(models);
    }
    default:
        return stored;
    }
}

// Pairs each result column with its field once, so that reading a row needs no lookup by name. A
// column that matches neither the row id nor a field keeps a null entry and is skipped by
// recordFromRow(). The row id is matched without case, other fields by their exact name.
ModelDatabase::ColumnPlan ModelDatabase::planColumns(const TableMapping &mapping, Statement &row)
{
    ColumnPlan plan;
    const int n = row.columnCount();
    plan.fields.resize(size_t(n), nullptr);
    plan.isRowId.resize(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        const QString name = row.columnName(i);
        if (name.compare(kRowIdColumn, Qt::CaseInsensitive) == 0)
            plan.isRowId[size_t(i)] = true;
        else
            plan.fields[size_t(i)] = mapping.fieldTable().field(name);
    }
    return plan;
}

ModelPtr ModelDatabase::recordFromRow(const TableMapping &mapping, Statement &row)
{
    // Makes a fresh plan for this single row; loops over many rows should make one plan and use
    // the overload below.
    return recordFromRow(mapping, row, planColumns(mapping, row));
}

ModelPtr ModelDatabase::recordFromRow(
    const TableMapping &mapping, Statement &row, const ColumnPlan &plan)
{
    // Starts from a default model, so fields without a column in the result keep their defaults.
    ModelPtr record = mapping.fieldTable().create();
    if (!record)
        return nullptr;
    for (size_t i = 0; i < plan.fields.size(); ++i) {
        if (plan.isRowId[i]) {
            // The row id goes through the mapping's own field, whose name need not equal the
            // column's.
            if (const Field *f = mapping.rowIdField())
                f->set(*record, Value(row.int64At(int(i))));
        } else if (const Field *f = plan.fields[i]) {
            switch (f->kind) {
            case FieldKind::Bool:
            case FieldKind::Int32:
            case FieldKind::Int64:
            case FieldKind::UInt32:
            case FieldKind::UInt64:
            case FieldKind::Float:
            case FieldKind::Double:
                // The stored value as it is, as fieldValue() answers for these kinds.
                f->set(*record, row.valueAt(int(i)));
                break;
            case FieldKind::String: {
                Value stored = row.valueAt(int(i));
                // SQLite may return a number from a text column, so it is turned into text. Nil is
                // left as it is, because it resets the field.
                if (!stored.isString() && !stored.isNothing())
                    stored = Value(stored.toString());
                f->set(*record, stored);
                break;
            }
            default:
                f->set(*record, fieldValue(*f, row.valueAt(int(i))));
                break;
            }
        }
    }
    return record;
}

// ---- writing ----

bool ModelDatabase::isPlainKind(FieldKind kind)
{
    return isScalarKind(kind) || kind == FieldKind::Date || kind == FieldKind::String;
}

// Works out the values of the columns that are not plain, storing nested models on the way. The
// result has no gaps for plain columns: for name (String), avatar (Model), age (Int32) it holds
// avatar alone. Stops at the first value that cannot be stored.
bool ModelDatabase::workedColumns(
    const TableMapping &mapping, const Model &record, std::vector<Value> &out)
{
    out.clear();
    out.reserve(mapping.columns().size());
    for (const Field *f : mapping.columns()) {
        if (isPlainKind(f->kind))
            continue;
        bool ok = true;
        out.push_back(columnValue(*f, record, &ok));
        if (!ok)
            return false;
    }
    return true;
}

// Binds one value per mapped column to consecutive parameters from first on. With first at 2 and
// the columns name, avatar, age they go to 2, 3 and 4. The list in worked is read with its own
// counter, which moves only at columns that are not plain, so it must come from workedColumns()
// for the same mapping. When it is null, those values are worked out during binding, which suits
// mappings without nested models.
bool ModelDatabase::bindColumns(Statement &statement, int first, const TableMapping &mapping,
    const Model &record, const std::vector<Value> *worked)
{
    int index = first;
    size_t next = 0;
    for (const Field *f : mapping.columns()) {
        const Value v = f->get(record);
        bool ok = true;
        // The plain kinds go straight to their column form (as columnValue() gives it),
        // texts without a copy.
        switch (f->kind) {
        case FieldKind::Bool:
            ok = statement.bindInt64(index, v.toBool() ? 1 : 0);
            break;
        case FieldKind::Int32:
        case FieldKind::Int64:
        case FieldKind::UInt32:
        case FieldKind::UInt64:
            ok = statement.bindInt64(index, v.toInt());
            break;
        case FieldKind::Float:
        case FieldKind::Double:
            ok = statement.bindDouble(index, v.toDouble());
            break;
        case FieldKind::Date:
            ok = v.isNothing() ? statement.bindNull(index)
                               : statement.bindDouble(index, v.toDate());
            break;
        case FieldKind::String:
            if (v.isNothing())
                ok = statement.bindNull(index);
            else if (const QString *text = v.stringIf())
                ok = statement.bindText(index, *text);
            else
                ok = statement.bindText(index, v.toString());
            break;
        default:
            if (worked) {
                // The size check turns a list that is too short into a failed bind before it is
                // indexed.
                ok = next < worked->size() && statement.bind(index, (*worked)[next++]);
            } else {
                const Value column = columnValue(*f, record, &ok);
                ok = ok && statement.bind(index, column);
            }
            break;
        }
        if (!ok)
            return false;
        ++index;
    }
    return true;
}

// Must run on the queue. A record with an id above 0 is written under that id, any other gets one
// from SQLite. Either way the id of the written row ends up in the record.
bool ModelDatabase::insertOn(Database &db, Model &record)
{
    const TableMapping &mapping = TableMapping::of(record.fieldTable());
    if (!ensureTableOn(db, mapping))
        return false;
    const qint64 rowId = rowIdOf(mapping, record);
    const bool withRowId = rowId > 0;
    // Nested models are stored here, in column order, before the statement is taken, so a
    // nested insert of the same class never finds it bound halfway.
    std::vector<Value> worked;
    if (mapping.hasNestedModels() && !workedColumns(mapping, record, worked))
        return false;
    {
        StatementUse statement
            = db.keptStatement(mapping.insertShape(withRowId), mapping.insertSql(withRowId));
        // With an explicit id, parameter 1 is the row id and the columns start at 2; without one
        // they start at 1. The two forms have different SQL and so different shapes.
        if (!statement || (withRowId && !statement->bindInt64(1, rowId))
            || !bindColumns(*statement, withRowId ? 2 : 1, mapping, record,
                mapping.hasNestedModels() ? &worked : nullptr)
            || statement->step() != Statement::Step::Done)
            return false;
    }
    // The connection reports only its latest insert, so this has to follow the step directly.
    // Nested inserts ran before it and cannot disturb the id.
    if (const Field *f = mapping.rowIdField())
        f->set(record, Value(db.lastInsertRowId()));
    return true;
}

bool ModelDatabase::insert(Model &record)
{
    // One pointer captured, so the call needs no allocation of its own (it is made once per
    // stored row, and once more per nested model).
    struct Work {
        ModelDatabase *self;
        Model &record;
        bool ok = false;
    } work{this, record};
    // The lambda points into this stack frame, which holds only because sync() returns after the
    // block has run.
    _queue->sync([w = &work](Database &db) { w->ok = w->self->insertOn(db, w->record); });
    return work.ok;
}

bool ModelDatabase::insertAll(const std::vector<ModelPtr> &records)
{
    // All records go in one transaction. A null record or the first failed insert ends the loop
    // with false, and later records are not tried.
    return _queue->syncTransaction([&](Database &db) {
        for (const ModelPtr &r : records)
            if (!r || !insertOn(db, *r))
                return false;
        return true;
    });
}

// Shared by both update() forms. The SQL must list the mapped columns as parameters 1 to columns,
// followed by those of the condition. With 5 columns and 2 arguments, the arguments go to 6 and 7.
bool ModelDatabase::updateOn(Database &db, const TableMapping &mapping, const Model &record,
    quint64 shape, const QString &sql, const SqlArgs &whereArgs)
{
    if (!ensureTableOn(db, mapping))
        return false;
    const int columns = int(mapping.columns().size());
    // Nested models are stored first, as for an insert.
    std::vector<Value> worked;
    if (mapping.hasNestedModels() && !workedColumns(mapping, record, worked))
        return false;
    StatementUse statement = db.keptStatement(shape, sql);
    if (!statement)
        return false;
    // A condition with more or fewer placeholders than arguments fails as a bind of all the
    // arguments at once does, with its message.
    if (statement->parameterCount() != columns + int(whereArgs.size()))
        return statement->bindAll(SqlArgs(size_t(columns) + whereArgs.size()));
    if (!bindColumns(*statement, 1, mapping, record, mapping.hasNestedModels() ? &worked : nullptr))
        return false;
    for (size_t i = 0; i < whereArgs.size(); ++i)
        if (!statement->bind(columns + 1 + int(i), whereArgs[i]))
            return false;
    Statement::Step step;
    // Rows are stepped over, as success means reaching the end of the statement.
    while ((step = statement->step()) == Statement::Step::Row) { }
    return step == Statement::Step::Done;
}

bool ModelDatabase::update(const Model &record)
{
    const TableMapping &mapping = TableMapping::of(record.fieldTable());
    const qint64 rowId = rowIdOf(mapping, record);
    // A record that was never stored has no row to change.
    if (rowId <= 0)
        return false;
    // One pointer captured, so the call needs no allocation of its own.
    struct Work {
        ModelDatabase *self;
        const TableMapping &mapping;
        const Model &record;
        SqlArgs where;
        bool ok = false;
    } work{this, mapping, record, {rowId}};
    // The change count is read in the same queued block, before another call can alter it. It
    // makes an id without a row count as failure.
    _queue->sync([w = &work](Database &db) {
        w->ok = w->self->updateOn(db, w->mapping, w->record, w->mapping.updateByRowIdShape(),
                    w->mapping.updateByRowIdSql(), w->where)
            && db.changes() > 0;
    });
    return work.ok;
}

// Writes the record's columns to every row the condition matches, whatever the record's own row
// id. Unlike the update by row id, it also succeeds when no row matched.
bool ModelDatabase::update(const Model &record, const QString &condition, const SqlArgs &args)
{
    const TableMapping &mapping = TableMapping::of(record.fieldTable());
    bool ok = false;
    _queue->sync([&](Database &db) {
        const std::shared_ptr<Shape> shape = shapeFor(mapping, ShapeKind::Update, condition);
        ok = updateOn(db, mapping, record, shape->id, shape->sql, args);
    });
    return ok;
}

// Changes chosen columns without a model. The arguments are bound across both texts in order,
// those for setText first: "age=?" with "name=?" takes the age, then the name. WHERE is written in
// every case, so a condition is required; "1" matches all rows.
bool ModelDatabase::updateTable(
    const FieldTable &table, const QString &setText, const QString &condition, const SqlArgs &args)
{
    const TableMapping &mapping = TableMapping::of(table);
    bool ok = false;
    _queue->sync([&](Database &db) {
        ok = ensureTableOn(db, mapping)
            && db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                              .arg(q(mapping.tableName()), setText, condition),
                args);
    });
    return ok;
}

bool ModelDatabase::remove(const Model &record)
{
    const qint64 rowId = rowIdOf(TableMapping::of(record.fieldTable()), record);
    if (rowId <= 0)
        return false;
    // Deletes just the record's own row; rows of its nested models stay in their tables. The
    // result does not tell whether such a row existed.
    return removeWhere(record.fieldTable(), QStringLiteral("rowid=?"), {rowId});
}

bool ModelDatabase::removeWhere(
    const FieldTable &table, const QString &condition, const SqlArgs &args)
{
    const TableMapping &mapping = TableMapping::of(table);
    bool ok = false;
    _queue->sync([&](Database &db) {
        QString sql = QStringLiteral("DELETE FROM ") + q(mapping.tableName());
        // An empty or blank condition deletes all rows of the table.
        if (!condition.trimmed().isEmpty())
            sql += QStringLiteral(" WHERE ") + condition;
        ok = ensureTableOn(db, mapping) && db.execute(sql, args);
    });
    return ok;
}

// ---- reading ----

size_t ModelDatabase::ShapeKeyHash::operator()(const ShapeKey &k) const
{
    // Covers the four parts that shapeFor() puts in a key, so a search and an update with the same
    // condition usually land in different buckets.
    return qHashMulti(0, k.mapping, int(k.kind), k.condition, k.orderBy);
}

// Returns the SQL text and statement id for one combination of mapping, kind, condition and order,
// building them on first use. Values belong in bound arguments: "age>?" is one shape for all ages,
// while "age>30" and "age>31" are two. The shared pointer lets a caller go on using a shape after
// the map has been emptied.
std::shared_ptr<ModelDatabase::Shape> ModelDatabase::shapeFor(
    const TableMapping &mapping, ShapeKind kind, const QString &condition, const QString &orderBy)
{
    // Conditions and orders are written in code, so shapes are few; the bound only guards
    // against a caller that writes values into them.
    constexpr size_t kMaxShapes = 512;
    ShapeKey key{mapping.id(), kind, condition, orderBy};
    std::shared_ptr<Shape> &slot = _shapes[key];
    if (slot)
        return slot;
    auto shape = std::make_shared<Shape>();
    if (kind == ShapeKind::Update) {
        // The condition is appended unchecked, right after the prefix.
        shape->sql = mapping.updateSqlPrefix() + condition;
    } else {
        shape->sql = mapping.selectSql();
        if (!condition.trimmed().isEmpty())
            shape->sql += QStringLiteral(" WHERE ") + condition;
        if (!orderBy.trimmed().isEmpty())
            shape->sql += QStringLiteral(" ORDER BY ") + orderBy;
        if (kind == ShapeKind::LimitedSearch)
            shape->sql += QStringLiteral(" LIMIT ? OFFSET ?");
    }
    shape->id = Database::newShapeIds();
    // The lookup above has already added the empty slot, so the size counts the new key: 512
    // shapes fit, and the 513th empties the map and stays as its only entry. Clearing destroys
    // what slot refers to, which is why the shape is put in anew instead of being assigned through
    // it.
    if (_shapes.size() > kMaxShapes) {
        _shapes.clear();
        _shapes.emplace(std::move(key), shape);
    } else {
        slot = shape;
    }
    return shape;
}

// Runs free SQL, whose columns can be any selection, so the plan is made from this statement and
// not kept. A failed bind gives an empty list, just like a search without matches.
std::vector<ModelPtr> ModelDatabase::selectOn(
    Database &db, const TableMapping &mapping, const QString &sql, const SqlArgs &args)
{
    std::vector<ModelPtr> out;
    // Rows are read to the end before the next use of the text; a nested read of the same
    // text meanwhile gets a statement of its own.
    const std::shared_ptr<Statement> stmt = db.cachedStatement(sql);
    if (!stmt || !stmt->bindAll(args))
        return out;
    const ColumnPlan plan = planColumns(mapping, *stmt);
    while (stmt->step() == Statement::Step::Row)
        if (ModelPtr m = recordFromRow(mapping, *stmt, plan))
            out.push_back(std::move(m));
    return out;
}

std::vector<ModelPtr> ModelDatabase::search(const FieldTable &table, const Query &query)
{
    std::vector<ModelPtr> out;
    // One pointer captured, so the call needs no allocation of its own.
    struct Work {
        ModelDatabase *self;
        const TableMapping &mapping;
        const Query &query;
        std::vector<ModelPtr> &out;
    } work{this, TableMapping::of(table), query, out};
    _queue->sync(
        [w = &work](Database &db) { w->self->searchOn(db, w->mapping, w->query, w->out); });
    return out;
}

void ModelDatabase::searchOn(
    Database &db, const TableMapping &mapping, const Query &query, std::vector<ModelPtr> &out)
{
    // An offset alone also needs the limited form, since SQLite takes OFFSET only after LIMIT.
    const bool limited = query.count > 0 || query.offset > 0;
    if (!ensureTableOn(db, mapping))
        return;
    // Held for the whole read: a nested read may make other shapes meanwhile.
    const std::shared_ptr<Shape> shape = shapeFor(mapping,
        limited ? ShapeKind::LimitedSearch : ShapeKind::Search, query.condition, query.orderBy);
    // Rows are read to the end before the next use of the shape; a nested read of the
    // same shape meanwhile gets a statement of its own.
    StatementUse stmt = db.keptStatement(shape->id, shape->sql);
    if (!stmt)
        return;
    const int given = int(query.args.size());
    // The limited form has two parameters beyond the caller's, for LIMIT and OFFSET.
    if (stmt->parameterCount() != given + (limited ? 2 : 0)) {
        // Fails as a bind of all the arguments at once does, with its message.
        stmt->bindAll(SqlArgs(size_t(given) + (limited ? 2 : 0)));
        return;
    }
    // Parameters count from 1 and arguments from 0. With two arguments in a limited search, LIMIT
    // is parameter 3 and OFFSET 4.
    for (int i = 0; i < given; ++i)
        if (!stmt->bind(i + 1, query.args[size_t(i)]))
            return;
    if (limited
        && (!stmt->bindInt64(given + 1, query.count > 0 ? query.count : qint64(-1))
            || !stmt->bindInt64(given + 2, query.offset)))
        return;
    // The columns are the mapping's own list, so their plan holds for the shape.
    if (!shape->plan)
        shape->plan = planColumns(mapping, *stmt);
    // A failed step ends the loop like the last row does, so out then holds the rows read so far.
    while (stmt->step() == Statement::Step::Row)
        if (ModelPtr m = recordFromRow(mapping, *stmt, *shape->plan))
            out.push_back(std::move(m));
}

ModelPtr ModelDatabase::searchSingle(const FieldTable &table, const Query &query)
{
    Query first = query;
    // A condition with its own LIMIT cannot take a second one.
    if (!query.condition.contains(QStringLiteral("limit"), Qt::CaseInsensitive))
        first.count = 1;
    auto found = search(table, first);
    return found.empty() ? nullptr : found.front();
}

// The text has to be a full statement, and fields are filled by column name. Columns it does not
// select leave their fields at the default, and a record can be updated or removed by id later
// only if rowid is selected as well.
std::vector<ModelPtr> ModelDatabase::searchWithSql(
    const FieldTable &table, const QString &sql, const SqlArgs &args)
{
    const TableMapping &mapping = TableMapping::of(table);
    std::vector<ModelPtr> out;
    _queue->sync([&](Database &db) {
        if (ensureTableOn(db, mapping))
            out = selectOn(db, mapping, sql, args);
    });
    return out;
}

qint64 ModelDatabase::count(const FieldTable &table, const QString &condition, const SqlArgs &args)
{
    const TableMapping &mapping = TableMapping::of(table);
    QString sql = QStringLiteral("SELECT count(*) FROM ") + q(mapping.tableName());
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    // Stays 0 when the table cannot be made, so 0 does not prove that the table is empty.
    qint64 n = 0;
    _queue->sync([&](Database &db) {
        if (ensureTableOn(db, mapping))
            n = db.scalar(sql, args).toInt();
    });
    return n;
}

// Runs the SQL as given and makes no table first; call ensureTable() before using a table that may
// not exist yet.
bool ModelDatabase::execute(const QString &sql, const SqlArgs &args)
{
    bool ok = false;
    _queue->sync([&](Database &db) { ok = db.execute(sql, args); });
    return ok;
}

// Holds the queue for the whole body, so several statements run without calls from other threads
// in between. It opens no transaction, so earlier statements stand if a later one fails.
void ModelDatabase::exclusive(const std::function<void(Database &)> &body)
{
    _queue->sync(body);
}

// The body reports success through its result, as in insertAll(). Tables it creates are not marked
// as ready while the transaction is open and are checked again at the next use.
bool ModelDatabase::transaction(const std::function<bool(Database &)> &body)
{
    return _queue->syncTransaction(body);
}

}  // namespace sys
