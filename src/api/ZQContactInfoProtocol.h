// What a contact-like model answers so that lists can file it under an index letter.
#pragma once

#include <QString>

class ZQContactInfoProtocol {
public:
    virtual ~ZQContactInfoProtocol() = default;
    // The contact's index text (a name's initial letter; see NSStringPinyin::indexLetter).
    virtual QString getContactHeader() const = 0;
};
