/*
 * Builds one row of four buttons and lays them out from the same caption positions that the list's
 * header uses. The row only shows the category's name; the screen that owns the list attaches the
 * objects, tags and tap actions to the buttons.
 */
#include "courses/EditCategoryCell.h"

#include "framework/UIViewBorders.h"
#include "framework/ZQObjectButton.h"

#include "api/NSDictionaryJsonObject.h"
#include "ui/Font.h"
#include "ui/Label.h"

EditCategoryCell::EditCategoryCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier)
{
    // Taps are meant for the buttons, so the row itself shows no selection.
    setSelectionStyle(SelectionStyle::None);
    ui::View *content = contentView();
    _delButton = new ZQObjectButton(ui::Button::Type::Custom, content);
    _delButton->setImage(ui::Image::named(kDeleteImage));
    _editButton = new ZQObjectButton(ui::Button::Type::Custom, content);
    _editButton->setTitleColor(ui::Color::rgb(51, 51, 51));
    _editButton->titleLabel()->setFont(ui::Font::system(15));
    _editButton->setContentHorizontalAlignment(ui::Control::HorizontalAlignment::Left);
    // The move buttons get no title or image here; EditCategoryViewController passes them to
    // TableRowEdits::showMoveButtons() with the row's position.
    _moveUpButton = new ZQObjectButton(ui::Button::Type::Custom, content);
    _moveDownButton = new ZQObjectButton(ui::Button::Type::Custom, content);
    UIViewBorders::addBottomBorderWithHeight(this, 0.5, ui::Color::rgb(221, 221, 221), 15, 15, 0);
}

double EditCategoryCell::cellHeightWithInfo(const sys::Value &, const ui::IndexPath &)
{
    return kRowHeight;
}

void EditCategoryCell::setCellInfo(const sys::Value &info)
{
    _dicInfo = info;
    _editButton->setTitle(
        NSDictionaryJsonObject::stringValueForKey(info, QStringLiteral("name"), QString("")));
}

void EditCategoryCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = bounds().width();
    const double top = (kRowHeight - kButtonSide) / 2;
    // Each button is centred under its caption; the name runs from its caption to the moves.
    const auto under = [top](double captionX, double captionWidth) {
        return ui::Rect(
            captionX + captionWidth / 2 - kButtonSide / 2, top, kButtonSide, kButtonSide);
    };
    _delButton->setFrame(under(delCaptionX(), kWideCaption));
    // With a width of 375 the up caption starts at 375 - 30 - 24 - 23 - 24 = 274, so the name ends
    // at 266 and, starting at 115, is 151 wide. Below a width of 224 the difference turns negative
    // and std::max holds it at 0.
    const double nameRight = upCaptionX(width) - 8;
    _editButton->setFrame(
        ui::Rect(editCaptionX(), top, std::max(0.0, nameRight - editCaptionX()), kButtonSide));
    _moveUpButton->setFrame(under(upCaptionX(width), kNarrowCaption));
    _moveDownButton->setFrame(under(downCaptionX(width), kNarrowCaption));
}
