/*
 * Lays out a settings row from two labels, either side by side or one above the other. The choice
 * is fixed at construction by the flag that the protected constructor takes, and it decides the
 * subtitle's font and alignment as well as the layout. Setting the texts only requests a layout;
 * layoutSubviews then computes the frames from the content view's current size.
 */
#include "framework/SettingSingleLineTableViewCell.h"

#include "ui/Label.h"

#include <algorithm>

namespace {
constexpr double kSettingCellInset = 15;
}

SettingSingleLineTableViewCell::SettingSingleLineTableViewCell(
    Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    build();
}

// The flag has to be initialised before build runs, since build reads it to style the subtitle.
SettingSingleLineTableViewCell::SettingSingleLineTableViewCell(
    Style style, const QString &reuseIdentifier, bool twoLines)
    : ui::TableViewCell(style, reuseIdentifier), _twoLines(twoLines)
{
    build();
}

void SettingSingleLineTableViewCell::build()
{
    // Both labels start with empty frames and get their places in layoutSubviews.
    auto *title = new ui::Label(ui::Rect(), contentView());
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFont(ui::Font::system(15));
    title->setTextColor(ui::Color::rgb(61, 61, 61));
    auto *subTitle = new ui::Label(ui::Rect(), contentView());
    subTitle->setObjectName(QStringLiteral("subTitleLabel"));
    subTitle->setFont(ui::Font::system(_twoLines ? 13 : 14));
    subTitle->setTextColor(ui::Color::rgb(109, 109, 109));
    subTitle->setTextAlignment(_twoLines ? ui::TextAlignment::Left : ui::TextAlignment::Right);
    _titleLabel = title;
    _subTitleLabel = subTitle;
}

void SettingSingleLineTableViewCell::setTitle(const QString &title, const QString &subTitle)
{
    if (_titleLabel)
        _titleLabel->setText(title);
    if (_subTitleLabel)
        _subTitleLabel->setText(subTitle);
    // In the one-line row the title's width depends on its text, so new texts need new frames.
    setNeedsLayout();
}

void SettingSingleLineTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = contentView()->bounds();
    // Kept at zero or more for a row that is narrower than its two insets or has no size yet.
    const double w = std::max(0.0, b.width() - 2 * kSettingCellInset);
    if (_twoLines) {
        // Fixed places: the title covers y 10 to 30 and the subtitle 32 to 50, which leaves 10
        // below in a row 60 high.
        if (_titleLabel)
            _titleLabel->setFrame(ui::Rect(kSettingCellInset, 10, w, 20));
        if (_subTitleLabel)
            _subTitleLabel->setFrame(ui::Rect(kSettingCellInset, 32, w, 18));
        return;
    }
    // The title takes what it needs; the subtitle fills the rest up to the right inset.
    double titleW = 0;
    if (_titleLabel) {
        titleW = std::min(w, _titleLabel->sizeThatFits(ui::Size(w, b.height())).width());
        _titleLabel->setFrame(ui::Rect(kSettingCellInset, 0, titleW, b.height()));
    }
    if (_subTitleLabel) {
        // In a row 320 wide, a title needing 80 ends at 95, so the subtitle starts at 105 and gets
        // 320 - 15 - 105 = 200. A title that takes the full 290 would leave -10, which becomes 0:
        // the title wins and the subtitle vanishes.
        const double x = kSettingCellInset + titleW + 10;
        _subTitleLabel->setFrame(
            ui::Rect(x, 0, std::max(0.0, b.width() - kSettingCellInset - x), b.height()));
    }
}
