// What a contact-like model answers so that lists can file it under an index letter.
#pragma once

#include <QString>
#include <QtGlobal>

class ZQContactInfoProtocol {
public:
    virtual ~ZQContactInfoProtocol() = default;
    // The contact's index text (a name's initial letter; see NSStringPinyin::indexLetter).
    virtual QString getContactHeader() const = 0;
    // The contact's kind: a user role (0 teacher, 2 student, 6 institution, 7 customer
    // service, 100 system secretary), 1001 for a group, kNoContactType for neither.
    static constexpr qint64 kNoContactType = 1002;
    virtual qint64 getContactType() const { return kNoContactType; }
};
