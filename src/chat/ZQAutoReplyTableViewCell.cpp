/*
 * Draws one automatic reply as a selection mark, a text and a hairline. The model is merely stored
 * when it is set; layoutSubviews() turns it into text, mark and frames, so a change shows after
 * the next layout pass. The background takes a separate path, through applyBackground(), from the
 * highlight state and the colour the owner gave.
 */
#include "chat/ZQAutoReplyTableViewCell.h"

#include "chat/ZQFastReplyTableViewCell.h"
#include "framework/UIColorQMConstant.h"

#include <algorithm>

ZQAutoReplyTableViewCell::ZQAutoReplyTableViewCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    // The built-in selection look is off because applyBackground() paints the highlight itself.
    setSelectionStyle(SelectionStyle::None);
    clickImageView();
    infoLabel();
    lineLabel();
    applyBackground();
}

ZQAutoReplyTableViewCell::~ZQAutoReplyTableViewCell() = default;

double ZQAutoReplyTableViewCell::heightForStr(const QString &text)
{
    // The 30 this adds to the text height matches the 15 above and below the text in
    // layoutSubviews(); change them together.
    return ZQFastReplyTableViewCell::heightForStr(text);
}

void ZQAutoReplyTableViewCell::setAutoModel(const std::shared_ptr<AutoResponseItem> &model)
{
    _autoModel = model;
    setNeedsLayout();
}

ui::Label *ZQAutoReplyTableViewCell::infoLabel()
{
    if (!_infoLabel) {
        _infoLabel = new ui::Label(ui::Rect(), contentView());
        _infoLabel->setFont(ui::Font::system(15));
        _infoLabel->setTextColor(UIColorQMConstant::zq_gray_600());
        _infoLabel->setBackgroundColor(ui::Color::clear());
        _infoLabel->setNumberOfLines(0);
    }
    return _infoLabel;
}

ui::View *ZQAutoReplyTableViewCell::lineLabel()
{
    if (!_lineLabel) {
        _lineLabel = new ui::View(ui::Rect(), contentView());
        _lineLabel->setBackgroundColor(UIColorQMConstant::zq_gray_200());
    }
    return _lineLabel;
}

ui::ImageView *ZQAutoReplyTableViewCell::clickImageView()
{
    if (!_clickImageView) {
        _clickImageView = new ui::ImageView(ui::Image(), contentView());
        _clickImageView->setObjectName(QStringLiteral("clickImageView"));
    }
    return _clickImageView;
}

void ZQAutoReplyTableViewCell::setCellBackColor(const ui::Color &color)
{
    // Setting the colour on a highlighted row does not end the grey; the new colour appears once
    // the highlight is gone.
    _cellBackColor = color;
    applyBackground();
}

void ZQAutoReplyTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    // The base class goes first, as applyBackground() reads isHighlighted().
    ui::TableViewCell::setHighlighted(highlighted, animated);
    applyBackground();
}

void ZQAutoReplyTableViewCell::applyBackground()
{
    const ui::Color color = isHighlighted() ? UIColorQMConstant::zq_gray_200() : _cellBackColor;
    setBackgroundColor(color);
    contentView()->setBackgroundColor(color);
}

void ZQAutoReplyTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = width();
    const double h = height();
    infoLabel()->setText(_autoModel ? _autoModel->content : QString());
    clickImageView()->setImage(ui::Image::named(isSelect() ? kSelectedImage : kUnselectedImage));
    clickImageView()->setFrame(ui::Rect(15, (h - 22) / 2, 22, 22));
    // The text starts at 47, which is 15 margin, 22 mark and 10 gap, and stops 10 before the right
    // edge. A row of 375 by 60 gives it 318 by 30. The lower bound of 0 covers rows under 30 high,
    // such as the 0 of a blank text.
    infoLabel()->setFrame(ui::Rect(47, 15, std::max(0.0, w - 57), std::max(0.0, h - 30)));
    lineLabel()->setFrame(ui::Rect(0, h - 0.5, w, 0.5));
}
