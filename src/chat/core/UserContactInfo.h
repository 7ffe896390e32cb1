// The contact display of an IM User: remark before nickname, fixed names and built-in pictures
// for the system secretary (role 100) and the platform customer service (role 7).
#pragma once

#include "api/ZQContactInfoProtocol.h"
#include "sys/Value.h"

#include <memory>

class User;

namespace UserContactInfo {

inline constexpr qint64 kSecretaryRole = 100;
inline constexpr qint64 kCustomerServiceRole = 7;
inline const QString kSecretaryName = QStringLiteral("系统通知");
inline const QString kCustomerServiceName = QStringLiteral("Orbilo客服");
inline const QString kSecretaryAvatarName = QStringLiteral("ic_news_radio_small_n@2x");
inline const QString kCustomerServiceAvatarName = QStringLiteral("ic_cservice_n@2x");

QString getContactNickName(const User &user);
QString getContactRemarkName(const User &user);
QString getContactName(const User &user);
QString getContactAvatar(const User &user);
qint64 getContactTime(const User &user);
qint64 getContactType(const User &user);
qint64 getContactId(const User &user);
QString getContactHeader(const User &user);
qint64 getContactOnlineStatus(const User &user);

// The user as a contact object (for lists filed by NSArrayHeadDic). It shares the user, so a
// holder that replaces fields of the same record sees them here.
class Contact final : public sys::Object, public ZQContactInfoProtocol {
public:
    explicit Contact(std::shared_ptr<User> user);
    QString className() const override { return QStringLiteral("User"); }
    const std::shared_ptr<User> &user() const { return _user; }

    QString getContactName() const override;
    QString getContactAvatar() const override;
    qint64 getContactTime() const override;
    qint64 getContactType() const override;
    qint64 getContactId() const override;
    QString getContactHeader() const override;
    bool respondsToPersonalInfo() const override { return true; }
    QString getContactNickName() const override;
    QString getContactRemarkName() const override;
    qint64 getContactOnlineStatus() const override;

private:
    std::shared_ptr<User> _user;
};

// Null for no user.
std::shared_ptr<Contact> contact(const std::shared_ptr<User> &user);

}  // namespace UserContactInfo
