/*
 * Shows one text row and works out the height that row needs. Setting a model only stores it and
 * asks for layout; the layout pass then copies its text into the label and places the label and
 * the bottom line. Both subviews are made on first use through their accessors. One painter picks
 * the background from the highlight state and the stored colour.
 */
#include "chat/ZQFastReplyTableViewCell.h"

#include "api/NSStringutils.h"
#include "framework/UIColorQMConstant.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <algorithm>

ZQFastReplyTableViewCell::ZQFastReplyTableViewCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    infoLabel();
    lineLabel();
    applyBackground();
}

ZQFastReplyTableViewCell::~ZQFastReplyTableViewCell() = default;

double ZQFastReplyTableViewCell::heightForStr(const QString &text)
{
    if (NSStringutils::isBlankString(text))
        return 0;
    // Measured 10 points narrower than the label gets on a full-width row: on a 390 point screen
    // the text is measured at 360 and laid out at 370, so the height errs on the tall side.
    return NSStringutils::stringHeightWithFont(
               text, ui::Font::system(kTextFontSize), ui::Screen::bounds().width() - 30)
        + kVerticalPadding;
}

void ZQFastReplyTableViewCell::setFastModel(const FastReplyModelPtr &model)
{
    _fastModel = model;
    setNeedsLayout();
}

ui::Label *ZQFastReplyTableViewCell::infoLabel()
{
    if (!_infoLabel) {
        _infoLabel = new ui::Label(ui::Rect(), contentView());
        _infoLabel->setFont(ui::Font::system(kTextFontSize));
        _infoLabel->setTextColor(UIColorQMConstant::zq_gray_600());
        _infoLabel->setBackgroundColor(ui::Color::clear());
        _infoLabel->setNumberOfLines(0);
    }
    return _infoLabel;
}

ui::View *ZQFastReplyTableViewCell::lineLabel()
{
    if (!_lineLabel) {
        _lineLabel = new ui::View(ui::Rect(), contentView());
        _lineLabel->setBackgroundColor(UIColorQMConstant::zq_gray_200());
    }
    return _lineLabel;
}

void ZQFastReplyTableViewCell::setCellBackColor(const ui::Color &color)
{
    _cellBackColor = color;
    applyBackground();
}

void ZQFastReplyTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    // The base call goes first because applyBackground() reads isHighlighted().
    ui::TableViewCell::setHighlighted(highlighted, animated);
    applyBackground();
}

void ZQFastReplyTableViewCell::applyBackground()
{
    // The highlight grey does not overwrite _cellBackColor, so the row's own colour returns when
    // the highlight ends.
    const ui::Color color = isHighlighted() ? UIColorQMConstant::zq_gray_200() : _cellBackColor;
    setBackgroundColor(color);
    contentView()->setBackgroundColor(color);
}

void ZQFastReplyTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = width();
    const double h = height();
    infoLabel()->setText(_fastModel ? _fastModel->content : QString());
    // A blank reply has a row height of 0, which would make the label -30 high without the clamp.
    infoLabel()->setFrame(ui::Rect(10, 15, std::max(0.0, w - 20), std::max(0.0, h - 30)));
    lineLabel()->setFrame(ui::Rect(0, h - 0.5, w, 0.5));
}
