// Group, notice and group-file endpoints of the IM REST client: the endpoints as a table, each
// operation handing its values to the one request frame with the caller's blocks.
#include "im/core/NSErrorZQIM.h"
#include "im/core/NetWorkTool.h"
#include "im/core/NetWorkToolFields.h"
#include "im/core/ZQIMListData.h"

#include "im/core/IMEnvironment.h"

#include <QUrl>

using namespace NetWorkToolFields;

namespace {

// Path, method, form fields in the order of the operation's values.
constexpr Endpoint kTesselGroupProfile{
    "/tessel/getGroupProfile", kPost, {"group_id", "group_auth"}};
// Takes only group_id by GET, while the profile endpoint above is a POST that also carries
// group_auth.
constexpr Endpoint kTesselGroupDetail{"/tessel/getGroupProfile2", kGet, {"group_id"}};
// Values are matched to names by position: {42, 1, 20} goes out as group_id=42, page=1,
// page_size=20. Reordering the names here without the values in the operation would send numbers
// under the wrong field.
constexpr Endpoint kTesselGroupMembersPage{
    "/tessel/getGroupMembers", kGet, {"group_id", "page", "page_size"}};
// Same path as the entry above, but sent as POST with a fourth field for the role. Two operations
// share this entry, so a change to its field order has to be made in both value lists.
constexpr Endpoint kTesselGroupMembersOfRole{
    "/tessel/getGroupMembers", kPost, {"group_id", "page", "page_size", "user_role"}};
// The operation's transfer_id argument travels as transfer_number.
constexpr Endpoint kTesselTransferGroup{
    "/tessel/transferGroup", kGet, {"group_id", "transfer_number", "transfer_role"}};
constexpr Endpoint kTesselSetGroupAvatar{"/tessel/setGroupAvatar", kGet, {"group_id", "avatar"}};
constexpr Endpoint kTesselSetGroupNameAvatar{
    "/group/setNameAvatar", kGet, {"group_id", "group_name", "avatar"}};
// Four values, the longest list in this table. The unused rest of the nine name slots in Endpoint
// stays null.
constexpr Endpoint kTesselSetGroupAdmin{
    "/group/setAdmin", kGet, {"group_id", "user_number", "user_role", "status"}};
constexpr Endpoint kTesselRemoveGroupMember{
    "/group/removeMember", kGet, {"group_id", "user_number", "user_role"}};
constexpr Endpoint kTesselQuitGroup{"/tessel/quitGroup", kPost, {"group_id"}};
constexpr Endpoint kTesselDissolveGroup{"/tessel/dissolveGroup", kPost, {"group_id"}};
constexpr Endpoint kTesselSetGroupName{"/tessel/setGroupName", kPost, {"group_id", "group_name"}};
constexpr Endpoint kTesselSetGroupMsgStatus{
    "/tessel/setMsgStatus", kPost, {"group_id", "msg_status"}};
constexpr Endpoint kTesselSetGroupPushStatus{
    "/tessel/setPushStatus", kPost, {"group_id", "push_status"}};
constexpr Endpoint kTesselCreateGroupNotice{
    "/tessel/createGroupNotice", kGet, {"group_id", "content"}};
constexpr Endpoint kTesselGetGroupNotice{
    "/tessel/getGroupNotice", kGet, {"group_id", "last_id", "page_size"}};
// The notice id comes before the group id here, the reverse of the other entries, which start with
// group_id. With notice 7 in group 42, the list {7, 42} gives notice_id=7 and group_id=42.
constexpr Endpoint kTesselRemoveGroupNotice{
    "/tessel/removeGroupNotice", kGet, {"notice_id", "group_id"}};
constexpr Endpoint kTesselGroupFiles{"/group/listFile", kGet, {"group_id", "last_file_id"}};
// storage_id names a file that is already stored. The bytes are not part of this request;
// tesselUploadGroupFile sends them in a request of its own.
constexpr Endpoint kTesselAddGroupFile{
    "/group/addFile", kGet, {"group_id", "storage_id", "filename"}};
constexpr Endpoint kTesselPreviewGroupFile{"/group/previewFile", kGet, {"group_id", "file_id"}};
constexpr Endpoint kTesselDeleteGroupFile{"/group/deleteFile", kGet, {"group_id", "file_id"}};

}  // namespace

void NetWorkTool::tesselGetGroupProfile(
    qint64 groupId, Success succ, Failure failure, QObject *context)
{
    // group_auth is the constant text "1", not a number and not something the caller can choose.
    callEndpoint(kTesselGroupProfile, {groupId, QStringLiteral("1")}, std::move(succ),
        std::move(failure), context);
}

void NetWorkTool::tesselGetGroupDetail(
    qint64 groupId, Success succ, Failure failure, QObject *context)
{
    callEndpoint(kTesselGroupDetail, {groupId}, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselGetGroupMembers(
    qint64 groupId, qint64 page, qint64 pageSize, Success succ, Failure failure, QObject *context)
{
    // Page and page size are plain integers, so both are sent whatever their value, 0 included.
    callEndpoint(kTesselGroupMembersPage, {groupId, page, pageSize}, std::move(succ),
        std::move(failure), context);
}

void NetWorkTool::tesselGetGroupMemberWithModel(
    const GetGroupMemberModel &model, Success succ, Failure failure, QObject *context)
{
    // fieldRole turns a role of -1 into nil, and user_role is then left out of the form. A role of
    // 0 is a real role and is sent as 0, so callers wanting all roles must pass -1 rather than 0.
    callEndpoint(kTesselGroupMembersOfRole,
        {model.groupId, sys::Value::unsignedInt(model.page), model.pageSize,
            fieldRole(model.userRole)},
        std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselGetGroupMemberWithGroupId(
    qint64 groupId, qint64 userRole, quint64 page, Success succ, Failure failure, QObject *context)
{
    // Builds the same request as the model variant, but the page size is fixed to
    // kGroupMemberPageSize. A caller needing another size has to use
    // tesselGetGroupMemberWithModel.
    callEndpoint(kTesselGroupMembersOfRole,
        {groupId, sys::Value::unsignedInt(page), kGroupMemberPageSize, fieldRole(userRole)},
        std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselTransferGroup(qint64 groupId, qint64 transfer_id, qint64 transfer_role,
    Success succ, Failure failure, QObject *context)
{
    callEndpoint(kTesselTransferGroup, {groupId, transfer_id, transfer_role}, std::move(succ),
        std::move(failure), context);
}

void NetWorkTool::tesselSetGroupAvatar(
    qint64 groupId, qint64 avatar, Success succ, Failure failure, QObject *context)
{
    // The avatar is sent as a number; the image itself goes through tesselUploadFaceImage.
    callEndpoint(
        kTesselSetGroupAvatar, {groupId, avatar}, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselSetGroupNameAvatar(qint64 groupId, const QString &groupName, qint64 avatar,
    Success succ, Failure failure, QObject *context)
{
    // A null groupName leaves group_name out and sends only the avatar, while an empty but
    // non-null name is sent as an empty text. Pass QString() when the name is not to be part of
    // the request.
    callEndpoint(kTesselSetGroupNameAvatar, {groupId, fieldText(groupName), avatar},
        std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselSetGroupAdmin(qint64 groupId, qint64 user_number, qint64 user_role,
    qint64 status, Success succ, Failure failure, QObject *context)
{
    // Three neighbouring arguments are of type qint64, so the compiler cannot notice a swap. The
    // list must keep the order number, role, status.
    callEndpoint(kTesselSetGroupAdmin, {groupId, user_number, user_role, status}, std::move(succ),
        std::move(failure), context);
}

void NetWorkTool::tesselRemoveGroupMember(qint64 groupId, qint64 user_number, qint64 user_role,
    Success succ, Failure failure, QObject *context)
{
    callEndpoint(kTesselRemoveGroupMember, {groupId, user_number, user_role}, std::move(succ),
        std::move(failure), context);
}

void NetWorkTool::tesselLeaveGroupWithGroupId(
    qint64 groupId, Success succ, Failure failure, QObject *context)
{
    // The request names the group only, no member, so the caller cannot pick who leaves. Taking
    // out a given member is done by tesselRemoveGroupMember.
    callEndpoint(kTesselQuitGroup, {groupId}, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselDisbandGroupWithGroupId(
    qint64 groupId, Success succ, Failure failure, QObject *context)
{
    callEndpoint(kTesselDissolveGroup, {groupId}, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselChangeGroupNameWithGroupId(
    qint64 groupId, const QString &newName, Success succ, Failure failure, QObject *context)
{
    // As with the name and avatar call, null and empty differ: QString() drops group_name, and ""
    // sends it empty.
    callEndpoint(kTesselSetGroupName, {groupId, fieldText(newName)}, std::move(succ),
        std::move(failure), context);
}

void NetWorkTool::tesselSetGroupMsgWithGroupId(
    qint64 groupId, qint64 msgStatus, Success succ, Failure failure, QObject *context)
{
    callEndpoint(kTesselSetGroupMsgStatus, {groupId, msgStatus}, std::move(succ),
        std::move(failure), context);
}

void NetWorkTool::tesselSetGroupPushStatusWithGroupId(
    qint64 groupId, qint64 pushStatus, Success succ, Failure failure, QObject *context)
{
    callEndpoint(kTesselSetGroupPushStatus, {groupId, pushStatus}, std::move(succ),
        std::move(failure), context);
}

// ---- group notices ----

void NetWorkTool::tesselCreateGroupNotice(
    qint64 groupId, const QString &content, Success succ, Failure failure, QObject *context)
{
    // A null content drops the field, so the request then holds the group id alone.
    callEndpoint(kTesselCreateGroupNotice, {groupId, fieldText(content)}, std::move(succ),
        std::move(failure), context);
}

void NetWorkTool::tesselGetGroupNotice(qint64 groupId, qint64 last_id, qint64 page_size,
    Success succ, Failure failure, QObject *context)
{
    // last_id is sent even when it is 0, because a plain integer is never a nil value.
    callEndpoint(kTesselGetGroupNotice, {groupId, last_id, page_size}, std::move(succ),
        std::move(failure), context);
}

void NetWorkTool::tesselRemoveGroupNotice(
    qint64 noticeId, qint64 group_id, Success succ, Failure failure, QObject *context)
{
    // The value order follows the table entry, notice first. Both ids are qint64, so exchanging
    // them would compile and address the wrong notice.
    callEndpoint(kTesselRemoveGroupNotice, {noticeId, group_id}, std::move(succ),
        std::move(failure), context);
}

// ---- group files and the group avatar image ----

void NetWorkTool::tesselGetGroupFiles(
    qint64 groupId, qint64 last_file_id, Success succ, Failure failure, QObject *context)
{
    callEndpoint(
        kTesselGroupFiles, {groupId, last_file_id}, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselUploadGroupFile(const QString &attachmentType, const QString &filePath,
    const QString &fileName, Success success, Failure failure, Progress progress, QObject *context)
{
    // The upload does not go through callEndpoint because it carries a file part, so the request
    // is opened and sent in separate steps. The failure callback is passed without std::move since
    // sendUpload still needs it below.
    auto params = openRequest(QStringLiteral("/storage/uploadFile"), kPost, failure);
    if (!params)
        return;
    // The type is used twice: as the text field "attachment", which is left out for a null type,
    // and as an argument of the file part, which is also named "attachment".
    putText(params, "attachment", attachmentType);
    params->appendFile(filePath, attachmentType, fileName, QStringLiteral("attachment"));
    sendUpload(params, std::move(success), std::move(failure), std::move(progress), context);
}

// The two paths come in the opposite order to tesselUploadGroupFile: here fileName is first and
// filePath second. Both are QString, so a mix-up at the call site compiles.
void NetWorkTool::tesselUploadFaceImage(const QString &fileName, const QString &filePath,
    Success succ, Failure failure, QObject *context)
{
    // As in the group file upload, a null request ends the call at once; failure has already been
    // handed to openRequest and is not called again here.
    auto params = openRequest(QStringLiteral("/storage/uploadImage"), kPost, failure);
    if (!params)
        return;
    params->appendFile(filePath, QStringLiteral("image/*"), fileName, QStringLiteral("attachment"));
    // The null argument stands in the place of the progress callback, which this operation does
    // not offer.
    sendUpload(params, std::move(succ), std::move(failure), nullptr, context);
}

void NetWorkTool::tesselAddGroupFile(qint64 groupId, qint64 storage_id, const QString &fileName,
    Success succ, Failure failure, QObject *context)
{
    // A null fileName leaves filename out; storage_id is always part of the request.
    callEndpoint(kTesselAddGroupFile, {groupId, storage_id, fieldText(fileName)}, std::move(succ),
        std::move(failure), context);
}

void NetWorkTool::tesselPreviewGroupFile(
    qint64 groupId, qint64 file_id, Success succ, Failure failure, QObject *context)
{
    callEndpoint(
        kTesselPreviewGroupFile, {groupId, file_id}, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselDeleteGroupFile(
    qint64 groupId, qint64 file_id, Success succ, Failure failure, QObject *context)
{
    callEndpoint(
        kTesselDeleteGroupFile, {groupId, file_id}, std::move(succ), std::move(failure), context);
}

void NetWorkTool::tesselDownloadGroupFile(const QString &url, const QString &filePath,
    Success success, Failure failure, Progress progress, QObject *context)
{
    // Login is checked before a request is built, so this failure comes with a default error and
    // null params. A failure callback must therefore cope with a null request.
    if (!IMEnvironment::shareInstance()->isLogin()) {
        if (failure)
            failure(sys::Error(), nullptr);
        return;
    }
    // The address comes from the server's file list and is fetched as it is, without the token;
    // it is still never fetched in the clear or from a malformed address.
    auto params = ZQCNRequestParams::initWithUrl(url, kGet);
    // StrictMode makes QUrl reject a malformed address instead of repairing it, so what is checked
    // is the text as given.
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QLatin1String("https")
        || address.host().isEmpty()) {
        // Unlike the login failure, this one hands over the request, which was built before the
        // check for that purpose.
        if (failure)
            failure(NSErrorZQIM::zqim_errorWithReason(kBadDownloadReason), params);
        return;
    }
    // Reached only once the address has been accepted, so a refused address ends before the common
    // parameters are added.
    insertCommonParams(params);
    ZQCNNetworkUtil::sharedInstance()->doDownloadResource(params, filePath, std::move(success),
        std::move(failure), std::move(progress), nullptr, context);
}
