/*
 * Builds three kinds of row by one pattern: the constructor makes and styles the subviews once,
 * and layoutSubviews gives them frames from the content view's current bounds. Texts, images and
 * actions are left to the table's owner, who reaches the subviews through the accessors. The input
 * and button rows are transparent outside their inset box, so the page shows at the sides.
 */
#include "wallet/BankListTableViewCell.h"

#include "framework/UIColorApp.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UIImageutils.h"
#include "kit/ZQBGButton.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace {

const ui::Color kBankBoxBorder = ui::Color::rgb(221, 221, 221);
const ui::Color kBankBoxHighlight = ui::Color::rgb(204, 204, 204);

}  // namespace

BankListTableViewCell::BankListTableViewCell()
    : ui::TableViewCell(ui::TableViewCell::Style::Default, kIdentifier)
{
    _bankImageView = new ui::ImageView(ui::Image(), contentView());
    _bankNameLabel = new ui::Label(ui::Rect(), contentView());
    _bankNameLabel->setFont(ui::Font::system(15));
    _bankNameLabel->setTextColor(UIColorQMConstant::zq_gray_600());
}

void BankListTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    _bankImageView->setFrame(ui::Rect(15, (bounds.height() - 28) / 2, 28, 28));
    // 55 is the logo's right edge, 15 + 28 = 43, plus a gap of 12; taking 70 off the width leaves
    // 15 free on the right.
    _bankNameLabel->setFrame(ui::Rect(55, 0, bounds.width() - 70, bounds.height()));
}

BankInputTableViewCell::BankInputTableViewCell()
    : ui::TableViewCell(ui::TableViewCell::Style::Default, kIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    // The starting style; an owner sets Gray on a row that is to react to touch, and
    // setHighlighted checks for it.
    setSelectionStyle(SelectionStyle::None);
    _bgView = new ui::View(ui::Rect(), contentView());
    _bgView->setBackgroundColor(ui::Color::whiteColor());
    _bgView->setCornerRadius(3);
    _bgView->setBorderWidth(0.5);
    _bgView->setBorderColor(kBankBoxBorder);
    _titleLabel = new ui::Label(ui::Rect(), _bgView);
    _titleLabel->setFont(ui::Font::system(15));
    _titleLabel->setTextColor(UIColorQMConstant::zq_gray_600());
    _textField = new ui::TextField(ui::Rect(), _bgView);
    _textField->setFont(ui::Font::system(15));
}

void BankInputTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    ui::TableViewCell::setHighlighted(highlighted, animated);
    // Both conditions are needed for the grey, so a row in the None style stays white under a
    // finger.
    _bgView->setBackgroundColor(highlighted && selectionStyle() == SelectionStyle::Gray
            ? kBankBoxHighlight
            : ui::Color::whiteColor());
}

// Skips the base class's selection handling too, so selecting a row changes nothing here and the
// highlight is the sole feedback.
void BankInputTableViewCell::setSelected(bool, bool) { }

void BankInputTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    _bgView->setFrame(ui::Rect(10, 0, bounds.width() - 20, bounds.height()));
    _titleLabel->setFrame(ui::Rect(12, 0, 80, bounds.height()));
    // 108 is the field's start at 96 plus 12 free on the right. In a content view 320 wide the box
    // is 300, so the field is 192 wide and ends at 288.
    _textField->setFrame(ui::Rect(96, 0, bounds.width() - 20 - 108, bounds.height()));
}

BankButtonTableViewCell::BankButtonTableViewCell()
    : ui::TableViewCell(ui::TableViewCell::Style::Default, kIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    setSelectionStyle(SelectionStyle::None);
    _button = new ZQBGButton(ui::Rect(), UIColorApp::colorFF9100(), contentView());
    _button->setTitleColor(ui::Color::whiteColor());
    // The card form disables the button until its input passes, and this grey is what shows then.
    _button->setBackgroundImage(
        UIImageutils::imageWithColor(UIColorQMConstant::zq_gray_300()), ui::Control::kDisabled);
    _button->titleLabel()->setFont(ui::Font::system(17));
}

void BankButtonTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    _button->setFrame(ui::Rect(10, 0, bounds.width() - 20, bounds.height()));
}
