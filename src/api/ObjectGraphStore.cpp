/*
 * Keeps one process-wide database connection that set-up opens, defaultDatabase lends out and
 * cleanUp closes. The global is filled only after a successful open, so callers see either a
 * usable connection or null.
 */
#include "api/ObjectGraphStore.h"

#include "sys/AppHome.h"
#include "sys/Database.h"
#include "sys/Logger.h"

#include <QDir>

namespace {

std::unique_ptr<sys::Database> g_objectGraphStore;

}  // namespace

QString ObjectGraphStore::storePath(const QString &name)
{
    return sys::AppHome::library() + QLatin1Char('/') + name;
}

bool ObjectGraphStore::setupCoreDataStackWithStoreNamed(const QString &name)
{
    const QString path = storePath(name);
    // Repeating the set-up with the same name keeps the connection, so pointers already handed out
    // stay valid.
    if (g_objectGraphStore && g_objectGraphStore->path() == path)
        return true;
    // Runs before the name is checked, so a refused name or a failed open also leaves no store,
    // and earlier pointers from defaultDatabase dangle.
    cleanUp();
    // A name that leads out of Library is refused rather than opened elsewhere.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..")) {
        sys::logError("app", "object-graph store name refused: %@", name);
        return false;
    }
    QDir().mkpath(sys::AppHome::library());
    auto database = std::make_unique<sys::Database>();
    if (!database->open(path)) {
        sys::logError(
            "app", "object-graph store %@ not opened: %@", name, database->lastError().message);
        return false;
    }
    // Ownership moves to the global here; on the failure path above the local pointer destroys the
    // unopened database.
    g_objectGraphStore = std::move(database);
    return true;
}

bool ObjectGraphStore::setupCoreDataStackWithAutoMigratingSqliteStoreNamed(const QString &name)
{
    return setupCoreDataStackWithStoreNamed(name);
}

void ObjectGraphStore::cleanUp()
{
    if (g_objectGraphStore)
        g_objectGraphStore->close();
    g_objectGraphStore.reset();
}

sys::Database *ObjectGraphStore::defaultDatabase()
{
    return g_objectGraphStore.get();
}
