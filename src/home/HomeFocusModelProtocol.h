// What the broadcast ticker shows of an item: its text, the page it opens and a tag.
#pragma once

#include <QString>

class HomeFocusModelProtocol {
public:
    virtual ~HomeFocusModelProtocol() = default;
    virtual QString tag() const = 0;
    virtual QString title() const = 0;
    virtual QString url() const = 0;
};
