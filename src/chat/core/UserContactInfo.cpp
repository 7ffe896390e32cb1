/*
 * Gives the contact values of a user, with fixed names and bundled pictures in place of the stored
 * ones for the two built-in roles. The free functions hold the rules; Contact keeps a user and
 * passes each call on to them.
 */
#include "chat/core/UserContactInfo.h"

#include "common/ZQCFFileManagerTool.h"
#include "im/core/User.h"

namespace UserContactInfo {

QString getContactNickName(const User &user)
{
    if (user.userRole == kSecretaryRole)
        return kSecretaryName;
    if (user.userRole == kCustomerServiceRole)
        return kCustomerServiceName;
    return user.name;
}

QString getContactRemarkName(const User &user)
{
    return user.remarkName;
}

QString getContactName(const User &user)
{
    // A remark name wins even over the fixed name of a built-in role; the plain name comes last.
    return user.remarkName.isEmpty() ? getContactNickName(user) : user.remarkName;
}

QString getContactAvatar(const User &user)
{
    // The built-in roles yield the path of a bundled file, other users their avatar text, so
    // callers must tell a path from an address.
    if (user.userRole == kSecretaryRole)
        return ZQCFFileManagerTool::pathForBundleResource(
            kSecretaryAvatarName, QStringLiteral("png"), QString());
    if (user.userRole == kCustomerServiceRole)
        return ZQCFFileManagerTool::pathForBundleResource(
            kCustomerServiceAvatarName, QStringLiteral("png"), QString());
    return user.avatar;
}

qint64 getContactTime(const User &)
{
    return 0;
}

qint64 getContactType(const User &user)
{
    return user.userRole;
}

qint64 getContactId(const User &user)
{
    return user.userId;
}

QString getContactHeader(const User &user)
{
    // Follows the choice in getContactName, so the header belongs to the remark name whenever that
    // is the name shown.
    return user.remarkName.isEmpty() ? user.nameHeader : user.remarkHeader;
}

qint64 getContactOnlineStatus(const User &user)
{
    return user.onlineStatus;
}

Contact::Contact(std::shared_ptr<User> user) : _user(std::move(user)) { }

QString Contact::getContactName() const
{
    // The qualifier is needed: inside the class the bare name finds this member, not the free
    // function.
    return UserContactInfo::getContactName(*_user);
}

QString Contact::getContactAvatar() const
{
    return UserContactInfo::getContactAvatar(*_user);
}

qint64 Contact::getContactTime() const
{
    return UserContactInfo::getContactTime(*_user);
}

qint64 Contact::getContactType() const
{
    return UserContactInfo::getContactType(*_user);
}

qint64 Contact::getContactId() const
{
    return UserContactInfo::getContactId(*_user);
}

QString Contact::getContactHeader() const
{
    return UserContactInfo::getContactHeader(*_user);
}

QString Contact::getContactNickName() const
{
    return UserContactInfo::getContactNickName(*_user);
}

QString Contact::getContactRemarkName() const
{
    return UserContactInfo::getContactRemarkName(*_user);
}

qint64 Contact::getContactOnlineStatus() const
{
    return UserContactInfo::getContactOnlineStatus(*_user);
}

std::shared_ptr<Contact> contact(const std::shared_ptr<User> &user)
{
    // Contact dereferences its user unchecked, so a null user gives no contact at all.
    return user ? std::make_shared<Contact>(user) : nullptr;
}

}  // namespace UserContactInfo
