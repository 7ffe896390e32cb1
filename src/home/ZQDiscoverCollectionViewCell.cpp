/*
 * Draws one grid entry as a centred icon and caption, with hairlines chosen by a column number.
 * The constructor builds the subviews once with empty frames; the setters for data and column just
 * store their value and ask for a layout. layoutSubviews() then places the pair, reads title and
 * icon from the stored dictionary, starts an image load if the icon changed and finally places the
 * lines. The badge setter is the exception and takes effect at once.
 */
#include "home/ZQDiscoverCollectionViewCell.h"

#include "framework/NSObjectzqlabel.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageViewAliyun.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

ZQDiscoverCollectionViewCell::ZQDiscoverCollectionViewCell(const QString &reuseIdentifier)
    : ui::CollectionViewCell(reuseIdentifier)
{
    setBackgroundColor(ui::Color::whiteColor());
    auto *selected = new ui::View;
    selected->setBackgroundColor(UIColorQMConstant::zq_gray_200());
    setSelectedBackgroundView(selected);
    _container = new ui::View(ui::Rect(), contentView());
    // Touches on the icon and caption pass through to the cell, so a tap there still selects it.
    _container->setUserInteractionEnabled(false);
    _imageView = new ui::ImageView(ui::Image(), _container);
    _imageView->setContentMode(ui::View::ContentMode::AspectFit);
    _titleLabel = new ui::Label(ui::Rect(), _container);
    _titleLabel->setTextAlignment(ui::TextAlignment::Center);
    _titleLabel->setFont(ui::Font::system(14));
    _titleLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    _line1 = new ui::View(ui::Rect(), contentView());
    _line1->setBackgroundColor(UIColorQMConstant::zq_gray_200());
    _line2 = new ui::View(ui::Rect(), contentView());
    _line2->setBackgroundColor(UIColorQMConstant::zq_gray_200());
    _badgeView = new ui::View(ui::Rect(), contentView());
    _badgeView->setBackgroundColor(UIColorQMConstant::zq_red());
    // Half the side, 10 / 2 = 5, rounds the square into a circle.
    _badgeView->setCornerRadius(kBadgeSide / 2);
    // Keeps the view in step with _badgeHidden, which starts as true without going through the
    // setter.
    _badgeView->setHidden(true);
}

void ZQDiscoverCollectionViewCell::setInfoDic(const sys::DictionaryPtr &info)
{
    _infoDic = info;
    setNeedsLayout();
}

void ZQDiscoverCollectionViewCell::setColumnStyle(quint32 style)
{
    _columnStyle = style;
    setNeedsLayout();
}

void ZQDiscoverCollectionViewCell::setBadgeHidden(bool hidden)
{
    _badgeHidden = hidden;
    _badgeView->setHidden(hidden);
}

void ZQDiscoverCollectionViewCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    // 40 + 10 + 15 = 65, so in a cell 105 high the pair starts at (105 - 65) / 2 = 20.
    const double pairHeight = kIconSide + kCaptionGap + kCaptionHeight;
    _container->setFrame(
        ui::Rect(0, (content.height() - pairHeight) / 2, content.width(), pairHeight));
    _imageView->setFrame(ui::Rect((content.width() - kIconSide) / 2, 0, kIconSide, kIconSide));
    _titleLabel->setFrame(ui::Rect(0, kIconSide + kCaptionGap, content.width(), kCaptionHeight));

    const sys::Value info(_infoDic);
    // Assigned on each pass, so a reused cell loses the caption of its former entry.
    const QString title = info["title"].toString(QString(""));
    _titleLabel->setText(title);
    NSObjectzqlabel::setZqlabel(this, title);
    const QString icon = info["icon"].toString(QString(""));
    if (icon != _iconUrl) {
        _iconUrl = icon;
        UIImageViewAliyun::setAliyunImageWithURL(
            _imageView, icon, ui::Image(), ui::Size(kIconSide, kIconSide));
    }
    // Counted from the right edge: at a width of 100 the dot starts at 100 - 17 - 10 = 73.
    _badgeView->setFrame(
        ui::Rect(content.width() - kBadgeInset - kBadgeSide, kBadgeInset, kBadgeSide, kBadgeSide));
    layoutLine();
}

void ZQDiscoverCollectionViewCell::layoutLine()
{
    // One device pixel in points, for example 0.5 at a scale of 2.
    const double pixel = 1 / ui::Screen::scale();
    const double w = width();
    const double h = height();
    // Styles 0 to 2 show the bottom line; kNoLines, which is 3, hides it.
    _line2->setHidden(_columnStyle > kRightColumn);
    _line2->setFrame(ui::Rect(0, h - pixel / 2, w, pixel));
    switch (_columnStyle) {
    case kLeftColumn:
        _line1->setHidden(false);
        // Centred on the right edge, so half of the line's width lies beyond the cell's bounds.
        _line1->setFrame(ui::Rect(w - pixel / 2, 0, pixel, h));
        break;
    case kRightColumn:
        _line1->setHidden(false);
        _line1->setFrame(ui::Rect(0, 0, pixel, h));
        break;
    // The middle column draws no vertical line of its own: the left cell's line stands on one of
    // its borders and the right cell's on the other.
    default:
        _line1->setHidden(true);
        break;
    }
}
