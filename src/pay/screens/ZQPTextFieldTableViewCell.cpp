/*
 * Lays out a form row in which the text field takes whatever width the side views leave. The field
 * is made with the cell, while the side views come and go through one shared replacement step that
 * asks for a new layout. Each side is held weakly, so a view deleted elsewhere simply counts as an
 * empty side.
 */
#include "pay/screens/ZQPTextFieldTableViewCell.h"

#include "pay/screens/ZQPUIApperance.h"

#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

ZQPTextFieldTableViewCell::ZQPTextFieldTableViewCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    contentView()->setBackgroundColor(ui::Color::whiteColor());
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    _textField = new ui::TextField(ui::Rect(), contentView());
    _textField->setFont(look->midFont());
    _textField->setTextColor(look->darkTextColor());
    _textField->setTextAlignment(ui::TextAlignment::Right);
    _textField->setBackgroundColor(ui::Color::clear());
    _textField->setReturnKeyType(ui::ReturnKeyType::Done);
}

ui::Label *ZQPTextFieldTableViewCell::leftLabel()
{
    if (!_leftLabel) {
        const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
        _leftLabel = new ui::Label();
        _leftLabel->setFont(look->midFont());
        _leftLabel->setTextColor(look->darkTextColor());
        _leftLabel->setTextAlignment(ui::TextAlignment::Left);
        _leftLabel->setBackgroundColor(ui::Color::clear());
    }
    contentView()->addSubview(_leftLabel);
    _leftView = _leftLabel;
    return _leftLabel;
}

void ZQPTextFieldTableViewCell::setLeftView(ui::View *view)
{
    replaceSideView(_leftView, view);
}

void ZQPTextFieldTableViewCell::setRightView(ui::View *view)
{
    replaceSideView(_rightView, view);
}

void ZQPTextFieldTableViewCell::replaceSideView(QPointer<ui::View> &slot, ui::View *view)
{
    // Setting the view that is already there must not take it off the cell first.
    if (slot && slot != view)
        slot->removeFromSuperview();
    if (view)
        contentView()->addSubview(view);
    slot = view;
    // The field's width depends on both sides, so any change here moves it too.
    setNeedsLayout();
}

void ZQPTextFieldTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double margin = ZQPUIApperance::shareInstance()->leftAndRightMargin();
    const double w = width();
    const double h = height();
    double x = margin;
    if (ui::View *left = _leftView) {
        // The cell's own label is as wide as its text; any other view keeps the width it came
        // with.
        const double width
            = left == _leftLabel ? _leftLabel->intrinsicContentSize().width() : left->width();
        // A left view without a height of its own fills the row.
        const double height = left->height() > 0 ? left->height() : h;
        left->setFrame(ui::Rect(x, (h - height) / 2, width, height));
        x += width;
    }
    double r = margin;
    if (ui::View *right = _rightView) {
        const ui::Size size = right->bounds().size();
        right->setFrame(ui::Rect(
            w - margin - size.width(), (h - size.height()) / 2, size.width(), size.height()));
        r += size.width();
    }
    // In a row 375 wide with margins of 15, a left view of 80 and a right view of 60 give x = 95
    // and r = 75, so the field is 205 wide. No gap is added between the field and its neighbours.
    _textField->setFrame(ui::Rect(x, (h - kZQPFieldHeight) / 2, w - x - r, kZQPFieldHeight));
}
