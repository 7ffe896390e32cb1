// The IM module's client of the IM service's REST interface: one class operation per endpoint,
// each building one request on the IM host of the current debug mode (token first, the
// endpoint's fields, "im_version" last) and handing it with the caller's blocks to the shared
// request executor. No state; callable from any thread; blocks run on the main thread.
#pragma once

#include "common/ZQCNNetworkUtil.h"
#include "common/ZQCNRequestParams.h"
#include "sys/Error.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>

class AutoResponseList;
class GetGroupMemberModel;
namespace NetWorkToolFields {
struct Endpoint;
}
class IMMessage;
class QObject;

class NetWorkTool final {
public:
    NetWorkTool() = delete;

    // Pass-through blocks, as the executor calls them (on the main thread). A request refused
    // before it is sent fails at once, on the caller's thread: logged out with no error and no
    // request; without a usable https host (or file, or download URL) with an IM error (-3)
    // and the request description. Nothing is sent then.
    using Success = ZQCNNetworkUtil::Success;
    using Failure = ZQCNNetworkUtil::Failure;
    using Progress = ZQCNNetworkUtil::Progress;
    // Blocks of the automatic-reply operations, which read their replies themselves.
    using AutoResponseIdSuccess = std::function<void(qint64 contentId)>;
    using AutoResponseDone = std::function<void()>;
    using AutoResponseListSuccess = std::function<void(const std::shared_ptr<AutoResponseList> &)>;
    using AutoResponseFailure = std::function<void(const sys::Error &)>;

    // Common fields.
    static constexpr const char *kAuthTokenKey = "auth_token";
    static constexpr const char *kVersionKey = "im_version";
    // Members asked for per page by the page-number form of the member request.
    static constexpr qint64 kGroupMemberPageSize = 20;

    // Reasons of the IM errors (code -3) of requests refused before anything is sent.
    static inline const QString kBadHostReason = QStringLiteral("IM服务地址无效");
    static inline const QString kBadFileReason = QStringLiteral("文件路径无效");
    static inline const QString kBadDownloadReason = QStringLiteral("下载地址无效");

    // The base URL of a debug mode (0 development, 1 beta, 2 production) from the deployment
    // settings; a null text for another mode or a setting that is not an https URL with a host.
    static QString baseUrlForDebugMode(qint64 debugMode);
    // Adds "im_version"; every operation calls it last, just before sending.
    static void insertCommonParams(const ZQCNRequestParamsPtr &params);
    // The announced name of a message upload: "tessel-<seconds since 1970, six decimals>" and
    // the extension.
    static QString uploadFileName(const QString &extension);

    // --- Messages, users and contacts ---
    // With a context object, blocks are dropped (and the transfer stopped) once it is gone.
    static void tesselSyncConfig(Success succ, Failure failure, QObject *context = nullptr);
    static void tesselSendMessage(
        const IMMessage &message, Success succ, Failure failure, QObject *context = nullptr);
    static void tesselGetContactSucc(Success succ, Failure failure, QObject *context = nullptr);
    // The exclude and groups texts are left out when empty, the group when not above 0.
    static void tesselPostPollingRequestUserLastMsgId(qint64 lastMsgId,
        const QString &excludeUserMsgIds, const QString &groupLastMsgIds, qint64 currentGroup,
        Success succ, Failure failure, QObject *context = nullptr);
    // A group id of 1 or more asks for the group's history, else the single chat's.
    static void tesselGetMsg(qint64 eid, qint64 groupId, qint64 uid, qint64 userRole,
        const QString &excludeMsgIds, Success succ, Failure failure, QObject *context = nullptr);
    // The body's `file` is relative to the Library directory; a path that leads outside it
    // is refused with an IM error and nothing is sent.
    static void tesselStorageUploadImage(
        const IMMessage &message, Success succ, Failure failure, QObject *context = nullptr);
    static void tesselStorageUploadAudio(
        const IMMessage &message, Success succ, Failure failure, QObject *context = nullptr);
    // A null remark name is left out.
    static void tesselChangeRemarkNameUserId(qint64 userId, qint64 userRole,
        const QString &remarkName, Success succ, Failure failure, QObject *context = nullptr);
    static void tesselGetUserInfo(
        qint64 userId, qint64 role, Success succ, Failure failure, QObject *context = nullptr);
    static void tesselAddBlacklist(
        qint64 userId, qint64 userRole, Success succ, Failure failure, QObject *context = nullptr);
    static void tesselCancelBlacklist(
        qint64 userId, qint64 userRole, Success succ, Failure failure, QObject *context = nullptr);
    static void tesselAddRecentContactId(
        qint64 userId, qint64 role, Success succ, Failure failure, QObject *context = nullptr);
    // Logged out these two do nothing at all.
    static void tesselSetUserName(const QString &userName, const QString &userAvatar);
    static void tesselGetUserOnlineStatus(
        qint64 userId, qint64 role, Success succ, Failure failure, QObject *context = nullptr);

    // --- Groups ---
    static void tesselGetGroupProfile(
        qint64 groupId, Success succ, Failure failure, QObject *context = nullptr);
    static void tesselGetGroupDetail(
        qint64 groupId, Success succ, Failure failure, QObject *context = nullptr);
    static void tesselGetGroupMembers(qint64 groupId, qint64 page, qint64 pageSize, Success succ,
        Failure failure, QObject *context = nullptr);
    // A role of -1 sends no role filter.
    static void tesselGetGroupMemberWithModel(const GetGroupMemberModel &model, Success succ,
        Failure failure, QObject *context = nullptr);
    static void tesselGetGroupMemberWithGroupId(qint64 groupId, qint64 userRole, quint64 page,
        Success succ, Failure failure, QObject *context = nullptr);
    static void tesselTransferGroup(qint64 groupId, qint64 transfer_id, qint64 transfer_role,
        Success succ, Failure failure, QObject *context = nullptr);
    static void tesselSetGroupAvatar(
        qint64 groupId, qint64 avatar, Success succ, Failure failure, QObject *context = nullptr);
    static void tesselSetGroupNameAvatar(qint64 groupId, const QString &groupName, qint64 avatar,
        Success succ, Failure failure, QObject *context = nullptr);
    // Status 1 makes the member an administrator, 0 takes that away.
    static void tesselSetGroupAdmin(qint64 groupId, qint64 user_number, qint64 user_role,
        qint64 status, Success succ, Failure failure, QObject *context = nullptr);
    static void tesselRemoveGroupMember(qint64 groupId, qint64 user_number, qint64 user_role,
        Success succ, Failure failure, QObject *context = nullptr);
    static void tesselLeaveGroupWithGroupId(
        qint64 groupId, Success succ, Failure failure, QObject *context = nullptr);
    static void tesselDisbandGroupWithGroupId(
        qint64 groupId, Success succ, Failure failure, QObject *context = nullptr);
    static void tesselChangeGroupNameWithGroupId(qint64 groupId, const QString &newName,
        Success succ, Failure failure, QObject *context = nullptr);
    static void tesselSetGroupMsgWithGroupId(qint64 groupId, qint64 msgStatus, Success succ,
        Failure failure, QObject *context = nullptr);
    static void tesselSetGroupPushStatusWithGroupId(qint64 groupId, qint64 pushStatus, Success succ,
        Failure failure, QObject *context = nullptr);

    // --- Group notices ---
    static void tesselCreateGroupNotice(qint64 groupId, const QString &content, Success succ,
        Failure failure, QObject *context = nullptr);
    static void tesselGetGroupNotice(qint64 groupId, qint64 last_id, qint64 page_size, Success succ,
        Failure failure, QObject *context = nullptr);
    static void tesselRemoveGroupNotice(qint64 noticeId, qint64 group_id, Success succ,
        Failure failure, QObject *context = nullptr);

    // --- Group files and the group avatar image ---
    static void tesselGetGroupFiles(qint64 groupId, qint64 last_file_id, Success succ,
        Failure failure, QObject *context = nullptr);
    // The attachment type (the extension without ".") is sent as the field "attachment" and as
    // the content type of the file part "attachment".
    static void tesselUploadGroupFile(const QString &attachmentType, const QString &filePath,
        const QString &fileName, Success success, Failure failure, Progress progress,
        QObject *context = nullptr);
    static void tesselUploadFaceImage(const QString &fileName, const QString &filePath,
        Success succ, Failure failure, QObject *context = nullptr);
    static void tesselAddGroupFile(qint64 groupId, qint64 storage_id, const QString &fileName,
        Success succ, Failure failure, QObject *context = nullptr);
    static void tesselPreviewGroupFile(
        qint64 groupId, qint64 file_id, Success succ, Failure failure, QObject *context = nullptr);
    static void tesselDeleteGroupFile(
        qint64 groupId, qint64 file_id, Success succ, Failure failure, QObject *context = nullptr);
    // A GET of the URL as the file list gives it, with "im_version" in the query and no token;
    // only an https URL is fetched, into a path inside the app home (the file is replaced).
    static void tesselDownloadGroupFile(const QString &url, const QString &filePath,
        Success success, Failure failure, Progress progress, QObject *context = nullptr);

    // --- Automatic replies of the owner's account ---
    // Logged out, each of these hands its failure block the IM login error and sends nothing.
    static void tesselAddAutoResponseWithUserId(qint64 userId, qint64 role, const QString &content,
        AutoResponseIdSuccess success, AutoResponseFailure failure, QObject *context = nullptr);
    static void tesselEditAutoResponseWithUserId(qint64 userId, qint64 role, qint64 contentId,
        const QString &content, AutoResponseIdSuccess success, AutoResponseFailure failure,
        QObject *context = nullptr);
    // Switches automatic replies on or off ("enable"; never "content_id").
    static void tesselSetAutoResponseWithUserId(qint64 userId, qint64 role, bool enable,
        AutoResponseDone success, AutoResponseFailure failure, QObject *context = nullptr);
    // Chooses the reply in use ("content_id"; never "enable").
    static void tesselSetAutoResponseWithUserIdContentId(qint64 userId, qint64 role,
        qint64 contentId, AutoResponseDone success, AutoResponseFailure failure,
        QObject *context = nullptr);
    static void tesselDelAutoResponseWithUserId(qint64 userId, qint64 role, qint64 contentId,
        AutoResponseDone success, AutoResponseFailure failure, QObject *context = nullptr);
    static void tesselGetAllAutoResponseWithUserId(qint64 userId, qint64 role,
        AutoResponseListSuccess success, AutoResponseFailure failure, QObject *context = nullptr);

private:
    // Steps shared by every operation (NetWorkTool.cpp).
    // The request for a path on the current IM host with the token added; nullptr after the
    // failure block got the refusal (logged out: no error and no request; no usable host: an
    // IM error).
    static ZQCNRequestParamsPtr openRequest(
        const QString &path, qint64 method, const Failure &failure);
    static void sendRequest(
        const ZQCNRequestParamsPtr &params, Success succ, Failure failure, QObject *context);
    static void sendUpload(const ZQCNRequestParamsPtr &params, Success succ, Failure failure,
        Progress progress, QObject *context);
    // The full path of a message body's file below the Library directory, or a null text when
    // it leads outside it.
    static QString libraryFilePath(const QString &relativePath);
    static void uploadMessageFile(const QString &path, const IMMessage &message,
        const QString &mimeType, const QString &extension, Success succ, Failure failure,
        QObject *context);
    // A pass-through request of the form POST with no further fields.
    static void simpleRequest(const QString &path, Success succ, Failure failure, QObject *context);
    // A pass-through request of an endpoint of the table (NetWorkToolFields::Endpoint), its
    // fields filled from the values in order.
    static void callEndpoint(const NetWorkToolFields::Endpoint &endpoint,
        std::initializer_list<sys::Value> values, Success succ, Failure failure, QObject *context);
    // Automatic replies (NetWorkToolAutoResponse.cpp): the request, or nullptr after the
    // failure block got the refusal; then the executor with blocks that read the reply.
    static ZQCNRequestParamsPtr openAutoResponseRequest(
        const QString &path, qint64 userId, qint64 role, const AutoResponseFailure &failure);
    static void sendAutoResponse(const ZQCNRequestParamsPtr &params,
        std::function<void(const sys::Value &data)> onData, AutoResponseFailure failure,
        QObject *context);
};
