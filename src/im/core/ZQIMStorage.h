// The IM module's local store: the message database ("nuvo-tessel-db": messages,
// conversations, recent contacts) and the info database ("nuvo-tessel-info-db": users,
// contacts, groups, members) under Documents/db, shared by every account on the device, with
// their six data-access objects and the store-wide queries and start-up repairs.
//
// Lock order: work on the info database's queue never waits on the message database's.
#pragma once

#include "im/core/IMMessage.h"
#include "im/core/User.h"

#include "sys/ModelDatabase.h"

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class ContactsDao;
class ConversationDao;
class GroupDao;
class GroupMemberDao;
class IMMessageDao;
class UserDao;

class ZQIMStorage final : public std::enable_shared_from_this<ZQIMStorage> {
public:
    static const QString kMessageDatabaseName;  // "nuvo-tessel-db"
    static const QString kInfoDatabaseName;  // "nuvo-tessel-info-db"
    // The message database's table of the command-id floors kept in the user defaults, so that
    // a floor commits with the pull that raised it: key (the user-default key) to msgId.
    static const QString kCommandFloorTable;  // "IMCMDMAXID"

    // Opens both databases in `directory` (Documents/db when empty) and makes the DAOs.
    static std::shared_ptr<ZQIMStorage> create(const QString &directory = {});
    ~ZQIMStorage();
    ZQIMStorage(const ZQIMStorage &) = delete;
    ZQIMStorage &operator=(const ZQIMStorage &) = delete;

    [[nodiscard]] UserDao *userDao() const { return _userDao.get(); }
    [[nodiscard]] ContactsDao *contactsDao() const { return _contactsDao.get(); }
    [[nodiscard]] GroupDao *groupDao() const { return _groupDao.get(); }
    [[nodiscard]] GroupMemberDao *groupMemberDao() const { return _groupMemberDao.get(); }
    [[nodiscard]] IMMessageDao *messageDao() const { return _messageDao.get(); }
    [[nodiscard]] ConversationDao *conversationDao() const { return _conversationDao.get(); }
    [[nodiscard]] const std::shared_ptr<sys::ModelDatabase> &dbHelper() const { return _dbHelper; }
    [[nodiscard]] const std::shared_ptr<sys::ModelDatabase> &dbHelperInfo() const
    {
        return _dbHelperInfo;
    }

    // Empties the six caches; the rows stay.
    void clearSession();

    // Runs `work` with the three files (messages, bodies, info) each in one transaction and
    // their queues held, so the DAO calls it makes run inline on one thread. Commits when it
    // answers true: the info file first, then the bodies, then the messages, so that a crash
    // between the commits leaves no message without its body or its sender (bodies whose
    // messages did not commit are left to deleteUnreferencedBodies, which the commit marks
    // then call for: IMMessageDao::jointTransaction). When it answers false, or a commit
    // fails, the message file keeps nothing of it and the six caches are emptied (they may
    // hold records of rows rolled back). Call it holding no IM database.
    bool transaction(const std::function<bool()> &work);
    // The three commits of a transaction, in their order.
    enum class CommitStage { Info, Bodies, Messages };
    // Test hook: called on the committing thread right after each commit of a transaction,
    // while its queues are still held (the crash trials stop or kill the process there).
    using CommitHook = void (*)(CommitStage stage);
    static void setCommitHookForTesting(CommitHook hook);
    // Deletes the rows of the bodies' file that no stored message refers to: what a process
    // killed between a transaction's bodies commit and its messages commit leaves, and what
    // deleted messages leave. Reads every message row. Holds the message and bodies queues
    // throughout, so no message is stored meanwhile, and then makes the commit marks equal.
    // Answers how many rows went, or -1 when the references could not be read or the marks
    // not written (the marks then still call for a sweep).
    qint64 deleteUnreferencedBodies();
    // Whether the commit marks call for deleteUnreferencedBodies: a joint write of messages
    // and bodies was cut off between its commits, messages were deleted or given new bodies,
    // or the store was written by a build that kept no marks. Two one-row reads.
    bool bodiesSweepDue();
    // Inside transaction: the command-id floor under the user-default key.
    bool saveCommandFloor(const QString &key, const QString &msgId);
    // Every stored command-id floor whose key starts with `prefix`.
    std::map<QString, QString> commandFloors(const QString &prefix);

    // The owner's unread messages of shown, not hidden conversations.
    qint64 sumOfAllConversationUnReadNumOwnerId(qint64 ownerId, qint64 userRole);
    // Messages still marked sending (1) become failed (3).
    bool checkMessageStatus();
    // Messages stored by earlier versions under ids shorter than 11 characters.
    std::vector<IMMessagePtr> queryAllBugMessages();
    // Every owner's conversations whose last message id is `oldMsgId`.
    void updateConversationWithErrorLastMessageId(const QString &oldMsgId, const QString &newMsgId);
    // The groups table keeps no message ids, so these rewrites change no row.
    void updateGroupErrorMsgId(const QString &oldMsgId, const QString &newMsgId);
    // Notification messages (type 4) still under a local id.
    void deleteDirtyMessages();
    // The highest stored id plus 0.001, as "%015.3lf".
    QString nextFakeMessageId();
    // Users of the owner's recent contacts, newest first, with the rows' remarks.
    std::vector<UserPtr> queryRecentContactsWithUserId(qint64 userId, qint64 userRole);

private:
    ZQIMStorage();
    void init(const QString &directory);

    std::shared_ptr<sys::ModelDatabase> _dbHelper;
    std::shared_ptr<sys::ModelDatabase> _dbHelperInfo;
    // The mapper's own file for the message bodies, kept open with the message database so
    // that storing a message does not open it anew each time.
    std::shared_ptr<sys::ModelDatabase> _bodyStore;
    std::unique_ptr<UserDao> _userDao;
    std::unique_ptr<ContactsDao> _contactsDao;
    std::unique_ptr<GroupDao> _groupDao;
    std::unique_ptr<GroupMemberDao> _groupMemberDao;
    std::unique_ptr<IMMessageDao> _messageDao;
    std::unique_ptr<ConversationDao> _conversationDao;
    // Set once every table a transaction writes exists (tables made inside a transaction that
    // rolls back would be taken for made).
    std::atomic<bool> _transactionTablesReady{false};
};
