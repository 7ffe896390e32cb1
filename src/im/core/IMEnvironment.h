// The IM module's process-wide session record: who is logged in with which token, the server
// environment, and which chat is open on screen.
#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class User;

namespace sys {
template <class T> class Singleton;
}

class IMEnvironment final {
public:
    // Token and owner as one immutable value: the queues and transports read them while the
    // facade logs in and out on the main thread, so a reader takes one snapshot per step and
    // never sees a token of one login with the owner of another.
    struct Session {
        QString oAuthToken;  // null while logged out
        std::shared_ptr<const User> owner;  // a private copy; none while logged out
    };
    using SessionPtr = std::shared_ptr<const Session>;

    static IMEnvironment *shareInstance();
    // The set-up step run once after creation; there is nothing to set up.
    void initialize();

    // Keeps a copy of the owner, so later changes of the caller's record are not seen here.
    void loginWithOauthToken(const QString &oAuthToken, const std::shared_ptr<const User> &owner);
    // A new snapshot whose owner takes the profile's name and avatar, when the profile is the
    // logged-in owner's (a pull that learnt them); a later login or logout is left alone.
    void updateOwnerProfile(const User &profile);
    // Token and owner only; the environment index and the chat target stay.
    void logout();

    // Never null; both fields empty while logged out.
    [[nodiscard]] SessionPtr session() const;
    [[nodiscard]] QString oAuthToken() const;
    [[nodiscard]] std::shared_ptr<const User> owner() const;
    // True exactly when a token is held; an empty token counts.
    [[nodiscard]] bool isLogin() const;

    // 0 development or test, 1 beta, 2 production; stored as given.
    [[nodiscard]] qint64 debugMode() const { return _debugMode.load(); }
    void setDebugMode(qint64 mode) { _debugMode.store(mode); }

    // The chat on screen: 0 before any, -1 once cleared.
    [[nodiscard]] qint64 currentChatToUserId() const { return _currentChatToUserId.load(); }
    void setCurrentChatToUserId(qint64 userId) { _currentChatToUserId.store(userId); }
    [[nodiscard]] qint64 currentChatToUserRole() const { return _currentChatToUserRole.load(); }
    void setCurrentChatToUserRole(qint64 role) { _currentChatToUserRole.store(role); }
    [[nodiscard]] qint64 currentChatToGroupId() const { return _currentChatToGroupId.load(); }
    void setCurrentChatToGroupId(qint64 groupId) { _currentChatToGroupId.store(groupId); }

    [[nodiscard]] bool isCurrentChatToGroup() const;
    [[nodiscard]] bool isCurrentChatToUser() const;

    // The module version, sent as "im_version".
    static QString getCurrentVersion();
    static inline const QString kCurrentVersion = QStringLiteral("4.3.0");

private:
    friend class sys::Singleton<IMEnvironment>;
    IMEnvironment();
    ~IMEnvironment();

    mutable std::mutex _sessionMutex;  // guards the pointer swap only
    SessionPtr _session;
    std::atomic<qint64> _debugMode{0};
    std::atomic<qint64> _currentChatToUserId{0};
    std::atomic<qint64> _currentChatToUserRole{0};
    std::atomic<qint64> _currentChatToGroupId{0};
};
