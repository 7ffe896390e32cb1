/*
 * Checks the session, then hands the work to the service. A call that needs a login takes one
 * snapshot of the session, and without an owner it returns an empty value, calls the callback or
 * reports an error to the delegates, as each method's kind demands. Login and logout keep three
 * things in step: the token and owner in the environment, the running service, and the logger's
 * list of secrets. initialize() must have run first, since it makes the service the other methods
 * use.
 */
#include "im/service/ZQIMManager.h"

#include "common/ZQCFFileManagerTool.h"
#include "im/core/BaseResponse.h"
#include "im/core/Conversation.h"
#include "im/core/GroupMember.h"
#include "im/core/IMBaseDao.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessage.h"
#include "im/core/IMMessageDao.h"
#include "im/core/NSErrorZQIM.h"
#include "im/core/User.h"
#include "im/core/ZQIMListData.h"
#include "im/core/ZQIMStorage.h"

#include "sys/Clock.h"
#include "sys/ConsoleLogSink.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "sys/RollingFileLogSink.h"
#include "sys/Singleton.h"
#include "sys/SystemLogSink.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cmath>

namespace {

// The role numbers whose own kind of contacts an owner does not have.
constexpr qint64 kZQIMManagerTeacherRole = 0;
constexpr qint64 kZQIMManagerStudentRole = 2;
constexpr qint64 kZQIMManagerInstitutionRole = 6;

// The process-wide facade, set up inside the singleton's guarded creation so that concurrent
// first calls see one facade, already set up.
struct ZQIMManagerShared {
    // Running the set-up in the constructor means nobody can get the shared facade before its
    // service exists.
    ZQIMManagerShared() { manager.initialize(); }
    ZQIMManager manager;
};

}  // namespace

// The facade is a member of the singleton's object, so callers borrow the pointer and must not
// delete it.
ZQIMManager *ZQIMManager::shareInstance()
{
    return &sys::Singleton<ZQIMManagerShared>::instance()->manager;
}

// Only remembers the folder; the service is null until initialize().
ZQIMManager::ZQIMManager(const QString &storageDirectory) : _storageDirectory(storageDirectory) { }

ZQIMManager::~ZQIMManager()
{
    if (_imService && _imService->bIsServiceActive())
        _imService->stopService();
    // A logout cancels the operations but does not wait for them: one still running would
    // outlive the facade, holding the service and reading the environment and the defaults
    // while they are torn down after it (tests reset them all between tests).
    if (_imService)
        _imService->endOperations();
    // Removed last, so lines logged while the operations end can still reach the file. The logger
    // is shared by the process and would otherwise keep the sink after this facade is gone.
    if (_logFileSink)
        sys::Logger::shared().removeSink(_logFileSink);
}

void ZQIMManager::initialize()
{
    // A second call must change nothing: it would replace the service and add another file sink,
    // and the destructor removes only the one it remembers.
    if (_imService)
        return;
    _imService = ZQIMService::create(_storageDirectory);
    sys::Logger &logger = sys::Logger::shared();
    logger.setLevel(QStringLiteral("im"), sys::LogLevel::All);
    logger.addSink(sys::SystemLogSink::shared());
    // The date is read once, here; nothing in this class moves the sink to another folder when the
    // day changes.
    const QString directory
        = logDirectoryForDate(QDateTime::fromSecsSinceEpoch(qint64(sys::Clock::now())).date());
    // The log may name people and groups: only the app's own user reads it.
    QDir().mkpath(directory);
    // Set after mkpath(), which has to create the folder first, and before the file sink is made,
    // so its files are created in a folder already closed to other users.
    QFile::setPermissions(
        directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    _logFileSink = std::make_shared<sys::RollingFileLogSink>(directory);
    logger.addSink(_logFileSink);
    // The console sink is only adjusted here, not added to the logger.
    sys::ConsoleLogSink::shared()->setColorsEnabled(true);
}

QString ZQIMManager::logDirectoryForDate(const QDate &date)
{
    // 7 March 2024 gives "2024-3-7" under the documents folder. The casts give the format's %ld
    // fields integers of one known type.
    return sys::format(kLogFolderFormat, ZQCFFileManagerTool::docDir(), qint64(date.year()),
        qint64(date.month()), qint64(date.day()));
}

// --- Session ---

void ZQIMManager::loginWithOauthToken(const QString &token, qint64 userId, const QString &userName,
    const QString &userAvatar, qint64 userRole)
{
    IMEnvironment *environment = IMEnvironment::shareInstance();
    // Token and owner are compared from one snapshot, so they belong to the same session.
    const IMEnvironment::SessionPtr session = environment->session();
    // The null tests matter because two null strings compare equal, and a missing token must not
    // count as the same login. The role counts as well: user 5 with role 2 who comes back with
    // role 0 gets a new session.
    if (!session->oAuthToken.isNull() && !token.isNull() && session->oAuthToken == token
        && session->owner && session->owner->userId == userId
        && session->owner->userRole == userRole && _imService->bIsServiceActive()) {
        // Changed on a copy, since other code may hold the session's owner; fields other than name
        // and avatar keep their values.
        User profile = *session->owner;
        profile.name = userName;
        profile.avatar = userAvatar;
        environment->updateOwnerProfile(profile);
        _imService->notifyIMLoginFinish();
        return;
    }
    // Must come before addSecret() below. When the same token returns with another role, logout()
    // takes it off the logger's secrets, and it has to be put back afterwards. This also means
    // that listeners hear a logout event before the login event, even if nobody was logged in.
    logout();
    auto owner = std::make_shared<User>();
    owner->userId = userId;
    owner->name = userName;
    owner->avatar = userAvatar;
    owner->userRole = userRole;
    // The token signs every request; no log line may show it.
    sys::Logger::addSecret(token);
    // The environment gets the session before the service starts, and listeners are told last, so
    // a listener that calls back in finds the owner set and the service started.
    environment->loginWithOauthToken(token, owner);
    _imService->startServiceWithOwner(*owner);
    _imService->notifyIMLoginFinish();
}

void ZQIMManager::logout()
{
    IMEnvironment *environment = IMEnvironment::shareInstance();
    // Read before the environment forgets it, as it is needed below to take the secret off the
    // logger.
    const QString token = environment->oAuthToken();
    _imService->stopService();
    environment->logout();
    // Done after the service has stopped, so the token stays hidden in lines logged while
    // stopping.
    if (!token.isNull())
        sys::Logger::removeSecret(token);
    _imService->notifyIMLogoutFinish();
}

void ZQIMManager::setDebugMode(qint64 mode)
{
    IMEnvironment::shareInstance()->setDebugMode(mode);
}

void ZQIMManager::applicationDidBecomeActive()
{
    _imService->applicationEnterForeground();
}

void ZQIMManager::applicationDidEnterBackgroud()
{
    _imService->applicationEnterBackground();
}

void ZQIMManager::applicationWillTerminate()
{
    // Long enough for a pull's pages to be stored on a slow disk; a quit never waits longer.
    constexpr int kQuitWaitMilliseconds = 3000;
    if (_imService)
        _imService->finishWorkBeforeQuit(kQuitWaitMilliseconds);
}

void ZQIMManager::sharedApplicationWillTerminate()
{
    // Without this test shareInstance() would build a facade, with its service, log folder and
    // sinks, merely to quit.
    if (sys::Singleton<ZQIMManagerShared>::exists())
        shareInstance()->applicationWillTerminate();
}

bool ZQIMManager::isLogin() const
{
    return IMEnvironment::shareInstance()->isLogin();
}

// The login test behind most calls here. Token and owner come from the same snapshot, and the
// returned pointer keeps the owner alive if a logout happens during the call. Callers should use
// this one result rather than ask twice, since the second answer may differ.
std::shared_ptr<const User> ZQIMManager::loggedInOwner() const
{
    const IMEnvironment::SessionPtr session = IMEnvironment::shareInstance()->session();
    return session->oAuthToken.isNull() ? nullptr : session->owner;
}

// --- Chat target ---

void ZQIMManager::startChatToUserId(qint64 userId, qint64 role)
{
    // -1 means no target. Setting a user clears the group, and startChatToGroup() does the
    // reverse, so the two are not left set together.
    IMEnvironment *environment = IMEnvironment::shareInstance();
    environment->setCurrentChatToUserId(userId);
    environment->setCurrentChatToUserRole(role);
    environment->setCurrentChatToGroupId(-1);
}

void ZQIMManager::startChatToGroup(qint64 groupId)
{
    IMEnvironment *environment = IMEnvironment::shareInstance();
    environment->setCurrentChatToUserId(-1);
    environment->setCurrentChatToUserRole(-1);
    environment->setCurrentChatToGroupId(groupId);
}

void ZQIMManager::stopChat()
{
    IMEnvironment *environment = IMEnvironment::shareInstance();
    environment->setCurrentChatToUserId(-1);
    environment->setCurrentChatToUserRole(-1);
    environment->setCurrentChatToGroupId(-1);
    // Only leaving a chat empties the cache; going straight from one target to another does not.
    _imService->imStorage()->messageDao()->clear();
}

// --- Calls that need a login ---

void ZQIMManager::sendMessage(const std::shared_ptr<IMMessage> &message)
{
    const auto owner = loggedInOwner();
    if (!owner || !message)
        return;
    // Written into the caller's own message object, so the caller sees the sender and time too.
    message->sender = owner->userId;
    message->senderRole = owner->userRole;
    // Whole seconds, rounded down: 1700000000.9 becomes 1700000000.
    message->createAt = qint64(std::floor(sys::Clock::now()));
    _imService->sendMessage(message);
}

void ZQIMManager::retryMessage(const std::shared_ptr<IMMessage> &message)
{
    // Unlike sendMessage(), this leaves sender and time as the message has them.
    if (loggedInOwner() && message)
        _imService->retryMessage(message);
}

void ZQIMManager::loadMessageFromMinMsgIdWithUser(
    const QString &minMsgId, const std::shared_ptr<User> &user)
{
    // The service takes both kinds of chat in one call; the null group marks this as a user chat.
    if (loggedInOwner() && user)
        _imService->loadMessagesUser(user, nullptr, minMsgId);
}

void ZQIMManager::loadMessageFromMinMsgIdWithGroup(
    const QString &minMsgId, const std::shared_ptr<Group> &group)
{
    // The counterpart for groups: here the user is null.
    if (loggedInOwner() && group)
        _imService->loadMessagesUser(nullptr, group, minMsgId);
}

void ZQIMManager::resetAllUnReadNum()
{
    if (const auto owner = loggedInOwner())
        _imService->resetAllUnReadNum(*owner);
}

std::optional<std::vector<std::shared_ptr<Conversation>>> ZQIMManager::getAllConversation()
{
    const auto owner = loggedInOwner();
    if (!owner)
        return std::nullopt;
    return _imService->getAllConversationWithOwner(*owner);
}

std::shared_ptr<Conversation> ZQIMManager::getConversationUserId(qint64 userId, qint64 role)
{
    const auto owner = loggedInOwner();
    if (!owner)
        return nullptr;
    // The last argument tells the kinds apart: 0 for a user's conversation, 1 for a group's.
    return _imService->getConversationUserOrGroupId(
        userId, role, owner->userId, owner->userRole, 0);
}

std::shared_ptr<Conversation> ZQIMManager::getConversationGroupId(qint64 groupId)
{
    const auto owner = loggedInOwner();
    if (!owner)
        return nullptr;
    // The group id takes the place of the other user's id, and the role is -1 because a group has
    // none.
    return _imService->getConversationUserOrGroupId(groupId, -1, owner->userId, owner->userRole, 1);
}

qint64 ZQIMManager::getAllConversationUnreadNum()
{
    const auto owner = loggedInOwner();
    return owner ? _imService->getAllConversationUnReadNumWithUser(*owner) : 0;
}

bool ZQIMManager::deleteConversation(const std::shared_ptr<Conversation> &conversation)
{
    const auto owner = loggedInOwner();
    if (!owner || !conversation)
        return false;
    return _imService->deleteConversation(*conversation, *owner);
}

void ZQIMManager::clearConversationAndMessage()
{
    if (loggedInOwner())
        _imService->clearConversationAndMessage();
}

std::optional<std::vector<std::shared_ptr<Group>>> ZQIMManager::getMyGroups()
{
    const auto owner = loggedInOwner();
    if (!owner)
        return std::nullopt;
    return _imService->getGroupsWithUser(*owner);
}

std::optional<ZQIMManager::Users> ZQIMManager::getMyTeacherContacts()
{
    const auto owner = loggedInOwner();
    // An owner of role 0 gets no list, which is different from an empty one. The next two getters
    // do the same for roles 2 and 6, so an owner of role 6 can ask for teachers and students but
    // not for institutions.
    if (!owner || owner->userRole == kZQIMManagerTeacherRole)
        return std::nullopt;
    return _imService->getTeacherContactsWithUser(*owner);
}

std::optional<ZQIMManager::Users> ZQIMManager::getMyStudentContacts()
{
    const auto owner = loggedInOwner();
    if (!owner || owner->userRole == kZQIMManagerStudentRole)
        return std::nullopt;
    return _imService->getStudentContactsWithUser(*owner);
}

std::optional<ZQIMManager::Users> ZQIMManager::getMyInstitutionContacts()
{
    const auto owner = loggedInOwner();
    if (!owner || owner->userRole == kZQIMManagerInstitutionRole)
        return std::nullopt;
    return _imService->getInstitutionContactsWithUser(*owner);
}

void ZQIMManager::refreshAllContacts()
{
    if (loggedInOwner())
        _imService->refreshMyContacts();
}

void ZQIMManager::setUser(const std::shared_ptr<User> &user)
{
    if (loggedInOwner() && user)
        _imService->setUser(*user);
}

bool ZQIMManager::isMyTeacher(qint64 userId)
{
    const auto owner = loggedInOwner();
    // Logged out, the && answers false before the service is asked.
    return owner && _imService->hasTeacher(userId, *owner);
}

bool ZQIMManager::isMyInstitution(qint64 userId)
{
    const auto owner = loggedInOwner();
    return owner && _imService->hasInsitituion(userId, *owner);
}

bool ZQIMManager::isMyGroup(qint64 groupId)
{
    const auto owner = loggedInOwner();
    // Membership is judged by whether a member record is found, whatever that record says.
    return owner && _imService->getGroupMember(groupId, *owner) != nullptr;
}

qint64 ZQIMManager::getGroupMsgStatus(qint64 groupId)
{
    const auto owner = loggedInOwner();
    if (!owner)
        return 0;
    const auto member = _imService->getGroupMember(groupId, *owner);
    // 0 is ambiguous: it can be the stored mode or mean that there is no record. Use isMyGroup()
    // to tell them apart.
    return member ? member->msgStatus : 0;
}

void ZQIMManager::setRemarkName(const QString &remarkName, const std::shared_ptr<User> &user,
    QObject *context, RemarkCallback callback)
{
    if (!loggedInOwner())
        return;
    _imService->setRemarkName(remarkName, user, std::move(callback), context);
}

void ZQIMManager::addRecentContactId(
    qint64 userId, qint64 role, ZQIMService::BaseResponseCallback callback, QObject *context)
{
    // The callback runs here before the method returns, so callers must be ready for it at once;
    // `context` plays no part in this case.
    if (!loggedInOwner()) {
        if (callback)
            callback(nullptr);
        return;
    }
    _imService->addRecentContactId(userId, role, std::move(callback), context);
}

void ZQIMManager::addBlackContactId(
    qint64 userId, qint64 role, ZQIMService::BaseResponseCallback callback, QObject *context)
{
    const auto owner = loggedInOwner();
    // Differs from addRecentContactId(): the callback gets a response with an error code and text
    // instead of null, again before the method returns.
    if (!owner) {
        if (callback)
            callback(BaseResponse::initWithErrorCode(kNotLoggedInCode, kNotLoggedInMsg));
        return;
    }
    _imService->addBlackContactId(userId, role, *owner, std::move(callback), context);
}

void ZQIMManager::removeBlackContactId(
    qint64 userId, qint64 role, ZQIMService::BaseResponseCallback callback, QObject *context)
{
    const auto owner = loggedInOwner();
    if (!owner) {
        if (callback)
            callback(BaseResponse::initWithErrorCode(kNotLoggedInCode, kNotLoggedInMsg));
        return;
    }
    _imService->removeBlackContactId(userId, role, *owner, std::move(callback), context);
}

void ZQIMManager::getBlackList(BlackListCallback callback, QObject *context)
{
    const auto owner = loggedInOwner();
    if (!owner) {
        if (callback)
            callback(std::nullopt);
        return;
    }
    // The wrapper turns the service's plain list into the optional the callback takes. An owner
    // with nobody blacklisted thus gets an empty list, while no list at all means logged out.
    _imService->getAllBlackOwner(
        *owner,
        [callback = std::move(callback)](const Users &users) {
            // Calling an empty std::function throws, so a caller that passed none is skipped.
            if (callback)
                callback(users);
        },
        context);
}

std::shared_ptr<User> ZQIMManager::getSystemSecretary()
{
    return loggedInOwner() ? _imService->getSystemSecretary() : nullptr;
}

std::shared_ptr<User> ZQIMManager::getCustomWaiter()
{
    return loggedInOwner() ? _imService->getCustomWaiter() : nullptr;
}

// --- Group management reported to the delegates ---

void ZQIMManager::getGroupProfile(qint64 groupId)
{
    // These methods have no callback, so even a refused call is reported through the delegates,
    // and that happens before the method returns.
    if (!loggedInOwner()) {
        _imService->notifyGetGroupProfile(groupId, nullptr, NSErrorZQIM::zqim_loginError());
        return;
    }
    _imService->getGroupProfile(groupId);
}

void ZQIMManager::leaveGroupWithGroupId(qint64 groupId)
{
    if (!loggedInOwner()) {
        _imService->notifyLeaveGroup(groupId, NSErrorZQIM::zqim_loginError());
        return;
    }
    _imService->leaveGroupWithGroupId(groupId);
}

void ZQIMManager::disbandGroupWithGroupId(qint64 groupId)
{
    if (!loggedInOwner()) {
        _imService->notifyDisbandGroup(groupId, NSErrorZQIM::zqim_loginError());
        return;
    }
    _imService->disbandGroupWithGroupId(groupId);
}

void ZQIMManager::getGroupMemberWithModel(const GetGroupMemberModel &model)
{
    // The request's model goes back with the error, so a listener can tell which request failed.
    if (!loggedInOwner()) {
        _imService->notifyGetGroupMembers(nullptr, model, NSErrorZQIM::zqim_loginError());
        return;
    }
    _imService->getGroupMemberWithModel(model);
}

void ZQIMManager::getGroupMemberWithGroupId(qint64 groupId, quint64 page)
{
    // -1 asks for members of every role; the overload below does the login check.
    getGroupMemberWithGroupId(groupId, -1, page);
}

void ZQIMManager::getGroupMemberWithGroupId(qint64 groupId, qint64 userRole, quint64 page)
{
    // Role, page and group are repeated in the error event in place of a model.
    if (!loggedInOwner()) {
        _imService->notifyGetGroupMembers(
            nullptr, userRole, page, groupId, NSErrorZQIM::zqim_loginError());
        return;
    }
    _imService->getGroupMemberWithGroupId(groupId, userRole, page);
}

void ZQIMManager::changeGroupName(const QString &groupName, qint64 groupId)
{
    // The event carries the name that was asked for, not the group's current one.
    if (!loggedInOwner()) {
        _imService->notifyChangeGroupName(groupName, groupId, NSErrorZQIM::zqim_loginError());
        return;
    }
    _imService->changeGroupName(groupName, groupId);
}

void ZQIMManager::setGroupMsgStatus(qint64 msgStatus, qint64 groupId)
{
    // This overload answers through the delegates; the one that takes a callback is separate.
    if (!loggedInOwner()) {
        _imService->notifyChangeMsgStatus(msgStatus, groupId, NSErrorZQIM::zqim_loginError());
        return;
    }
    _imService->setGroupMsgStatus(msgStatus, groupId);
}

void ZQIMManager::setGroupPushStatus(qint64 pushStatus, qint64 groupId)
{
    if (!loggedInOwner()) {
        _imService->notifyChangeGroupPushStatus(
            pushStatus, groupId, NSErrorZQIM::zqim_loginError());
        return;
    }
    _imService->setGroupPushStatus(pushStatus, groupId);
}
