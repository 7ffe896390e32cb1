#include "im/service/SyncContactOperation.h"

#include "im/service/IMMessageIds.h"
#include "im/service/ZQIMService.h"

#include "im/core/Contacts.h"
#include "im/core/ContactsDao.h"
#include "im/core/Conversation.h"
#include "im/core/ConversationDao.h"
#include "im/core/GroupDao.h"
#include "im/core/GroupMember.h"
#include "im/core/GroupMemberDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/UserDao.h"
#include "im/core/ZQIMStorage.h"

#include "sys/Clock.h"
#include "sys/ClockCondition.h"
#include "sys/Database.h"
#include "sys/Dispatch.h"

#include <QDateTime>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

namespace {

constexpr qint64 kSyncContactInstitutionRole = 6;
constexpr qint64 kSyncContactTeacherRole = 0;
constexpr qint64 kSyncContactStudentRole = 2;

QString syncContactText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

}  // namespace

double SyncContactOperation::contactCreateTime(const sys::Value &createTime)
{
    if (createTime.isDate())
        return createTime.toDouble();
    if (createTime.isInt() || createTime.isDouble())
        return createTime.toDouble();
    if (createTime.isString()) {
        const QDateTime parsed
            = QDateTime::fromString(createTime.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (parsed.isValid())
            return double(parsed.toSecsSinceEpoch());
    }
    return sys::Clock::now();
}

QString SyncContactOperation::generatorContactSql(
    const User &user, const QString &table, const User &owner)
{
    Q_UNUSED(user);
    Q_UNUSED(owner);
    return QStringLiteral("replace into %1(contactRole,remarkName,userId, userRole,contactId,"
                          "createTime,remarkHeader, relation)                                "
                          "values(?,?,?,?,?,?,?, ?)")
        .arg(table);
}

QString SyncContactOperation::generatorGroupMmeberSql()
{
    return QStringLiteral("replace into %1(msgStatus,isAdmin,canLeave,userId,                     "
                          "pushStatus,userRole,createTime,canDisband,remarkHeader,remarkName,"
                          "groupId, joinTime) values(?,?,?,?,?,?,?,?,?,?,?,?)")
        .arg(GroupMember::getTableName());
}

void SyncContactOperation::cancel()
{
    IMBaseOperation::cancel();
    std::lock_guard lock(_pause);
    _pause.broadcast();
}

void SyncContactOperation::doOperationOnBackground()
{
    const std::shared_ptr<const User> owner = IMEnvironment::shareInstance()->owner();
    std::shared_ptr<ZQIMStorage> storage;
    if (const std::shared_ptr<ZQIMService> service = imService())
        storage = service->imStorage();
    // The service is not held beyond this point: the progressive event waits on the main
    // thread, which must stay free to release the service.
    if (!owner || !storage)
        return;
    _owner = owner;
    _storage = storage;

    {
        const StorageWrites writing = beginStorageWrites();
        if (!writing)
            return;
        const bool joined = writeGroups(*storage, *owner);
        restoreHiddenGroupConversations(*storage, *owner);
        // A pull names only the groups stored when it is prepared, and the first one after a
        // sign-in is prepared before the contacts arrive: a group new to the store gets its
        // messages and conversation from a pull asked for now.
        if (joined)
            if (const std::shared_ptr<ZQIMService> service = imService())
                service->onShouldStartPolling();
    }
    batchWriteContacts(model.organizationList, kSyncContactInstitutionRole, false);
    batchWriteContacts(model.teacherList, kSyncContactTeacherRole, false);
    const bool firstStudents = !ownerHasStudents(*storage, *owner);
    batchWriteContacts(model.studentList, kSyncContactStudentRole, firstStudents);

    // The screens hear of the contacts before the black list is written.
    std::weak_ptr<SyncContactOperation> weakSelf
        = std::static_pointer_cast<SyncContactOperation>(shared_from_this());
    sys::dispatchMain(nullptr, [weakSelf] {
        const std::shared_ptr<SyncContactOperation> self = weakSelf.lock();
        if (self && !self->isStopped())
            self->doAfterOperationOnMain();
    });

    if (const StorageWrites writing = beginStorageWrites())
        storage->contactsDao()->removeAllBlack(*owner);
    executorContacts(model.blackList, kRelationBlack);
    _storage.reset();
}

void SyncContactOperation::doAfterOperationOnMain()
{
    if (const std::shared_ptr<ZQIMService> service = imService())
        service->notifyContactChanged();
}

bool SyncContactOperation::writeGroups(ZQIMStorage &storage, const User &owner)
{
    const std::shared_ptr<sys::ModelDatabase> &info = storage.dbHelperInfo();
    (void)info->ensureTable(GroupMember::fields());
    // The owner's groups before: the first group's membership is stored ahead of the others.
    std::set<qint64> before;
    info->exclusive([&](sys::Database &db) {
        if (const auto rows
            = db.query(QStringLiteral("select groupId from %1 where userId=? and userRole=?")
                           .arg(GroupMember::getTableName()),
                {owner.userId, owner.userRole}))
            for (const sys::DictionaryPtr &row : *rows)
                before.insert(row->value(QStringLiteral("groupId")).toInt());
    });
    bool joined = false;
    for (const GroupPtr &group : model.groupList)
        joined = joined || (group && !before.count(group->groupId));
    std::vector<QString> statements;
    std::vector<sys::SqlArgs> values;
    for (size_t i = 0; i < model.groupList.size(); ++i) {
        Group &group = *model.groupList[i];
        storage.groupDao()->insertOrUpdate(group);
        const double joinTime = group.joinTime > 0 ? group.joinTime : sys::Clock::now();
        if (i == 0) {
            GroupMember member;
            member.userId = owner.userId;
            member.userRole = owner.userRole;
            member.groupId = group.groupId;
            member.msgStatus = group.msgStatus;
            member.canDisband = group.canDisband;
            member.canLeave = group.canLeave;
            member.remarkHeader = group.remarkHeader;
            member.remarkName = group.remarkName;
            member.pushStatus = group.pushStatus;
            member.isAdmin = group.isAdmin;
            member.joinTime = group.joinTime;
            storage.groupMemberDao()->insertOrUpdate(member);
        }
        statements.push_back(generatorGroupMmeberSql());
        values.push_back({group.msgStatus, qint64(group.isAdmin), qint64(group.canLeave),
            owner.userId, group.pushStatus, owner.userRole, group.createTime,
            qint64(group.canDisband), syncContactText(group.remarkHeader),
            syncContactText(group.remarkName), group.groupId, joinTime});
    }

    GroupMemberDao *members = storage.groupMemberDao();
    const bool stored = info->transaction([&](sys::Database &db) {
        // Only this owner's memberships: the file holds every account of the device.
        (void)db.execute(QStringLiteral("delete from %1 where userId=? and userRole=?")
                             .arg(GroupMember::getTableName()),
            {owner.userId, owner.userRole});
        // The cached records of the deleted rows would make a later save update a row that
        // is gone, and the membership setting would be lost.
        members->detachWhere([&owner](const IdentityScope::Key &, const sys::Model &record) {
            const auto &member = static_cast<const GroupMember &>(record);
            return member.userId == owner.userId && member.userRole == owner.userRole;
        });
        // A row the database refuses is skipped; the others still go in.
        for (size_t i = 0; i < statements.size(); ++i)
            (void)db.execute(statements[i], values[i]);
        return true;
    });
    return stored && joined;
}

void SyncContactOperation::restoreHiddenGroupConversations(ZQIMStorage &storage, const User &owner)
{
    // The memberships live in the info database and the conversations in the message
    // database, so the owner's push settings are read first and then applied one group at a
    // time: a group whose pushes are off keeps its unread count out of the visible total.
    const std::vector<std::shared_ptr<GroupMember>> memberships
        = storage.dbHelperInfo()->searchOf<GroupMember>(
            {QStringLiteral("userId=? AND userRole=?"), {owner.userId, owner.userRole}});
    const std::shared_ptr<sys::ModelDatabase> &messages = storage.dbHelper();
    (void)messages->ensureTable(Conversation::fields());
    messages->transaction([&](sys::Database &db) {
        const QString sql = QStringLiteral("update %1 set relation=? where ownerId=? and "
                                           "ownerRole=? and toId=? and chat_t=?")
                                .arg(Conversation::getTableName());
        for (const std::shared_ptr<GroupMember> &member : memberships) {
            if (member->pushStatus != 0 && member->pushStatus != 1)
                continue;
            const qint64 relation = member->pushStatus == 1 ? 2 : 0;
            (void)db.execute(sql,
                {relation, owner.userId, owner.userRole, member->groupId,
                    IMMessageIds::kGroupChat});
        }
        return true;
    });
    storage.conversationDao()->clear();
}

bool SyncContactOperation::ownerHasStudents(ZQIMStorage &storage, const User &owner)
{
    const std::shared_ptr<sys::ModelDatabase> &info = storage.dbHelperInfo();
    if (!info->ensureTable(Contacts::fields()))
        return true;
    bool has = true;
    info->exclusive([&](sys::Database &db) {
        const auto rows = db.query(
            QStringLiteral("select count(*) as n from %1 where userId=? and userRole=? and "
                           "contactRole=?")
                .arg(Contacts::getTableName()),
            {owner.userId, owner.userRole, kSyncContactStudentRole});
        // A count that cannot be read asks for no progressive event.
        if (rows && !rows->empty())
            has = rows->front()->value(QStringLiteral("n")).toInt() > 0;
    });
    return has;
}

void SyncContactOperation::batchWriteContacts(
    const std::vector<UserPtr> &list, qint64 contactRole, bool needRefresh)
{
    const std::shared_ptr<ZQIMStorage> storage = _storage;
    const std::shared_ptr<const User> owner = _owner;
    if (!storage || !owner)
        return;
    const std::shared_ptr<sys::ModelDatabase> &info = storage->dbHelperInfo();
    ContactsDao *contacts = storage->contactsDao();
    (void)info->ensureTable(Contacts::fields());
    {
        // Let go before the pages: their pauses and the progressive event's wait on the main
        // thread must not hold up a stop.
        const StorageWrites writing = beginStorageWrites();
        if (!writing)
            return;
        info->transaction([&](sys::Database &db) {
            (void)db.execute(QStringLiteral("delete from %1 where userId=? and userRole=? and "
                                            "contactRole=?")
                                 .arg(Contacts::getTableName()),
                {owner->userId, owner->userRole, contactRole});
            // Without this the first contact of each page, saved through the cache, would
            // update a deleted row and be lost.
            contacts->detachWhere(
                [&owner, contactRole](const IdentityScope::Key &, const sys::Model &record) {
                    const auto &row = static_cast<const Contacts &>(record);
                    return row.userId == owner->userId && row.userRole == owner->userRole
                        && row.contactRole == contactRole;
                });
            return true;
        });
    }

    const size_t pages = (list.size() + kPageSize - 1) / kPageSize;
    for (size_t i = 0; i < pages; ++i) {
        if (isStopped())
            return;
        const auto first = list.begin() + qsizetype(i * kPageSize);
        const auto last = i + 1 == pages ? list.end() : first + kPageSize;
        executorContacts(std::vector<UserPtr>(first, last), kRelationNormal);
        {
            // Follows the clock, so tests in virtual time move past it with the clock. The flag
            // is read under the lock the cancellation signals under, so none is missed.
            std::unique_lock lock(_pause);
            if (!isStopped())
                (void)_pause.waitFor(kPagePauseSeconds);
        }
        if (needRefresh && pages >= size_t(kProgressiveMinPages) && i != 0
            && (i == 2 || i % 20 == 0))
            notifyOnMainAndWait();
    }
}

void SyncContactOperation::executorContacts(const std::vector<UserPtr> &list, qint64 relation)
{
    const std::shared_ptr<ZQIMStorage> storage = _storage;
    const std::shared_ptr<const User> owner = _owner;
    if (list.empty() || !storage || !owner)
        return;
    const StorageWrites writing = beginStorageWrites();
    if (!writing)
        return;
    const std::shared_ptr<sys::ModelDatabase> &info = storage->dbHelperInfo();
    (void)info->ensureTable(User::fields());
    (void)info->ensureTable(Contacts::fields());
    const QString sql = generatorContactSql(User(), Contacts::getTableName(), *owner);
    info->transaction([&](sys::Database &db) {
        for (size_t i = 0; i < list.size(); ++i) {
            User &user = *list[i];
            user.relation = relation;
            user.createTime = sys::Value(contactCreateTime(user.createTime));
            storage->userDao()->insertOrUpdateUser(user);
            if (relation == kRelationBlack || i == 0) {
                storage->contactsDao()->insertOrUpdateContact(user, *owner);
                continue;
            }
            (void)db.execute(sql,
                {user.userRole, syncContactText(user.remarkName), owner->userId, owner->userRole,
                    user.userId, user.createTime.toDouble(), syncContactText(user.remarkHeader),
                    relation});
        }
        return true;
    });
}

void SyncContactOperation::notifyOnMainAndWait()
{
    // The main thread never waits on the contact-sync queue (operations are only added to it
    // and cancelled, never waited for), and no database is held here, so this hop cannot
    // deadlock. The exceptions are the service's destruction, which joins its queues, and the
    // end of its operations, which cancels them first: the wait gives up once the service is
    // gone or the operation is cancelled.
    struct Hop {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
    };
    auto hop = std::make_shared<Hop>();
    // Released when the call has run, or when it is dropped unrun.
    std::shared_ptr<void> token(nullptr, [hop](void *) {
        std::lock_guard lock(hop->mutex);
        hop->finished = true;
        hop->done.notify_all();
    });
    std::weak_ptr<SyncContactOperation> weakSelf
        = std::static_pointer_cast<SyncContactOperation>(shared_from_this());
    sys::dispatchMain(nullptr, [weakSelf, token = std::move(token)]() mutable {
        const std::shared_ptr<SyncContactOperation> self = weakSelf.lock();
        if (self && !self->isStopped())
            self->doAfterOperationOnMain();
        token.reset();
    });
    std::unique_lock lock(hop->mutex);
    while (!hop->finished) {
        if (hop->done.wait_for(lock, std::chrono::milliseconds(50), [&] { return hop->finished; }))
            break;
        if (!imService() || isCancelled())
            break;
    }
}
