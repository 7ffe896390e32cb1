// The contact card made from a chat peer: a user's number and role, a group's id as a group card.
#include "api/ContactItem.h"
#include "chat/core/ExchangeImModel.h"
#include "chat/core/ZQChatInfo.h"
#include "im/core/Group.h"
#include "im/core/User.h"

#include <gtest/gtest.h>

#include <memory>

TEST(PeerCard, UserAndGroupPeersGiveTheirCards)
{
    auto user = std::make_shared<User>();
    user->userId = 200001;
    user->userRole = 2;
    auto group = std::make_shared<Group>();
    group->groupId = 300001;
    struct Case {
        ZQChatInfoPtr peer;
        QString id;
        qint64 type;
    } cases[] = {
        {ZQChatInfo::initWithUser(user), "200001", 2},
        {ZQChatInfo::initWithGroup(group), "300001", ContactItem::kGroupType},
    };
    for (const Case &c : cases) {
        std::unique_ptr<ContactItem> item(ExchangeImModel::contactItemWithChatInfo(c.peer));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->contactID(), c.id);
        EXPECT_EQ(item->type(), c.type);
        EXPECT_FALSE(item->isRefreshing());
    }
    EXPECT_EQ(ExchangeImModel::contactItemWithChatInfo(nullptr), nullptr);
}
