/*
 * Stores conversations and keeps their records cached under the rowid, with a second index by
 * owner and peer for lookups that do not know the rowid. Loaders return copies of cached records,
 * or uncached records straight from the table. Writes to one row go to the database first and then
 * to its cached record. Statements that touch many rows drop the affected records or the whole
 * cache, since the records would otherwise show old values.
 */
#include "im/core/ConversationDao.h"

#include "im/core/User.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

ConversationDao::ConversationDao(const std::shared_ptr<sys::ModelDatabase> &dbHelper)
    : IMBaseDao(dbHelper)
{
    // The scope derives this text from each record to answer lookups by peer. The cast is
    // unchecked, so only Conversation records may enter this scope.
    identityScope().setIndexText([](const sys::Model &record) {
        const auto &c = static_cast<const Conversation &>(record);
        return peerKey(c.ownerId, c.ownerRole, c.toId, c.toRole, c.chat_t);
    });
}

QString ConversationDao::peerKey(
    qint64 ownerId, qint64 ownerRole, qint64 peerId, qint64 peerRole, qint64 chatType)
{
    // Every conversation a list read attaches is keyed again: printed into one buffer, not
    // through the locale-aware QString::arg, which cost most of a 5,000-row read.
    char text[96];
    // A single chat ends in the peer's role after "/", a group in the chat type after ":".
    const bool single = chatType == 0;
    // Owner 7 with role 1 and user 42 with role 2 give "7/1:42/2"; group 42 of chat type 1 gives
    // "7/1:42:1", whatever role is passed. Four 64-bit numbers of at most 20 characters, three
    // separators and the terminator need 84 bytes, so the text always fits and length is exact.
    const int length
        = std::snprintf(text, sizeof(text), "%lld/%lld:%lld%c%lld", static_cast<long long>(ownerId),
            static_cast<long long>(ownerRole), static_cast<long long>(peerId), single ? '/' : ':',
            static_cast<long long>(single ? peerRole : chatType));
    return QString::fromLatin1(text, length);
}

void ConversationDao::attachConversation(const ConversationPtr &conversation, bool lock)
{
    // Null and rows without a rowid are ignored, so callers can pass a failed search or insert
    // straight in. Pass lock as false only while already holding the scope's lock.
    if (conversation && conversation->rowid > 0)
        attachEntityKey(conversation->rowid, conversation, lock);
}

ConversationPtr ConversationDao::loadWithOwnerId(
    qint64 ownerId, qint64 ownerRole, qint64 otherUserOrGroupId, qint64 userRole, qint64 chatType)
{
    ConversationPtr out;
    onQueue([&](sys::ModelDatabase &db) {
        // The index is tried first, using the same identity as the query below, so that cache and
        // table agree on which conversation is meant.
        auto found = std::static_pointer_cast<Conversation>(identityScope().objectByIndex(
            peerKey(ownerId, ownerRole, otherUserOrGroupId, userRole, chatType)));
        if (found) {
            logCacheHit(Conversation::fields());
        } else {
            sys::ModelQuery query;
            if (chatType == 0) {
                query.condition = QStringLiteral(
                    "ownerId=? AND ownerRole=? AND toId=? AND toRole=? AND chat_t=?");
                query.args = {ownerId, ownerRole, otherUserOrGroupId, userRole, chatType};
            } else {
                // For a group the role is left out, just as peerKey leaves it out.
                query.condition
                    = QStringLiteral("ownerId=? AND ownerRole=? AND toId=? AND chat_t=?");
                query.args = {ownerId, ownerRole, otherUserOrGroupId, chatType};
            }
            found = db.searchSingleOf<Conversation>(query);
            attachConversation(found);
            logOperation(query.condition, Conversation::fields());
        }
        out = copyOf(found);
    });
    return out;
}

void ConversationDao::insert(Conversation &conversation)
{
    // The cache gets its own record, so later edits to the caller's object do not reach it.
    auto record = std::make_shared<Conversation>(conversation);
    onQueue([&](sys::ModelDatabase &db) {
        // Zeroing the rowid after a failed insert keeps the record out of the cache and tells the
        // caller, through the assignment at the end, that nothing was stored.
        if (!db.insert(*record))
            record->rowid = 0;
        attachConversation(record);
        logOperation(QStringLiteral("insert"), Conversation::fields());
    });
    conversation.rowid = record->rowid;
}

void ConversationDao::update(Conversation &conversation)
{
    auto record = std::make_shared<Conversation>(conversation);
    onQueue([&](sys::ModelDatabase &db) {
        // The cached record is replaced only after the write succeeded; on failure the cache still
        // matches the table.
        if (db.update(*record))
            attachConversation(record);
        logOperation(QStringLiteral("update"), Conversation::fields());
    });
}

void ConversationDao::updateColumns(qint64 rowId, const QString &setText,
    const sys::SqlArgs &values, const std::function<void(Conversation &)> &apply)
{
    // Without a rowid there is no stored row to change.
    if (rowId <= 0)
        return;
    sys::SqlArgs args = values;
    // The rowid goes last because its question mark follows those of setText. Setting status 0 and
    // unread 5 on row 12 binds 0, 5, 12.
    args.push_back(rowId);
    onQueue([&](sys::ModelDatabase &db) {
        if (!db.updateTable(Conversation::fields(), setText, QStringLiteral("rowid=?"), args))
            return;
        // The cached record, if there is one, gets the same change in place. apply must set just
        // what setText sets, or cache and table drift apart.
        if (const ConversationPtr kept = cached<Conversation>(rowId))
            apply(*kept);
        logOperation(QStringLiteral("update"), Conversation::fields());
    });
}

void ConversationDao::updateUnReadNum(const Conversation &conversation)
{
    const qint64 unread = conversation.unReadNum;
    updateColumns(conversation.rowid, QStringLiteral("unReadNum=?"), {unread},
        [unread](Conversation &kept) { kept.unReadNum = unread; });
}

void ConversationDao::updateStatusAndUnReadNum(const Conversation &conversation)
{
    const qint64 status = conversation.status;
    const qint64 unread = conversation.unReadNum;
    // The values stand in the order in which setText names the columns.
    updateColumns(conversation.rowid, QStringLiteral("status=?, unReadNum=?"), {status, unread},
        [status, unread](Conversation &kept) {
            kept.status = status;
            kept.unReadNum = unread;
        });
}

std::vector<ConversationPtr> ConversationDao::loadAllWithOwnerId(qint64 ownerId, qint64 userRole)
{
    std::vector<ConversationPtr> out;
    onQueue([&](sys::ModelDatabase &db) {
        const QString condition
            = QStringLiteral("ownerId=? AND ownerRole=? AND status=0 ORDER BY lastMessageId DESC");
        const sys::SqlArgs args = {ownerId, userRole};
        // The rows in the list's order, then only the ones not kept are read: every write
        // through this object keeps its record current, and repairs that rewrite rows in SQL
        // drop theirs, so a list read again (the screen appearing) decodes only what is new.
        const std::vector<qint64> ids = rowIdsWhere(db, Conversation::fields(), condition, args);
        // Slot i of records belongs to ids[i], and missing holds such slot numbers. This keeps the
        // list's order no matter in which order the rows are read later.
        std::vector<ConversationPtr> records(ids.size());
        std::vector<size_t> missing;
        // The lock is taken once for the whole pass, which is why cached is told not to take it
        // again.
        identityScope().lock();
        for (size_t i = 0; i < ids.size(); ++i) {
            records[i] = cached<Conversation>(ids[i], false);
            if (!records[i])
                missing.push_back(i);
        }
        identityScope().unlock();
        if (!missing.empty()) {
            std::unordered_map<qint64, ConversationPtr> read;
            // Past half the list one read of all of it costs less than looking rows up.
            if (missing.size() * 2 > ids.size()) {
                // With 100 ids, 51 missing rows take this path and 50 take the other. Rows that
                // were already cached are read again here, but only the missing slots are filled
                // from the result.
                for (ConversationPtr &record : db.searchOf<Conversation>({condition, args}))
                    read.emplace(record->rowid, std::move(record));
            } else {
                // Each row needs its own question mark, so the batches bound the size of a
                // statement. In a list of 3,000 with 1,200 missing, the reads take 500, 500 and
                // 200 rows.
                constexpr size_t kRowsPerRead = 500;
                for (size_t from = 0; from < missing.size(); from += kRowsPerRead) {
                    QStringList marks;
                    sys::SqlArgs rowIds;
                    for (size_t k = from; k < std::min(missing.size(), from + kRowsPerRead); ++k) {
                        marks << QStringLiteral("?");
                        rowIds.push_back(ids[missing[k]]);
                    }
                    const QString in
                        = QStringLiteral("rowid IN (%1)").arg(marks.join(QLatin1Char(',')));
                    for (ConversationPtr &record : db.searchOf<Conversation>({in, rowIds}))
                        read.emplace(record->rowid, std::move(record));
                }
            }
            identityScope().lock();
            for (size_t i : missing) {
                // Rows are matched by rowid, since the IN query promises no order. An id that was
                // not read leaves its slot null.
                if (const auto found = read.find(ids[i]); found != read.end()) {
                    records[i] = found->second;
                    // The scope's lock is already held here, hence false.
                    attachConversation(records[i], false);
                }
            }
            identityScope().unlock();
            // Slots still null are removed, so the list can be shorter than ids but has no null
            // entry.
            std::erase(records, nullptr);
        }
        out = copiesOf(records);
        logOperation(QStringLiteral("loadAll"), Conversation::fields());
    });
    return out;
}

std::vector<ConversationPtr> ConversationDao::loadUncached(const sys::ModelQuery &query)
{
    std::vector<ConversationPtr> out;
    onQueue([&](sys::ModelDatabase &db) {
        // These records never enter the cache, so they are handed out without copying and changing
        // them affects nobody else.
        out = db.searchOf<Conversation>(query);
        logOperation(query.condition, Conversation::fields());
    });
    return out;
}

std::vector<ConversationPtr> ConversationDao::loadAllNoConditionWithOwnerId(
    qint64 ownerId, qint64 userRole)
{
    // There is no test of status, so conversations deleted by the user are included.
    return loadUncached({QStringLiteral("ownerId=? AND ownerRole=?"), {ownerId, userRole}});
}

std::vector<ConversationPtr> ConversationDao::loadAllWithLastMessageIdAttention()
{
    // Matches every last message id that contains a dot, for all owners.
    return loadUncached({QStringLiteral("lastMessageId LIKE '%.%'")});
}

qint64 ConversationDao::sumOfAllUnReadNumBeenHiden(const User &owner)
{
    qint64 sum = 0;
    onQueue([&](sys::ModelDatabase &db) {
        // The SQL below names the table directly, so the table has to exist first; if it cannot be
        // ensured the sum stays 0.
        if (!db.ensureTable(Conversation::fields()))
            return;
        db.exclusive([&](sys::Database &connection) {
            // Relation 2 marks hidden conversations. Status is not tested, so deleted ones count
            // too.
            sum = connection
                      .scalar(QStringLiteral("SELECT sum(unReadNum) FROM CONVERSATION WHERE "
                                             "ownerId=? AND ownerRole=? AND relation=?"),
                          {owner.userId, owner.userRole, qint64(2)})
                      .toInt();
        });
    });
    return sum;
}

void ConversationDao::resetAllUnReadNum(const User &owner)
{
    onQueue([&](sys::ModelDatabase &db) {
        db.updateTable(Conversation::fields(), QStringLiteral("unReadNum=0"),
            QStringLiteral("ownerId=? AND ownerRole=?"), {owner.userId, owner.userRole});
        // The statement changed rows without touching their records, so cached unread counts would
        // be out of date.
        clear();
        logOperation(QStringLiteral("update"), Conversation::fields());
    });
}

void ConversationDao::deleteAllConversation(qint64 ownerId, qint64 userRole)
{
    onQueue([&](sys::ModelDatabase &db) {
        db.removeWhere(Conversation::fields(), QStringLiteral("ownerId=? AND ownerRole=?"),
            {ownerId, userRole});
        // All cached records go, including those of other owners, which are read again when next
        // needed.
        clear();
        logOperation(QStringLiteral("delete"), Conversation::fields());
    });
}

void ConversationDao::deleteStrangerConversations()
{
    onQueue([&](sys::ModelDatabase &db) {
        const QString condition = QStringLiteral("toId=? AND toRole=?");
        const sys::SqlArgs args{kStrangerToId, kStrangerToRole};
        // The row ids are collected before the delete, because afterwards no row would match. They
        // let just these records be dropped instead of the whole cache.
        const std::vector<qint64> rowIds = rowIdsWhere(db, Conversation::fields(), condition, args);
        // If the delete fails the rows are still there, so their records stay cached.
        if (!db.removeWhere(Conversation::fields(), condition, args))
            return;
        identityScope().lock();
        for (qint64 rowId : rowIds)
            detach(rowId, false);
        identityScope().unlock();
        logOperation(QStringLiteral("delete"), Conversation::fields());
    });
}

ConversationPtr ConversationDao::loadWithConversationId(qint64 rowId)
{
    ConversationPtr out;
    onQueue([&](sys::ModelDatabase &db) {
        ConversationPtr found = cached<Conversation>(rowId);
        if (found) {
            logCacheHit(Conversation::fields());
        } else {
            // A miss in the table gives null and is not remembered, so the next call queries
            // again.
            found = db.searchSingleOf<Conversation>(
                {QStringLiteral("rowid=? AND status=0"), {rowId}});
            attachConversation(found);
            logOperation(QStringLiteral("rowid"), Conversation::fields());
        }
        out = copyOf(found);
    });
    return out;
}

void ConversationDao::setConversationRelation(Conversation &conversation, qint64 relation)
{
    // An equal relation skips the write altogether, so other changed fields of the conversation
    // are not saved either.
    if (conversation.relation == relation)
        return;
    // The caller's object takes the new relation before the write, and keeps it even if the write
    // fails.
    conversation.relation = relation;
    update(conversation);
}
