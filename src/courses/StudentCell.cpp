/*
 * Draws one student row from a dictionary record. The constructor builds the avatar and two labels
 * once and styles them; setCellInfo then stores a record, and updateUI copies its fields into
 * those views and sizes each label to its text. The layout pass works from the label sizes and
 * from whether the attendee line is hidden, so updateUI ends by asking for a new layout.
 */
#include "courses/StudentCell.h"

#include "framework/UIViewBorders.h"
#include "framework/URLImageView.h"

#include "api/NSDictionaryJsonObject.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/Label.h"

#include <algorithm>

StudentCell::StudentCell(const QString &reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier)
{
    _avatarImageView = new URLImageView(ui::Rect(15, 15, kAvatarSize, kAvatarSize), contentView());
    _avatarImageView->setPlaceholder(ui::Image::named(kPlaceholderImage));
    _avatarImageView->setImage(ui::Image::named(kPlaceholderImage));
    _avatarImageView->setContentMode(ui::View::ContentMode::AspectFill);
    _nameLbl = new ui::Label(ui::Rect(), contentView());
    _agentLbl = new ui::Label(ui::Rect(), contentView());
    _agentLbl->setHidden(true);
    setShowStyle();
}

double StudentCell::cellHeightWithInfo(const sys::Value &, const ui::IndexPath &)
{
    return kCellHeight;
}

void StudentCell::setShowStyle()
{
    setBackgroundColor(ui::Color::whiteColor());
    // Half the width, 50 / 2 = 25, turns the square into a circle, so the avatar must already have
    // its frame. The corners only disappear with clipping on.
    _avatarImageView->setCornerRadius(_avatarImageView->width() / 2);
    _avatarImageView->setClipsToBounds(true);
    _nameLbl->setFont(ui::Font::system(15));
    _nameLbl->setTextColor(ui::Color::rgb(109, 109, 109));
    _agentLbl->setFont(ui::Font::system(15));
    _agentLbl->setTextColor(ui::Color::rgb(157, 157, 157));
    UIViewBorders::addBottomBorderWithHeight(
        contentView(), 0.5, ui::Color::rgb(221, 221, 221), 15, 0, 0);
}

void StudentCell::setCellInfo(const sys::Value &info)
{
    _dicStudentInfo = info;
    updateUI();
}

void StudentCell::updateUI()
{
    using namespace NSDictionaryJsonObject;
    const QString url = stringValueForKey(_dicStudentInfo, QStringLiteral("url"), QString(""));
    if (!url.isEmpty())
        _avatarImageView->setUrl(url.toUtf8().constData(), 1);
    _nameLbl->setText(
        stringValueForKey(_dicStudentInfo, QStringLiteral("student_name"), QString("")));
    _nameLbl->sizeToFit();
    const QString attendee
        = stringValueForKey(_dicStudentInfo, QStringLiteral("real_student"), QString(""));
    _agentLbl->setHidden(attendee.isEmpty());
    if (!attendee.isEmpty()) {
        _agentLbl->setText(sys::format(kAgentFormat, attendee));
        _agentLbl->sizeToFit();
    }
    setNeedsLayout();
}

void StudentCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double x = 15 + kAvatarSize + 12;
    // The text column starts at 15 + 50 + 12 = 77; a content view 375 wide leaves 375 - 77 - 15 =
    // 283 for it.
    const double maxW = std::max(0.0, contentView()->width() - x - 15);
    const bool agent = !_agentLbl->isHidden();
    const double nameH = std::max(18.0, _nameLbl->height());
    // A lone name 18 high is centred at (80 - 18) / 2 = 31. With an attendee it moves up to 19,
    // clear of the second line at 43.
    _nameLbl->setFrame(ui::Rect(
        x, agent ? 19 : (kCellHeight - nameH) / 2, std::min(maxW, _nameLbl->width()), nameH));
    _agentLbl->setFrame(ui::Rect(x, 43, std::min(maxW, _agentLbl->width()), 18));
}
