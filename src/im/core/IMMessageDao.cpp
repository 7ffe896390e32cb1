#include "im/core/IMMessageDao.h"

#include "im/core/Conversation.h"
#include "im/core/Group.h"
#include "im/core/IMEnvironment.h"
#include "im/core/User.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The caller keeps its own object; it learns the row ids the stored copy was given, so that
// storing it again updates the same message and body rows.
void imMessageDaoAdoptRowIds(IMMessage &message, const IMMessage &stored)
{
    message.rowid = stored.rowid;
    if (message.messageBody && stored.messageBody)
        message.messageBody->rowid = stored.messageBody->rowid;
}

const QString kCreateCommitMark
    = QStringLiteral("CREATE TABLE IF NOT EXISTS IMCOMMITMARK (id INTEGER PRIMARY KEY, generation "
                     "INTEGER NOT NULL)");

}  // namespace

IMMessageDao::IMMessageDao(const std::shared_ptr<sys::ModelDatabase> &dbHelper)
    : IMBaseDao(dbHelper)
{
    if (dbHelper) {
        _bodyStore = sys::ModelDatabase::open(
            QFileInfo(dbHelper->path()).absolutePath(), sys::ModelDatabase::kDefaultDatabaseName);
        // The tables only: a file without its mark's row has not been swept yet.
        dbHelper->execute(kCreateCommitMark);
        _bodyStore->execute(kCreateCommitMark);
    }
    IdentityScope &scope = identityScope();
    scope.setIndexText(
        [](const sys::Model &record) { return static_cast<const IMMessage &>(record).msgId; });
    scope.setRetain([](const IdentityScope::Key &, const sys::Model &record) {
        return isInOpenChat(static_cast<const IMMessage &>(record));
    });
    scope.setCapacity(kDefaultCacheCapacity);
}

bool IMMessageDao::isInOpenChat(const IMMessage &message)
{
    const IMEnvironment *environment = IMEnvironment::shareInstance();
    if (message.chat_t == 1)
        return environment->isCurrentChatToGroup()
            && message.receiver == environment->currentChatToGroupId();
    if (!environment->isCurrentChatToUser())
        return false;
    const qint64 peer = environment->currentChatToUserId();
    const qint64 peerRole = environment->currentChatToUserRole();
    return (message.sender == peer && message.senderRole == peerRole)
        || (message.receiver == peer && message.receiverRole == peerRole);
}

void IMMessageDao::attachMessage(const IMMessagePtr &message, bool lock)
{
    if (message && message->rowid > 0)
        attachEntityKey(message->rowid, message, lock);
}

std::vector<IMMessagePtr> IMMessageDao::attachAll(
    std::vector<IMMessagePtr> records, bool oldestFirst)
{
    identityScope().lock();
    for (const IMMessagePtr &record : records)
        attachMessage(record, false);
    identityScope().unlock();
    if (oldestFirst)
        std::reverse(records.begin(), records.end());
    return copiesOf(records);
}

void IMMessageDao::withBodies(const std::function<void()> &work)
{
    onQueueWithBodies([&work](sys::ModelDatabase &) { work(); });
}

void IMMessageDao::onQueueWithBodies(const std::function<void(sys::ModelDatabase &db)> &work)
{
    // The message database's queue first, then the bodies' file's: message work may wait on
    // the bodies, never the reverse. While the message queue waits, the bodies' queue acts for
    // it, so the message calls of `work` run inline there as well as the body reads and writes.
    onQueue([&](sys::ModelDatabase &db) {
        if (!_bodyStore) {
            work(db);
            return;
        }
        _bodyStore->queue().sync([&](sys::Database &) { work(db); });
    });
}

bool IMMessageDao::transaction(const std::function<bool()> &work)
{
    const std::shared_ptr<sys::ModelDatabase> db = dbHelper();
    if (!db || !_bodyStore)
        return false;
    // Tables made inside a transaction that rolls back would be taken for made, so the body
    // tables are made before it starts.
    for (qint64 type = 0; type <= 7; ++type)
        if (const sys::FieldTable *bodyClass = IMMessageBody::bodyClassForType(type))
            _bodyStore->ensureTable(*bodyClass);
    bool committed = false;
    onQueueWithBodies([&](sys::ModelDatabase &) {
        committed = jointTransaction(work);
        // Records stored in a rolled-back batch have row ids that no longer exist.
        if (!committed)
            clear();
    });
    return committed;
}

bool IMMessageDao::jointTransaction(
    const std::function<bool()> &work, const std::function<void()> &bodiesCommitted)
{
    if (!dbHelper() || !_bodyStore)
        return false;
    bool committed = false;
    onQueueWithBodies([&](sys::ModelDatabase &messages) {
        committed = messages.transaction([&](sys::Database &messageDb) {
            const bool bodies = _bodyStore->transaction([&](sys::Database &bodyDb) {
                ++_jointDepth;
                const bool done = work();
                --_jointDepth;
                if (done)
                    advanceCommitMarks(messageDb, bodyDb);
                return done;
            });
            if (bodies && bodiesCommitted)
                bodiesCommitted();
            return bodies;
        });
    });
    return committed;
}

std::optional<qint64> IMMessageDao::commitMark(sys::Database &db)
{
    const std::shared_ptr<sys::Statement> stmt
        = db.cachedStatement(QStringLiteral("SELECT generation FROM IMCOMMITMARK WHERE id=1"));
    if (!stmt || stmt->step() != sys::Statement::Step::Row)
        return std::nullopt;
    return stmt->int64At(0);
}

bool IMMessageDao::setCommitMark(sys::Database &db, qint64 generation)
{
    const std::shared_ptr<sys::Statement> stmt = db.cachedStatement(
        QStringLiteral("INSERT OR REPLACE INTO IMCOMMITMARK (id, generation) VALUES (1, ?)"));
    return stmt && stmt->bindAll({generation}) && stmt->step() == sys::Statement::Step::Done;
}

void IMMessageDao::advanceCommitMarks(sys::Database &messages, sys::Database &bodies)
{
    const std::optional<qint64> messagesMark = commitMark(messages);
    const std::optional<qint64> bodiesMark = commitMark(bodies);
    if (!messagesMark || !bodiesMark || *messagesMark != *bodiesMark)
        return;
    // Should only one of the two commits land, the marks differ from then on.
    setCommitMark(messages, *messagesMark + 1);
    setCommitMark(bodies, *bodiesMark + 1);
}

void IMMessageDao::leaveBodiesUnreferenced(sys::Database &messages)
{
    // The sweep never sets a mark below 1, so this one differs from the bodies' for good.
    const std::shared_ptr<sys::Statement> stmt = messages.cachedStatement(
        QStringLiteral("UPDATE IMCOMMITMARK SET generation=-1 WHERE id=1"));
    if (stmt)
        (void)stmt->step();
}

bool IMMessageDao::refersToBody(sys::Database &messages, qint64 rowId)
{
    const std::shared_ptr<sys::Statement> stmt = messages.cachedStatement(QStringLiteral(
        "SELECT messageBody IS NOT NULL AND messageBody<>'' FROM IMMESSAGE WHERE rowid=?"));
    return stmt && stmt->bindAll({rowId}) && stmt->step() == sys::Statement::Step::Row
        && stmt->boolAt(0);
}

std::pair<std::optional<qint64>, std::optional<qint64>> IMMessageDao::commitMarks()
{
    std::pair<std::optional<qint64>, std::optional<qint64>> marks;
    onQueueWithBodies([&](sys::ModelDatabase &messages) {
        messages.exclusive([&](sys::Database &db) { marks.first = commitMark(db); });
        if (_bodyStore)
            _bodyStore->queue().sync([&](sys::Database &db) { marks.second = commitMark(db); });
    });
    return marks;
}

bool IMMessageDao::setCommitMarksEqual()
{
    bool set = false;
    onQueueWithBodies([&](sys::ModelDatabase &messages) {
        if (!_bodyStore)
            return;
        messages.exclusive([&](sys::Database &messageDb) {
            _bodyStore->queue().sync([&](sys::Database &bodyDb) {
                const qint64 next = std::max({commitMark(messageDb).value_or(0),
                                        commitMark(bodyDb).value_or(0), qint64(0)})
                    + 1;
                set = setCommitMark(bodyDb, next) && setCommitMark(messageDb, next);
            });
        });
    });
    return set;
}

IMMessagePtr IMMessageDao::messageWithIdOnQueue(sys::ModelDatabase &db, const QString &msgId)
{
    auto found = std::static_pointer_cast<IMMessage>(identityScope().objectByIndex(msgId));
    if (found) {
        logCacheHit(IMMessage::fields());
    } else {
        found = db.searchSingleOf<IMMessage>({QStringLiteral("msgId=?"), {msgId}});
        attachMessage(found);
        logOperation(QStringLiteral("msgId"), IMMessage::fields());
    }
    return copyOf(found);
}

IMMessagePtr IMMessageDao::loadWithMessageId(const QString &msgId)
{
    IMMessagePtr out;
    onQueueWithBodies([&](sys::ModelDatabase &db) { out = messageWithIdOnQueue(db, msgId); });
    return out;
}

std::vector<IMMessagePtr> IMMessageDao::loadWithMessageIds(const QStringList &msgIds)
{
    std::vector<IMMessagePtr> out;
    out.reserve(size_t(msgIds.size()));
    onQueueWithBodies([&](sys::ModelDatabase &db) {
        for (const QString &msgId : msgIds)
            out.push_back(messageWithIdOnQueue(db, msgId));
    });
    return out;
}

IMMessagePtr IMMessageDao::loadWithRowId(qint64 rowId)
{
    IMMessagePtr out;
    onQueueWithBodies([&](sys::ModelDatabase &db) {
        IMMessagePtr found = cached<IMMessage>(rowId);
        if (found) {
            logCacheHit(IMMessage::fields());
        } else {
            found = db.searchSingleOf<IMMessage>({QStringLiteral("rowid=?"), {rowId}});
            attachMessage(found);
            logOperation(QStringLiteral("rowid"), IMMessage::fields());
        }
        out = copyOf(found);
    });
    return out;
}

void IMMessageDao::insert(IMMessage &message)
{
    // The sign is made on first read; fix it before copying so the stored row and the
    // caller's object carry the same one.
    (void)message.sign();
    auto record = std::make_shared<IMMessage>(message);
    onQueueWithBodies([&](sys::ModelDatabase &db) {
        const auto write = [&] { return db.insert(*record); };
        // The body and the message commit together (see jointTransaction).
        if (!(_jointDepth > 0 ? write() : jointTransaction(write)))
            record->rowid = 0;
        attachMessage(record);
        logOperation(QStringLiteral("insert"), IMMessage::fields());
    });
    imMessageDaoAdoptRowIds(message, *record);
}

void IMMessageDao::update(IMMessage &message)
{
    (void)message.sign();
    auto record = std::make_shared<IMMessage>(message);
    // A body without a row of its own (a new one, or none) leaves the row's earlier body to
    // no message.
    const bool replacesBody = !record->messageBody || record->messageBody->rowid <= 0;
    onQueueWithBodies([&](sys::ModelDatabase &db) {
        const auto write = [&] {
            bool leaves = false;
            if (replacesBody)
                db.exclusive([&](sys::Database &connection) {
                    leaves = refersToBody(connection, record->rowid);
                });
            if (!db.update(*record))
                return false;
            if (leaves)
                db.exclusive(
                    [](sys::Database &connection) { leaveBodiesUnreferenced(connection); });
            return true;
        };
        if (_jointDepth > 0 ? write() : jointTransaction(write))
            attachMessage(record);
        logOperation(QStringLiteral("update"), IMMessage::fields());
    });
    imMessageDaoAdoptRowIds(message, *record);
}

QString IMMessageDao::singleMsgId(const sys::ModelQuery &query)
{
    QString msgId;
    onQueueWithBodies([&](sys::ModelDatabase &db) {
        const IMMessagePtr found = db.searchSingleOf<IMMessage>(query);
        if (found) {
            attachMessage(found);
            msgId = found->msgId;
        }
        logOperation(query.condition, IMMessage::fields());
    });
    return msgId;
}

std::vector<IMMessagePtr> IMMessageDao::loadList(const sys::ModelQuery &query, bool oldestFirst)
{
    std::vector<IMMessagePtr> out;
    onQueueWithBodies([&](sys::ModelDatabase &db) {
        out = attachAll(db.searchOf<IMMessage>(query), oldestFirst);
        logOperation(query.condition, IMMessage::fields());
    });
    return out;
}

QString IMMessageDao::queryAllMessageMaxMsgId()
{
    return singleMsgId({QString(), {}, QStringLiteral("msgId DESC")});
}

QString IMMessageDao::queryChatLastMsgIdOwnerId(qint64 ownerId, qint64 ownerRole)
{
    return singleMsgId(
        {QStringLiteral("chat_t=0 AND receiver=? AND receiverRole=? ORDER BY msgId DESC"),
            {ownerId, ownerRole}});
}

std::vector<IMMessagePtr> IMMessageDao::queryChatExludeMessagesMaxMsgId(const QString &msgId)
{
    const std::shared_ptr<const User> owner = IMEnvironment::shareInstance()->owner();
    if (!owner)
        return {};
    return loadList({QStringLiteral("chat_t=0 AND msgId>? AND ((sender=? AND senderRole=?)"
                                    " OR (receiver=? AND receiverRole=?))"),
                        {msgId, owner->userId, owner->userRole, owner->userId, owner->userRole}},
        false);
}

namespace {

// The owner's own conversation with the group. Another account signed in on the same device
// earlier keeps its copies of the group's messages in its own conversation: they are not the
// owner's, or the owner's pull would start above history it never received.
const QString kInOwnersGroupConversation = QStringLiteral(
    "conversationId IN (SELECT rowid FROM CONVERSATION WHERE ownerId=? AND ownerRole=? AND "
    "toId=? AND chat_t=1)");

}  // namespace

void IMMessageDao::ensureConversationTable()
{
    onQueue([](sys::ModelDatabase &db) { (void)db.ensureTable(Conversation::fields()); });
}

QString IMMessageDao::queryGroupChatLastMsgId(qint64 groupId, qint64 sender, qint64 sendRole)
{
    ensureConversationTable();
    // The sender's number alone marks the owner's own messages.
    return singleMsgId({QStringLiteral("receiver=? AND sender<>? AND ") + kInOwnersGroupConversation
            + QStringLiteral(" ORDER BY msgId DESC"),
        {groupId, sender, sender, sendRole, groupId}});
}

std::vector<IMMessagePtr> IMMessageDao::queryGroupChatExcludeMsgs(
    qint64 groupId, const QString &maxMsgId, qint64 ownerId, qint64 ownerRole)
{
    ensureConversationTable();
    return loadList(
        {QStringLiteral("receiver=? AND msgId>? AND status=? AND ") + kInOwnersGroupConversation,
            {groupId, maxMsgId, qint64(2), ownerId, ownerRole, groupId}},
        false);
}

QString IMMessageDao::queryMaxMsgIdGroupChat(qint64 groupId)
{
    return singleMsgId({QStringLiteral("receiver=? ORDER BY msgId DESC"), {groupId}});
}

QString IMMessageDao::queryMinMsgIdInConversation(qint64 conversationId)
{
    return singleMsgId({QStringLiteral("conversationId=? ORDER BY msgId ASC"), {conversationId}});
}

QString IMMessageDao::queryMaxMsgIdInConversation(qint64 conversationId)
{
    return singleMsgId({QStringLiteral("conversationId=? ORDER BY msgId DESC"), {conversationId}});
}

namespace {

// Stored ids carry eleven integer digits (server "%011ld", local "%015.3lf"), while a page's upper
// bound is made as "%015.4lf" (ten): compared as text, "0000000000.0011" sorts below the local
// "00000000000.001" it was made from, and the page comes back empty. The bound is widened to the
// stored width, so the text order is the order of the numbers.
QString imMessageDaoStoredWidthBound(const QString &bound)
{
    constexpr qsizetype kIntegerDigits = 11;
    const qsizetype dot = bound.indexOf(QLatin1Char('.'));
    const qsizetype digits = dot < 0 ? bound.size() : dot;
    if (digits >= kIntegerDigits || bound.isEmpty())
        return bound;
    return QString(kIntegerDigits - digits, QLatin1Char('0')) + bound;
}

}  // namespace

std::vector<IMMessagePtr> IMMessageDao::loadMoreMessageWithConversationId(
    qint64 conversationId, const QString &minMsgId)
{
    std::vector<IMMessagePtr> out;
    const QString bound = imMessageDaoStoredWidthBound(minMsgId);
    onQueueWithBodies([&](sys::ModelDatabase &db) {
        std::vector<IMMessagePtr> records;
        for (const sys::ModelPtr &m : db.searchWithSql(IMMessage::fields(),
                 QStringLiteral("SELECT * FROM IMMESSAGE WHERE conversationId=? AND msgId<? "
                                "ORDER BY msgId DESC LIMIT ?"),
                 {conversationId, bound, qint64(kPageSize)}))
            records.push_back(std::static_pointer_cast<IMMessage>(m));
        out = attachAll(std::move(records), true);
        logOperation(QStringLiteral("page"), IMMessage::fields());
    });
    return out;
}

void IMMessageDao::deleteMessage(const IMMessage &message)
{
    if (message.rowid > 0)
        deleteMessagesWhere(QStringLiteral("rowid=?"), {message.rowid});
}

void IMMessageDao::deleteAllMessageInConversation(qint64 conversationId)
{
    deleteMessagesWhere(QStringLiteral("conversationId=?"), {conversationId});
}

void IMMessageDao::deleteMessagesWhere(const QString &condition, const sys::SqlArgs &args)
{
    onQueue([&](sys::ModelDatabase &db) {
        const std::vector<qint64> rowIds = rowIdsWhere(db, IMMessage::fields(), condition, args);
        if (rowIds.empty())
            return;
        const bool deleted = db.transaction([&](sys::Database &connection) {
            leaveBodiesUnreferenced(connection);
            return db.removeWhere(IMMessage::fields(), condition, args);
        });
        if (!deleted)
            return;
        // A cached record of a deleted row would let a later write address a row that is gone.
        identityScope().lock();
        for (qint64 rowId : rowIds)
            detach(rowId, false);
        identityScope().unlock();
        logOperation(QStringLiteral("delete"), IMMessage::fields());
    });
}

std::vector<IMMessagePtr> IMMessageDao::loadChatMessagesInConversation(qint64 conversationId)
{
    return loadList({QStringLiteral("conversationId=? ORDER BY msgId DESC LIMIT ?"),
                        {conversationId, qint64(kPageSize)}},
        true);
}

std::vector<IMMessagePtr> IMMessageDao::loadGroupChatMessages(
    const Group &group, qint64 conversationId)
{
    return loadList(
        {QStringLiteral("conversationId=? AND msgId>=? AND msgId<=? "
                        "ORDER BY msgId DESC LIMIT ?"),
            {conversationId, group.endMessageId, group.lastMessageId, qint64(kPageSize)}},
        true);
}

std::vector<IMMessagePtr> IMMessageDao::loadMoreMessagesConversation(
    qint64 conversationId, const QString &minMsgId, const QString &maxMsgId)
{
    return loadList({QStringLiteral("conversationId=? AND msgId>=? AND msgId<? "
                                    "ORDER BY msgId DESC"),
                        {conversationId, minMsgId, maxMsgId}},
        true);
}

QString IMMessageDao::queryGroupConversationMaxMsgId(qint64 groupId, qint64 owner, qint64 role)
{
    return singleMsgId(
        {QStringLiteral("receiver=? AND sender=? AND senderRole=? ORDER BY msgId DESC"),
            {groupId, owner, role}});
}

QString IMMessageDao::querySignMsgIdInConversation(qint64 conversationId, const QString &sign)
{
    return singleMsgId({QStringLiteral("conversationId=? AND sign=?"), {conversationId, sign}});
}

std::vector<IMMessagePtr> IMMessageDao::loadMessagesWithoutConversation(
    qint64 ownerId, qint64 ownerRole)
{
    return loadList({QStringLiteral("(conversationId=0 OR conversationId IS NULL) AND (chat_t=1 OR "
                                    "(sender=? AND senderRole=?) OR (receiver=? AND "
                                    "receiverRole=?)) ORDER BY msgId ASC"),
                        {ownerId, ownerRole, ownerId, ownerRole}},
        false);
}

bool IMMessageDao::hasMessageInConversation(const QString &msgId)
{
    qint64 n = 0;
    onQueue([&](sys::ModelDatabase &db) {
        n = db.count(IMMessage::fields(), QStringLiteral("msgId=? AND conversationId<>0"), {msgId});
    });
    return n > 0;
}

QSet<QString> IMMessageDao::storedMessageIds(
    const QStringList &msgIds, qint64 ownerId, qint64 ownerRole)
{
    QSet<QString> stored;
    if (msgIds.isEmpty())
        return stored;
    // Well below SQLite's limit of bound values per statement.
    constexpr qsizetype kChunk = 500;
    onQueue([&](sys::ModelDatabase &db) {
        if (!db.ensureTable(IMMessage::fields()) || !db.ensureTable(Conversation::fields()))
            return;
        db.exclusive([&](sys::Database &connection) {
            for (qsizetype start = 0; start < msgIds.size(); start += kChunk) {
                const QStringList chunk = msgIds.mid(start, kChunk);
                QStringList marks;
                sys::SqlArgs args;
                for (const QString &msgId : chunk) {
                    marks << QStringLiteral("?");
                    args.push_back(msgId);
                }
                args.push_back(ownerId);
                args.push_back(ownerRole);
                // Another account's copy (a group's message stored when it was signed in on
                // this device) is not the owner's. A row without its conversation is left to
                // the repair of interrupted pulls, so it counts as stored. The conversation
                // terms are kept off the indexes ("+"): otherwise SQLite probes the
                // (conversationId, msgId) index once per conversation and id, 25,000 probes
                // for 500 ids and 50 conversations, instead of once per id by msgId.
                const std::shared_ptr<sys::Statement> stmt = connection.cachedStatement(
                    QStringLiteral("SELECT msgId FROM IMMESSAGE WHERE msgId IN (%1) AND "
                                   "(+conversationId=0 OR +conversationId IS NULL OR "
                                   "+conversationId IN (SELECT rowid FROM CONVERSATION WHERE "
                                   "ownerId=? AND ownerRole=?))")
                        .arg(marks.join(QLatin1Char(','))));
                if (!stmt || !stmt->bindAll(args))
                    continue;
                while (stmt->step() == sys::Statement::Step::Row)
                    stored.insert(stmt->textAt(0));
            }
        });
        logOperation(QStringLiteral("msgId in"), IMMessage::fields());
    });
    return stored;
}
