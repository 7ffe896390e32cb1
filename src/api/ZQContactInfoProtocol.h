// The display interface of contacts: users, groups, conversations and chat peers answer it so
// that lists, titles and the letter index show them alike.
#pragma once

#include "ui/Text.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class ZQContactInfoProtocol {
public:
    // A contact that is neither a user nor a group.
    static constexpr qint64 kNoContactType = 1002;
    static constexpr qint64 kGroupContactType = 1001;

    virtual ~ZQContactInfoProtocol() = default;

    // Display name.
    virtual QString getContactName() const { return QString(); }
    // An image URL, or the file path of a built-in picture among the app's resources.
    virtual QString getContactAvatar() const { return QString(); }
    // Time to show or sort by, seconds since 1970; 0 when none.
    virtual qint64 getContactTime() const { return 0; }
    // One-line preview, or none.
    virtual std::optional<ui::AttributedString> getContactContentAttr() const
    {
        return std::nullopt;
    }
    // A user role (0 teacher, 2 student, 6 institution, 7 customer service, 100 system
    // secretary), kGroupContactType for a group, kNoContactType for neither.
    virtual qint64 getContactType() const { return kNoContactType; }
    // User number or group id.
    virtual qint64 getContactId() const { return 0; }
    // The contact's index text (a name's initial letter; see NSStringPinyin::indexLetter).
    virtual QString getContactHeader() const = 0;

    // Optional: true when the contact answers the three below (users, conversations and chat
    // peers do; groups do not).
    virtual bool respondsToPersonalInfo() const { return false; }
    // Name without the remark.
    virtual QString getContactNickName() const { return QString(); }
    // The owner's remark name for the contact.
    virtual QString getContactRemarkName() const { return QString(); }
    // 0 offline, any other value online.
    virtual qint64 getContactOnlineStatus() const { return 0; }
};
