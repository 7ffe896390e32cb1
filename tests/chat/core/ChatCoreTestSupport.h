// Chat core tests: an IM owner signed in for a test, and a stand-in for the IM service's user
// and group lookups that the models reach through their service reference.
#pragma once

#include "im/core/Group.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessage.h"
#include "im/core/User.h"
#include "im/core/ZQIMServiceInterface.h"

#include <QMap>
#include <QPair>

namespace chatcoretest {

inline constexpr qint64 kOwnerId = 5001;
inline constexpr qint64 kOwnerRole = 6;

inline std::shared_ptr<User> makeUser(qint64 id, qint64 role, const QString &name,
    const QString &remark = QString(), const QString &avatar = QString())
{
    auto user = std::make_shared<User>();
    user->userId = id;
    user->userRole = role;
    user->name = name;
    user->remarkName = remark;
    user->avatar = avatar;
    user->nameHeader = QStringLiteral("N");
    user->remarkHeader = QStringLiteral("R");
    return user;
}

inline std::shared_ptr<Group> makeGroup(qint64 id, const QString &name)
{
    auto group = std::make_shared<Group>();
    group->groupId = id;
    group->groupName = name;
    group->avatar = QStringLiteral("http://img.test/g.png");
    group->nameHeader = QStringLiteral("G");
    group->createTime = 1700000000;
    return group;
}

// Signs an IM owner in for the scope and out at its end.
class OwnerScope {
public:
    explicit OwnerScope(qint64 id = kOwnerId, qint64 role = kOwnerRole)
    {
        IMEnvironment::shareInstance()->loginWithOauthToken(
            QStringLiteral("token"), makeUser(id, role, QStringLiteral("owner")));
    }
    ~OwnerScope() { IMEnvironment::shareInstance()->logout(); }
    OwnerScope(const OwnerScope &) = delete;
    OwnerScope &operator=(const OwnerScope &) = delete;
};

// Answers the users, groups and messages it was given; unknown users come back empty, as the
// service's own lookup makes them before fetching.
class LookupService final : public ZQIMServiceInterface {
public:
    QMap<QPair<qint64, qint64>, std::shared_ptr<User>> users;
    QMap<qint64, std::shared_ptr<Group>> groups;
    QMap<QString, std::shared_ptr<IMMessage>> messages;

    void add(const std::shared_ptr<User> &user) { users[{user->userId, user->userRole}] = user; }
    void add(const std::shared_ptr<Group> &group) { groups[group->groupId] = group; }
    std::shared_ptr<User> getUser(qint64 userId, qint64 role) override
    {
        auto user = users.value({userId, role});
        return user ? user : makeUser(userId, role, QString());
    }
    std::shared_ptr<Group> getGroup(qint64 groupId) override
    {
        auto group = groups.value(groupId);
        return group ? group : makeGroup(groupId, QString());
    }
    void resetConversationUnreadnum(const Conversation &) override { }
    void updateMessage(const IMMessage &) override { }
    std::shared_ptr<IMMessage> loadWithMessageId(const QString &msgId) override
    {
        return messages.value(msgId);
    }
};

}  // namespace chatcoretest
