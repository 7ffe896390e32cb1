// The contact display of an IM Group: its name (never a remark), avatar and creation time.
#pragma once

#include "api/ZQContactInfoProtocol.h"
#include "sys/Value.h"

#include <memory>

class Group;

namespace GroupContactInfo {

QString getContactName(const Group &group);
QString getContactAvatar(const Group &group);
qint64 getContactTime(const Group &group);
qint64 getContactType(const Group &group);
qint64 getContactId(const Group &group);
QString getContactHeader(const Group &group);

// The group as a contact object; it does not answer the optional operations.
class Contact final : public sys::Object, public ZQContactInfoProtocol {
public:
    explicit Contact(std::shared_ptr<Group> group);
    QString className() const override { return QStringLiteral("Group"); }
    const std::shared_ptr<Group> &group() const { return _group; }

    QString getContactName() const override;
    QString getContactAvatar() const override;
    qint64 getContactTime() const override;
    qint64 getContactType() const override;
    qint64 getContactId() const override;
    QString getContactHeader() const override;

private:
    std::shared_ptr<Group> _group;
};

// Null for no group.
std::shared_ptr<Contact> contact(const std::shared_ptr<Group> &group);

}  // namespace GroupContactInfo
