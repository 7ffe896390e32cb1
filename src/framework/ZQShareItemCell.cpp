/*
 * Builds a tile's icon and name label once, in the constructor, and refills both whenever a
 * different share item is set.
 */
#include "framework/ZQShareItemCell.h"

#include "framework/UIColorQMConstant.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

ZQShareItemCell::ZQShareItemCell(const ui::Rect &frame, const QString &reuseIdentifier)
    : ui::CollectionViewCell(reuseIdentifier)
{
    setFrame(frame);
    const double w = frame.width();
    _imageView = new ui::ImageView(ui::Image(), contentView());
    _imageView->setObjectName(QStringLiteral("shareIcon"));
    _imageView->setFrame(ui::Rect(0, 0, w, 44));
    _imageView->setBackgroundColor(ui::Color::clear());
    _imageView->setContentMode(ContentMode::AspectFit);

    // The label starts 6 points under the 44-point icon and ends at 65, the default tile height.
    _titleLabel = new ui::Label(ui::Rect(0, 50, w, 15), contentView());
    _titleLabel->setObjectName(QStringLiteral("shareTitle"));
    _titleLabel->setNumberOfLines(2);
    _titleLabel->setBackgroundColor(ui::Color::clear());
    _titleLabel->setTextAlignment(ui::TextAlignment::Center);
    _titleLabel->setFont(ui::Font::system(12));
    _titleLabel->setTextColor(UIColorQMConstant::zq_gray_500());
}

void ZQShareItemCell::setItem(const ZQShareItemPtr &item)
{
    if (item == _item)
        return;
    _item = item;
    // A null item empties both views, so a reused tile shows nothing of the item it held before.
    _titleLabel->setText(item ? item->title() : QString());
    _imageView->setImage(item ? item->icon() : ui::Image());
}
