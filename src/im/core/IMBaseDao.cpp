/*
 * Gives the data-access classes their way to the database and to their cache of records. Work
 * enters through onQueue or transaction, which turn the weak database reference into a strong one
 * for the length of the call and return false when it is gone. Before a delete, rowIdsWhere reads
 * the ids of the rows about to go, so that their cache entries can be detached too.
 */
#include "im/core/IMBaseDao.h"

#include "im/core/DaoStatistics.h"

IMBaseDao::IMBaseDao() = default;

IMBaseDao::IMBaseDao(const std::shared_ptr<sys::ModelDatabase> &dbHelper) : _dbHelper(dbHelper) { }

IMBaseDao::~IMBaseDao() = default;

void IMBaseDao::attachEntityKey(
    const IdentityScope::Key &key, const sys::ModelPtr &entity, bool lock)
{
    _identityScope.appendObject(entity, key, lock);
}

void IMBaseDao::detach(const IdentityScope::Key &key)
{
    detach(key, true);
}

void IMBaseDao::detach(const IdentityScope::Key &key, bool lock)
{
    _identityScope.removeObjectForKey(key, lock);
}

void IMBaseDao::clear()
{
    _identityScope.clear();
}

void IMBaseDao::detachWhere(const IdentityScope::Predicate &predicate)
{
    // One lock spans the search and the removals, so no entry can change between them; the inner
    // calls pass false because the lock is already held.
    _identityScope.lock();
    for (const IdentityScope::Key &key : _identityScope.keysByCondition(predicate, false))
        _identityScope.removeObjectForKey(key, false);
    _identityScope.unlock();
}

bool IMBaseDao::onQueue(const std::function<void(sys::ModelDatabase &db)> &work) const
{
    const std::shared_ptr<sys::ModelDatabase> db = _dbHelper.lock();
    if (!db)
        return false;
    db->queue().sync([&work, &db](sys::Database &) { work(*db); });
    return true;
}

bool IMBaseDao::transaction(const std::function<bool()> &work)
{
    const std::shared_ptr<sys::ModelDatabase> db = _dbHelper.lock();
    return db && db->transaction([&work](sys::Database &) { return work(); });
}

std::vector<qint64> IMBaseDao::rowIdsWhere(sys::ModelDatabase &db, const sys::FieldTable &table,
    const QString &condition, const sys::SqlArgs &args)
{
    std::vector<qint64> ids;
    const sys::TableMapping &mapping = sys::TableMapping::of(table);
    if (!db.ensureTable(table))
        return ids;
    db.exclusive([&](sys::Database &connection) {
        // Both texts go into one arg call, so a "%1" inside the condition is not replaced in turn.
        const std::shared_ptr<sys::Statement> stmt = connection.cachedStatement(
            QStringLiteral("SELECT rowid FROM %1 WHERE %2")
                .arg(sys::Database::quoteIdentifier(mapping.tableName()), condition));
        // A statement that cannot be prepared or bound gives an empty list, the same answer as no
        // match.
        if (!stmt || !stmt->bindAll(args))
            return;
        while (stmt->step() == sys::Statement::Step::Row)
            ids.push_back(stmt->int64At(0));
    });
    return ids;
}

void IMBaseDao::logOperation(const QString &text, const sys::FieldTable &table)
{
    DaoStatistics::sharedInstance()->logDBOperationSQL(text, table.className());
}

void IMBaseDao::logCacheHit(const sys::FieldTable &table)
{
    DaoStatistics::sharedInstance()->logDBCacheSQL(QString(), table.className());
}
