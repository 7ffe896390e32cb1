/*
 * Creates the row's four subviews once, with empty frames, and places them in layoutSubviews from
 * the content view's bounds. A reused cell therefore needs just setTitle and setSwitch to show
 * another row. The cell attaches no handler to its switch; the code that registers the cell kind
 * does that through receiveMsgSwitch.
 */
#include "shell/SettingDoubleLineSwitchTableViewCell.h"

#include "ui/Label.h"
#include "ui/Switch.h"

#include <algorithm>

namespace {
constexpr double kSwitchCellInset = 15;
constexpr double kSwitchCellSeparatorHeight = 0.5;
}  // namespace

SettingDoubleLineSwitchTableViewCell::SettingDoubleLineSwitchTableViewCell(
    Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    auto *title = new ui::Label(ui::Rect(), contentView());
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFont(ui::Font::system(15));
    title->setTextColor(ui::Color::rgb(61, 61, 61));
    auto *subTitle = new ui::Label(ui::Rect(), contentView());
    subTitle->setObjectName(QStringLiteral("subTitleLabel"));
    subTitle->setFont(ui::Font::system(13));
    subTitle->setTextColor(ui::Color::rgb(109, 109, 109));
    auto *toggle = new ui::Switch(ui::Rect(), contentView());
    toggle->setObjectName(QStringLiteral("receiveMsgSwitch"));
    auto *line = new ui::View(ui::Rect(), contentView());
    line->setBackgroundColor(ui::Color::rgb(221, 221, 221));
    _titleLabel = title;
    _subTitleLabel = subTitle;
    _receiveMsgSwitch = toggle;
    _separator = line;
}

void SettingDoubleLineSwitchTableViewCell::setTitle(const QString &title, const QString &subTitle)
{
    _titleLabel->setText(title);
    _subTitleLabel->setText(subTitle);
    setNeedsLayout();
}

void SettingDoubleLineSwitchTableViewCell::setSwitch(bool on)
{
    _receiveMsgSwitch->setOn(on, false);
}

void SettingDoubleLineSwitchTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = contentView()->bounds();
    const double switchW = ui::Switch::kWidth;
    const double switchH = ui::Switch::kHeight;
    _receiveMsgSwitch->setFrame(ui::Rect(
        b.width() - kSwitchCellInset - switchW, (b.height() - switchH) / 2, switchW, switchH));
    // The three insets are the left margin, the gap between texts and switch, and the right
    // margin. The clamp keeps the width from going negative in a very narrow cell.
    const double textW = std::max(0.0, b.width() - 3 * kSwitchCellInset - switchW);
    // The text block is 20 + 2 + 18 = 40 high. In a row 60 high, top is 10 and the subtitle runs
    // from 32 to 50; in a row lower than 40, top stays 0.
    const double top = std::max(0.0, (b.height() - 40) / 2);
    _titleLabel->setFrame(ui::Rect(kSwitchCellInset, top, textW, 20));
    _subTitleLabel->setFrame(ui::Rect(kSwitchCellInset, top + 22, textW, 18));
    _separator->setFrame(ui::Rect(kSwitchCellInset, b.height() - kSwitchCellSeparatorHeight,
        std::max(0.0, b.width() - kSwitchCellInset), kSwitchCellSeparatorHeight));
}
