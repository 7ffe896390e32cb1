/*
 * Lays a plain detail row out from left to right in a fixed 44-point height. The constructor makes
 * just the separator; picture, title, value and arrow are made by their accessors when a row first
 * needs them. setMyCellMode refills the whole cell from an IMDefaultCellMode, while setCellValue
 * and setCellArrowType change one part in place when the model reports a new value or arrow. As
 * cells are reused, a part the new row lacks has to be hidden again.
 */
#include "contacts/IMDefaultCell.h"

#include "contacts/IMDefaultCellMode.h"

#include "kit/UIImageViewAliyun.h"

#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Text.h"

IMDefaultCell::IMDefaultCell(Style style, const QString &reuseIdentifier)
    : BaseModeCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    contentView()->setBackgroundColor(ui::Color::whiteColor());
    const double width = ui::Screen::size().width();
    // Runs from x 15 to the right edge in the bottom half point (y 43.5 to 44), hidden until a row
    // asks for it.
    _lineView = new ui::View(
        ui::Rect(15, IMDefaultCellMode::kCellHeight - 0.5, width - 15, 0.5), contentView());
    _lineView->setBackgroundColor(ui::Color::hex(QStringLiteral("#dcddde")));
    _lineView->setHidden(true);
}

IMDefaultCell::~IMDefaultCell() = default;

ui::ImageView *IMDefaultCell::flagImageView()
{
    // The picture has contentView as parent and is watched by a QPointer, so if it were destroyed
    // the pointer would turn null and the next call would make a new one. The other accessors work
    // alike.
    if (!_flagImageView) {
        _flagImageView = new ui::ImageView(ui::Image(), contentView());
        _flagImageView->setClipsToBounds(true);
        _flagImageView->setHidden(true);
    }
    return _flagImageView;
}

ui::Label *IMDefaultCell::titleLable()
{
    if (!_titleLable) {
        _titleLable = new ui::Label(ui::Rect(), contentView());
        _titleLable->setFont(ui::Font::system(kTitleFontSize));
        _titleLable->setTextColor(ui::Color::black());
        _titleLable->setTextAlignment(ui::TextAlignment::Left);
    }
    return _titleLable;
}

ui::Label *IMDefaultCell::valueLable()
{
    if (!_valueLable) {
        _valueLable = new ui::Label(ui::Rect(), contentView());
        _valueLable->setFont(ui::Font::system(kValueFontSize));
        _valueLable->setTextColor(ui::Color::gray());
        _valueLable->setTextAlignment(ui::TextAlignment::Right);
        _valueLable->setHidden(true);
    }
    return _valueLable;
}

ui::ImageView *IMDefaultCell::arrowImageView()
{
    if (!_arrowImageView) {
        _arrowImageView = new ui::ImageView(ui::Image(), contentView());
        _arrowImageView->setHidden(true);
    }
    return _arrowImageView;
}

void IMDefaultCell::setMyCellMode(const BaseCellModePtr &mode)
{
    BaseModeCell::setMyCellMode(mode);
    const auto row = std::dynamic_pointer_cast<IMDefaultCellMode>(cellMode());
    // A row of another kind leaves the cell as the base class set it, without a layout.
    if (!row)
        return;
    const double width = ui::Screen::size().width();
    // x and room move by equal amounts from here on, so x + room stays at width - 45, clear of the
    // arrow. On a 375-point screen room starts at 315; a title 100 wide moves x to 125 and leaves
    // 205, and 125 + 205 is again 330.
    double room = width - 60;
    double x = 15;
    // An image in the model wins over a URL, which is read when the image is null.
    if (!row->flagImage().isNull()) {
        flagImageView()->setFrame(ui::Rect(15, 4, 36, 36));
        flagImageView()->setImage(row->flagImage());
        flagImageView()->setHidden(false);
        x = 65;
        room -= 50;
    } else if (!row->imageUrl().isEmpty()) {
        flagImageView()->setFrame(ui::Rect(15, 4, 36, 36));
        UIImageViewAliyun::zqck_setAliyunImageWithURL(
            flagImageView(), row->imageUrl(), ui::Image(), ui::Size(36, 36));
        flagImageView()->setHidden(false);
        x = 61;
        room -= 46;
    } else if (_flagImageView) {
        // Tests the field and not the accessor, which would make a view just to hide it. The
        // title, value and arrow branches do the same.
        _flagImageView->setHidden(true);
    }

    if (!row->title().isEmpty()) {
        // Capped at room, so a long title can't run under the arrow. A title that takes all of it
        // leaves room at -10, and the value is then hidden by the check below.
        const double titleWidth
            = std::min(ui::lineWidth(row->title(), ui::Font::system(kTitleMeasureFontSize)), room);
        titleLable()->setFrame(ui::Rect(x, 12, titleWidth, 20));
        titleLable()->setText(row->title());
        titleLable()->setHidden(false);
        x += titleWidth + 10;
        room -= titleWidth + 10;
    } else if (_titleLable) {
        _titleLable->setHidden(true);
    }

    if (room > 0 && !row->value().isEmpty()) {
        valueLable()->setFrame(ui::Rect(x, 12, room, 20));
        valueLable()->setText(row->value());
        valueLable()->setHidden(false);
    } else if (_valueLable) {
        _valueLable->setHidden(true);
    }

    setCellArrowType(row->arrowType());
    _lineView->setHidden(!row->ifShowLine());
}

void IMDefaultCell::setCellValue(const QString &value)
{
    if (value.isEmpty()) {
        if (_valueLable)
            _valueLable->setHidden(true);
        return;
    }
    valueLable()->setText(value);
    valueLable()->setHidden(false);
}

// Each arrow ends 15 points from the right edge and is centred on y 22, half the cell height: 12 +
// 20 / 2 for the right arrow, 17 + 10 / 2 for the other two. Types not listed hide an arrow left
// by an earlier row.
void IMDefaultCell::setCellArrowType(qint64 type)
{
    const double width = ui::Screen::size().width();
    switch (type) {
    case IMDefaultCellMode::kArrowRight:
        arrowImageView()->setImage(ui::Image::named(QStringLiteral("im_weakblack_rightarrow")));
        arrowImageView()->setFrame(ui::Rect(width - 25, 12, 10, 20));
        break;
    case IMDefaultCellMode::kArrowUp:
        arrowImageView()->setImage(ui::Image::named(QStringLiteral("im_black_uparrow")));
        arrowImageView()->setFrame(ui::Rect(width - 35, 17, 20, 10));
        break;
    case IMDefaultCellMode::kArrowDown:
        arrowImageView()->setImage(ui::Image::named(QStringLiteral("im_black_bottomarrow")));
        arrowImageView()->setFrame(ui::Rect(width - 35, 17, 20, 10));
        break;
    default:
        if (_arrowImageView)
            _arrowImageView->setHidden(true);
        return;
    }
    arrowImageView()->setHidden(false);
}
