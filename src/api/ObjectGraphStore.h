// The app's object-graph store: one SQLite file in Library ("model.sqlite") with one default
// connection on the main thread, where the chat drafts and the read marks of leads live. Set up
// at launch, closed at termination.
#pragma once

#include <QString>

#include <memory>

namespace sys {
class Database;
}

class ObjectGraphStore {
public:
    static inline const QString kDefaultStoreName = QStringLiteral("model.sqlite");

    // Opens (creating when missing) Library/<name>; a store already open under another name is
    // closed first. False, with the reason logged, when the file cannot be opened: the app then
    // runs without the store.
    static bool setupCoreDataStackWithStoreNamed(const QString &name);
    // The same, for a store whose tables gain the columns their records lack when first used
    // (the table mapper adds missing columns, which is all the migration the records need).
    static bool setupCoreDataStackWithAutoMigratingSqliteStoreNamed(const QString &name);
    // Closes the store; the default connection is null until the next set-up.
    static void cleanUp();

    // The open connection, or null. Main thread only.
    static sys::Database *defaultDatabase();
    static QString storePath(const QString &name);
};
