// One reason of the complaint screen: its title and whether it is the chosen one.
#pragma once

#include <QString>

#include <memory>

class ComplainItem {
public:
    ComplainItem() = default;
    explicit ComplainItem(const QString &title, bool selected = false)
        : _title(title), _isSeleced(selected)
    { }

    QString title() const { return _title; }
    void setTitle(const QString &title) { _title = title; }
    bool isSeleced() const { return _isSeleced; }
    void setIsSeleced(bool selected) { _isSeleced = selected; }

private:
    QString _title;
    bool _isSeleced = false;
};

using ComplainItemPtr = std::shared_ptr<ComplainItem>;
