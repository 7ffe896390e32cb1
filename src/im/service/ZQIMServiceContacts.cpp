// What the owner keeps about other people: contacts by role, online status, remark names,
// recent contacts, the blacklist, clearing all conversations, and the automatic replies.
#include "im/service/ZQIMService.h"

#include "im/core/AutoResponseList.h"
#include "im/core/BaseResponse.h"
#include "im/core/ContactsDao.h"
#include "im/core/Conversation.h"
#include "im/core/ConversationDao.h"
#include "im/core/Group.h"
#include "im/core/GroupMember.h"
#include "im/core/GroupMemberDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessageDao.h"
#include "im/core/NetWorkTool.h"
#include "im/core/User.h"
#include "im/core/UserDao.h"
#include "im/core/ZQIMAbstractEngine.h"
#include "im/core/ZQIMStorage.h"

#include "sys/ConcurrentQueue.h"
#include "sys/Dispatch.h"

namespace {

// These numbers are passed as they stand to the contact queries and into userRole, so they have to
// match the roles kept with the stored contacts.
constexpr qint64 kZqimContactsTeacherRole = 0;
constexpr qint64 kZqimContactsStudentRole = 2;
constexpr qint64 kZqimContactsInstitutionRole = 6;

// Builds a bare key: only the id and role are set, and the other fields keep the defaults of User.
// That is enough to look a contact up, and it is the fallback when a blacklisted person has no
// stored record.
User zqimContactsUserOf(qint64 userId, qint64 role)
{
    User user;
    user.userId = userId;
    user.userRole = role;
    return user;
}

}  // namespace

// A membership is found by user id, user role and group id together. The DAO takes the group id
// last while this method takes it first; both are qint64, so a swap would compile unnoticed.
std::shared_ptr<GroupMember> ZQIMService::getGroupMember(qint64 groupId, const User &user)
{
    return imStorage()->groupMemberDao()->loadMember(user.userId, user.userRole, groupId);
}

// Answers from the membership records on the calling thread; the server is not asked.
std::vector<std::shared_ptr<Group>> ZQIMService::getGroupsWithUser(const User &user)
{
    return imStorage()->groupMemberDao()->loadAllGroups(user);
}

// The three contact getters read the local store only and differ just in the role they pass. They
// show what the last stored contacts contain, not what the server holds now.
std::vector<std::shared_ptr<User>> ZQIMService::getTeacherContactsWithUser(const User &owner)
{
    return imStorage()->contactsDao()->loadAll(owner, kZqimContactsTeacherRole);
}

std::vector<std::shared_ptr<User>> ZQIMService::getStudentContactsWithUser(const User &owner)
{
    return imStorage()->contactsDao()->loadAll(owner, kZqimContactsStudentRole);
}

std::vector<std::shared_ptr<User>> ZQIMService::getInstitutionContactsWithUser(const User &owner)
{
    return imStorage()->contactsDao()->loadAll(owner, kZqimContactsInstitutionRole);
}

// The id alone is not enough, because contacts are told apart by role as well. Id 7 is looked up
// here as the pair 7 and 0, while hasInsitituion looks up 7 and 6, so one can be true and the
// other false.
bool ZQIMService::hasTeacher(qint64 userId, const User &owner)
{
    return imStorage()->contactsDao()->hasContactOwner(
        owner, zqimContactsUserOf(userId, kZqimContactsTeacherRole));
}

bool ZQIMService::hasInsitituion(qint64 userId, const User &owner)
{
    return imStorage()->contactsDao()->hasContactOwner(
        owner, zqimContactsUserOf(userId, kZqimContactsInstitutionRole));
}

// Writes on the calling thread, and passes the caller's own record on by non-const reference
// rather than a copy.
void ZQIMService::setUser(User &user)
{
    imStorage()->userDao()->insertOrUpdateUser(user);
}

// Only asks the engine to synchronise. There is no result and no callback, so code that needs the
// new contacts should wait for a contact change notice instead of reading straight after this
// call.
void ZQIMService::refreshMyContacts()
{
    imEngine()->syncContacts();
}

// Asks the engine, merges the answer into the local user record, queues that record for storing
// and hands the status to the callback. Without an answer the callback gets the status the local
// record already had.
void ZQIMService::getUserOnlineStatus(
    qint64 userId, qint64 role, OnlineStatusCallback callback, QObject *context)
{
    // Without a callback no request is sent, so this cannot be used just to refresh the stored
    // status.
    if (!callback)
        return;
    // The pending request holds the service weakly, so waiting for an answer does not keep the
    // service alive.
    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    imEngine()->postGetUserOnLineStatus(
        userId, role,
        [weakSelf, userId, role, callback = std::move(callback)](
            const std::shared_ptr<IMUserOnlieStatusResult> &status) {
            const auto self = weakSelf.lock();
            // With the service gone there is no local record to fall back on: the caller gets the
            // server's status, or 0 when there was no answer, and nothing is stored.
            if (!self) {
                callback(status ? status->onlineStatus : 0);
                return;
            }
            auto user = self->getUser(userId, role);
            if (status) {
                // Set before the copy for the queue is made, so the stored copy carries the new
                // status. Later changes to this record do not reach the queued write.
                user->onlineStatus = status->onlineStatus;
                // Answers come on the main thread, which does not wait for the queue.
                self->writeOnQueue(
                    true, [stored = std::make_shared<User>(*user)](ZQIMStorage &storage) {
                        storage.userDao()->insertOrUpdateUser(*stored);
                    });
            }
            // Does not wait for the queued write, so a caller that reads the database inside the
            // callback may still find the old status.
            callback(user->onlineStatus);
        },
        context);
}

// Asks the server first and changes the local record only after it agreed. The answer can end in
// three ways: a local failure when the service is gone or stopped, the server's refusal, or
// success with code 0.
void ZQIMService::setRemarkName(const QString &remarkName, const std::shared_ptr<User> &user,
    RemarkNameCallback callback, QObject *context)
{
    // Without a user nothing is sent and the callback is not called.
    if (!user)
        return;
    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    imEngine()->postChangeRemarkName(
        remarkName, user->userId, user->userRole,
        [weakSelf, user, callback = std::move(callback)](
            const QString &name, const QString &header, qint64 code, const QString &msg) {
            const auto self = weakSelf.lock();
            // A late answer still ends the caller's wait, as a failure: the change is not kept.
            if (!self || !self->bIsServiceActive()) {
                // kLocalErrorCode marks a failure raised on this side, as opposed to the codes
                // passed on from the server below.
                if (callback)
                    callback(name, kLocalErrorCode, kDisconnectedMsg);
                return;
            }
            // A refusal passes the server's code and message through and leaves the user record
            // and the store untouched.
            if (code != 0) {
                if (callback)
                    callback(name, code, msg);
                return;
            }
            // This is the caller's own shared record, so other holders of it see the new name too.
            // Both fields must be set before the contact is stored below, since the write takes
            // its values from this record.
            user->remarkName = name;
            user->remarkHeader = header;
            // The owner is read when the answer arrives. Without one nothing is stored, yet the
            // callback still reports success, because the server did take the name.
            const auto owner = currentOwner();
            if (owner) {
                self->imStorage()->contactsDao()->insertOrUpdateContact(*user, *owner);
                // The final 0 goes with a person as the other side; the group manager code passes
                // 1 together with a group id.
                const auto conversation = self->imStorage()->conversationDao()->loadWithOwnerId(
                    owner->userId, owner->userRole, user->userId, user->userRole, 0);
                // Listeners are told only if a conversation with this person exists and its status
                // is 0; otherwise the rename stays without a conversation notice.
                if (conversation && conversation->status == 0)
                    self->notifyConversationChanged();
            }
            if (callback)
                callback(name, 0, msg);
        },
        context);
}

void ZQIMService::setRemarkName(const QString &remarkName, const std::shared_ptr<Group> &group,
    RemarkNameCallback callback, QObject *context)
{
    Q_UNUSED(group);
    // Groups have no remark name on the server: answer at once rather than never.
    if (callback)
        sys::dispatchMain(context ? context : this, [remarkName, callback = std::move(callback)] {
            // Hands back the requested name with a local error code, in the same form as a failed
            // rename of a user. The service stands in as context when the caller gives none.
            callback(remarkName, kLocalErrorCode, kRequestFailedMsg);
        });
}

// Goes straight to the REST client, not through the engine, and changes nothing locally.
void ZQIMService::addRecentContactId(
    qint64 userId, qint64 role, BaseResponseCallback callback, QObject *context)
{
    // The callback is copied into both handlers because either one may have to call it; moving it
    // into the first would leave the second empty.
    NetWorkTool::tesselAddRecentContactId(
        userId, role,
        [callback](
            const sys::Value &reply, const sys::DictionaryPtr &, const ZQCNRequestParamsPtr &) {
            if (callback)
                callback(BaseResponse::responseWithJSON(reply));
        },
        [callback](const sys::Error &, const ZQCNRequestParamsPtr &) {
            // Null stands for a failed request. A reply that did arrive is passed on as an
            // envelope, whatever its code.
            if (callback)
                callback(nullptr);
        },
        context);
}

namespace {

// The blacklist answer: the local change only when the server agreed (code 0), then the
// caller hears the envelope, or nothing after a transport error.
void zqimContactsApplyBlack(const std::weak_ptr<ZQIMService> &weakSelf, qint64 userId, qint64 role,
    const User &owner, bool black, const sys::Error &error,
    const std::shared_ptr<BaseResponse> &reply, const ZQIMService::BaseResponseCallback &callback)
{
    const auto self = weakSelf.lock();
    // All conditions must hold before the store changes. With code 0 the contact is added or
    // removed; with code 5 the store stays as it was and the caller receives the reply with that
    // 5.
    if (self && !error && reply && reply->code == 0) {
        ContactsDao *contacts = self->imStorage()->contactsDao();
        // The stored record is preferred, so the known details go along with the blacklist change;
        // a person never stored is represented by id and role alone.
        auto user = self->imStorage()->userDao()->loadUser(userId, role);
        User contact = user ? *user : zqimContactsUserOf(userId, role);
        if (black)
            contacts->addBlack(contact, owner);
        else
            contacts->removeBlack(contact, owner);
    }
    // Reached on every path, so the caller hears the outcome even when the service is gone and
    // nothing was stored.
    if (callback)
        callback(error ? nullptr : reply);
}

}  // namespace

// The owner is copied into the handler, so the entry is filed under the owner named in the call,
// even if someone else is logged in when the answer comes.
void ZQIMService::addBlackContactId(
    qint64 userId, qint64 role, const User &owner, BaseResponseCallback callback, QObject *context)
{
    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    imEngine()->postAddBlacklist(
        userId, role,
        [weakSelf, userId, role, owner, callback = std::move(callback)](
            const sys::Error &error, const std::shared_ptr<BaseResponse> &reply) {
            zqimContactsApplyBlack(weakSelf, userId, role, owner, true, error, reply, callback);
        },
        context);
}

// Differs from addBlackContactId only in the request and the false flag, which makes the shared
// answer handler remove the entry.
void ZQIMService::removeBlackContactId(
    qint64 userId, qint64 role, const User &owner, BaseResponseCallback callback, QObject *context)
{
    const std::weak_ptr<ZQIMService> weakSelf = weak_from_this();
    imEngine()->postCancelBlacklist(
        userId, role,
        [weakSelf, userId, role, owner, callback = std::move(callback)](
            const sys::Error &error, const std::shared_ptr<BaseResponse> &reply) {
            zqimContactsApplyBlack(weakSelf, userId, role, owner, false, error, reply, callback);
        },
        context);
}

// Reads the blacklist on the global queue so the caller does not wait for the database, then
// delivers it on the main thread.
void ZQIMService::getAllBlackOwner(const User &owner, UsersCallback callback, QObject *context)
{
    if (!callback)
        return;
    // The guard is taken before the work leaves this thread; as a QPointer it turns null when the
    // context object is destroyed.
    const QPointer<QObject> guard = sys::guardContext(context);
    const std::weak_ptr<ZQIMStorage> weakStorage = imStorage();
    sys::ConcurrentQueue::global().async(
        [weakStorage, owner, guard, callback = std::move(callback)] {
            std::vector<std::shared_ptr<User>> users;
            // If the storage has been released meanwhile, the callback still comes, with an empty
            // list. An empty list therefore does not prove that nobody is blacklisted.
            if (const auto storage = weakStorage.lock())
                users = storage->contactsDao()->loadAllBlack(owner);
            sys::dispatchMain(guard, [users = std::move(users), callback] { callback(users); });
        });
}

// Does nothing, and notifies nobody, without an owner. Other owners' conversations on this device
// are left alone.
void ZQIMService::clearConversationAndMessage()
{
    const auto owner = currentOwner();
    if (!owner)
        return;
    ConversationDao *conversations = imStorage()->conversationDao();
    // Messages are deleted by the rowid of their conversation, so this loop must run before the
    // conversations go; afterwards there would be no rowids left to find the messages by.
    for (const auto &conversation :
        conversations->loadAllNoConditionWithOwnerId(owner->userId, owner->userRole))
        imStorage()->messageDao()->deleteAllMessageInConversation(conversation->rowid);
    conversations->deleteAllConversation(owner->userId, owner->userRole);
    notifyConversationChanged();
    // The badges follow the unread totals, which just changed too.
    notifyUnReadNumChanged(
        imStorage()->sumOfAllConversationUnReadNumOwnerId(owner->userId, owner->userRole),
        conversations->sumOfAllUnReadNumBeenHiden(*owner));
}

// --- Automatic replies: the REST client refuses them while logged out ---

namespace {

// Gives the id and role of the logged-in owner, or 0 and 0 without one. The callers below do not
// test for that and pass the zeros on.
std::pair<qint64, qint64> zqimContactsOwnerIds()
{
    const auto owner = IMEnvironment::shareInstance()->owner();
    return owner ? std::pair{owner->userId, owner->userRole} : std::pair<qint64, qint64>{0, 0};
}

}  // namespace

// The handlers are moved to the REST client and the service is not captured, so the answer does
// not depend on the service still running. Nothing is stored locally.
void ZQIMService::addAutoResponseWithContent(const QString &content, AutoResponseIdSuccess success,
    AutoResponseFailure failure, QObject *context)
{
    const auto [id, role] = zqimContactsOwnerIds();
    NetWorkTool::tesselAddAutoResponseWithUserId(
        id, role, content, std::move(success), std::move(failure), context);
}

void ZQIMService::editAutoResponseWithContent(const QString &content, qint64 contentId,
    AutoResponseIdSuccess success, AutoResponseFailure failure, QObject *context)
{
    const auto [id, role] = zqimContactsOwnerIds();
    NetWorkTool::tesselEditAutoResponseWithUserId(
        id, role, contentId, content, std::move(success), std::move(failure), context);
}

void ZQIMService::setEnableAutoResponseWithEnable(
    bool enable, AutoResponseDone success, AutoResponseFailure failure, QObject *context)
{
    const auto [id, role] = zqimContactsOwnerIds();
    NetWorkTool::tesselSetAutoResponseWithUserId(
        id, role, enable, std::move(success), std::move(failure), context);
}

// Chooses which reply is used, by its id; switching replies on or off is the separate request in
// setEnableAutoResponseWithEnable.
void ZQIMService::setSelectedAutoResponseWithContentId(
    qint64 contentId, AutoResponseDone success, AutoResponseFailure failure, QObject *context)
{
    const auto [id, role] = zqimContactsOwnerIds();
    NetWorkTool::tesselSetAutoResponseWithUserIdContentId(
        id, role, contentId, std::move(success), std::move(failure), context);
}

void ZQIMService::delAutoResponseWithContentId(
    qint64 contentId, AutoResponseDone success, AutoResponseFailure failure, QObject *context)
{
    const auto [id, role] = zqimContactsOwnerIds();
    NetWorkTool::tesselDelAutoResponseWithUserId(
        id, role, contentId, std::move(success), std::move(failure), context);
}

void ZQIMService::getAllAutoResponseWithSuccess(
    AutoResponseListSuccess success, AutoResponseFailure failure, QObject *context)
{
    const auto [id, role] = zqimContactsOwnerIds();
    NetWorkTool::tesselGetAllAutoResponseWithUserId(
        id, role, std::move(success), std::move(failure), context);
}
