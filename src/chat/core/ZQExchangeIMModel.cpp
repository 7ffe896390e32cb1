/*
 * Builds fresh Group and User objects from the values a contact offers, so later changes to the
 * contact do not reach them and their other fields keep their defaults.
 */
#include "chat/core/ZQExchangeIMModel.h"

#include "api/ZQContactInfoProtocol.h"
#include "im/core/Group.h"
#include "im/core/User.h"

std::shared_ptr<Group> ZQExchangeIMModel::groupWithContact(const ZQContactInfoProtocol *contact)
{
    if (!contact)
        return nullptr;
    auto group = std::make_shared<Group>();
    group->groupId = contact->getContactId();
    group->groupName = contact->getContactName();
    group->createTime = contact->getContactTime();
    group->avatar = contact->getContactAvatar();
    return group;
}

std::shared_ptr<User> ZQExchangeIMModel::userWithContact(const ZQContactInfoProtocol *contact)
{
    if (!contact)
        return nullptr;
    auto user = std::make_shared<User>();
    user->name = contact->getContactName();
    user->avatar = contact->getContactAvatar();
    user->userId = contact->getContactId();
    // The contact type serves as the role: a contact of type 7 becomes a user with role 7.
    user->userRole = contact->getContactType();
    return user;
}
