/*
 * Draws a time stamp as a padded tag that is refitted to its text in every layout pass, so
 * updateTime only has to store the text and force a pass.
 */
#include "chat/ZQChatTimeCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {
constexpr double kZQChatTimeCellTop = 19.5;
}

ZQChatTimeCell::ZQChatTimeCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    setSelectionStyle(SelectionStyle::None);
    _timeLabel = new ui::Label(ui::Rect(), contentView());
    _timeLabel->setFont(ui::Font::system(12));
    _timeLabel->setTextAlignment(ui::TextAlignment::Center);
    _timeLabel->setTextColor(ui::Color::white(1.0));
    _timeLabel->setBackgroundColor(ui::Color::hex(QStringLiteral("#C7C9CA")));
    _timeLabel->setCornerRadius(5);
    _timeLabel->setClipsToBounds(true);
}

void ZQChatTimeCell::updateTime(const QString &text)
{
    _timeLabel->setText(text);
    // layoutIfNeeded acts only on a pending layout, so the mark has to come first.
    setNeedsLayout();
    layoutIfNeeded();
}

void ZQChatTimeCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = bounds().width();
    _timeLabel->setFrame(ui::Rect(10, kZQChatTimeCellTop, width - 20, bounds().height() - 25));
    _timeLabel->sizeToFit();
    ui::Rect rect = _timeLabel->frame();
    // The padding goes on after the fit, which would otherwise discard it: a text 60 wide becomes
    // 78, and in a row 320 wide its left edge lands at (320 - 78) / 2 = 121.
    rect.setWidth(rect.width() + 18);
    rect.setHeight(rect.height() + 10);
    rect.moveLeft((width - rect.width()) / 2);
    rect.moveTop(kZQChatTimeCellTop);
    _timeLabel->setFrame(rect);
}
