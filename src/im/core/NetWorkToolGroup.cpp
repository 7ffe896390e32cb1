// Group, notice and group-file endpoints of the IM REST client: the shared frame, the caller's
// blocks passed through.
#include "im/core/NSErrorZQIM.h"
#include "im/core/NetWorkTool.h"
#include "im/core/NetWorkToolFields.h"
#include "im/core/ZQIMListData.h"

#include "im/core/IMEnvironment.h"

#include <QUrl>

using namespace NetWorkToolFields;

void NetWorkTool::tesselGetGroupProfile(
    qint64 groupId, Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/tessel/getGroupProfile"), kPost, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    putText(params, "group_auth", QStringLiteral("1"));
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselGetGroupDetail(
    qint64 groupId, Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/tessel/getGroupProfile2"), kGet, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselGetGroupMembers(
    qint64 groupId, qint64 page, qint64 pageSize, Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/tessel/getGroupMembers"), kGet, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    putNumber(params, "page", page);
    putNumber(params, "page_size", pageSize);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselGetGroupMemberWithModel(
    const GetGroupMemberModel &model, Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/tessel/getGroupMembers"), kPost, failure);
    if (!params)
        return;
    putNumber(params, "group_id", model.groupId);
    params->appendPostParamValue(sys::Value::unsignedInt(model.page), QStringLiteral("page"));
    putNumber(params, "page_size", model.pageSize);
    if (model.userRole != -1)
        putNumber(params, "user_role", model.userRole);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselGetGroupMemberWithGroupId(
    qint64 groupId, qint64 userRole, quint64 page, Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/tessel/getGroupMembers"), kPost, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    params->appendPostParamValue(sys::Value::unsignedInt(page), QStringLiteral("page"));
    putNumber(params, "page_size", kGroupMemberPageSize);
    if (userRole != -1)
        putNumber(params, "user_role", userRole);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselTransferGroup(qint64 groupId, qint64 transfer_id, qint64 transfer_role,
    Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/tessel/transferGroup"), kGet, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    putNumber(params, "transfer_number", transfer_id);
    putNumber(params, "transfer_role", transfer_role);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselSetGroupAvatar(
    qint64 groupId, qint64 avatar, Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/tessel/setGroupAvatar"), kGet, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    putNumber(params, "avatar", avatar);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselSetGroupNameAvatar(qint64 groupId, const QString &groupName, qint64 avatar,
    Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/group/setNameAvatar"), kGet, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    putText(params, "group_name", groupName);
    putNumber(params, "avatar", avatar);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselSetGroupAdmin(qint64 groupId, qint64 user_number, qint64 user_role,
    qint64 status, Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/group/setAdmin"), kGet, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    putUser(params, user_number, user_role);
    putNumber(params, "status", status);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselRemoveGroupMember(qint64 groupId, qint64 user_number, qint64 user_role,
    Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/group/removeMember"), kGet, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    putUser(params, user_number, user_role);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselLeaveGroupWithGroupId(
    qint64 groupId, Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/tessel/quitGroup"), kPost, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselDisbandGroupWithGroupId(
    qint64 groupId, Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/tessel/dissolveGroup"), kPost, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselChangeGroupNameWithGroupId(
    qint64 groupId, const QString &newName, Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/tessel/setGroupName"), kPost, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    putText(params, "group_name", newName);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselSetGroupMsgWithGroupId(
    qint64 groupId, qint64 msgStatus, Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/tessel/setMsgStatus"), kPost, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    putNumber(params, "msg_status", msgStatus);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselSetGroupPushStatusWithGroupId(
    qint64 groupId, qint64 pushStatus, Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/tessel/setPushStatus"), kPost, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    putNumber(params, "push_status", pushStatus);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

// ---- group notices ----

void NetWorkTool::tesselCreateGroupNotice(
    qint64 groupId, const QString &content, Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/tessel/createGroupNotice"), kGet, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    putText(params, "content", content);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselGetGroupNotice(qint64 groupId, qint64 last_id, qint64 page_size,
    Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/tessel/getGroupNotice"), kGet, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    putNumber(params, "last_id", last_id);
    putNumber(params, "page_size", page_size);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselRemoveGroupNotice(
    qint64 noticeId, qint64 group_id, Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/tessel/removeGroupNotice"), kGet, failure);
    if (!params)
        return;
    putNumber(params, "notice_id", noticeId);
    putNumber(params, "group_id", group_id);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

// ---- group files and the group avatar image ----

void NetWorkTool::tesselGetGroupFiles(
    qint64 groupId, qint64 last_file_id, Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/group/listFile"), kGet, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    putNumber(params, "last_file_id", last_file_id);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselUploadGroupFile(const QString &attachmentType, const QString &filePath,
    const QString &fileName, Success success, Failure failure, Progress progress, QObject *context)
{
    auto params = openRequest(QStringLiteral("/storage/uploadFile"), kPost, failure);
    if (!params)
        return;
    putText(params, "attachment", attachmentType);
    params->appendFile(filePath, attachmentType, fileName, QStringLiteral("attachment"));
    sendUpload(params, std::move(success), std::move(failure), std::move(progress), context);
}

void NetWorkTool::tesselUploadFaceImage(const QString &fileName, const QString &filePath,
    Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/storage/uploadImage"), kPost, failure);
    if (!params)
        return;
    params->appendFile(filePath, QStringLiteral("image/*"), fileName, QStringLiteral("attachment"));
    sendUpload(params, std::move(succ), std::move(failure), nullptr, context);
}

void NetWorkTool::tesselAddGroupFile(qint64 groupId, qint64 storage_id, const QString &fileName,
    Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/group/addFile"), kGet, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    putNumber(params, "storage_id", storage_id);
    putText(params, "filename", fileName);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselPreviewGroupFile(
    qint64 groupId, qint64 file_id, Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/group/previewFile"), kGet, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    putNumber(params, "file_id", file_id);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselDeleteGroupFile(
    qint64 groupId, qint64 file_id, Success succ, Failure failure, QObject *context)
{
    auto params = openRequest(QStringLiteral("/group/deleteFile"), kGet, failure);
    if (!params)
        return;
    putNumber(params, "group_id", groupId);
    putNumber(params, "file_id", file_id);
    sendRequest(params, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselDownloadGroupFile(const QString &url, const QString &filePath,
    Success success, Failure failure, Progress progress, QObject *context)
{
    if (!IMEnvironment::shareInstance()->isLogin()) {
        if (failure)
            failure(sys::Error(), nullptr);
        return;
    }
    // The address comes from the server's file list and is fetched as it is, without the token;
    // it is still never fetched in the clear or from a malformed address.
    auto params = ZQCNRequestParams::initWithUrl(url, kGet);
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QLatin1String("https")
        || address.host().isEmpty()) {
        if (failure)
            failure(NSErrorZQIM::zqim_errorWithReason(kBadDownloadReason), params);
        return;
    }
    insertCommonParams(params);
    ZQCNNetworkUtil::sharedInstance()->doDownloadResource(params, filePath, std::move(success),
        std::move(failure), std::move(progress), nullptr, context);
}
