// How a model class maps to a database table: the table's name and the fields stored as
// columns (column name = field name), declared once per class next to its field table.
#pragma once

#include "sys/Model.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace sys {

// The field every mapped record carries for SQLite's row id (an Int64 field of this name).
inline const QString kRowIdColumn = QStringLiteral("rowid");

class TableMapping {
public:
    // The class's declared mapping, else the default: the table named after the class and
    // the fields the class declares itself (not those of its parent). The row id field never
    // counts as a column.
    static const TableMapping &of(const FieldTable &table);

    // Declares a class's table name and columns (empty: the default ones). Call it from the
    // class's fields() right after building its table, e.g.
    //   static const bool mapped = TableMapping::declare(t, "IMMESSAGE", {"msgId", ...});
    // Every column must name a field of the class. Answers true, so it can initialise a static.
    static bool declare(
        const FieldTable &table, const QString &tableName = {}, const QStringList &columns = {});

    // A class seen by declare() or by of(), found by its class name (records read back by
    // reference name their class); nullptr when unknown.
    static const FieldTable *classNamed(const QString &className);

    const FieldTable &fieldTable() const { return *_table; }
    const QString &tableName() const { return _tableName; }
    const std::vector<const Field *> &columns() const { return _columns; }
    // The class's row id field, or nullptr when it has none (then records cannot learn their
    // row id and cannot be updated or deleted by it).
    const Field *rowIdField() const { return _rowId; }
    // Whether a column holds nested models (stored in their own tables first).
    bool hasNestedModels() const { return _nested; }

    // Statement texts of the mapping, built once: "INSERT [OR REPLACE] INTO t (...) VALUES
    // (?...)" (with the row id first when `withRowId`), "UPDATE t SET c=?,... WHERE " (the
    // caller appends its condition) and "SELECT rowid,c,... FROM t".
    const QString &insertSql(bool withRowId) const
    {
        return withRowId ? _insertWithRowIdSql : _insertSql;
    }
    const QString &updateSqlPrefix() const { return _updateSqlPrefix; }
    const QString &selectSql() const { return _selectSql; }
    // "UPDATE t SET c=?,... WHERE rowid=?".
    const QString &updateByRowIdSql() const { return _updateByRowIdSql; }

    // Numbers of the statement shapes above for Database::keptStatement, and of this mapping
    // (for the shapes its users build from it): no other mapping of the process has them, not
    // even one declared later for the same class.
    quint64 insertShape(bool withRowId) const { return withRowId ? _shapes + 1 : _shapes; }
    quint64 updateByRowIdShape() const { return _shapes + 2; }
    quint64 id() const { return _shapes; }

    // SQL column type for a field: integers and flags "integer", floating-point "double",
    // dates "double" (seconds since 1970), everything else "text".
    static QString columnType(FieldKind kind);

    TableMapping(const FieldTable &table, const QString &tableName, const QStringList &columns);

private:
    const FieldTable *_table;
    QString _tableName;
    std::vector<const Field *> _columns;
    const Field *_rowId = nullptr;
    QString _insertSql;
    QString _insertWithRowIdSql;
    QString _updateSqlPrefix;
    QString _selectSql;
    QString _updateByRowIdSql;
    quint64 _shapes = 0;
    bool _nested = false;
};

}  // namespace sys
