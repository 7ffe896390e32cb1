/*
 * Builds the fixed contents of the settings grid's cells and section header. Frames are set once,
 * in the constructors, from constants and the screen width, and they have to fit the item sizes
 * GroupSettingsViewController returns. Texts that vary, pictures and button handlers are filled in
 * by that controller each time it dequeues a view.
 */
#include "contacts/GroupSettingsCells.h"

#include "api/UIColorQuillet.h"

#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Switch.h"

// Fits the 58 by 75 tile: the 50-point photo is centred at (58 - 50) / 2 = 4, and the name ends at
// 55 + 20 = 75. A radius of 25, half the side, makes the photo round.
GroupMemberCollectionViewCell::GroupMemberCollectionViewCell()
{
    _photoImageView = new ui::ImageView(ui::Image(), this);
    _photoImageView->setFrame(ui::Rect(4, 0, 50, 50));
    _photoImageView->setCornerRadius(25);
    _photoImageView->setClipsToBounds(true);
    _nameLabel = new ui::Label(ui::Rect(0, 55, 58, 20), this);
    _nameLabel->setFont(ui::Font::system(12));
    _nameLabel->setTextColor(ui::Color::hex(QStringLiteral("#3c3d3d")));
    _nameLabel->setTextAlignment(ui::TextAlignment::Center);
}

// In the 44-point row the switch is centred at (44 - 31) / 2 = 6.5 and ends 15 points from the
// right edge, as 66 - 51 = 15.
GroupSettingCollectionViewCell::GroupSettingCollectionViewCell()
{
    const double width = ui::Screen::size().width();
    setBackgroundColor(ui::Color::whiteColor());
    _titleLabel = new ui::Label(ui::Rect(15, 12, width - 100, 20), this);
    _titleLabel->setFont(ui::Font::system(15));
    _titleLabel->setText(kTitle);
    _switchValue = new ui::Switch(ui::Rect(width - 66, 6.5, 51, 31), this);
}

// The row is 68 points high: 12 above the button, 44 for it and 12 below.
GroupLeaveCollectionViewCell::GroupLeaveCollectionViewCell()
{
    const double width = ui::Screen::size().width();
    setBackgroundColor(ui::Color::whiteColor());
    _leaveButton = new ui::Button(ui::Button::Type::Custom, this);
    _leaveButton->setFrame(ui::Rect(15, 12, width - 30, 44));
    _leaveButton->setBackgroundColor(ui::Color::hex(QStringLiteral("#f95e5e")));
    _leaveButton->setCornerRadius(3);
    _leaveButton->setTitle(kTitle);
    _leaveButton->setTitleColor(ui::Color::whiteColor());
}

GroupHistoryCollectionViewCell::GroupHistoryCollectionViewCell()
{
    auto *background = new ui::View(ui::Rect());
    background->setBackgroundColor(ui::Color::whiteColor());
    setBackgroundView(background);
    auto *selected = new ui::View(ui::Rect());
    selected->setBackgroundColor(UIColorQuillet::zq_colorWithARGB(0xCFCFCF));
    setSelectedBackgroundView(selected);
}

GroupSettingCollectionReusableView::GroupSettingCollectionReusableView()
{
    const double width = ui::Screen::size().width();
    _nameLabel = new ui::Label(ui::Rect(15, 5, 150, 20), this);
    _nameLabel->setFont(ui::Font::system(14));
    _nameLabel->setTextColor(ui::Color::hex(QStringLiteral("#6d6e6e")));
    _nameBtn = new ui::Button(ui::Button::Type::Custom, this);
    _nameBtn->setFrame(ui::Rect(width - 115, 0, 100, 30));
    _nameBtn->setTitleColor(ui::Color::hex(QStringLiteral("#6d6e6e")));
    _nameBtn->titleLabel()->setFont(ui::Font::system(14));
    _nameBtn->setContentHorizontalAlignment(ui::Control::HorizontalAlignment::Right);
    // Hidden from the start; the controller shows it for the students section.
    _nameBtn->setHidden(true);
}
