/*
 * Builds shared button items from a view, a title, an image or a title with an image, and keeps
 * normal and pressed title attributes in step until the pressed ones are set.
 */
#include "kit/ZQCKNaviButtonItem.h"

#include "ui/View.h"

ZQCKNaviButtonItemPtr ZQCKNaviButtonItem::naviItemWithView(ui::View *view)
{
    auto item = std::make_shared<ZQCKNaviButtonItem>();
    // The item only watches the view and does not own it; customView() turns null once the view is
    // destroyed.
    item->setCustomView(view);
    return item;
}

ZQCKNaviButtonItemPtr ZQCKNaviButtonItem::naviItemWithTitle(const QString &title, SelBlock block)
{
    auto item = std::make_shared<ZQCKNaviButtonItem>();
    item->setTitle(title);
    item->setSelBlock(std::move(block));
    return item;
}

ZQCKNaviButtonItemPtr ZQCKNaviButtonItem::naviItemWithImage(const ui::Image &image, SelBlock block)
{
    auto item = std::make_shared<ZQCKNaviButtonItem>();
    item->setImage(image);
    item->setSelBlock(std::move(block));
    return item;
}

ZQCKNaviButtonItemPtr ZQCKNaviButtonItem::naviItemWithTitle(
    const QString &title, const ui::Image &image, SelBlock block)
{
    auto item = std::make_shared<ZQCKNaviButtonItem>();
    item->setImage(image);
    item->setTitle(title);
    item->setSelBlock(std::move(block));
    return item;
}

void ZQCKNaviButtonItem::setTitleAttributes(const std::optional<ui::TextAttributes> &attributes)
{
    _titleAttributes = attributes;
    // Only the first value carries over: setting A and then B leaves B normal and A pressed.
    if (!_titlePressAttributes)
        _titlePressAttributes = attributes;
}
