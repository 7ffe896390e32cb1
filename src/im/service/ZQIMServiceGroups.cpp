// The group operations the service passes straight to the engine, answer to the caller; only
// the receive mode and a saved name or picture also change local data.
#include "im/service/ZQIMService.h"

#include "im/core/Conversation.h"
#include "im/core/ConversationDao.h"
#include "im/core/Group.h"
#include "im/core/GroupDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/User.h"
#include "im/core/ZQIMAbstractEngineSupport.h"
#include "im/core/ZQIMStorage.h"

#include <QPointer>

// Hands each group request on to the engine along with the caller's callback, checking neither ids
// nor paging values, and keeps no state between calls. Two requests have a follow-up once the
// engine has answered: a saved name or picture asks for a fresh profile, and a changed receive
// mode is written to the stored conversation and group before listeners are told. Both hold the
// service weakly, so a request under way does not keep it alive.
void ZQIMService::getGroupDetail(
    qint64 groupId, ZQIMAbstractEngine::GroupDetailCallback callback, QObject *context)
{
    imEngine()->getGroupDetail(groupId, std::move(callback), context);
}

void ZQIMService::getGroupMembers(qint64 groupId, qint64 page, qint64 pageSize,
    ZQIMAbstractEngine::GroupMembersCallback callback, QObject *context)
{
    imEngine()->getGroupMembers(groupId, page, pageSize, std::move(callback), context);
}

// transfer_id goes with transfer_role because user lookups in this service match on both: the same
// id under another role is another user.
void ZQIMService::transferGroup(qint64 groupId, qint64 transfer_id, qint64 transfer_role,
    ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    imEngine()->transferGroup(groupId, transfer_id, transfer_role, std::move(callback), context);
}

void ZQIMService::setGroupAvatar(
    qint64 groupId, qint64 avatar, ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    imEngine()->setGroupAvatar(groupId, avatar, std::move(callback), context);
}

void ZQIMService::setGroupNameAvatar(qint64 groupId, const QString &groupName, qint64 avatar,
    ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    // Nothing pushes a rename to the renaming device: without a fresh profile the stored group
    // kept its old name and picture, so the chat's title and the conversation list showed them
    // after a save the server had taken.
    // The refresh is done also when the asking screen has gone meanwhile.
    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    // The context is tied to the caller's callback alone, through the guarded wrapper, and the
    // engine gets null at the end. Passing the context there too would tie the profile refresh to
    // the life of the asking screen.
    imEngine()->setGroupNameAvatar(
        groupId, groupName, avatar,
        [weakSelf, groupId, callback = IMEngineSupport::guarded(context, std::move(callback))](
            const sys::Error &error) {
            if (error.isNull()) {
                // The service may have been destroyed while the request was out. The refresh is
                // then skipped, but the caller is still answered below.
                if (const std::shared_ptr<ZQIMService> self = weakSelf.lock())
                    self->getGroupProfile(groupId);
            }
            if (callback)
                callback(error);
        },
        nullptr);
}

void ZQIMService::setGroupAdmin(qint64 groupId, qint64 user_number, qint64 user_role, qint64 status,
    ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    imEngine()->setGroupAdmin(
        groupId, user_number, user_role, status, std::move(callback), context);
}

void ZQIMService::removeGroupMember(qint64 groupId, qint64 user_number, qint64 user_role,
    ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    imEngine()->removeGroupMember(groupId, user_number, user_role, std::move(callback), context);
}

void ZQIMService::postLeaveGroup(
    qint64 groupId, ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    imEngine()->postLeaveGroup(groupId, std::move(callback), context);
}

void ZQIMService::postDisBandGroup(
    qint64 groupId, ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    imEngine()->postDisBandGroup(groupId, std::move(callback), context);
}

void ZQIMService::getGroupFiles(qint64 groupId, qint64 last_file_id,
    ZQIMAbstractEngine::GroupFilesCallback callback, QObject *context)
{
    imEngine()->getGroupFiles(groupId, last_file_id, std::move(callback), context);
}

// No group id is among the arguments, so this call does not say which group the file is for;
// addGroupFile takes the group id, along with a storage id.
void ZQIMService::uploadGroupFile(const QString &attachmentType, const QString &filePath,
    const QString &fileName, ZQIMAbstractEngine::UploadCallback callback, Progress progress,
    QObject *context)
{
    imEngine()->uploadGroupFile(
        attachmentType, filePath, fileName, std::move(callback), std::move(progress), context);
}

// The file name comes before the path here, the reverse of uploadGroupFile. Both are QString, so a
// call with the two swapped still compiles.
void ZQIMService::uploadImageFile(const QString &fileName, const QString &filePath,
    ZQIMAbstractEngine::UploadCallback callback, QObject *context)
{
    imEngine()->uploadImageFile(fileName, filePath, std::move(callback), context);
}

void ZQIMService::addGroupFile(qint64 groupId, qint64 storage_id, const QString &fileName,
    ZQIMAbstractEngine::GroupFileCallback callback, QObject *context)
{
    imEngine()->addGroupFile(groupId, storage_id, fileName, std::move(callback), context);
}

void ZQIMService::downloadGroupFile(const QString &url, const QString &filePath,
    ZQIMAbstractEngine::ErrorCallback callback, Progress progress, QObject *context)
{
    imEngine()->downloadGroupFile(url, filePath, std::move(callback), std::move(progress), context);
}

void ZQIMService::previewGroupFile(
    qint64 groupId, qint64 file_id, ZQIMAbstractEngine::UrlCallback callback, QObject *context)
{
    imEngine()->previewGroupFile(groupId, file_id, std::move(callback), context);
}

void ZQIMService::deleteGroupFile(
    qint64 groupId, qint64 file_id, ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    imEngine()->deleteGroupFile(groupId, file_id, std::move(callback), context);
}

void ZQIMService::createGroupNotice(qint64 groupId, const QString &content,
    ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    imEngine()->createGroupNotice(groupId, content, std::move(callback), context);
}

void ZQIMService::getGroupNotice(qint64 groupId, qint64 last_id, qint64 page_size,
    ZQIMAbstractEngine::GroupNoticeCallback callback, QObject *context)
{
    imEngine()->getGroupNotice(groupId, last_id, page_size, std::move(callback), context);
}

// The notice id comes first and the group id second, unlike deleteGroupFile, where the group
// leads. Both are qint64, so a swap compiles.
void ZQIMService::removeGroupNotice(
    qint64 noticeId, qint64 group_id, ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    imEngine()->removeGroupNotice(noticeId, group_id, std::move(callback), context);
}

void ZQIMService::setGroupMsgStatus(
    qint64 msgStatus, qint64 groupId, ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    // The local step must not depend on the caller still being there, so the engine gets no
    // context and the caller's is checked here.
    const bool hasContext = context != nullptr;
    // A QPointer turns null when its object is destroyed, which looks the same as no context
    // having been given. hasContext keeps the two apart: without a context the callback runs
    // regardless, with a destroyed one it is dropped.
    const QPointer<QObject> guard(context);
    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    imEngine()->setGroupMsgStatus(
        msgStatus, groupId,
        [weakSelf, msgStatus, groupId, hasContext, guard, callback = std::move(callback)](
            const sys::Error &error) {
            // Called before the local step and for errors too, so at this moment the stored
            // conversation and group have not yet been changed here. It does not depend on the
            // service still existing, which is looked at only afterwards.
            if (callback && (!hasContext || guard))
                callback(error);
            const auto self = weakSelf.lock();
            // After a logout there is no owner whose records could change.
            const auto owner = IMEnvironment::shareInstance()->owner();
            if (error || !self || !owner)
                return;
            // Mode 3 gives relation 2 and pushStatus 1. Any other value, 1 for instance, gives 0
            // and 0, so whatever relation the conversation had before is overwritten as well.
            const bool hidden = msgStatus == 3;
            GroupDao *groups = self->imStorage()->groupDao();
            const auto group = groups->load(groupId);
            const auto conversation = self->getConversationUserOrGroupId(
                groupId, -1, owner->userId, owner->userRole, 1);
            // Either record can be missing. It is then skipped, not created, and the other one is
            // still updated.
            if (conversation) {
                conversation->relation = hidden ? 2 : 0;
                self->imStorage()->conversationDao()->update(*conversation);
            }
            if (group) {
                group->pushStatus = hidden ? 1 : 0;
                groups->insertOrUpdate(*group);
            }
            // Comes after both writes, so a listener that reads the records on being told finds
            // them updated. It is sent even when neither was found.
            self->notifyConversationChanged();
        },
        nullptr);
}
