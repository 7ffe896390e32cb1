/*
 * Maps a group's stored fields straight to the contact display, as free functions and as a Contact
 * object that holds the group and forwards to them. Nothing is copied ahead of time, so a changed
 * group shows at the next call.
 */
#include "chat/core/GroupContactInfo.h"

#include "im/core/Group.h"

namespace GroupContactInfo {

QString getContactName(const Group &group)
{
    return group.groupName;
}

QString getContactAvatar(const Group &group)
{
    return group.avatar;
}

qint64 getContactTime(const Group &group)
{
    return group.createTime;
}

qint64 getContactType(const Group &)
{
    return ZQContactInfoProtocol::kGroupContactType;
}

qint64 getContactId(const Group &group)
{
    return group.groupId;
}

QString getContactHeader(const Group &group)
{
    return group.nameHeader;
}

// The group must not be null, because the getters dereference it unchecked; contact() returns null
// instead of building such an object.
Contact::Contact(std::shared_ptr<Group> group) : _group(std::move(group)) { }

QString Contact::getContactName() const
{
    // Without the namespace the name would resolve to this member itself, which takes no group.
    return GroupContactInfo::getContactName(*_group);
}

QString Contact::getContactAvatar() const
{
    return GroupContactInfo::getContactAvatar(*_group);
}

qint64 Contact::getContactTime() const
{
    return GroupContactInfo::getContactTime(*_group);
}

qint64 Contact::getContactType() const
{
    return GroupContactInfo::getContactType(*_group);
}

qint64 Contact::getContactId() const
{
    return GroupContactInfo::getContactId(*_group);
}

QString Contact::getContactHeader() const
{
    return GroupContactInfo::getContactHeader(*_group);
}

std::shared_ptr<Contact> contact(const std::shared_ptr<Group> &group)
{
    return group ? std::make_shared<Contact>(group) : nullptr;
}

}  // namespace GroupContactInfo
