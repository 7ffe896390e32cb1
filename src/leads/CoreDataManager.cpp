/*
 * Keeps the read marks in one SQLite table and looks them up by lead key. Each call gets the store
 * through coreDataManagerDatabase, which also makes the table, so no setup call is needed.
 * Failures don't reach the caller: a mark that can't be saved is logged and dropped, and a failed
 * lookup looks like an unread lead.
 */
#include "leads/CoreDataManager.h"

#include "api/NSStringutils.h"
#include "api/ObjectGraphStore.h"
#include "sys/Database.h"
#include "sys/Logger.h"

namespace {

// The store of the current app home, with the read-mark table made on first use. The key is
// unique, so marking a lead twice can never leave two records.
sys::Database *coreDataManagerDatabase()
{
    sys::Database *db = ObjectGraphStore::defaultDatabase();
    if (!db)
        return nullptr;
    static const QString create
        = QStringLiteral("CREATE TABLE IF NOT EXISTS CustomerPhone (c_id TEXT NOT NULL UNIQUE, "
                         "c_type TEXT)");
    // Runs at each call, so a store that has just replaced another gets its table too.
    if (!db->execute(create)) {
        sys::logError("leads", "read marks unavailable: %@", db->lastError().description());
        return nullptr;
    }
    return db;
}

}  // namespace

void CoreDataManager::addReadedArticleWithId(const QString &key, const QString &type)
{
    if (NSStringutils::isBlankString(sys::Value(key)))
        return;
    sys::Database *db = coreDataManagerDatabase();
    if (!db) {
        sys::logWarning("leads", "no store: lead %@ stays unread", key);
        return;
    }
    // The unique key makes a repeat a no-op that keeps the first type: "7" marked with "1" and
    // then "2" stays "1".
    if (!db->execute(
            QStringLiteral("INSERT OR IGNORE INTO CustomerPhone (c_id, c_type) VALUES (?, ?)"),
            {sys::Value(key), sys::Value(type)}))
        sys::logError("leads", "read mark not saved: %@", db->lastError().description());
}

QList<CustomerPhone> CoreDataManager::findArticle(const QString &key)
{
    QList<CustomerPhone> found;
    sys::Database *db = coreDataManagerDatabase();
    if (!db)
        return found;
    const auto rows = db->query(
        QStringLiteral("SELECT c_id, c_type FROM CustomerPhone WHERE c_id = ?"), {sys::Value(key)});
    if (!rows)
        return found;
    for (const sys::DictionaryPtr &row : *rows) {
        // Filled by position, so the order must match the fields of CustomerPhone. Both are
        // strings, and a swap would still compile.
        found.append({row->value(CustomerPhone::kIdAttribute).toString(),
            row->value(CustomerPhone::kTypeAttribute).toString()});
    }
    return found;
}

bool CoreDataManager::isReaded(const QString &key)
{
    return !findArticle(key).isEmpty();
}
