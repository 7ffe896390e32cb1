/*
 * Turns a class's field table into the SQL needed to store its records, and caches the result per
 * field table. The constructor picks the columns and builds the statement texts in one pass, so
 * users only bind values in column order. A process-wide registry, guarded by one mutex, finds
 * mappings by table address and field tables by class name; declare() fills it explicitly, while
 * of() adds a default mapping on first request.
 */
#include "sys/TableMapping.h"

#include "sys/Database.h"

#include <map>
#include <memory>
#include <mutex>

namespace sys {

namespace {

struct MappingRegistry {
    std::mutex mutex;
    std::map<const FieldTable *, std::unique_ptr<TableMapping>> byTable;
    std::map<QString, const FieldTable *> byName;
};

MappingRegistry &mappingRegistry()
{
    static MappingRegistry *r = new MappingRegistry;  // outlives static destruction of models
    return *r;
}

// A field whose name the parent also knows is left out, even if the class declares it again.
QStringList ownFieldNames(const FieldTable &table)
{
    QStringList names;
    for (const Field &f : table.fields()) {
        const Field *inherited = table.parent() ? table.parent()->field(f.name) : nullptr;
        if (!inherited)
            names << f.name;
    }
    return names;
}

}  // namespace

TableMapping::TableMapping(
    const FieldTable &table, const QString &tableName, const QStringList &columns)
    : _table(&table), _tableName(tableName.isEmpty() ? table.className() : tableName)
{
    _rowId = table.field(kRowIdColumn);
    const QStringList names = columns.isEmpty() ? ownFieldNames(table) : columns;
    for (const QString &name : names) {
        // Compared without case, as SQLite does with column names, so a listed "rowId" cannot
        // appear as a column beside the row id itself.
        if (name.compare(kRowIdColumn, Qt::CaseInsensitive) == 0)
            continue;
        const Field *f = table.field(name);
        Q_ASSERT_X(f, "TableMapping", "a column must name a field of the class");
        if (f)
            _columns.push_back(f);
        _nested
            = _nested || (f && (f->kind == FieldKind::Model || f->kind == FieldKind::ModelArray));
    }
    const auto q = [](const QString &identifier) { return Database::quoteIdentifier(identifier); };
    QStringList quoted;
    QStringList marks;
    QStringList sets;
    // The row id comes first in the result, so the value of column i is at index i + 1.
    QStringList selected{QStringLiteral("rowid")};
    for (const Field *f : _columns) {
        quoted << q(f->name);
        marks << QStringLiteral("?");
        sets << q(f->name) + QStringLiteral("=?");
        selected << q(f->name);
    }
    const QString quotedTable = q(_tableName);
    // All parts go into one arg() call, which substitutes in a single pass, so a "%1" inside a
    // name is left alone.
    _insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(quotedTable, quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    // Prepended only after the plain insert is built. With columns a and b the marks grow from
    // "?,?" to "?,?,?", and the row id is bound first, ahead of a and b.
    quoted.prepend(QStringLiteral("\"rowid\""));
    marks.prepend(QStringLiteral("?"));
    _insertWithRowIdSql
        = QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
              .arg(quotedTable, quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    _updateSqlPrefix
        = QStringLiteral("UPDATE %1 SET %2 WHERE ").arg(quotedTable, sets.join(QLatin1Char(',')));
    _selectSql
        = QStringLiteral("SELECT %1 FROM %2").arg(selected.join(QLatin1Char(',')), quotedTable);
    _updateByRowIdSql = _updateSqlPrefix + QStringLiteral("rowid=?");
    // Insert, insert with row id, update by row id.
    _shapes = Database::newShapeIds(3);
}

const TableMapping &TableMapping::of(const FieldTable &table)
{
    MappingRegistry &r = mappingRegistry();
    std::lock_guard lock(r.mutex);
    // The mapping lives behind a unique_ptr, so the returned reference stays good while other
    // classes are added.
    auto &slot = r.byTable[&table];
    if (!slot) {
        slot = std::make_unique<TableMapping>(table, QString(), QStringList());
        // emplace leaves an existing entry alone, so the first table registered under a class name
        // keeps it here, whereas declare() overwrites it.
        r.byName.emplace(table.className(), &table);
    }
    return *slot;
}

bool TableMapping::declare(
    const FieldTable &table, const QString &tableName, const QStringList &columns)
{
    MappingRegistry &r = mappingRegistry();
    std::lock_guard lock(r.mutex);
    // Replacing the entry destroys the table's earlier mapping and ends references of() gave out
    // for it, so declare before the mapping is first used.
    r.byTable[&table] = std::make_unique<TableMapping>(table, tableName, columns);
    r.byName[table.className()] = &table;
    return true;
}

const FieldTable *TableMapping::classNamed(const QString &className)
{
    MappingRegistry &r = mappingRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(className);
    return it == r.byName.end() ? nullptr : it->second;
}

QString TableMapping::columnType(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Bool:
    case FieldKind::Int32:
    case FieldKind::Int64:
    case FieldKind::UInt32:
    case FieldKind::UInt64:
        return QStringLiteral("integer");
    case FieldKind::Float:
    case FieldKind::Double:
    case FieldKind::Date:
        return QStringLiteral("double");
    default:
        return QStringLiteral("text");
    }
}

}  // namespace sys
