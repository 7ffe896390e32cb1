/*
 * Keeps the login as a pointer to an immutable session and replaces that pointer under a mutex at
 * login, profile update and logout. Readers copy the pointer under the same mutex and then read
 * without it, so a snapshot stays whole while a newer one takes its place. A caller needing token
 * and owner together takes one session(), since two getter calls may straddle a login.
 */
#include "im/core/IMEnvironment.h"

#include "im/core/User.h"

#include "sys/Singleton.h"

namespace {

const IMEnvironment::SessionPtr &imEnvironmentLoggedOut()
{
    static const IMEnvironment::SessionPtr loggedOut
        = std::make_shared<const IMEnvironment::Session>();
    return loggedOut;
}

}  // namespace

// Creation is guarded by the singleton, so the set-up step runs once per instance.
IMEnvironment::IMEnvironment() : _session(imEnvironmentLoggedOut())
{
    initialize();
}

IMEnvironment::~IMEnvironment() = default;

IMEnvironment *IMEnvironment::shareInstance()
{
    return sys::Singleton<IMEnvironment>::instance();
}

void IMEnvironment::initialize() { }

void IMEnvironment::loginWithOauthToken(
    const QString &oAuthToken, const std::shared_ptr<const User> &owner)
{
    auto session = std::make_shared<Session>();
    session->oAuthToken = oAuthToken;
    if (owner)
        session->owner = owner->deepCopy();
    std::lock_guard lock(_sessionMutex);
    _session = std::move(session);
}

void IMEnvironment::updateOwnerProfile(const User &profile)
{
    std::lock_guard lock(_sessionMutex);
    const std::shared_ptr<const User> &current = _session->owner;
    if (!current || current->userId != profile.userId || current->userRole != profile.userRole)
        return;
    // Readers may still hold the current session, so the owner and the session are both copied and
    // the copies changed.
    auto owner = current->deepCopy();
    owner->name = profile.name;
    owner->avatar = profile.avatar;
    auto session = std::make_shared<Session>(*_session);
    session->owner = std::move(owner);
    _session = std::move(session);
}

void IMEnvironment::logout()
{
    std::lock_guard lock(_sessionMutex);
    _session = imEnvironmentLoggedOut();
}

IMEnvironment::SessionPtr IMEnvironment::session() const
{
    std::lock_guard lock(_sessionMutex);
    return _session;
}

QString IMEnvironment::oAuthToken() const
{
    return session()->oAuthToken;
}

std::shared_ptr<const User> IMEnvironment::owner() const
{
    return session()->owner;
}

bool IMEnvironment::isLogin() const
{
    // Tests for null, not for empty: a login with the token "" counts, and only a null token reads
    // as logged out.
    return !session()->oAuthToken.isNull();
}

bool IMEnvironment::isCurrentChatToGroup() const
{
    return currentChatToGroupId() > 0;
}

bool IMEnvironment::isCurrentChatToUser() const
{
    // Role 0 is valid while user id 0 is not, so user 5 with role 0 passes and a cleared -1 fails.
    return currentChatToUserId() > 0 && currentChatToUserRole() >= 0;
}

QString IMEnvironment::getCurrentVersion()
{
    return kCurrentVersion;
}
