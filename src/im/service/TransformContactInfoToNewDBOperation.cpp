/*
 * Copies rows from the message database to the info database in two passes over one list of table
 * descriptions. The first pass fills each description with the rows it reads, the second inserts
 * them under the same column list, so the order of those columns ties the two passes together. The
 * owner's role decides which contact table is read and which role number its rows are given. The
 * reading is over before the storage write section is asked for, and if that is refused the rows
 * are dropped and nothing is written.
 */
#include "im/service/TransformContactInfoToNewDBOperation.h"

#include "im/service/ZQIMService.h"

#include "im/core/Contacts.h"
#include "im/core/Group.h"
#include "im/core/GroupMember.h"
#include "im/core/IMEnvironment.h"
#include "im/core/User.h"
#include "im/core/ZQIMStorage.h"

#include "sys/Database.h"

#include <optional>
#include <vector>

namespace {

// One table's way through the operation: the read pass fills `rows`, the write pass consumes them.
// `columns` names both the fields selected and the fields inserted, so a column must exist under
// the same name on both sides.
struct TransformContactTableCopy {
    QString from;
    QString to;
    QStringList columns;
    // Set on every copied row of the table; none keeps the rows' own values.
    std::optional<std::pair<QString, qint64>> fixed;
    std::vector<sys::DictionaryPtr> rows;
};

}  // namespace

// Roles 0 and 6 have a table of their own; every other role, not just 2, falls through to the
// student table.
QString TransformContactInfoToNewDBOperation::contactTableForOwnerRole(qint64 ownerRole)
{
    if (ownerRole == 0)
        return TeacherContacts::getTableName();
    if (ownerRole == 6)
        return InstitutionContacts::getTableName();
    return StudentContacts::getTableName();
}

// Has to branch like contactTableForOwnerRole(), or rows would be stored under a role that doesn't
// fit their table. An owner of role 5, for example, reads the student table and its rows get 2.
qint64 TransformContactInfoToNewDBOperation::contactRoleOfTable(qint64 ownerRole)
{
    if (ownerRole == 0 || ownerRole == 6)
        return ownerRole;
    return 2;
}

void TransformContactInfoToNewDBOperation::doOperationOnBackground()
{
    const std::shared_ptr<ZQIMService> service = imService();
    // Taken once, so the table read and the role written come from the same user even if the
    // session changes meanwhile.
    const std::shared_ptr<const User> owner = IMEnvironment::shareInstance()->owner();
    if (!service || !owner)
        return;
    const std::shared_ptr<ZQIMStorage> storage = service->imStorage();

    // Only the contacts change table name and gain a column: six values are read per row and
    // `userRole` is added as a seventh.
    std::vector<TransformContactTableCopy> copies{
        {User::getTableName(), User::getTableName(),
            {QStringLiteral("avatar"), QStringLiteral("userRole"), QStringLiteral("userId"),
                QStringLiteral("name"), QStringLiteral("nameHeader")},
            std::nullopt, {}},
        {contactTableForOwnerRole(owner->userRole), Contacts::getTableName(),
            {QStringLiteral("userId"), QStringLiteral("contactId"), QStringLiteral("contactRole"),
                QStringLiteral("createTime"), QStringLiteral("remarkName"),
                QStringLiteral("remarkHeader")},
            std::make_pair(QStringLiteral("userRole"), contactRoleOfTable(owner->userRole)), {}},
        {Group::getTableName(), Group::getTableName(), Group::getTableMapping(), std::nullopt, {}},
        {GroupMember::getTableName(), GroupMember::getTableName(), GroupMember::getTableMapping(),
            std::nullopt, {}},
    };

    // One access to the message database for every read; a table the old layout did not
    // have reads as empty.
    storage->dbHelper()->exclusive([&](sys::Database &db) {
        for (TransformContactTableCopy &copy : copies) {
            if (!db.tableExists(copy.from))
                continue;
            // Only the table name is quoted. The column names go into the SQL as they are, so they
            // must stay plain identifiers from the code.
            const QString sql = QStringLiteral("select %1 from %2")
                                    .arg(copy.columns.join(QLatin1Char(',')),
                                        sys::Database::quoteIdentifier(copy.from));
            // A failed query leaves `rows` empty, so that table adds no inserts and the other
            // tables are still copied.
            if (auto rows = db.query(sql))
                copy.rows = std::move(*rows);
        }
    });

    // Held until the function returns, so it covers both the table creation and the transaction.
    const StorageWrites writing = beginStorageWrites();
    if (!writing)
        return;
    // The tables are ensured before the transaction because the inserts below name them.
    const std::shared_ptr<sys::ModelDatabase> &info = storage->dbHelperInfo();
    (void)info->ensureTable(User::fields());
    (void)info->ensureTable(Contacts::fields());
    (void)info->ensureTable(Group::fields());
    (void)info->ensureTable(GroupMember::fields());
    info->transaction([&](sys::Database &db) {
        for (const TransformContactTableCopy &copy : copies) {
            // A copy, because the fixed column must not get into `copy.columns`: that list is used
            // again below to look up values in the row.
            QStringList columns = copy.columns;
            if (copy.fixed)
                columns << copy.fixed->first;
            QStringList marks;
            for (qsizetype i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            // A plain insert, not a replace: where a unique key is already taken the new row is
            // refused and the stored one stays.
            const QString sql
                = QStringLiteral("insert into %1(%2) values(%3)")
                      .arg(sys::Database::quoteIdentifier(copy.to), columns.join(QLatin1Char(',')),
                          marks.join(QLatin1Char(',')));
            for (const sys::DictionaryPtr &row : copy.rows) {
                sys::SqlArgs args;
                for (const QString &column : copy.columns)
                    args.push_back(row->value(column));
                // The fixed value goes last because its column was appended last; the arguments
                // are matched to the marks by position.
                if (copy.fixed)
                    args.push_back(copy.fixed->second);
                // A row the database refuses is skipped; the others are still copied.
                (void)db.execute(sql, args);
            }
        }
        return true;
    });
}
