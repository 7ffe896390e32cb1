// The common base of the IM transports (socket and HTTP polling engines): the five transport
// operations each engine overrides, the six weak delegates results flow back through, the record
// of request durations and the server error-code filter, and every IM REST operation that does
// not depend on the transport, each turning the REST client's reply into models for a delegate
// or a callback on the main thread.
//
// Engines are held by a shared pointer (std::make_shared): a request in flight keeps its engine
// alive until its handlers ran, except where noted. Every callback comes with a context object
// and is dropped once that object is gone (a null context never drops it); the engine's own
// bookkeeping (durations, filter) still happens.
#pragma once

#include "im/core/IMEngineDelegates.h"
#include "im/core/LimitQueue.h"
#include "im/core/NetWorkTool.h"

#include "sys/Error.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class BaseResponse;
class GetGroupMemberModel;
class Group;
class GroupDetail;
class GroupDetailMember;
class GroupFile;
class GroupMemberListData;
class GroupNotice;
class IMMessage;
class IMUserOnlieStatusResult;
class User;

class ZQIMAbstractEngine : public QObject, public std::enable_shared_from_this<ZQIMAbstractEngine> {
    Q_OBJECT
public:
    // Durations kept for the average, and how many make an average at all.
    static constexpr qint64 kHttpUsingTimeCapacity = 50;
    static constexpr qsizetype kMinimumTimesForAverage = 10;
    // The user's text of a transport failure of an upload or a remark change.
    static inline const QString kNetworkFailureMsg = QStringLiteral("网络异常,请检查网络连接");
    // The "msg" of an upload's delivery error when the failed reply said nothing usable.
    static inline const QString kRequestFailedMsg = QStringLiteral("请求失败");
    // The user-info key of the text of a delivery error.
    static inline const QString kDeliveryMsgKey = QStringLiteral("msg");

    using ErrCodeFilterCallback = std::function<void(qint64 code, const QString &errMsg)>;
    using Progress = NetWorkTool::Progress;
    // Callbacks of the REST operations (main thread).
    using RemarkNameCallback = std::function<void(
        const QString &remarkName, const QString &remarkHeader, qint64 code, const QString &msg)>;
    using OnlineStatusCallback
        = std::function<void(const std::shared_ptr<IMUserOnlieStatusResult> &status)>;
    using UserCallback = std::function<void(const std::shared_ptr<User> &user)>;
    using GroupCallback = std::function<void(const std::shared_ptr<Group> &group)>;
    using ErrorCallback = std::function<void(const sys::Error &error)>;
    using MemberListCallback = std::function<void(
        const std::shared_ptr<GroupMemberListData> &list, const sys::Error &error)>;
    // (error, envelope): only a transport failure gives an error; the envelope is null when it
    // did not build.
    using BlacklistCallback
        = std::function<void(const sys::Error &error, const std::shared_ptr<BaseResponse> &reply)>;
    // Error-first callbacks of the group operations: on failure the other arguments are empty.
    using GroupDetailCallback
        = std::function<void(const sys::Error &error, const std::shared_ptr<GroupDetail> &detail)>;
    using GroupMembersCallback = std::function<void(const sys::Error &error,
        const std::vector<std::shared_ptr<GroupDetailMember>> &members, bool hasMore, bool isAdmin,
        bool isMajor)>;
    using GroupFilesCallback = std::function<void(
        const sys::Error &error, const std::vector<std::shared_ptr<GroupFile>> &files)>;
    using UploadCallback
        = std::function<void(const sys::Error &error, qint64 storageId, const QString &url)>;
    using GroupFileCallback
        = std::function<void(const sys::Error &error, const std::shared_ptr<GroupFile> &file)>;
    using UrlCallback = std::function<void(const sys::Error &error, const QString &url)>;
    using GroupNoticeCallback = std::function<void(const sys::Error &error, bool isAdmin,
        const std::vector<std::shared_ptr<GroupNotice>> &notices, bool hasMore)>;

    ZQIMAbstractEngine();
    ~ZQIMAbstractEngine() override;

    // --- Transport: each engine overrides all five; the base does nothing ---
    virtual void start();
    virtual void stop();
    virtual void syncConfig();
    virtual void postMessage(const std::shared_ptr<IMMessage> &message);
    virtual void postPullRequest(qint64 lastUserMsgId, const QString &excludeUserMsgs,
        const QString &groupsLastMsgIds, qint64 currentGroup);
    // When the service replaces this engine: the sends it holds that never went out, for the
    // next engine to send; this engine forgets them. By default none.
    virtual std::vector<std::shared_ptr<IMMessage>> takeUnsentMessages() { return {}; }

    // Written and read only by the engines.
    bool isEngineActive() const { return _engineActive; }
    void setEngineActive(bool active) { _engineActive = active; }

    // --- Delegates (main thread; held weakly, see IMWeakDelegate) ---
    IMEnginePostMessageDelegate *postMessageDelegate() const { return _postMessageDelegate.get(); }
    void setPostMessageDelegate(IMEnginePostMessageDelegate *d) { _postMessageDelegate.set(d); }
    IMEnginePollingDelegate *pollingDelegate() const { return _pollingDelegate.get(); }
    void setPollingDelegate(IMEnginePollingDelegate *d) { _pollingDelegate.set(d); }
    IMEngineSynContactDelegate *synContactDelegate() const { return _synContactDelegate.get(); }
    void setSynContactDelegate(IMEngineSynContactDelegate *d) { _synContactDelegate.set(d); }
    IMEngineGetMessageDelegate *getMsgDelegate() const { return _getMsgDelegate.get(); }
    void setGetMsgDelegate(IMEngineGetMessageDelegate *d) { _getMsgDelegate.set(d); }
    IMEngineSyncConfigDelegate *syncConfigDelegate() const { return _syncConfigDelegate.get(); }
    void setSyncConfigDelegate(IMEngineSyncConfigDelegate *d) { _syncConfigDelegate.set(d); }
    IMEngineNetworkEfficiencyDelegate *networkEfficiencyDelegate() const
    {
        return _networkEfficiencyDelegate.get();
    }
    void setNetworkEfficiencyDelegate(IMEngineNetworkEfficiencyDelegate *d)
    {
        _networkEfficiencyDelegate.set(d);
    }

    // --- Request durations and the error-code filter (main thread, no locks) ---
    // Appends a duration in seconds, making the queue (capacity 50) on the first one.
    void recordHttpRequestTime(double seconds);
    // The mean of the recorded durations once at least 10 are there; 0 before.
    double getAverageRequestTime() const;
    // None until the first duration is recorded.
    const std::shared_ptr<LimitQueue> &httpUsingTimeQueue() const { return _httpUsingTimeQueue; }
    void setHttpUsingTimeQueue(std::shared_ptr<LimitQueue> queue);
    // A code may stand in the list more than once; each entry calls the filter once.
    void registerErrorCode(qint64 code);
    // Removes every entry equal to the code.
    void unregisterErrorCode(qint64 code);
    const QList<qint64> &registerErrorCodeList() const { return _registerErrorCodeList; }
    void setRegisterErrorCodeList(const QList<qint64> &codes) { _registerErrorCodeList = codes; }
    // For each registered entry equal to `code`, calls the filter callback (when set).
    void callbackErrorCode(qint64 code, const QString &errMsg);
    const ErrCodeFilterCallback &errCodeFilterCallback() const { return _errCodeFilterCallback; }
    void setErrCodeFilterCallback(ErrCodeFilterCallback callback);

    // --- REST operations reporting to a delegate ---
    // Callable from any thread; results on the main thread.
    // The owner's contact lists for the contact-sync delegate. The reply's handler does not
    // keep the engine alive.
    void syncContacts();
    // The media upload of an image (msg_t 1) or voice (msg_t 2) message; any other message
    // sends nothing and tells nobody.
    void postMessageAchive(const std::shared_ptr<IMMessage> &message);
    // One page of history older than `lastMsgId` (of the group when `groupId` is set, else of
    // the single chat); every argument comes back to the get-message delegate unchanged.
    void postGetMsgLastMsgId(const QString &lastMsgId, qint64 groupId, qint64 userId,
        qint64 userRole, const QString &excludeIds, bool isFirstGetMsg);

    // --- REST operations with a result callback ---
    // The handlers of these two do not keep the engine alive: without it the callback still
    // comes, while no duration is recorded and the filter is not told.
    void postChangeRemarkName(const QString &remarkName, qint64 userId, qint64 userRole,
        RemarkNameCallback callback, QObject *context);
    // Logged out it calls back null without a request.
    void postGetUserOnLineStatus(
        qint64 userId, qint64 role, OnlineStatusCallback callback, QObject *context);
    void postGetUserInfo(qint64 userId, qint64 role, UserCallback callback, QObject *context);
    void postGetGroupProfile(qint64 groupId, GroupCallback callback, QObject *context);
    void postLeaveGroup(qint64 groupId, ErrorCallback callback, QObject *context);
    void postDisBandGroup(qint64 groupId, ErrorCallback callback, QObject *context);
    void postChangeGroupName(
        qint64 groupId, const QString &newName, ErrorCallback callback, QObject *context);
    void postSetGroupMsg(
        qint64 groupId, qint64 msgStatus, ErrorCallback callback, QObject *context);
    void postSetGroupPush(
        qint64 groupId, qint64 pushStatus, ErrorCallback callback, QObject *context);
    // The page's list data carries the request's page, group id and role.
    void postGetGroupMembersWithModel(
        const GetGroupMemberModel &model, MemberListCallback callback, QObject *context);
    void postGetGroupMembers(qint64 groupId, qint64 userRole, quint64 page,
        MemberListCallback callback, QObject *context);
    // The reply is not judged here: the caller reads the envelope's code.
    void postAddBlacklist(qint64 userId, qint64 role, BlacklistCallback callback, QObject *context);
    void postCancelBlacklist(
        qint64 userId, qint64 role, BlacklistCallback callback, QObject *context);

    // --- Group operations with an error-first callback: no durations, no filter; their
    // handlers do not refer to the engine ---
    void getGroupDetail(qint64 groupId, GroupDetailCallback callback, QObject *context);
    void getGroupMembers(qint64 groupId, qint64 page, qint64 pageSize,
        GroupMembersCallback callback, QObject *context);
    void transferGroup(qint64 groupId, qint64 transfer_id, qint64 transfer_role,
        ErrorCallback callback, QObject *context);
    void setGroupAvatar(qint64 groupId, qint64 avatar, ErrorCallback callback, QObject *context);
    void setGroupNameAvatar(qint64 groupId, const QString &groupName, qint64 avatar,
        ErrorCallback callback, QObject *context);
    void setGroupAdmin(qint64 groupId, qint64 user_number, qint64 user_role, qint64 status,
        ErrorCallback callback, QObject *context);
    void removeGroupMember(qint64 groupId, qint64 user_number, qint64 user_role,
        ErrorCallback callback, QObject *context);
    void getGroupFiles(
        qint64 groupId, qint64 last_file_id, GroupFilesCallback callback, QObject *context);
    void uploadGroupFile(const QString &attachmentType, const QString &filePath,
        const QString &fileName, UploadCallback callback, Progress progress, QObject *context);
    void uploadImageFile(const QString &fileName, const QString &filePath, UploadCallback callback,
        QObject *context);
    void addGroupFile(qint64 groupId, qint64 storage_id, const QString &fileName,
        GroupFileCallback callback, QObject *context);
    void downloadGroupFile(const QString &url, const QString &filePath, ErrorCallback callback,
        Progress progress, QObject *context);
    void previewGroupFile(qint64 groupId, qint64 file_id, UrlCallback callback, QObject *context);
    // Status first, group second; the REST client gets the group first.
    void setGroupMsgStatus(
        qint64 msgStatus, qint64 groupId, ErrorCallback callback, QObject *context);
    void deleteGroupFile(qint64 groupId, qint64 file_id, ErrorCallback callback, QObject *context);
    void createGroupNotice(
        qint64 groupId, const QString &content, ErrorCallback callback, QObject *context);
    void getGroupNotice(qint64 groupId, qint64 last_id, qint64 page_size,
        GroupNoticeCallback callback, QObject *context);
    void removeGroupNotice(
        qint64 noticeId, qint64 group_id, ErrorCallback callback, QObject *context);

    // The number a message id's leading digits spell ("00000001234.001" gives 1234); 0 when it
    // begins with no digit.
    static qint64 numericMessageId(const QString &msgId);

private:
    bool _engineActive = false;
    IMWeakDelegate<IMEnginePostMessageDelegate> _postMessageDelegate;
    IMWeakDelegate<IMEnginePollingDelegate> _pollingDelegate;
    IMWeakDelegate<IMEngineSynContactDelegate> _synContactDelegate;
    IMWeakDelegate<IMEngineGetMessageDelegate> _getMsgDelegate;
    IMWeakDelegate<IMEngineSyncConfigDelegate> _syncConfigDelegate;
    IMWeakDelegate<IMEngineNetworkEfficiencyDelegate> _networkEfficiencyDelegate;
    ErrCodeFilterCallback _errCodeFilterCallback;
    QList<qint64> _registerErrorCodeList;
    std::shared_ptr<LimitQueue> _httpUsingTimeQueue;
};
using ZQIMAbstractEngineRef = std::shared_ptr<ZQIMAbstractEngine>;
