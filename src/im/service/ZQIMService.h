// The working core of the IM module: starts and stops it for a logged-in owner, owns the
// current engine, the storage and the five serial operation queues, turns engine results into
// queued operations or direct updates, keeps the event delegate tables, and answers the user,
// group, contact and conversation lookups.
//
// Hold it by a shared pointer (ZQIMService::create): models and operations refer to it weakly.
// Threads: the lifecycle, the engine callbacks, the registrations and every notify run on the
// main thread; the lookups, the conversation operations and the getters of its parts may be
// called from any thread. Lookups and delegate callbacks hand out copies of stored records.
// On the main thread the lookups never wait for the storage's queues: they read the last
// committed rows through the main thread's own read-only connections (IMStorageReader), and
// what they write (placeholders, a deleted conversation, a changed message) is queued on the
// database's queue, ahead of any later use of it.
#pragma once

#include "im/core/IMEngineDelegates.h"
#include "im/core/ZQIMAbstractEngine.h"
#include "im/core/ZQIMServiceInterface.h"
#include "im/service/IMGroupManagerResultDelegate.h"
#include "im/service/IMServiceDelegates.h"

#include "sys/Error.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <vector>

class AutoResponseList;
class BaseResponse;
class Conversation;
class GroupMember;
class IMPendingWrites;
class IMStorageReader;
class ZQIMAbstractEngine;
class ZQIMStorage;

namespace sys {
class Operation;
class OperationQueue;
}  // namespace sys

class ZQIMService final : public QObject,
                          public ZQIMServiceInterface,
                          public IMEnginePostMessageDelegate,
                          public IMEngineSynContactDelegate,
                          public IMEnginePollingDelegate,
                          public IMEngineGetMessageDelegate,
                          public IMEngineSyncConfigDelegate,
                          public IMEngineNetworkEfficiencyDelegate,
                          public std::enable_shared_from_this<ZQIMService> {
    Q_OBJECT
public:
    // The server code of a sign-in of the same account elsewhere.
    static constexpr qint64 kKickedOutErrorCode = 510005;
    // The built-in users as first made; the server's configuration may renumber them.
    static constexpr qint64 kSystemSecretaryId = 100000100;
    static constexpr qint64 kSystemSecretaryRole = 100;
    static inline const QString kSystemSecretaryName = QStringLiteral("系统小秘书");
    static constexpr qint64 kCustomWaiterId = 100000110;
    static constexpr qint64 kCustomWaiterRole = 7;
    static inline const QString kCustomWaiterName = QStringLiteral("客服");
    // Local failures of the remark-name calls.
    static constexpr qint64 kLocalErrorCode = -3;
    static inline const QString kDisconnectedMsg = QStringLiteral("已断开连接");
    static inline const QString kRequestFailedMsg = QStringLiteral("请求失败");

    // The five serial queues, and the one each operation class of the module runs on.
    enum class OperationQueueKind { Read, Write, Send, Receive, ContactSync };

    using OnlineStatusCallback = std::function<void(qint64 onlineStatus)>;
    using RemarkNameCallback
        = std::function<void(const QString &remarkName, qint64 errorCode, const QString &errorMsg)>;
    // Null when the request failed in transport or its reply did not build.
    using BaseResponseCallback = std::function<void(const std::shared_ptr<BaseResponse> &reply)>;
    using UsersCallback = std::function<void(const std::vector<std::shared_ptr<User>> &users)>;
    using AutoResponseIdSuccess = std::function<void(qint64 contentId)>;
    using AutoResponseDone = std::function<void()>;
    using AutoResponseListSuccess = std::function<void(const std::shared_ptr<AutoResponseList> &)>;
    using AutoResponseFailure = std::function<void(const sys::Error &)>;

    // Storage under `storageDirectory` (Documents/db when empty), opened on first use.
    static std::shared_ptr<ZQIMService> create(const QString &storageDirectory = {});
    explicit ZQIMService(const QString &storageDirectory = {});
    ~ZQIMService() override;

    // --- Lifecycle (main thread) ---
    void startServiceWithOwner(const User &owner);
    void stopService();
    // Cancels every operation of the service and waits until none runs: one still running
    // holds the service and reads the process's shared state (the environment, the defaults),
    // so whoever lets the service go before that state goes calls this first. Main thread.
    void endOperations();
    // The app quits: the engine stops, and what the queues hold (store writes, their main
    // steps, the follow-ups they add) runs to its end while the application object still
    // exists, for up to `milliseconds`; what is left then is ended as endOperations() does.
    // Afterwards no operation of the service posts anything to the main thread. Main thread.
    void finishWorkBeforeQuit(int milliseconds);
    void startEngine();
    void stopEngine();
    void applicationEnterBackground();
    void applicationEnterForeground();

    // --- The service's components (any thread; each made on first use) ---
    std::shared_ptr<ZQIMAbstractEngine> imEngine();
    std::shared_ptr<ZQIMStorage> imStorage();
    sys::OperationQueue *readOperationQueue();
    sys::OperationQueue *writeOperationQueue();
    sys::OperationQueue *sendMessageOperationQueue();
    sys::OperationQueue *receiveMessageOperationQueue();
    sys::OperationQueue *syncContactsOperationQueue();
    sys::OperationQueue *operationQueue(OperationQueueKind kind);
    // The queue an operation class of the module runs on ("SendMsgOperation" gives Send);
    // nothing for a name outside the module's table.
    static std::optional<OperationQueueKind> queueForOperation(const QString &operationClass);
    // Adds the operation to the queue of its class, read from its name(); false, and not
    // added, when the name is not in the table.
    bool addOperation(const std::shared_ptr<sys::Operation> &operation);
    // Runs the operation after every contact synchronisation queued before it.
    void appendOperationAfterContacts(const std::shared_ptr<sys::Operation> &operation);

    [[nodiscard]] bool bIsServiceActive() const { return _serviceActive.load(); }
    // Moves on at every stop: an operation handed the service before a stop writes and tells
    // nothing after it (IMBaseOperation::isStopped).
    [[nodiscard]] quint64 sessionGeneration() const { return _sessionGeneration.load(); }
    // Held shared by an operation while it writes to the store and alone by stopService, so
    // that a stop waits for a write under way and no write starts after it (the generation
    // moves under it). Never held while waiting on the main thread.
    [[nodiscard]] std::shared_mutex &storageWriteGate() { return _storageWriteGate; }
    [[nodiscard]] bool bIsEnterFromBackground() const { return _enterFromBackground; }
    // Copies of the built-in users; none before first use or after a stop.
    [[nodiscard]] std::shared_ptr<User> systemSecretary() const;
    [[nodiscard]] std::shared_ptr<User> customeWaiter() const;

    // --- Messages and unread counts ---
    void sendMessage(const std::shared_ptr<IMMessage> &message);
    void retryMessage(const std::shared_ptr<IMMessage> &message);
    void loadMessagesUser(const std::shared_ptr<User> &user, const std::shared_ptr<Group> &group,
        const QString &minMsgId);
    void resetAllUnReadNum(const User &owner);

    // --- Conversations (any thread) ---
    std::vector<std::shared_ptr<Conversation>> getAllConversationWithOwner(const User &owner);
    // The owner's shown conversations among the row ids, each read by its row id (no scan);
    // deleted ones and other owners' are left out.
    std::vector<std::shared_ptr<Conversation>> getConversationsWithRowIds(
        const std::vector<qint64> &rowIds, const User &owner);
    std::shared_ptr<Conversation> getConversationUserOrGroupId(
        qint64 userOrGroupId, qint64 userRole, qint64 ownerId, qint64 ownerRole, qint64 chat_t);
    void insertConversation(Conversation &conversation);
    void resetConversationUnreadnum(const Conversation &conversation) override;
    qint64 getAllConversationUnReadNumWithUser(const User &owner);
    bool deleteConversation(Conversation &conversation, const User &owner);

    // --- The models' store (any thread) ---
    void updateMessage(const IMMessage &message) override;
    std::shared_ptr<IMMessage> loadWithMessageId(const QString &msgId) override;
    // One visit to the message store for all of them.
    std::vector<std::shared_ptr<IMMessage>> loadWithMessageIds(const QStringList &msgIds) override;
    std::vector<std::shared_ptr<IMMessage>> lastMessagesOfConversations(
        const std::vector<const Conversation *> &conversations) override;

    // --- Users, groups and contacts (any thread unless noted) ---
    std::shared_ptr<User> getUser(qint64 userId, qint64 role) override;
    // As getUser for each, the stored users read in one visit to the store.
    std::vector<std::shared_ptr<User>> getUsers(
        const std::vector<std::pair<qint64, qint64>> &userIdsAndRoles) override;
    std::shared_ptr<Group> getGroup(qint64 groupId) override;
    std::shared_ptr<User> getSystemSecretary();
    std::shared_ptr<User> getCustomWaiter();
    std::shared_ptr<GroupMember> getGroupMember(qint64 groupId, const User &user);
    std::vector<std::shared_ptr<Group>> getGroupsWithUser(const User &user);
    std::vector<std::shared_ptr<User>> getTeacherContactsWithUser(const User &owner);
    std::vector<std::shared_ptr<User>> getStudentContactsWithUser(const User &owner);
    std::vector<std::shared_ptr<User>> getInstitutionContactsWithUser(const User &owner);
    bool hasTeacher(qint64 userId, const User &owner);
    bool hasInsitituion(qint64 userId, const User &owner);
    void setUser(User &user);
    void refreshMyContacts();

    // Server calls (main thread); callbacks on the main thread, dropped once `context` is gone.
    void getUserOnlineStatus(
        qint64 userId, qint64 role, OnlineStatusCallback callback, QObject *context = nullptr);
    // On success `user` takes the new remark name and initial.
    void setRemarkName(const QString &remarkName, const std::shared_ptr<User> &user,
        RemarkNameCallback callback, QObject *context = nullptr);
    void setRemarkName(const QString &remarkName, const std::shared_ptr<Group> &group,
        RemarkNameCallback callback, QObject *context = nullptr);
    void addRecentContactId(
        qint64 userId, qint64 role, BaseResponseCallback callback, QObject *context = nullptr);
    void addBlackContactId(qint64 userId, qint64 role, const User &owner,
        BaseResponseCallback callback, QObject *context = nullptr);
    void removeBlackContactId(qint64 userId, qint64 role, const User &owner,
        BaseResponseCallback callback, QObject *context = nullptr);
    // Reads on a background queue; the answer comes on the main thread.
    void getAllBlackOwner(const User &owner, UsersCallback callback, QObject *context = nullptr);
    void clearConversationAndMessage();

    // Automatic replies of the logged-in owner.
    void addAutoResponseWithContent(const QString &content, AutoResponseIdSuccess success,
        AutoResponseFailure failure, QObject *context = nullptr);
    void editAutoResponseWithContent(const QString &content, qint64 contentId,
        AutoResponseIdSuccess success, AutoResponseFailure failure, QObject *context = nullptr);
    void setEnableAutoResponseWithEnable(bool enable, AutoResponseDone success,
        AutoResponseFailure failure, QObject *context = nullptr);
    void setSelectedAutoResponseWithContentId(qint64 contentId, AutoResponseDone success,
        AutoResponseFailure failure, QObject *context = nullptr);
    void delAutoResponseWithContentId(qint64 contentId, AutoResponseDone success,
        AutoResponseFailure failure, QObject *context = nullptr);
    void getAllAutoResponseWithSuccess(
        AutoResponseListSuccess success, AutoResponseFailure failure, QObject *context = nullptr);

    // --- Delegate registration (main thread; no removal, kept across logins) ---
    void addConversationChangedDelegate(IMConversationChangedDelegate *delegate);
    void addReceiveNewMessageDelegate(IMReceiveNewMessageDelegate *delegate);
    void addDeliveryMessageDelegate(IMDeliveredMessageDelegate *delegate);
    void addCmdMessageDelegate(IMCmdMessageDelegate *delegate);
    void addContactChangedDelegate(IMContactsChangedDelegate *delegate);
    void addNewGroupNoticeDelegate(IMNewGRoupNoticeDelegate *delegate);
    // Holds only the latest: registering one drops the one before.
    void addLoadMoreMessagesDelegate(IMLoadMessageDelegate *delegate);
    void addRecentContactsDelegate(IMRecentContactsDelegate *delegate);
    void addUserInfoChangedDelegate(IMUserInfoChangedDelegate *delegate);
    void addGroupProfileChangedDelegate(IMGroupProfileChangedDelegate *delegate);
    void addDisconnectionDelegate(IMDisconnectionDelegate *delegate);
    void addLoginLogoutDelegate(IMLoginLogoutDelegate *delegate);
    void addUnReadNumChangedDelegate(IMUnReadNumChangedDelegate *delegate);
    void addUserAvatarInvalidDelegate(IMUserAvatarInvalidDelegate *delegate);

    // --- Notifications: each delegate of the table hears the same arguments, synchronously,
    // on the main thread (a call from another thread is handed to it) ---
    // The conversation delegates also hear which conversations (row ids) were written since
    // the last event: every row of the conversation table that a commit on the message
    // database changed, whoever wrote it.
    void notifyConversationChanged();
    void notifyReceiveNewMessages(const std::vector<std::shared_ptr<IMMessage>> &messages);
    void notifyWillDeliveryMessage(const std::shared_ptr<IMMessage> &message);
    void notifyDeliverMessage(
        const std::shared_ptr<IMMessage> &message, qint64 errorCode, const QString &error);
    void notifyCmdMessages(const std::vector<std::shared_ptr<IMMessage>> &messages);
    void notifyContactChanged();
    void notifyNewGroupNotice();
    void notifyPreLoadMessages(const std::vector<std::shared_ptr<IMMessage>> &messages,
        const std::shared_ptr<Conversation> &conversation);
    void notifyLoadMoreMessages(const std::vector<std::shared_ptr<IMMessage>> &messages,
        const std::shared_ptr<Conversation> &conversation, bool hasMore);
    void notifyRecentContactsChanged(const std::shared_ptr<QObject> &contacts);
    void notifyUserInfoChanged(const std::shared_ptr<User> &user);
    void notifyGroupProfileChanged(const std::shared_ptr<Group> &group);
    void notifyErrorCode(qint64 code, const QString &msg);
    void notifyIMLoginFinish();
    void notifyIMLogoutFinish();
    void notifyUnReadNumChanged(qint64 unReadNum, qint64 other);
    void notifyUserAvatarInvalid(const std::shared_ptr<User> &user);

    // --- Group management: results reported to the group-manager delegates (main thread) ---
    // Held weakly, made empty on first use; adding one twice keeps one; no removal.
    IMDelegateTable<IMGroupManagerResultDelegate> &groupManagerDelegates();
    void setGroupManagerDelegates(IMDelegateTable<IMGroupManagerResultDelegate> table);
    void addGroupManagerDelegate(IMGroupManagerResultDelegate *delegate);
    static inline const QString kPageTooSmallMsg = QStringLiteral("page不能小于1");
    static constexpr qint64 kPageTooSmallCode = -2;

    void getGroupProfile(qint64 groupId);
    void leaveGroupWithGroupId(qint64 groupId);
    void disbandGroupWithGroupId(qint64 groupId);
    void getGroupMemberWithModel(const GetGroupMemberModel &model);
    // Role -1 asks for every role.
    void getGroupMemberWithGroupId(qint64 groupId, qint64 userRole, quint64 page);
    void changeGroupName(const QString &groupName, qint64 groupId);
    void setGroupMsgStatus(qint64 msgStatus, qint64 groupId);
    void setGroupPushStatus(qint64 pushStatus, qint64 groupId);

    // Each walks the group-manager delegates once, synchronously.
    void notifyGetGroupProfile(
        qint64 groupId, const std::shared_ptr<Group> &group, const sys::Error &error);
    void notifyLeaveGroup(qint64 groupId, const sys::Error &error);
    void notifyDisbandGroup(qint64 groupId, const sys::Error &error);
    void notifyChangeGroupName(const QString &groupName, qint64 groupId, const sys::Error &error);
    void notifyGetGroupMembers(const std::shared_ptr<GroupMemberListData> &listData,
        const GetGroupMemberModel &model, const sys::Error &error);
    void notifyGetGroupMembers(const std::shared_ptr<GroupMemberListData> &listData,
        qint64 userRole, quint64 page, qint64 groupId, const sys::Error &error);
    void notifyChangeMsgStatus(qint64 msgStatus, qint64 groupId, const sys::Error &error);
    void notifyChangeGroupPushStatus(qint64 pushStatus, qint64 groupId, const sys::Error &error);

    // --- Group management passed to the engine: the answer goes to the callback, on the main
    // thread, dropped once `context` is gone; nothing is stored locally, except for the
    // receive mode ---
    using Progress = ZQIMAbstractEngine::Progress;
    void getGroupDetail(qint64 groupId, ZQIMAbstractEngine::GroupDetailCallback callback,
        QObject *context = nullptr);
    void getGroupMembers(qint64 groupId, qint64 page, qint64 pageSize,
        ZQIMAbstractEngine::GroupMembersCallback callback, QObject *context = nullptr);
    void transferGroup(qint64 groupId, qint64 transfer_id, qint64 transfer_role,
        ZQIMAbstractEngine::ErrorCallback callback, QObject *context = nullptr);
    void setGroupAvatar(qint64 groupId, qint64 avatar, ZQIMAbstractEngine::ErrorCallback callback,
        QObject *context = nullptr);
    void setGroupNameAvatar(qint64 groupId, const QString &groupName, qint64 avatar,
        ZQIMAbstractEngine::ErrorCallback callback, QObject *context = nullptr);
    void setGroupAdmin(qint64 groupId, qint64 user_number, qint64 user_role, qint64 status,
        ZQIMAbstractEngine::ErrorCallback callback, QObject *context = nullptr);
    void removeGroupMember(qint64 groupId, qint64 user_number, qint64 user_role,
        ZQIMAbstractEngine::ErrorCallback callback, QObject *context = nullptr);
    void postLeaveGroup(
        qint64 groupId, ZQIMAbstractEngine::ErrorCallback callback, QObject *context = nullptr);
    void postDisBandGroup(
        qint64 groupId, ZQIMAbstractEngine::ErrorCallback callback, QObject *context = nullptr);
    void getGroupFiles(qint64 groupId, qint64 last_file_id,
        ZQIMAbstractEngine::GroupFilesCallback callback, QObject *context = nullptr);
    void uploadGroupFile(const QString &attachmentType, const QString &filePath,
        const QString &fileName, ZQIMAbstractEngine::UploadCallback callback, Progress progress,
        QObject *context = nullptr);
    void uploadImageFile(const QString &fileName, const QString &filePath,
        ZQIMAbstractEngine::UploadCallback callback, QObject *context = nullptr);
    void addGroupFile(qint64 groupId, qint64 storage_id, const QString &fileName,
        ZQIMAbstractEngine::GroupFileCallback callback, QObject *context = nullptr);
    void downloadGroupFile(const QString &url, const QString &filePath,
        ZQIMAbstractEngine::ErrorCallback callback, Progress progress, QObject *context = nullptr);
    void previewGroupFile(qint64 groupId, qint64 file_id, ZQIMAbstractEngine::UrlCallback callback,
        QObject *context = nullptr);
    void deleteGroupFile(qint64 groupId, qint64 file_id, ZQIMAbstractEngine::ErrorCallback callback,
        QObject *context = nullptr);
    void createGroupNotice(qint64 groupId, const QString &content,
        ZQIMAbstractEngine::ErrorCallback callback, QObject *context = nullptr);
    void getGroupNotice(qint64 groupId, qint64 last_id, qint64 page_size,
        ZQIMAbstractEngine::GroupNoticeCallback callback, QObject *context = nullptr);
    void removeGroupNotice(qint64 noticeId, qint64 group_id,
        ZQIMAbstractEngine::ErrorCallback callback, QObject *context = nullptr);
    // The receive mode (0 to 3). After the callback, on success and while an owner is logged
    // in: mode 3 hides the group conversation's unread count (relation 2) and turns the
    // group's pushes off (1); any other mode shows it (0, 0). The membership row is left.
    void setGroupMsgStatus(qint64 msgStatus, qint64 groupId,
        ZQIMAbstractEngine::ErrorCallback callback, QObject *context = nullptr);

    // --- Engine callbacks (main thread, except onShouldStartPolling) ---
    void onPostMessageSucc(const std::shared_ptr<IMMessage> &message,
        const std::shared_ptr<SendMsgModel> &result) override;
    void onPostMessageFail(
        const std::shared_ptr<IMMessage> &message, const sys::Error &error) override;
    void onPostMessageAchiveSucc(const std::shared_ptr<IMMessage> &message,
        const std::shared_ptr<PostAchiveModel> &result) override;
    void didSyncContacts(const std::shared_ptr<MyContactsModel> &contacts) override;
    void onShouldStartPolling() override;
    void onPollingFinish(std::shared_ptr<PollingResultModel> result) override;
    void onGetMsgSuccMinMsgId(const QString &minMsgId, qint64 userId, qint64 userRole,
        qint64 groupId, std::shared_ptr<PollingResultModel> result, bool isFirstGetMsg) override;
    void onGetMsgFailMinMsgId(const QString &minMsgId, qint64 userId, qint64 userRole,
        qint64 groupId, bool isFirstGetMsg) override;
    void onSyncConfig(const std::shared_ptr<SyncConfigModel> &config) override;
    void networkEfficiencyChanged(qint64 level, ZQIMAbstractEngine *engine) override;

    // Whether "4.3.0" comes after the saved module version in plain character order (not a
    // numeric one), or none was saved: the history clean is then due.
    static bool shouldCleanHistory(const QString &savedVersion);

private:
    // The queues made so far, and whether none of them holds an operation.
    std::vector<sys::OperationQueue *> madeQueues();
    static bool allIdle(const std::vector<sys::OperationQueue *> &queues);
    // Start steps 6 and 8: the start-up operations (the repair of an interrupted pull, history
    // clean when due, message-id reset).
    void queueStartUpOperations();
    // Calls `fn` on the main thread now when already there, else later while the service lives
    // and has not stopped since.
    void onMainThread(std::function<void()> fn);
    // The logged-in owner, or none.
    static std::shared_ptr<const User> currentOwner();
    std::shared_ptr<User> makeUserPlaceholder(qint64 userId, qint64 role);
    std::shared_ptr<Group> makeGroupPlaceholder(qint64 groupId);
    void fillOwnerMembership(Group &group);
    // The placeholders of the main thread's lookups: handed out at once, stored on the info
    // database's queue (unless stored meanwhile), and fetched once stored.
    std::shared_ptr<User> userPlaceholderFromMain(qint64 userId, qint64 role);
    std::shared_ptr<Group> groupPlaceholderFromMain(qint64 groupId);
    void fetchUserLater(qint64 userId, qint64 role);
    void fetchGroupLater(qint64 groupId);
    // Main thread: the reader of the storage's files, made on first use.
    IMStorageReader &mainReader();
    // Main thread: `write` runs on the queue of the message database (or of the info
    // database), in order before any later use of that database, without waiting for it.
    void writeOnQueue(bool infoDatabase, std::function<void(ZQIMStorage &storage)> write);
    // Watches the conversation table of a new storage's message database.
    void watchConversationChanges(const std::shared_ptr<ZQIMStorage> &storage);
    std::vector<qint64> takeChangedConversations();

    QString _storageDirectory;
    std::atomic<bool> _serviceActive{false};
    bool _enterFromBackground = false;
    std::atomic<quint64> _sessionGeneration{0};
    std::shared_mutex _storageWriteGate;

    mutable std::mutex _partsMutex;
    std::shared_ptr<ZQIMAbstractEngine> _imEngine;
    // Engines replaced on a change of network efficiency while the service runs (main thread
    // only): an upload still under way on one reports to the service until it stops.
    std::vector<std::weak_ptr<ZQIMAbstractEngine>> _retiredEngines;
    std::shared_ptr<ZQIMStorage> _imStorage;
    std::unique_ptr<sys::OperationQueue> _queues[5];

    // Makes a lookup's read-or-store-placeholder one step, so two lookups of an unknown user
    // or group store one placeholder and fetch once.
    std::mutex _placeholderMutex;
    // The placeholders being stored, by key: claim() is true for the one caller that may
    // store it (and then releases it), false while another does. Never held while waiting for
    // a queue; shared with the queued stores, which may outlive the service.
    struct PendingPlaceholders {
        std::mutex mutex;
        std::set<QString> keys;
        bool claim(const QString &key);
        void release(const QString &key);
    };
    std::shared_ptr<PendingPlaceholders> _pendingPlaceholders
        = std::make_shared<PendingPlaceholders>();
    std::unique_ptr<IMStorageReader> _mainReader;
    std::shared_ptr<IMPendingWrites> _pendingWrites;
    // Conversation rows written since the last conversation event (from the message
    // database's queue, under their own lock).
    struct ChangedConversations {
        std::mutex mutex;
        std::set<qint64> rowIds;
    };
    std::shared_ptr<ChangedConversations> _changedConversations
        = std::make_shared<ChangedConversations>();
    mutable std::mutex _builtInMutex;
    std::shared_ptr<User> _systemSecretary;
    std::shared_ptr<User> _customeWaiter;

    IMDelegateTable<IMConversationChangedDelegate> _conversationDelegates;
    IMDelegateTable<IMReceiveNewMessageDelegate> _receiveNewMessageDelegates;
    IMDelegateTable<IMDeliveredMessageDelegate> _deliveredMessageDelegates;
    IMDelegateTable<IMCmdMessageDelegate> _cmdMessageDelegates;
    IMDelegateTable<IMContactsChangedDelegate> _contactChangedDelegates;
    IMDelegateTable<IMNewGRoupNoticeDelegate> _groupNoticeDelegates;
    IMDelegateTable<IMLoadMessageDelegate> _loadMoreMessagesDelegates;
    IMDelegateTable<IMRecentContactsDelegate> _recentContactsDelegates;
    IMDelegateTable<IMUserInfoChangedDelegate> _userInfoDelegates;
    IMDelegateTable<IMGroupProfileChangedDelegate> _groupInfoDelegates;
    IMDelegateTable<IMDisconnectionDelegate> _disconnectionStateDelegates;
    IMDelegateTable<IMLoginLogoutDelegate> _imLoginLogoutDelegates;
    IMDelegateTable<IMUnReadNumChangedDelegate> _imUnReadNumChangedDelegates;
    IMDelegateTable<IMUserAvatarInvalidDelegate> _imUserAvatarInvalidDelegates;
    std::unique_ptr<IMDelegateTable<IMGroupManagerResultDelegate>> _groupManagerDelegates;
};

using ZQIMServicePtr = std::shared_ptr<ZQIMService>;
