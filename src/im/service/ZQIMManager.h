// The IM module's single entry point for the rest of the app: it owns the service, sets up the
// module's logging, logs in and out, keeps the chat target, answers the calls that need a login
// with fixed empty answers while logged out, and forwards everything else to the service.
//
// Main thread. One facade lives for the process (shareInstance); tests may make their own.
// Through IMServiceSetup::install() it is also the facade the app API, the account manager
// and the message settings reach through their interfaces.
#pragma once

#include "im/service/ZQIMService.h"

#include "api/ZQIMManagerInterface.h"
#include "im/core/ZQIMManagerAccountInterface.h"
#include "im/core/ZQIMManagerAutoResponseInterface.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class BaseResponse;
class Conversation;
class GetGroupMemberModel;
class Group;
class IMMessage;
class User;

namespace sys {
class RollingFileLogSink;
}

class ZQIMManager final : public QObject,
                          public ZQIMManagerInterface,
                          public ZQIMManagerAccountInterface,
                          public ZQIMManagerAutoResponseInterface {
    Q_OBJECT
public:
    // What a logged-out blacklist change answers.
    static constexpr qint64 kNotLoggedInCode = -404;
    static inline const QString kNotLoggedInMsg = QStringLiteral("请先登录 IM SDK");
    // The folder of the day's IM log files under Documents: year, month and day without
    // leading zeros.
    static inline const QString kLogFolderFormat = QStringLiteral("%@/%ld-%ld-%ld");

    using Users = std::vector<std::shared_ptr<User>>;
    // nil (no list) while logged out.
    using BlackListCallback = std::function<void(const std::optional<Users> &users)>;

    // Made on first use, exactly once, and set up with initialize().
    static ZQIMManager *shareInstance();
    // The storage folder defaults to Documents/db. Call initialize() before use.
    explicit ZQIMManager(const QString &storageDirectory = {});
    ~ZQIMManager() override;

    // Creates the service and adds the module's log sinks: the system log, a rolling file sink
    // in today's folder (see logDirectoryForDate) and colours for the console sink.
    void initialize();
    static QString logDirectoryForDate(const QDate &date);
    // The rolling file sink initialize() added; none before.
    [[nodiscard]] std::shared_ptr<sys::RollingFileLogSink> logFileSink() const
    {
        return _logFileSink;
    }

    // --- Session ---
    // The same token, user and role while the service runs keep the session (name and avatar
    // refreshed in memory, login event); anything else logs out and starts anew.
    void loginWithOauthToken(const QString &token, qint64 userId, const QString &userName,
        const QString &userAvatar, qint64 userRole) override;
    // Stops the service and forgets the token and owner; stored data stay.
    void logout() override;
    void setDebugMode(qint64 mode) override;
    void applicationDidBecomeActive();
    void applicationDidEnterBackgroud();
    // The app quits: the service's work under way finishes while the application object is
    // still there (see ZQIMService::finishWorkBeforeQuit).
    void applicationWillTerminate();
    // The same for the process-wide facade, when one was made; none is made for it.
    static void sharedApplicationWillTerminate();
    [[nodiscard]] const std::shared_ptr<ZQIMService> &imService() const { return _imService; }
    [[nodiscard]] bool isLogin() const;

    // --- Chat target (no login needed) ---
    void startChatToUserId(qint64 userId, qint64 role);
    void startChatToGroup(qint64 groupId);
    // Clears the target and empties the message cache.
    void stopChat();

    // --- Calls that need a login: logged out they do nothing or answer at once as noted ---
    // Stamps the owner as sender and the current second as time first; logged out the message
    // is left untouched.
    void sendMessage(const std::shared_ptr<IMMessage> &message);
    void retryMessage(const std::shared_ptr<IMMessage> &message);
    // Nothing for a nil user or group.
    void loadMessageFromMinMsgIdWithUser(
        const QString &minMsgId, const std::shared_ptr<User> &user);
    void loadMessageFromMinMsgIdWithGroup(
        const QString &minMsgId, const std::shared_ptr<Group> &group);
    void resetAllUnReadNum();
    // nil while logged out.
    std::optional<std::vector<std::shared_ptr<Conversation>>> getAllConversation();
    std::shared_ptr<Conversation> getConversationUserId(qint64 userId, qint64 role);
    std::shared_ptr<Conversation> getConversationGroupId(qint64 groupId);
    // 0 while logged out.
    qint64 getAllConversationUnreadNum() override;
    // false while logged out or for a nil conversation.
    bool deleteConversation(const std::shared_ptr<Conversation> &conversation);
    void clearConversationAndMessage();
    // nil while logged out; the owner's own kind of contacts is nil too.
    std::optional<std::vector<std::shared_ptr<Group>>> getMyGroups();
    std::optional<Users> getMyTeacherContacts();
    std::optional<Users> getMyStudentContacts();
    std::optional<Users> getMyInstitutionContacts();
    void refreshAllContacts();
    void setUser(const std::shared_ptr<User> &user);
    bool isMyTeacher(qint64 userId);
    bool isMyInstitution(qint64 userId);
    bool isMyGroup(qint64 groupId);
    // The owner's receive mode of the group; 0 when not a member or logged out.
    qint64 getGroupMsgStatus(qint64 groupId);
    // Logged out the callback is never called.
    void setRemarkName(const QString &remarkName, const std::shared_ptr<User> &user,
        QObject *context, RemarkCallback callback) override;
    // Logged out the callback is called at once with nil.
    void addRecentContactId(qint64 userId, qint64 role, ZQIMService::BaseResponseCallback callback,
        QObject *context = nullptr);
    // Logged out the callback is called at once with code -404 and "请先登录 IM SDK".
    void addBlackContactId(qint64 userId, qint64 role, ZQIMService::BaseResponseCallback callback,
        QObject *context = nullptr);
    void removeBlackContactId(qint64 userId, qint64 role,
        ZQIMService::BaseResponseCallback callback, QObject *context = nullptr);
    // Logged out the callback is called at once with nil.
    void getBlackList(BlackListCallback callback, QObject *context = nullptr);
    std::shared_ptr<User> getSystemSecretary();
    std::shared_ptr<User> getCustomWaiter();

    // --- Group management reported to the group-manager delegates; logged out the delegates
    // hear "未登录" (-1) at once and nothing is asked ---
    void getGroupProfile(qint64 groupId);
    void leaveGroupWithGroupId(qint64 groupId);
    void disbandGroupWithGroupId(qint64 groupId);
    void getGroupMemberWithModel(const GetGroupMemberModel &model);
    // Every role (-1).
    void getGroupMemberWithGroupId(qint64 groupId, quint64 page);
    void getGroupMemberWithGroupId(qint64 groupId, qint64 userRole, quint64 page);
    void changeGroupName(const QString &groupName, qint64 groupId);
    void setGroupMsgStatus(qint64 msgStatus, qint64 groupId);
    void setGroupPushStatus(qint64 pushStatus, qint64 groupId);

    // --- Forwarded without a login check ---
    std::shared_ptr<User> getUser(qint64 userId, qint64 role) override;
    std::shared_ptr<Group> getGroup(qint64 groupId);
    void getUserOnlineStatus(qint64 userId, qint64 role, ZQIMService::OnlineStatusCallback callback,
        QObject *context = nullptr);

    // The automatic-reply operations, also reached through the interface by the chat screens.
    void addAutoResponseWithContent(const QString &content,
        ZQIMService::AutoResponseIdSuccess success, ZQIMService::AutoResponseFailure failure,
        QObject *context = nullptr) override;
    void editAutoResponseWithContent(const QString &content, qint64 contentId,
        ZQIMService::AutoResponseIdSuccess success, ZQIMService::AutoResponseFailure failure,
        QObject *context = nullptr) override;
    void setEnableAutoResponseWithEnable(bool enable, ZQIMService::AutoResponseDone success,
        ZQIMService::AutoResponseFailure failure, QObject *context = nullptr) override;
    void setSelectedAutoResponseWithContentId(qint64 contentId,
        ZQIMService::AutoResponseDone success, ZQIMService::AutoResponseFailure failure,
        QObject *context = nullptr) override;
    void delAutoResponseWithContentId(qint64 contentId, ZQIMService::AutoResponseDone success,
        ZQIMService::AutoResponseFailure failure, QObject *context = nullptr) override;
    void getAllAutoResponseWithSuccess(
        ListSuccess success, Failure failure, QObject *context) override;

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
    void addGroupFile(qint64 groupId, qint64 storage_id, const QString &fileName,
        ZQIMAbstractEngine::GroupFileCallback callback, QObject *context = nullptr);
    void previewGroupFile(qint64 groupId, qint64 file_id, ZQIMAbstractEngine::UrlCallback callback,
        QObject *context = nullptr);
    void setGroupMsgStatus(qint64 msgStatus, qint64 groupId,
        ZQIMAbstractEngine::ErrorCallback callback, QObject *context = nullptr);
    void deleteGroupFile(qint64 groupId, qint64 file_id, ZQIMAbstractEngine::ErrorCallback callback,
        QObject *context = nullptr);
    void createGroupNotice(qint64 groupId, const QString &content,
        ZQIMAbstractEngine::ErrorCallback callback, QObject *context = nullptr);
    void getGroupNotice(qint64 groupId, qint64 last_id, qint64 page_size,
        ZQIMAbstractEngine::GroupNoticeCallback callback, QObject *context = nullptr);
    void removeGroupNotice(qint64 noticeId, qint64 group_id,
        ZQIMAbstractEngine::ErrorCallback callback, QObject *context = nullptr);
    // The result comes only through the callback.
    void uploadGroupFile(const QString &attachmentType, const QString &filePath,
        const QString &fileName, ZQIMAbstractEngine::UploadCallback callback,
        ZQIMService::Progress progress, QObject *context = nullptr);
    void uploadImageFile(const QString &fileName, const QString &filePath,
        ZQIMAbstractEngine::UploadCallback callback, QObject *context = nullptr);
    void downloadGroupFile(const QString &url, const QString &filePath,
        ZQIMAbstractEngine::ErrorCallback callback, ZQIMService::Progress progress,
        QObject *context = nullptr);

    // --- Delegates of the service (held weakly; no removal) ---
    void addConversationChangedDelegate(::IMConversationChangedDelegate *delegate);
    void addReceiveNewMessageDelegate(::IMReceiveNewMessageDelegate *delegate);
    void addDeliveryMessageDelegate(IMDeliveredMessageDelegate *delegate);
    void addCmdMessageDelegate(::IMCmdMessageDelegate *delegate);
    void addContactChangedDelegate(IMContactsChangedDelegate *delegate);
    void addNewGroupNoticeDelegate(IMNewGRoupNoticeDelegate *delegate);
    void addLoadMoreMessagesDelegate(IMLoadMessageDelegate *delegate);
    void addRecentContactsDelegate(IMRecentContactsDelegate *delegate);
    void addUserInfoChangedDelegate(IMUserInfoChangedDelegate *delegate);
    void addGroupProfileChangedDelegate(IMGroupProfileChangedDelegate *delegate);
    void addDisconnectionDelegate(::IMDisconnectionDelegate *delegate);
    void addLoginLogoutDelegate(IMLoginLogoutDelegate *delegate);
    void addUnReadNumChangedDelegate(::IMUnReadNumChangedDelegate *delegate);
    void addUserAvatarInvalidDelegate(IMUserAvatarInvalidDelegate *delegate);
    void addGroupManagerDelegate(IMGroupManagerResultDelegate *delegate);

    // The account manager's and the shell's kinds, each adapted to the service's protocol and
    // gone with its owner.
    void addDisconnectionDelegate(
        QObject *owner, ZQIMManagerAccountInterface::IMDisconnectionDelegate *delegate) override;
    void addUnReadNumChangedDelegate(
        QObject *owner, ZQIMManagerAccountInterface::IMUnReadNumChangedDelegate *delegate) override;
    void addConversationChangedDelegate(QObject *owner,
        ZQIMManagerAccountInterface::IMConversationChangedDelegate *delegate) override;
    void addReceiveNewMessageDelegate(QObject *owner,
        ZQIMManagerAccountInterface::IMReceiveNewMessageDelegate *delegate) override;
    void addCmdMessageDelegate(
        QObject *owner, ZQIMManagerAccountInterface::IMCmdMessageDelegate *delegate) override;

private:
    // The owner while logged in; none else.
    std::shared_ptr<const User> loggedInOwner() const;

    QString _storageDirectory;
    std::shared_ptr<ZQIMService> _imService;
    std::shared_ptr<sys::RollingFileLogSink> _logFileSink;
};
