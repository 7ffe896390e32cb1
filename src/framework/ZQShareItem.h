// One share target as the share panel shows it: a name, an icon and what a tap on it does.
#pragma once

#include "ui/Image.h"

#include <QString>

#include <functional>
#include <memory>

class ZQShareItem {
public:
    using ClickHandler = std::function<void()>;

    QString title() const { return _title; }
    void setTitle(const QString &title) { _title = title; }
    ui::Image icon() const { return _icon; }
    void setIcon(const ui::Image &icon) { _icon = icon; }
    ClickHandler clickHandler() const { return _clickHandler; }
    void setClickHandler(ClickHandler handler) { _clickHandler = std::move(handler); }

private:
    QString _title;
    ui::Image _icon;
    ClickHandler _clickHandler;
};

using ZQShareItemPtr = std::shared_ptr<ZQShareItem>;
