/*
 * Stores the unsent text of a chat as one row per signed-in user and peer in an SQLite table, and
 * reads it back as a ZQChatDraft object. Lookups and new drafts take the owner from the IM
 * environment, while an update or delete uses the owner fields the object already holds. Each
 * database operation goes through the helper that makes the table, so no caller has to set
 * anything up first.
 */
#include "chat/core/ZQChatDraft.h"

#include "api/ObjectGraphStore.h"
#include "im/core/IMEnvironment.h"
#include "im/core/User.h"
#include "sys/Clock.h"
#include "sys/Database.h"

namespace {

// The store of the current app home, with the draft table made before any read or write of it:
// a fresh store is read (the conversation list's rows) before its first draft is written. The
// statement is kept, and once the table exists a step of it does nothing.
sys::Database *zqChatDraftDatabase()
{
    sys::Database *db = ObjectGraphStore::defaultDatabase();
    if (!db)
        return nullptr;
    static const QString create = QStringLiteral(
        "CREATE TABLE IF NOT EXISTS ZQChatDraft (userId INTEGER NOT NULL, userRole INTEGER NOT "
        "NULL, ownerUserId INTEGER NOT NULL, ownerUserRole INTEGER NOT NULL, content TEXT, "
        "updateTime REAL, UNIQUE (ownerUserId, ownerUserRole, userId, userRole))");
    const std::shared_ptr<sys::Statement> statement = db->cachedStatement(create);
    // A step that ends in anything but Done is treated like a missing store, so callers need only
    // one null check.
    return statement && statement->step() == sys::Statement::Step::Done ? db : nullptr;
}

// Fills both outputs only when an IM user is signed in. On false they keep their earlier values,
// so a caller must stop there instead of querying with them.
bool zqChatDraftOwner(qint64 &ownerId, qint64 &ownerRole)
{
    const std::shared_ptr<const User> owner = IMEnvironment::shareInstance()->owner();
    if (!owner)
        return false;
    ownerId = owner->userId;
    ownerRole = owner->userRole;
    return true;
}

bool zqChatDraftWrite(const ZQChatDraft &draft)
{
    sys::Database *db = zqChatDraftDatabase();
    if (!db)
        return false;
    // The conflict target must name the same columns as the table's UNIQUE constraint, or SQLite
    // rejects the statement. Saving "a" and then "b" for the same owner and peer leaves one row
    // that holds "b" and the later time.
    return db->execute(QStringLiteral("INSERT INTO ZQChatDraft (userId, userRole, ownerUserId, "
                                      "ownerUserRole, content, updateTime) VALUES (?, ?, ?, ?, ?, "
                                      "?) ON CONFLICT (ownerUserId, ownerUserRole, userId, "
                                      "userRole) DO UPDATE SET content = excluded.content, "
                                      "updateTime = excluded.updateTime"),
        {sys::Value(draft.userId), sys::Value(draft.userRole), sys::Value(draft.ownerUserId),
            sys::Value(draft.ownerUserRole), sys::Value(draft.content),
            sys::Value(draft.updateTime)});
}

}  // namespace

ZQChatDraftPtr ZQChatDraft::conversationDraftForUserId(qint64 userId, qint64 userRole)
{
    qint64 ownerId = 0;
    qint64 ownerRole = 0;
    if (!zqChatDraftOwner(ownerId, ownerRole))
        return nullptr;
    sys::Database *db = zqChatDraftDatabase();
    if (!db)
        return nullptr;
    // The list asks for a draft per row on show: the read is kept prepared.
    const std::shared_ptr<sys::Statement> row = db->cachedStatement(
        QStringLiteral("SELECT content, updateTime FROM ZQChatDraft WHERE userId = ? AND "
                       "userRole = ? AND ownerUserId = ? AND ownerUserRole = ? LIMIT 1"));
    // The values are bound in the order of the question marks: peer id, peer role, owner id, owner
    // role. A failed prepare or bind gives null just like a missing row, so null does not prove
    // that no draft is stored.
    if (!row
        || !row->bindAll(
            {sys::Value(userId), sys::Value(userRole), sys::Value(ownerId), sys::Value(ownerRole)})
        || row->step() != sys::Statement::Step::Row)
        return nullptr;
    auto draft = std::make_shared<ZQChatDraft>();
    draft->userId = userId;
    draft->userRole = userRole;
    draft->ownerUserId = ownerId;
    draft->ownerUserRole = ownerRole;
    draft->content = row->valueAt(0).toString();
    draft->updateTime = row->valueAt(1).toDouble();
    return draft;
}

ZQChatDraftPtr ZQChatDraft::persistNewDraftForUserId(
    qint64 userId, qint64 userRole, const QString &content)
{
    auto draft = std::make_shared<ZQChatDraft>();
    // The owner is fixed in the object here: a later updateContent writes under it even if another
    // user has signed in since.
    if (!zqChatDraftOwner(draft->ownerUserId, draft->ownerUserRole))
        return nullptr;
    draft->userId = userId;
    draft->userRole = userRole;
    return draft->updateContent(content) ? draft : nullptr;
}

bool ZQChatDraft::updateContent(const QString &text)
{
    // An empty text is stored like any other; only deleteDraft removes the row. As the write is an
    // upsert, calling this after deleteDraft puts the row back.
    content = text;
    updateTime = sys::Clock::now();
    return zqChatDraftWrite(*this);
}

bool ZQChatDraft::deleteDraft()
{
    sys::Database *db = zqChatDraftDatabase();
    return db
        && db->execute(QStringLiteral("DELETE FROM ZQChatDraft WHERE userId = ? AND userRole = ? "
                                      "AND ownerUserId = ? AND ownerUserRole = ?"),
            {sys::Value(userId), sys::Value(userRole), sys::Value(ownerUserId),
                sys::Value(ownerUserRole)});
}
