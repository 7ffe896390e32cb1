/*
 * Opens three database files, wires six data-access objects to two of them and offers work that
 * spans files. Messages and conversations live in the message file, users, contacts and groups in
 * the info file, and message bodies in a third file whose rows a message names by class and row
 * id. Since the files commit separately, transaction fixes the order of the commits, and
 * deleteUnreferencedBodies clears the bodies an interrupted one leaves, with the commit marks
 * telling when that is due. checkMessageStatus and updateConversationWithErrorLastMessageId change
 * rows directly, so they also drop the matching cached records.
 */
#include "im/core/ZQIMStorage.h"

#include "im/core/Contacts.h"
#include "im/core/ContactsDao.h"
#include "im/core/ConversationDao.h"
#include "im/core/Group.h"
#include "im/core/GroupDao.h"
#include "im/core/GroupMember.h"
#include "im/core/GroupMemberDao.h"
#include "im/core/IMMessageBody.h"
#include "im/core/IMMessageDao.h"
#include "im/core/IMStoredClasses.h"
#include "im/core/UserDao.h"

#include "common/ZQCFFileManagerTool.h"
#include "sys/Format.h"
#include "sys/TableMapping.h"

#include <QDir>

#include <set>

const QString ZQIMStorage::kMessageDatabaseName = QStringLiteral("nuvo-tessel-db");
const QString ZQIMStorage::kInfoDatabaseName = QStringLiteral("nuvo-tessel-info-db");
// Goes into the SQL text through arg() without quoting, so it has to stay a plain identifier.
const QString ZQIMStorage::kCommandFloorTable = QStringLiteral("IMCMDMAXID");

namespace {

// Atomic because the hook may be set on one thread while a transaction commits on another.
std::atomic<ZQIMStorage::CommitHook> g_commitHook{nullptr};

void zqimStorageCommitted(ZQIMStorage::CommitStage stage)
{
    // Loaded once into a local, so a hook reset to null between the test and the call cannot turn
    // the call into one through a null pointer.
    if (const ZQIMStorage::CommitHook hook = g_commitHook.load())
        hook(stage);
}

}  // namespace

ZQIMStorage::ZQIMStorage() = default;

// Defined here and not in the header: the header only forward-declares the DAO classes, and
// destroying a unique_ptr needs the complete type.
ZQIMStorage::~ZQIMStorage() = default;

std::shared_ptr<ZQIMStorage> ZQIMStorage::create(const QString &directory)
{
    IMStoredClasses::registerAll();
    // The constructor is private, so make_shared cannot reach it. The shared_ptr must own the
    // object before init runs, because init calls weak_from_this, which would give an empty
    // pointer without an owner.
    std::shared_ptr<ZQIMStorage> storage(new ZQIMStorage());
    storage->init(directory.isEmpty()
            ? QDir(ZQCFFileManagerTool::docDir()).filePath(QStringLiteral("db"))
            : directory);
    return storage;
}

void ZQIMStorage::init(const QString &directory)
{
    // The databases are opened before the DAOs because each DAO is built on the helper of the file
    // it works on. The body store gets no DAO of its own here; transaction and
    // deleteUnreferencedBodies use it directly.
    _dbHelper = sys::ModelDatabase::open(directory, kMessageDatabaseName);
    _dbHelperInfo = sys::ModelDatabase::open(directory, kInfoDatabaseName);
    _bodyStore = sys::ModelDatabase::open(directory, sys::ModelDatabase::kDefaultDatabaseName);
    _userDao = std::make_unique<UserDao>(_dbHelperInfo);
    _contactsDao = std::make_unique<ContactsDao>(_dbHelperInfo);
    _groupDao = std::make_unique<GroupDao>(_dbHelperInfo);
    _groupMemberDao = std::make_unique<GroupMemberDao>(_dbHelperInfo);
    _messageDao = std::make_unique<IMMessageDao>(_dbHelper);
    _conversationDao = std::make_unique<ConversationDao>(_dbHelper);
    // History pages and a chat's oldest and newest ids are read by conversation in msgId
    // order, and every message a pull brings is first looked up by its id: without these
    // indexes each such read scans all stored messages. Databases made by earlier builds get
    // them here too.
    if (_dbHelper->ensureTable(IMMessage::fields())) {
        _dbHelper->execute(QStringLiteral("CREATE INDEX IF NOT EXISTS IMMESSAGE_conversation_msgId "
                                          "ON IMMESSAGE (conversationId, msgId)"));
        _dbHelper->execute(
            QStringLiteral("CREATE INDEX IF NOT EXISTS IMMESSAGE_msgId ON IMMESSAGE (msgId)"));
    }
    // The DAOs get a weak pointer since this object owns them: a strong one held by a DAO would
    // form a cycle and keep the store alive for good.
    const std::weak_ptr<ZQIMStorage> self = weak_from_this();
    for (IMBaseDao *dao : std::initializer_list<IMBaseDao *>{_userDao.get(), _contactsDao.get(),
             _groupDao.get(), _groupMemberDao.get(), _messageDao.get(), _conversationDao.get()})
        dao->setImStroage(self);
}

void ZQIMStorage::clearSession()
{
    _userDao->clear();
    _contactsDao->clear();
    _groupDao->clear();
    _groupMemberDao->clear();
    _messageDao->clear();
    _conversationDao->clear();
}

bool ZQIMStorage::transaction(const std::function<bool()> &work)
{
    if (!_transactionTablesReady.load()) {
        // The chain stops at the first table that cannot be made. The flag then stays false, so
        // the next transaction tries again from the start; the ones already made pass through IF
        // NOT EXISTS or ensureTable again.
        bool ready = _dbHelper->ensureTable(IMMessage::fields())
            && _dbHelper->ensureTable(Conversation::fields())
            && _dbHelperInfo->ensureTable(User::fields())
            && _dbHelperInfo->ensureTable(Group::fields())
            && _dbHelperInfo->ensureTable(GroupMember::fields())
            && _dbHelper->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (floorKey TEXT "
                                                 "PRIMARY KEY, msgId TEXT)")
                                      .arg(kCommandFloorTable));
        // Types without a body class are skipped. deleteUnreferencedBodies walks the same range 0
        // to 7, so a body type beyond it has to be added in both loops: here its table would not
        // be made in advance, there its rows would not be swept.
        for (qint64 type = 0; ready && type <= 7; ++type)
            if (const sys::FieldTable *bodyClass = IMMessageBody::bodyClassForType(type))
                ready = _bodyStore->ensureTable(*bodyClass);
        // The work has not run at this point, so there is nothing to roll back and the caches can
        // stay.
        if (!ready)
            return false;
        _transactionTablesReady = true;
    }
    bool committed = false;
    // Queues in the one order every IM caller takes them: messages, bodies, info.
    _messageDao->withBodies([&] {
        _dbHelperInfo->queue().sync([&](sys::Database &) {
            committed = _messageDao->jointTransaction(
                [&] {
                    // The info transaction is nested inside the joint one, so it has already
                    // committed when this callback returns. Its result goes back to
                    // jointTransaction: false, from the work or from a failed info commit, keeps
                    // the messages from being committed.
                    const bool info
                        = _dbHelperInfo->transaction([&](sys::Database &) { return work(); });
                    if (info)
                        zqimStorageCommitted(CommitStage::Info);
                    return info;
                },
                [] { zqimStorageCommitted(CommitStage::Bodies); });
            // Still inside the info queue and the two outer ones, so the caches are emptied before
            // other work on these queues can pick up a record of a row that was rolled back.
            if (committed)
                zqimStorageCommitted(CommitStage::Messages);
            else
                clearSession();
        });
    });
    return committed;
}

void ZQIMStorage::setCommitHookForTesting(CommitHook hook)
{
    // Stays in force for later transactions until it is replaced; null switches it off.
    g_commitHook = hook;
}

qint64 ZQIMStorage::deleteUnreferencedBodies()
{
    // Stays -1 on every early return below and changes only after both the delete and the commit
    // marks have succeeded.
    qint64 removed = -1;
    // Messages, then bodies, as every IM caller takes them: no message (and so no body) can be
    // stored between reading the references and deleting.
    _messageDao->withBodies([&] {
        // Row ids are unique only within one table, so they are kept per class: row 5 of one body
        // class and row 5 of another are different bodies.
        std::map<QString, std::set<qint64>> referenced;  // body class -> row ids
        bool readable = false;
        _dbHelper->exclusive([&](sys::Database &db) {
            if (!db.tableExists(sys::TableMapping::of(IMMessage::fields()).tableName()))
                return;
            // A message names its body by a reference object, read back by its class and row
            // id; a column that holds anything else names no row.
            const std::unique_ptr<sys::Statement> rows = db.prepare(
                QStringLiteral("SELECT json_extract(messageBody, '$.DB_Class'), "
                               "json_extract(messageBody, '$.DB_RowId') FROM IMMESSAGE "
                               "WHERE json_valid(messageBody)"));
            // Leaves readable false, as does a missing table, and the sweep ends without deleting.
            if (!rows)
                return;
            sys::Statement::Step step;
            while ((step = rows->step()) == sys::Statement::Step::Row) {
                if (!rows->isNullAt(0) && !rows->isNullAt(1))
                    referenced[rows->textAt(0)].insert(rows->int64At(1));
            }
            // A loop that ended in an error has seen only part of the references. Going on with
            // that part would delete bodies that unread messages still use, so just a complete
            // read counts.
            readable = step == sys::Statement::Step::Done;
        });
        if (!readable)
            return;
        qint64 count = 0;
        // One transaction covers the tables of every type: a false from any step below undoes the
        // deletes already made in the others.
        const bool committed = _bodyStore->transaction([&](sys::Database &db) {
            for (qint64 type = 0; type <= 7; ++type) {
                const sys::FieldTable *bodyClass = IMMessageBody::bodyClassForType(type);
                if (!bodyClass)
                    continue;
                const QString table = sys::TableMapping::of(*bodyClass).tableName();
                if (!db.tableExists(table))
                    continue;
                // For a class no message refers to, operator[] yields an empty set, so its whole
                // table is removed. With references {5, 7} and stored rows 5, 6 and 7, only 6 is
                // doomed.
                const std::set<qint64> &kept = referenced[bodyClass->className()];
                // The ids are collected first and deleted afterwards, so the table does not change
                // under the SELECT that is walking it.
                std::vector<qint64> doomed;
                const std::unique_ptr<sys::Statement> rows
                    = db.prepare(QStringLiteral("SELECT rowid FROM %1")
                                     .arg(sys::Database::quoteIdentifier(table)));
                if (!rows)
                    return false;
                sys::Statement::Step step;
                while ((step = rows->step()) == sys::Statement::Step::Row) {
                    if (!kept.count(rows->int64At(0)))
                        doomed.push_back(rows->int64At(0));
                }
                if (step != sys::Statement::Step::Done)
                    return false;
                const std::unique_ptr<sys::Statement> remove
                    = db.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid=?")
                                     .arg(sys::Database::quoteIdentifier(table)));
                for (qint64 rowId : doomed) {
                    // One prepared statement serves all rows, so it is reset before the next id is
                    // bound. The null test sits inside the loop, where a failed prepare matters
                    // only if there is a row to delete.
                    if (!remove || !remove->reset() || !remove->bindAll({rowId})
                        || remove->step() != sys::Statement::Step::Done)
                        return false;
                }
                count += qint64(doomed.size());
            }
            return true;
        });
        // Every body row now belongs to a message: the next start need not look again.
        if (committed && _messageDao->setCommitMarksEqual())
            removed = count;
    });
    return removed;
}

bool ZQIMStorage::bodiesSweepDue()
{
    const auto [messages, bodies] = _messageDao->commitMarks();
    // A missing mark counts as due by itself, even when both are missing, and is tested first
    // because the comparison dereferences both.
    return !messages || !bodies || *messages != *bodies;
}

bool ZQIMStorage::saveCommandFloor(const QString &key, const QString &msgId)
{
    // The upsert relies on floorKey being the primary key, and on the table that transaction makes
    // beforehand. The new msgId replaces the old one without a comparison, so keeping a floor from
    // moving back is up to the caller.
    return _dbHelper->execute(
        QStringLiteral("INSERT INTO %1 (floorKey, msgId) VALUES (?, ?) ON CONFLICT(floorKey) "
                       "DO UPDATE SET msgId=excluded.msgId")
            .arg(kCommandFloorTable),
        {key, msgId});
}

std::map<QString, QString> ZQIMStorage::commandFloors(const QString &prefix)
{
    // Stays empty when the table does not exist yet or the query fails; a caller cannot tell these
    // from having no floors.
    std::map<QString, QString> floors;
    _dbHelper->exclusive([&](sys::Database &db) {
        if (!db.tableExists(kCommandFloorTable))
            return;
        // The prefix is matched as text, not as a LIKE pattern: keys hold "_".
        const auto rows = db.query(
            QStringLiteral("SELECT floorKey, msgId FROM %1 WHERE substr(floorKey, 1, ?) = ?")
                .arg(kCommandFloorTable),
            {qint64(prefix.size()), prefix});
        if (!rows)
            return;
        for (const sys::DictionaryPtr &row : *rows)
            floors[row->value(QStringLiteral("floorKey")).toString()]
                = row->value(QStringLiteral("msgId")).toString();
    });
    return floors;
}

qint64 ZQIMStorage::sumOfAllConversationUnReadNumOwnerId(qint64 ownerId, qint64 userRole)
{
    // Makes the table first, so that the query also works on a store that has no conversations
    // yet.
    if (!_dbHelper->ensureTable(Conversation::fields()))
        return 0;
    qint64 sum = 0;
    _dbHelper->exclusive([&](sys::Database &db) {
        sum = db.scalar(QStringLiteral("SELECT sum(unReadNum) FROM CONVERSATION WHERE ownerId=? "
                                       "AND ownerRole=? AND relation=? AND status=0"),
                    {ownerId, userRole, qint64(0)})
                  .toInt();
    });
    return sum;
}

bool ZQIMStorage::checkMessageStatus()
{
    bool ok = false;
    // Update and cache change happen under one hold of the queue, so no load can slip in between
    // and cache a record that is about to be dropped.
    _dbHelper->exclusive([&](sys::Database &) {
        ok = _dbHelper->ensureTable(IMMessage::fields())
            && _dbHelper->execute(QStringLiteral("UPDATE IMMESSAGE SET status=? WHERE status=?"),
                {qint64(3), qint64(1)});
        // A later load must see the rewritten state, so the cached senders go.
        if (ok)
            _messageDao->detachWhere([](const IdentityScope::Key &, const sys::Model &record) {
                // Tests for 1, not 3: the UPDATE touched only the rows, and the cached objects
                // still carry the old state.
                return static_cast<const IMMessage &>(record).status == 1;
            });
    });
    return ok;
}

std::vector<IMMessagePtr> ZQIMStorage::queryAllBugMessages()
{
    // An id of 10 characters matches, one of 11 does not.
    return _dbHelper->searchOf<IMMessage>({QStringLiteral("length(msgId)<11")});
}

void ZQIMStorage::updateConversationWithErrorLastMessageId(
    const QString &oldMsgId, const QString &newMsgId)
{
    _dbHelper->exclusive([&](sys::Database &) {
        if (!_dbHelper->updateTable(Conversation::fields(), QStringLiteral("lastMessageId=?"),
                QStringLiteral("lastMessageId=?"), {newMsgId, oldMsgId}))
            return;
        _conversationDao->detachWhere(
            [&oldMsgId](const IdentityScope::Key &, const sys::Model &record) {
                // Compares with the old id because the cached records have not seen the UPDATE.
                return static_cast<const Conversation &>(record).lastMessageId == oldMsgId;
            });
    });
}

void ZQIMStorage::updateGroupErrorMsgId(const QString &oldMsgId, const QString &newMsgId)
{
    for (const char *column : {"lastMessageId", "startMessageId", "endMessageId"}) {
        const QString name = QString::fromLatin1(column);
        _dbHelperInfo->updateTable(Group::fields(), name + QStringLiteral("=?"),
            name + QStringLiteral("=?"), {newMsgId, oldMsgId});
    }
}

void ZQIMStorage::deleteDirtyMessages()
{
    // The dot marks a local id: nextFakeMessageId writes three decimals, so its ids contain one.
    _messageDao->deleteMessagesWhere(QStringLiteral("msgId LIKE '%.%' AND msg_t=?"), {qint64(4)});
}

QString ZQIMStorage::nextFakeMessageId()
{
    const double highest = _messageDao->queryAllMessageMaxMsgId().toDouble();
    // The width of 15 counts the dot and the decimals, which leaves 11 digits in front, padded
    // with zeros. A highest id of 12345678901 gives "12345678901.001"; text that is no number
    // reads as 0 and gives "00000000000.001".
    return QString::asprintf("%015.3lf", highest + 0.001);
}

std::vector<UserPtr> ZQIMStorage::queryRecentContactsWithUserId(qint64 userId, qint64 userRole)
{
    const std::vector<std::shared_ptr<RecentContacts>> rows = _dbHelper->searchOf<RecentContacts>(
        {QStringLiteral("userId=? AND userRole=? ORDER BY updateTime DESC"), {userId, userRole}});
    std::vector<UserPtr> users;
    if (rows.empty())
        return users;
    // The message database's rows are read first; the info database is used on its own.
    _dbHelperInfo->exclusive([&](sys::Database &) {
        for (const auto &row : rows) {
            const UserPtr user
                = _userDao->userOnQueue(*_dbHelperInfo, row->contactId, row->contactRole);
            // A recent contact whose user is not found is left out, so the answer can be shorter
            // than the list of rows.
            if (!user)
                continue;
            user->remarkHeader = row->remarkHeader;
            user->remarkName = row->remarkName;
            // The caller gets a copy, so what it changes later does not reach the object
            // userOnQueue handed out.
            users.push_back(std::make_shared<User>(*user));
        }
    });
    return users;
}
