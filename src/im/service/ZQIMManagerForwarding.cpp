// The facade's calls that need no login, passed to the service as they are, and the delegate
// registrations, with the adapters that let the account manager's and the shell's delegate
// kinds hear the service's events.
#include "im/service/ZQIMManager.h"

#include "im/core/IMMessage.h"

#include "sys/Value.h"

namespace {

// Each adapter is a child of the delegate's owner, so it leaves the service's table when the
// owner goes; it remembers which delegate it serves, so one delegate is adapted once.
template <class Target> class ZQIMManagerAdapter : public QObject {
public:
    // Passing the owner as QObject parent ties the two lifetimes: deleting the owner deletes the
    // adapter. Qt requires parent and child to live in the same thread, so a registration that
    // makes an adapter belongs on the owner's thread.
    ZQIMManagerAdapter(QObject *owner, Target *target) : QObject(owner), _target(target) { }
    Target *target() const { return _target; }

    // The adapter already made for `target` under `owner`, else a new one.
    template <class Adapter> static Adapter *adapt(QObject *owner, Target *target, bool *made)
    {
        *made = false;
        // Only direct children are searched, so the match is per owner: a target registered twice
        // under owner A keeps one adapter, while registering it under owner B as well makes a
        // second. The owner's child list is the only record, so nothing else needs updating when
        // an adapter is destroyed.
        for (QObject *child : owner->children()) {
            // The adapters declare no Q_OBJECT, which qobject_cast depends on, so the type test is
            // a dynamic_cast. Testing for the exact adapter class keeps the kinds apart: an object
            // that receives both new messages and commands gets one adapter for each.
            auto *existing = dynamic_cast<Adapter *>(child);
            if (existing && existing->target() == target)
                return existing;
        }
        *made = true;
        // The new object belongs to the owner, so callers must not delete it or hold it past the
        // owner's life. A caller that sees `made` true has to register the adapter at once,
        // because later calls for the same pair report false and skip the registration.
        return new Adapter(owner, target);
    }

protected:
    // Not owned, and not reset when the target is destroyed. The event methods dereference it
    // unchecked, so the delegate has to stay valid for as long as events can reach the adapter,
    // which is normally until the owner is destroyed.
    Target *_target;
};

// The service reports messages as a typed vector, while the account manager's delegates take a
// sys::Array. The order is kept and nothing is filtered: three messages give three elements, a
// null pointer still takes its place, and an empty vector gives an array made from no items.
sys::ArrayPtr zqimManagerMessagesArray(const std::vector<std::shared_ptr<IMMessage>> &messages)
{
    std::vector<sys::Value> items;
    items.reserve(messages.size());
    for (const auto &message : messages)
        items.emplace_back(sys::ObjectPtr(message));
    // The local vector is not used after this, so its storage is handed over instead of the values
    // being copied.
    return sys::Array::createFrom(std::move(items));
}

// Two delegate types share one short name: the nested one is the kind being served and the one
// with the leading `::` is the kind the service calls. The adapter holds a pointer to the first
// and inherits the second, and the inherited constructor is what lets adapt() build it from owner
// and target.
class ZQIMManagerDisconnectionAdapter final
    : public ZQIMManagerAdapter<ZQIMManagerAccountInterface::IMDisconnectionDelegate>,
      public ::IMDisconnectionDelegate {
public:
    using ZQIMManagerAdapter::ZQIMManagerAdapter;
    void didDisconnectionServer(qint64 code, const QString &errMsg) override
    {
        _target->didDisconnectionServer(code, errMsg);
    }
};

class ZQIMManagerUnReadNumAdapter final
    : public ZQIMManagerAdapter<ZQIMManagerAccountInterface::IMUnReadNumChangedDelegate>,
      public ::IMUnReadNumChangedDelegate {
public:
    using ZQIMManagerAdapter::ZQIMManagerAdapter;
    // Both numbers have the same type, so the compiler would not notice a swap; the total must
    // stay first and the other count second, as the service delivers them.
    void didUnReadNumChanged(qint64 unReadNum, qint64 otherUnReadNum) override
    {
        _target->didUnReadNumChanged(unReadNum, otherUnReadNum);
    }
};

class ZQIMManagerConversationAdapter final
    : public ZQIMManagerAdapter<ZQIMManagerAccountInterface::IMConversationChangedDelegate>,
      public ::IMConversationChangedDelegate {
public:
    using ZQIMManagerAdapter::ZQIMManagerAdapter;
    // The two interfaces spell this event differently, so the names on the two sides are not
    // interchangeable. No data travels with it: a listener has to fetch the conversations itself.
    void didConversationDidChanged() override { _target->didConversationChanged(); }
};

class ZQIMManagerNewMessageAdapter final
    : public ZQIMManagerAdapter<ZQIMManagerAccountInterface::IMReceiveNewMessageDelegate>,
      public ::IMReceiveNewMessageDelegate {
public:
    using ZQIMManagerAdapter::ZQIMManagerAdapter;
    // The array is built anew for each event and each adapter, so two listeners do not share one
    // array object.
    void didReceiveNewMessages(const std::vector<std::shared_ptr<IMMessage>> &messages) override
    {
        _target->didReceiveNewMessages(zqimManagerMessagesArray(messages));
    }
};

class ZQIMManagerCommandAdapter final
    : public ZQIMManagerAdapter<ZQIMManagerAccountInterface::IMCmdMessageDelegate>,
      public ::IMCmdMessageDelegate {
public:
    using ZQIMManagerAdapter::ZQIMManagerAdapter;
    // Commands arrive as ordinary IMMessage objects and get the same conversion as new messages;
    // only the target method tells the two events apart.
    void didReceiveCommand(const std::vector<std::shared_ptr<IMMessage>> &messages) override
    {
        _target->didReceiveCommand(zqimManagerMessagesArray(messages));
    }
};

}  // namespace

// --- Users, groups and automatic replies ---

std::shared_ptr<User> ZQIMManager::getUser(qint64 userId, qint64 role)
{
    // `_imService` is dereferenced without a check here and in the forwarding calls that follow,
    // so the service must be set before any of them is used. The result is returned as it comes,
    // so a caller must be ready for a null pointer.
    return _imService->getUser(userId, role);
}

std::shared_ptr<Group> ZQIMManager::getGroup(qint64 groupId)
{
    return _imService->getGroup(groupId);
}

void ZQIMManager::getUserOnlineStatus(
    qint64 userId, qint64 role, ZQIMService::OnlineStatusCallback callback, QObject *context)
{
    // The callback is taken by value and moved on, so the facade keeps no copy of it. `context`
    // goes along untouched; nothing here watches its lifetime.
    _imService->getUserOnlineStatus(userId, role, std::move(callback), context);
}

void ZQIMManager::addAutoResponseWithContent(const QString &content,
    ZQIMService::AutoResponseIdSuccess success, ZQIMService::AutoResponseFailure failure,
    QObject *context)
{
    _imService->addAutoResponseWithContent(
        content, std::move(success), std::move(failure), context);
}

// The new text comes before the id of the reply being changed, and the service takes them in the
// same order.
void ZQIMManager::editAutoResponseWithContent(const QString &content, qint64 contentId,
    ZQIMService::AutoResponseIdSuccess success, ZQIMService::AutoResponseFailure failure,
    QObject *context)
{
    _imService->editAutoResponseWithContent(
        content, contentId, std::move(success), std::move(failure), context);
}

void ZQIMManager::setEnableAutoResponseWithEnable(bool enable,
    ZQIMService::AutoResponseDone success, ZQIMService::AutoResponseFailure failure,
    QObject *context)
{
    _imService->setEnableAutoResponseWithEnable(
        enable, std::move(success), std::move(failure), context);
}

// Carries only an id, while setEnableAutoResponseWithEnable carries only a flag; the facade does
// not combine the two requests.
void ZQIMManager::setSelectedAutoResponseWithContentId(qint64 contentId,
    ZQIMService::AutoResponseDone success, ZQIMService::AutoResponseFailure failure,
    QObject *context)
{
    _imService->setSelectedAutoResponseWithContentId(
        contentId, std::move(success), std::move(failure), context);
}

void ZQIMManager::delAutoResponseWithContentId(qint64 contentId,
    ZQIMService::AutoResponseDone success, ZQIMService::AutoResponseFailure failure,
    QObject *context)
{
    _imService->delAutoResponseWithContentId(
        contentId, std::move(success), std::move(failure), context);
}

void ZQIMManager::getAllAutoResponseWithSuccess(
    ListSuccess success, Failure failure, QObject *context)
{
    _imService->getAllAutoResponseWithSuccess(std::move(success), std::move(failure), context);
}

// --- Group operations with a callback ---

void ZQIMManager::getGroupDetail(
    qint64 groupId, ZQIMAbstractEngine::GroupDetailCallback callback, QObject *context)
{
    _imService->getGroupDetail(groupId, std::move(callback), context);
}

// Members are requested by page number and size, unlike getGroupFiles and getGroupNotice, which
// continue from a last id. The facade remembers no position, so the caller supplies it on each
// call.
void ZQIMManager::getGroupMembers(qint64 groupId, qint64 page, qint64 pageSize,
    ZQIMAbstractEngine::GroupMembersCallback callback, QObject *context)
{
    _imService->getGroupMembers(groupId, page, pageSize, std::move(callback), context);
}

void ZQIMManager::transferGroup(qint64 groupId, qint64 transfer_id, qint64 transfer_role,
    ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    _imService->transferGroup(groupId, transfer_id, transfer_role, std::move(callback), context);
}

void ZQIMManager::setGroupAvatar(
    qint64 groupId, qint64 avatar, ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    _imService->setGroupAvatar(groupId, avatar, std::move(callback), context);
}

void ZQIMManager::setGroupNameAvatar(qint64 groupId, const QString &groupName, qint64 avatar,
    ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    _imService->setGroupNameAvatar(groupId, groupName, avatar, std::move(callback), context);
}

// Four qint64 arguments stand in a row, so a wrong order compiles silently; keep group, user
// number, user role and status in this sequence.
void ZQIMManager::setGroupAdmin(qint64 groupId, qint64 user_number, qint64 user_role, qint64 status,
    ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    _imService->setGroupAdmin(
        groupId, user_number, user_role, status, std::move(callback), context);
}

void ZQIMManager::removeGroupMember(qint64 groupId, qint64 user_number, qint64 user_role,
    ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    _imService->removeGroupMember(groupId, user_number, user_role, std::move(callback), context);
}

void ZQIMManager::postLeaveGroup(
    qint64 groupId, ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    _imService->postLeaveGroup(groupId, std::move(callback), context);
}

void ZQIMManager::postDisBandGroup(
    qint64 groupId, ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    _imService->postDisBandGroup(groupId, std::move(callback), context);
}

void ZQIMManager::getGroupFiles(qint64 groupId, qint64 last_file_id,
    ZQIMAbstractEngine::GroupFilesCallback callback, QObject *context)
{
    _imService->getGroupFiles(groupId, last_file_id, std::move(callback), context);
}

void ZQIMManager::addGroupFile(qint64 groupId, qint64 storage_id, const QString &fileName,
    ZQIMAbstractEngine::GroupFileCallback callback, QObject *context)
{
    _imService->addGroupFile(groupId, storage_id, fileName, std::move(callback), context);
}

void ZQIMManager::previewGroupFile(
    qint64 groupId, qint64 file_id, ZQIMAbstractEngine::UrlCallback callback, QObject *context)
{
    _imService->previewGroupFile(groupId, file_id, std::move(callback), context);
}

// The status comes first and the group second, the reverse of the other group setters here. Both
// are qint64, so swapped arguments would compile.
void ZQIMManager::setGroupMsgStatus(
    qint64 msgStatus, qint64 groupId, ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    _imService->setGroupMsgStatus(msgStatus, groupId, std::move(callback), context);
}

void ZQIMManager::deleteGroupFile(
    qint64 groupId, qint64 file_id, ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    _imService->deleteGroupFile(groupId, file_id, std::move(callback), context);
}

void ZQIMManager::createGroupNotice(qint64 groupId, const QString &content,
    ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    _imService->createGroupNotice(groupId, content, std::move(callback), context);
}

void ZQIMManager::getGroupNotice(qint64 groupId, qint64 last_id, qint64 page_size,
    ZQIMAbstractEngine::GroupNoticeCallback callback, QObject *context)
{
    _imService->getGroupNotice(groupId, last_id, page_size, std::move(callback), context);
}

// The notice id precedes the group id, whereas deleteGroupFile takes the group first. The types
// are equal, so only care at the call site keeps them apart.
void ZQIMManager::removeGroupNotice(
    qint64 noticeId, qint64 group_id, ZQIMAbstractEngine::ErrorCallback callback, QObject *context)
{
    _imService->removeGroupNotice(noticeId, group_id, std::move(callback), context);
}

// The path comes before the name here, but uploadImageFile takes the name before the path. Both
// are QString, so a call copied from one to the other compiles with the two exchanged. No group id
// is taken: tying a stored file to a group is the separate addGroupFile call.
void ZQIMManager::uploadGroupFile(const QString &attachmentType, const QString &filePath,
    const QString &fileName, ZQIMAbstractEngine::UploadCallback callback,
    ZQIMService::Progress progress, QObject *context)
{
    _imService->uploadGroupFile(
        attachmentType, filePath, fileName, std::move(callback), std::move(progress), context);
}

void ZQIMManager::uploadImageFile(const QString &fileName, const QString &filePath,
    ZQIMAbstractEngine::UploadCallback callback, QObject *context)
{
    _imService->uploadImageFile(fileName, filePath, std::move(callback), context);
}

void ZQIMManager::downloadGroupFile(const QString &url, const QString &filePath,
    ZQIMAbstractEngine::ErrorCallback callback, ZQIMService::Progress progress, QObject *context)
{
    _imService->downloadGroupFile(url, filePath, std::move(callback), std::move(progress), context);
}

// --- Delegates ---

void ZQIMManager::addConversationChangedDelegate(::IMConversationChangedDelegate *delegate)
{
    // This overload takes the service's own delegate kind and hands over the pointer itself, with
    // no adapter, owner or null check. The overloads taking an owner are for the account manager's
    // kinds.
    _imService->addConversationChangedDelegate(delegate);
}

void ZQIMManager::addReceiveNewMessageDelegate(::IMReceiveNewMessageDelegate *delegate)
{
    _imService->addReceiveNewMessageDelegate(delegate);
}

void ZQIMManager::addDeliveryMessageDelegate(IMDeliveredMessageDelegate *delegate)
{
    _imService->addDeliveryMessageDelegate(delegate);
}

void ZQIMManager::addCmdMessageDelegate(::IMCmdMessageDelegate *delegate)
{
    _imService->addCmdMessageDelegate(delegate);
}

void ZQIMManager::addContactChangedDelegate(IMContactsChangedDelegate *delegate)
{
    _imService->addContactChangedDelegate(delegate);
}

void ZQIMManager::addNewGroupNoticeDelegate(IMNewGRoupNoticeDelegate *delegate)
{
    _imService->addNewGroupNoticeDelegate(delegate);
}

void ZQIMManager::addLoadMoreMessagesDelegate(IMLoadMessageDelegate *delegate)
{
    _imService->addLoadMoreMessagesDelegate(delegate);
}

void ZQIMManager::addRecentContactsDelegate(IMRecentContactsDelegate *delegate)
{
    _imService->addRecentContactsDelegate(delegate);
}

void ZQIMManager::addUserInfoChangedDelegate(IMUserInfoChangedDelegate *delegate)
{
    _imService->addUserInfoChangedDelegate(delegate);
}

void ZQIMManager::addGroupProfileChangedDelegate(IMGroupProfileChangedDelegate *delegate)
{
    _imService->addGroupProfileChangedDelegate(delegate);
}

void ZQIMManager::addDisconnectionDelegate(::IMDisconnectionDelegate *delegate)
{
    _imService->addDisconnectionDelegate(delegate);
}

void ZQIMManager::addLoginLogoutDelegate(IMLoginLogoutDelegate *delegate)
{
    _imService->addLoginLogoutDelegate(delegate);
}

void ZQIMManager::addUnReadNumChangedDelegate(::IMUnReadNumChangedDelegate *delegate)
{
    _imService->addUnReadNumChangedDelegate(delegate);
}

void ZQIMManager::addUserAvatarInvalidDelegate(IMUserAvatarInvalidDelegate *delegate)
{
    _imService->addUserAvatarInvalidDelegate(delegate);
}

void ZQIMManager::addGroupManagerDelegate(IMGroupManagerResultDelegate *delegate)
{
    _imService->addGroupManagerDelegate(delegate);
}

void ZQIMManager::addDisconnectionDelegate(
    QObject *owner, ZQIMManagerAccountInterface::IMDisconnectionDelegate *delegate)
{
    // A null owner could not be searched for children, and an adapter around a null delegate would
    // fail at its first event, so either one makes the call do nothing, without a report.
    if (!owner || !delegate)
        return;
    bool made = false;
    // The adapter class is named twice because adapt() lives in the base template, which cannot
    // know the derived class it has to find or create.
    auto *adapter = ZQIMManagerDisconnectionAdapter::adapt<ZQIMManagerDisconnectionAdapter>(
        owner, delegate, &made);
    // Only a fresh adapter is registered. The first call for a given owner and delegate makes one
    // and adds it; a repeat finds that one, gets `made` false and leaves the service alone.
    if (made)
        _imService->addDisconnectionDelegate(adapter);
}

void ZQIMManager::addUnReadNumChangedDelegate(
    QObject *owner, ZQIMManagerAccountInterface::IMUnReadNumChangedDelegate *delegate)
{
    if (!owner || !delegate)
        return;
    bool made = false;
    auto *adapter
        = ZQIMManagerUnReadNumAdapter::adapt<ZQIMManagerUnReadNumAdapter>(owner, delegate, &made);
    // The adapter converts to its service-side base here, so the service sees an ordinary
    // unread-number delegate and knows nothing of the owner or the wrapped target.
    if (made)
        _imService->addUnReadNumChangedDelegate(adapter);
}

void ZQIMManager::addConversationChangedDelegate(
    QObject *owner, ZQIMManagerAccountInterface::IMConversationChangedDelegate *delegate)
{
    if (!owner || !delegate)
        return;
    bool made = false;
    auto *adapter = ZQIMManagerConversationAdapter::adapt<ZQIMManagerConversationAdapter>(
        owner, delegate, &made);
    if (made)
        _imService->addConversationChangedDelegate(adapter);
}

void ZQIMManager::addReceiveNewMessageDelegate(
    QObject *owner, ZQIMManagerAccountInterface::IMReceiveNewMessageDelegate *delegate)
{
    if (!owner || !delegate)
        return;
    bool made = false;
    auto *adapter
        = ZQIMManagerNewMessageAdapter::adapt<ZQIMManagerNewMessageAdapter>(owner, delegate, &made);
    // Repeating the call for the same pair is harmless to the listener's count: no second adapter
    // is added that would deliver each batch of messages again.
    if (made)
        _imService->addReceiveNewMessageDelegate(adapter);
}

void ZQIMManager::addCmdMessageDelegate(
    QObject *owner, ZQIMManagerAccountInterface::IMCmdMessageDelegate *delegate)
{
    if (!owner || !delegate)
        return;
    bool made = false;
    auto *adapter
        = ZQIMManagerCommandAdapter::adapt<ZQIMManagerCommandAdapter>(owner, delegate, &made);
    // Registration for commands is independent of that for new messages, so a delegate wanting
    // both has to be added through both methods, under an owner that outlasts neither delegate.
    if (made)
        _imService->addCmdMessageDelegate(adapter);
}
