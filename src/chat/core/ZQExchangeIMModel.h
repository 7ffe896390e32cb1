// Turns any contact back into an IM User or Group (for a chat peer made from a contact list).
#pragma once

#include <memory>

class Group;
class User;
class ZQContactInfoProtocol;

class ZQExchangeIMModel {
public:
    ZQExchangeIMModel() = delete;

    // A new group with the contact's id, name, time and avatar; null for no contact.
    static std::shared_ptr<Group> groupWithContact(const ZQContactInfoProtocol *contact);
    // A new user with the contact's name, avatar, id and type as role; null for no contact.
    static std::shared_ptr<User> userWithContact(const ZQContactInfoProtocol *contact);
};
