/*
 * Shows one row of a menu from a dictionary of icon, name and info. The setters for the data, the
 * line and the first-row flag only store their value and request a layout, so their order does not
 * matter; layoutSubviews() then fills the labels and places everything from left to right, each
 * part measured from the one before. The info colour, the red dot and the highlight take effect at
 * once.
 */
#include "institution/HomePageManagerCell.h"

#include "api/NSDictionaryJsonObject.h"
#include "api/NSStringutils.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageViewcache.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <algorithm>

namespace {

// The least room left between the title and the info text.
constexpr double kManagerInfoGap = 10;

}  // namespace

HomePageManagerCell::HomePageManagerCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    using namespace UIColorQMConstant;
    setSelectionStyle(SelectionStyle::None);
    // All the parts sit on this view, which layoutSubviews() stretches over the whole cell.
    _backView = new ui::View(ui::Rect(), contentView());
    _backView->setBackgroundColor(ui::Color::whiteColor());
    _iconImageView = new ui::ImageView(ui::Image(), _backView);
    _iconImageView->setClipsToBounds(true);
    _titleLabel = new ui::Label(ui::Rect(), _backView);
    _titleLabel->setFont(ui::Font::system(15));
    _titleLabel->setTextColor(zq_gray_600());
    _infoLabel = new ui::Label(ui::Rect(), _backView);
    _infoLabel->setFont(ui::Font::system(13));
    _infoLabel->setTextAlignment(ui::TextAlignment::Right);
    _infoLabel->setTextColor(zq_gray_400());
    _turnView = new ui::ImageView(ui::Image::named(kArrowImageName), _backView);
    _turnView->setContentMode(ui::View::ContentMode::Center);
    _line = new ui::Label(ui::Rect(), _backView);
    _line->setBackgroundColor(zq_gray_200());
    _redPoint = new ui::ImageView(ui::Image::named(kRedPointImageName), _backView);
    // Hidden until setShowsRedPoint() asks for it.
    _redPoint->setHidden(true);
}

bool HomePageManagerCell::showsRedPoint() const
{
    return !_redPoint->isHidden();
}

void HomePageManagerCell::setShowsRedPoint(bool show)
{
    _redPoint->setHidden(!show);
}

void HomePageManagerCell::setData(const sys::Value &data)
{
    _data = data;
    setNeedsLayout();
    setNeedsDisplay();
}

void HomePageManagerCell::setIsNeedLine(bool isNeedLine)
{
    _isNeedLine = isNeedLine;
    setNeedsLayout();
}

void HomePageManagerCell::setIsFirstCell(bool isFirstCell)
{
    _isFirstCell = isFirstCell;
    setNeedsLayout();
}

void HomePageManagerCell::setIsOrangeColorCell(bool isOrangeColorCell)
{
    // False sets the grey again, which a reused cell needs when its last row was orange.
    _isOrangeColorCell = isOrangeColorCell;
    _infoLabel->setTextColor(
        isOrangeColorCell ? UIColorQMConstant::zq_orange() : UIColorQMConstant::zq_gray_400());
}

void HomePageManagerCell::setHighlighted(bool highlighted, bool animated)
{
    ui::TableViewCell::setHighlighted(highlighted, animated);
    // The highlight is painted on the back view because that view covers the cell's own
    // background.
    _backView->setBackgroundColor(
        highlighted ? UIColorQMConstant::zq_gray_300() : ui::Color::whiteColor());
}

void HomePageManagerCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = width();
    const double h = height();
    _backView->setFrame(ui::Rect(0, 0, w, h));

    const QString icon = NSDictionaryJsonObject::stringValueForKey(_data, kIconKey, QString(""));
    // The flag decides how the icon text is read: as an address to load on the first row, as the
    // name of a bundled picture on the others.
    if (_isFirstCell) {
        _iconImageView->setFrame(ui::Rect(10, 10, 50, 50));
        if (icon != _loadedLogo) {
            _loadedLogo = icon;
            UIImageViewcache::loadImageIntoView(
                _iconImageView, QUrl(icon), ui::Image(), 0, nullptr);
        }
    } else {
        // The named picture replaces the logo here, so the remembered address is dropped;
        // otherwise this cell, reused as the first row, would skip loading the same logo again.
        _loadedLogo.clear();
        _iconImageView->setFrame(ui::Rect(23, 10, 25, 25));
        _iconImageView->setImage(ui::Image::named(icon));
    }

    const QString name = NSDictionaryJsonObject::stringValueForKey(_data, kNameKey, QString(""));
    _titleLabel->setText(name);
    // The title starts at 10 + 50 + 23 = 83 on the first row and at 23 + 25 + 15 = 63 on the
    // others.
    const double titleX = _iconImageView->frame().right() + (_isFirstCell ? 23 : 15);
    _titleLabel->setFrame(ui::Rect(
        titleX, h / 2 - 8, NSStringutils::stringLengthWithFont(name, _titleLabel->font()), 16));

    // The dot keeps its picture's own size, 3 points right of the title and centred on the title's
    // top edge.
    const ui::Size dot = _redPoint->image().size();
    _redPoint->setFrame(ui::Rect(_titleLabel->frame().right() + 3,
        _titleLabel->frame().y() - dot.height() / 2, dot.width(), dot.height()));

    const double arrowX = w - 23;
    _turnView->setFrame(ui::Rect(arrowX, h / 2 - 7, 14, 14));

    const QString info = NSDictionaryJsonObject::stringValueForKey(_data, kInfoKey, QString(""));
    _infoLabel->setText(info);
    // The title keeps its full width and the info text gets what is left. At a width of 375 the
    // arrow starts at 352; a title ending at 120 leaves 352 - 120 - 15 - 10 = 207 points.
    const double room = arrowX - _titleLabel->frame().right() - 15 - kManagerInfoGap;
    // A long title can make the room negative; the info text then gets width 0.
    const double infoWidth = std::max(
        0.0, std::min(NSStringutils::stringLengthWithFont(info, _infoLabel->font()), room));
    _infoLabel->setFrame(ui::Rect(arrowX - 15 - infoWidth, h / 2 - 7, infoWidth, 14));

    _line->setFrame(ui::Rect(15, h - 0.5, w - 15, 0.5));
    _line->setHidden(!_isNeedLine);
}
