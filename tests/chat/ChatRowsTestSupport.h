// Messages of every row kind for the tests of the chat rows, and a responder that records the
// router events that reach it.
#pragma once

#include "chat/UIResponderZQIMChatRouter.h"
#include "im/core/IMEnvironment.h"
#include "im/core/IMMessage.h"
#include "im/core/IMMessageBody.h"
#include "im/core/User.h"
#include "im/core/ZQIMServiceInterface.h"
#include "sys/Value.h"
#include "ui/View.h"

#include <QStringList>
#include <QVariantMap>

namespace chatrows {

// Builds chat messages in memory for the row tests, with no server or store. The builders for each
// kind fill a body and pass it to message(), which adds the ids, the two sides and the status. A
// test signs the owner in first, since own messages carry that owner's id and role and the rows
// compare against them. Names are served from a small table, and router events are collected for
// the test to read afterwards.
inline constexpr qint64 kOwnerId = 900001;
inline constexpr qint64 kOwnerRole = 6;

// The IM owner the rows compare senders with.
inline void loginOwner()
{
    auto owner = std::make_shared<User>();
    owner->userId = kOwnerId;
    owner->userRole = kOwnerRole;
    owner->name = QStringLiteral("橙子培训");
    IMEnvironment::shareInstance()->loginWithOauthToken(QStringLiteral("token-rows"), owner);
}

// The type must match the body passed in, as nothing here checks it. An own message goes from
// 900001 to 500123 with status 2, a received one the other way with status 0. The chat kind is 0
// for a single chat; the tests pass 1 for a group.
inline IMMessagePtr message(qint64 type, bool own, IMMessageBodyPtr body, qint64 chat = 0)
{
    auto m = std::make_shared<IMMessage>();
    // One counter serves the whole program, because the function is inline: ids start at 1001 and
    // do not repeat within a run.
    static qint64 nextRow = 1000;
    m->rowid = ++nextRow;
    m->msg_t = type;
    m->chat_t = chat;
    m->sender = own ? kOwnerId : 500123;
    m->senderRole = own ? kOwnerRole : 2;
    m->receiver = own ? 500123 : kOwnerId;
    m->status = own ? 2 : 0;
    m->messageBody = std::move(body);
    return m;
}

inline IMMessagePtr text(const QString &content, bool own = false, qint64 chat = 0)
{
    auto body = std::make_shared<IMTxtMessageBody>();
    body->content = content;
    return message(0, own, body, chat);
}

inline IMMessagePtr image(qint64 w, qint64 h, const QString &url = QString(), bool own = false)
{
    auto body = std::make_shared<IMImgMessageBody>();
    body->width = w;
    body->height = h;
    body->url = url;
    return message(1, own, body);
}

inline IMMessagePtr voice(qint64 seconds, const QString &url, bool own = false, qint64 chat = 0)
{
    auto body = std::make_shared<IMAudioMessageBody>();
    body->length = seconds;
    body->url = url;
    return message(2, own, body, chat);
}

// Notices are always received. The tests use type 0 for plain text and type 1 for markup with
// links.
inline IMMessagePtr notice(const QString &content, qint64 type = 0)
{
    auto body = std::make_shared<IMNotificationMessageBody>();
    body->type = type;
    body->content = content;
    return message(4, false, body);
}

inline IMMessagePtr command(const QString &text)
{
    auto body = std::make_shared<IMCmdMessageBody>();
    body->payload = sys::Dictionary::create();
    // A null text leaves the key out of the payload, while an empty but non-null one stores it.
    if (!text.isNull())
        body->payload->set(QStringLiteral("text"), text);
    return message(7, false, body);
}

inline IMMessagePtr card(
    const QString &title, const QString &content, const QString &thumb, bool own = false)
{
    auto body = std::make_shared<IMCardMessageBody>();
    body->title = title;
    body->content = content;
    body->thumb = thumb;
    body->url = QStringLiteral("https://m.orbilo.test/coupon/8");
    return message(5, own, body);
}

inline IMMessagePtr emoji(const QString &name, const QString &url = QString(), bool own = false)
{
    auto body = std::make_shared<IMEmojiMessageBody>();
    body->name = name;
    // The picture's address travels in the body's content field.
    body->content = url;
    return message(6, own, body);
}

inline IMMessagePtr location()
{
    auto body = std::make_shared<IMLocationMessageBody>();
    body->address = QStringLiteral("上海市徐汇区");
    return message(3, false, body);
}

// Users by id and role for the senders' names (no store behind it).
class NamesService final : public ZQIMServiceInterface {
public:
    void add(qint64 id, qint64 role, const QString &name)
    {
        auto u = std::make_shared<User>();
        u->userId = id;
        u->userRole = role;
        u->name = name;
        // Adding the same id and role again replaces the earlier user.
        _users.insert(qMakePair(id, role), u);
    }
    std::shared_ptr<User> getUser(qint64 userId, qint64 role) override
    {
        // An unknown pair falls through to a new user with the id and role but no name, so callers
        // never get null. That user is not stored.
        if (auto u = _users.value(qMakePair(userId, role)))
            return u;
        auto u = std::make_shared<User>();
        u->userId = userId;
        u->userRole = role;
        return u;
    }
    std::shared_ptr<Group> getGroup(qint64) override { return nullptr; }
    void resetConversationUnreadnum(const Conversation &) override { }
    void updateMessage(const IMMessage &) override { }
    std::shared_ptr<IMMessage> loadWithMessageId(const QString &) override { return nullptr; }

private:
    // The role is part of the key, so one id under two roles is two separate users.
    QHash<QPair<qint64, qint64>, std::shared_ptr<User>> _users;
};

// A view at the top of a chain that records what reaches it.
class EventSink final : public ui::View, public ZQIMChatRouterResponder {
public:
    explicit EventSink(const ui::Rect &frame) : ui::View(frame) { }
    void zqim_routerEventWithName(const QString &name, const QVariantMap &info) override
    {
        names << name;
        // Both lists grow together, so objects[i] belongs to names[i]. An event without the object
        // adds an invalid QVariant, which keeps them in step.
        objects << info.value(UIResponderZQIMChatRouter::kZQRouterEventUserInfoObject);
    }
    QStringList names;
    QVariantList objects;
};

}  // namespace chatrows
