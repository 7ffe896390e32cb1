/*
 * Checks what chat peers show as name, avatar, header letter, type and time when seen through the
 * contact adapters and through ZQChatInfo. The adapters wrap a user or a group record, and
 * ZQChatInfo is built from a user, a group, another contact or a conversation. The cases tell
 * apart where the peer's record is shared and where a new one is built, because later changes to a
 * shared record show on both sides. Conversations hold only the peer's id and role, so their part
 * goes through LookupService.
 */
#include "chat/core/ChatCoreTestSupport.h"

#include "api/NSArrayHeadDic.h"
#include "chat/core/GroupContactInfo.h"
#include "chat/core/UserContactInfo.h"
#include "chat/core/ZQChatInfo.h"
#include "im/core/Conversation.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace chatcoretest;

TEST(ContactDisplay, UserNamesAvatarsAndHeaders)
{
    struct Case {
        qint64 role;
        QString remark;
        QString name;
        QString header;
        bool builtInAvatar;
    };
    // Roles 7 and 100 have a fixed name and a bundled avatar, but a remark still replaces the
    // name. The header follows the name shown: "R" when a remark is used, "N" otherwise, also for
    // an empty remark.
    const Case cases[] = {
        {7, QString(), "Orbilo客服", "N", true},
        {7, "小客", "小客", "R", true},
        {100, QString(), "系统通知", "N", true},
        {100, "通知", "通知", "R", true},
        {2, "", "李雷", "N", false},  // an empty remark falls back to the nickname
        {2, "雷雷", "雷雷", "R", false},
        {0, QString(), "李雷", "N", false},
    };
    for (const Case &c : cases) {
        const auto user = makeUser(9, c.role, "李雷", c.remark, "http://img.test/u.png");
        const auto contact = UserContactInfo::contact(user);
        SCOPED_TRACE(c.role);
        EXPECT_EQ(contact->getContactName(), c.name);
        EXPECT_EQ(contact->getContactHeader(), c.header);
        EXPECT_EQ(contact->getContactRemarkName(), c.remark);
        EXPECT_EQ(contact->getContactType(), c.role);
        EXPECT_EQ(contact->getContactId(), 9);
        EXPECT_EQ(contact->getContactTime(), 0);
        EXPECT_FALSE(contact->getContactContentAttr());
        if (c.builtInAvatar) {
            EXPECT_TRUE(contact->getContactAvatar().endsWith(
                c.role == 7 ? "/ic_cservice_n@2x.png" : "/ic_news_radio_small_n@2x.png"));
            // The built-in avatar is a full path to a file that exists, not just an image name.
            EXPECT_TRUE(QFileInfo::exists(contact->getContactAvatar()));
        } else {
            EXPECT_EQ(contact->getContactAvatar(), "http://img.test/u.png");
            // The nickname ignores the remark: for the user shown as "雷雷" it is still "李雷".
            EXPECT_EQ(contact->getContactNickName(), "李雷");
        }
    }

    const auto group = GroupContactInfo::contact(makeGroup(42, "数学班"));
    EXPECT_EQ(group->getContactName(), "数学班");
    // A group's type is a fixed 1001, whereas a user's type is the role itself.
    EXPECT_EQ(group->getContactType(), 1001);
    EXPECT_EQ(group->getContactTime(), 1700000000);
    EXPECT_EQ(group->getContactHeader(), "G");
    EXPECT_FALSE(group->respondsToPersonalInfo());

    // The adapters let the letter index file users and groups.
    const auto array = sys::Array::create(true);
    array->append(sys::Value(sys::ObjectPtr(UserContactInfo::contact(makeUser(1, 2, "a")))));
    array->append(sys::Value(sys::ObjectPtr(group)));
    // Contacts are filed under their own header letter: the user without a remark under "N", the
    // group under "G".
    const auto heads = NSArrayHeadDic::contactsHeadDic(array);
    EXPECT_EQ(heads->value("N").array()->count(), 1);
    EXPECT_EQ(heads->value("G").array()->count(), 1);
}

TEST(ContactDisplay, ChatInfoOfUsersGroupsAndContacts)
{
    const auto user = makeUser(9, 2, "李雷", "雷雷");
    user->onlineStatus = 0;
    const auto single = ZQChatInfo::initWithUser(user);
    EXPECT_EQ(single->chat_t(), 0);
    EXPECT_EQ(single->getToId(), 9);
    EXPECT_EQ(single->getToRole(), 2);
    // getToName gives the nickname even though a remark is set, while getContactName prefers the
    // remark.
    EXPECT_EQ(single->getToName(), "李雷");
    EXPECT_EQ(single->getContactName(), "雷雷");
    EXPECT_EQ(single->getContactOnlineStatus(), 0);
    EXPECT_EQ(single->getContactRemarkName(), "雷雷");

    const auto group = ZQChatInfo::initWithGroup(makeGroup(42, "数学班"));
    EXPECT_EQ(group->chat_t(), 1);
    EXPECT_EQ(group->getToId(), 42);
    EXPECT_EQ(group->getToRole(), -1);
    EXPECT_EQ(group->getContactType(), 1001);
    // The user's status above was set to 0 by hand. A group record is given none here, and 1 is
    // the answer for it.
    EXPECT_EQ(group->getContactOnlineStatus(), 1);
    EXPECT_EQ(group->getContactNickName(), "");
    EXPECT_EQ(group->getContactId(), 42);

    // A group chat peer passed as a contact becomes a fresh group with id, name, avatar, time 0.
    const auto copied = ZQChatInfo::initWithContact(group);
    ASSERT_TRUE(copied && copied->chatToGroup());
    // Compares the pointers, as equal contents alone would not show that a new group was made.
    EXPECT_NE(copied->chatToGroup(), group->chatToGroup());
    EXPECT_EQ(copied->chat_t(), 1);
    EXPECT_EQ(copied->chatToGroup()->groupId, 42);
    EXPECT_EQ(copied->chatToGroup()->groupName, "数学班");
    EXPECT_EQ(copied->chatToGroup()->avatar, "http://img.test/g.png");
    EXPECT_EQ(copied->chatToGroup()->createTime, 0);

    const auto fromUserContact = ZQChatInfo::initWithContact(UserContactInfo::contact(user));
    EXPECT_EQ(fromUserContact->chatToUser(), user);  // the same record, not a copy
    // `single` is itself a ZQChatInfo, so a new user is built from its contact answers. The name
    // comes from getContactName, which is why the remark "雷雷" becomes the new user's name and "李雷"
    // is lost.
    const auto fromPeer = ZQChatInfo::initWithContact(single);
    EXPECT_EQ(fromPeer->chatToUser()->name, "雷雷");
    EXPECT_EQ(fromPeer->chatToUser()->userRole, 2);

    const auto other = ZQChatInfo::initWithUser(user);
    // Neither 0 (user) nor 1 (group): the type falls to 1002 and the name is empty, although the
    // info was made with a user.
    other->setChat_t(5);
    EXPECT_EQ(other->getContactType(), 1002);
    EXPECT_EQ(other->getContactName(), "");

    // A changed copy of the peer replaces it; another user's does not.
    const auto renamed = makeUser(9, 2, "韩梅梅");
    // Id and role must both match. User 9 with role 2 is replaced, while user 9 with role 0 is
    // someone else and is refused.
    EXPECT_TRUE(single->replaceUserIfPeer(renamed));
    EXPECT_EQ(single->getToName(), "韩梅梅");
    EXPECT_FALSE(single->replaceUserIfPeer(makeUser(9, 0, "x")));
    EXPECT_FALSE(group->replaceUserIfPeer(renamed));
    // Replacing the group here does not touch `copied`, which holds a group of its own.
    EXPECT_TRUE(group->replaceGroupIfPeer(makeGroup(42, "语文班")));
    EXPECT_EQ(group->getToName(), "语文班");
}

TEST(ContactDisplay, ChatInfoOfAConversation)
{
    // LookupService answers an unknown id with an empty name, so a lookup with the wrong id or
    // role would fail the comparison below and not crash.
    auto service = std::make_shared<LookupService>();
    service->add(makeUser(9, 2, "李雷"));
    service->add(makeGroup(42, "数学班"));
    Conversation single(kOwnerId, kOwnerRole, 9, 2, QString(), 0);
    single.setImService(service);
    // Chat type 1 goes with peer role -1, and the empty string means that there is no last
    // message.
    Conversation group(kOwnerId, kOwnerRole, 42, -1, QString(), 1);
    group.setImService(service);
    EXPECT_EQ(ZQChatInfo::initWithConversation(single)->getToName(), "李雷");
    const auto info = ZQChatInfo::initWithConversation(group);
    EXPECT_EQ(info->chat_t(), 1);
    EXPECT_EQ(info->getToName(), "数学班");
}
