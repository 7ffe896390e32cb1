/*
 * Shows one order as two stacked parts, a time strip and a main block. The constructor builds the
 * views once, setInfo refills them for the order at hand, and layoutSubviews places them from the
 * cell's current size. The content view is clear, so the list's own colour shows between cards,
 * while setHighlighted paints the two parts and also gives them their resting white.
 */
#include "signup/CanConsumeOrderCell.h"

#include "framework/UIViewBorders.h"
#include "kit/UIImageViewAliyun.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

ui::Label *canConsumeLabel(ui::View *parent, double size, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setFont(ui::Font::system(size));
    label->setTextColor(color);
    return label;
}

}  // namespace

CanConsumeOrderCell::CanConsumeOrderCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    // The cell's own background stays clear, so the visible touch effect on the cards comes from
    // setHighlighted below.
    setSelectionStyle(SelectionStyle::Gray);
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    _timeView = new ui::View(ui::Rect(), contentView());
    _mainView = new ui::View(ui::Rect(), contentView());
    _timeLabel = canConsumeLabel(_timeView, 13, ui::Color::rgb(157, 157, 157));
    _avatarView = new ui::ImageView(ui::Image(), _mainView);
    // Clipping lets the corner radius set in setInfo cut the picture itself to a circle.
    _avatarView->setClipsToBounds(true);
    _nameLabel = canConsumeLabel(_mainView, 16, ui::Color::rgb(61, 61, 61));
    _courseLabel = canConsumeLabel(_mainView, 14, ui::Color::rgb(109, 109, 109));
    _lessonWayLabel = canConsumeLabel(_mainView, 14, ui::Color::rgb(109, 109, 109));
    _hoursLeftLabel = canConsumeLabel(_mainView, 14, ui::Color::rgb(252, 126, 35));
    _hoursLeftLabel->setTextAlignment(ui::TextAlignment::Right);
    UIViewBorders::addBottomBorderWithHeight(_timeView, 0.5, ui::Color::rgb(221, 221, 221));
    // Gives both parts their white at rest; without this call they would have no background until
    // the first touch. It must follow the creation of the two views.
    setHighlighted(false);
}

void CanConsumeOrderCell::setHighlighted(bool highlighted, bool animated)
{
    ui::TableViewCell::setHighlighted(highlighted, animated);
    const ui::Color back = highlighted ? ui::Color::rgb(247, 247, 250) : ui::Color::whiteColor();
    // The pointers are weak, so a part that is already gone is skipped and the other is still
    // coloured.
    if (_timeView)
        _timeView->setBackgroundColor(back);
    if (_mainView)
        _mainView->setBackgroundColor(back);
}

void CanConsumeOrderCell::setInfo(const sys::Value &info)
{
    // The labels are all written on each call, so a reused cell keeps no text of its former order.
    _timeLabel->setText(info["create_time"].toString(QString("")));
    UIImageViewAliyun::zqck_setAliyunImageWithURL(_avatarView, info["user_avatar_url"].toString(),
        ui::Image::named(QStringLiteral("icon_head2")), _avatarView->frame().size());
    // Half of the 50-point side, 25, turns the square into a circle.
    _avatarView->setCornerRadius(kAvatarSide / 2);
    _nameLabel->setText(info["user_name"].toString(QString("")));
    _lessonWayLabel->setText(info["lesson_way"].toString(QString("")));
    _courseLabel->setText(info["subject_name"].toString(QString("")));
    _hoursLeftLabel->setText(sys::format(kHoursLeftFormat, info["last_length"].toDouble()));
    setNeedsLayout();
}

void CanConsumeOrderCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    const double width = area.width();
    // A 10-point gap of the list's grey over each order keeps the cards apart.
    _timeView->setFrame(ui::Rect(0, 10, width, kTimeHeight));
    _timeLabel->setFrame(ui::Rect(15, 0, width - 30, kTimeHeight));
    const double mainTop = 10 + kTimeHeight;
    // The block takes what is left under the gap and the strip, 10 + 36 = 46 points. A row of 126
    // leaves 80, and a row below 46 gives zero instead of a negative height.
    _mainView->setFrame(ui::Rect(0, mainTop, width, std::max(0.0, area.height() - mainTop)));
    const double blockHeight = _mainView->frame().height();
    // Centres the avatar: in a block of 80 it starts at (80 - 50) / 2 = 15. The text lines hang
    // from the same top, so they move with it.
    const double top = (blockHeight - kAvatarSide) / 2;
    _avatarView->setFrame(ui::Rect(15, top, kAvatarSide, kAvatarSide));
    const double left = 15 + kAvatarSide + 12;
    _nameLabel->setFrame(ui::Rect(left, top, width - left - 110, 24));
    _hoursLeftLabel->setFrame(ui::Rect(width - 115, top, 100, 24));
    // Course and lesson way halve the space between the avatar and the right margin. At width 375,
    // left is 77, so each gets (375 - 77 - 15) / 2 = 141.5 and the second starts at 218.5.
    _courseLabel->setFrame(ui::Rect(left, top + 28, (width - left - 15) / 2, 20));
    _lessonWayLabel->setFrame(
        ui::Rect(left + (width - left - 15) / 2, top + 28, (width - left - 15) / 2, 20));
}
