/*
 * Builds a row with one centred grey label and stretches it over the whole content view at each
 * layout.
 */
#include "framework/CenterLabelTableViewCell.h"

#include "ui/Label.h"

CenterLabelTableViewCell::CenterLabelTableViewCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    auto *title = new ui::Label(ui::Rect(), contentView());
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFont(ui::Font::system(15));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setTextColor(ui::Color::rgb(61, 61, 61));
    _titleLabel = title;
}

void CenterLabelTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // The label is created with an empty frame and gets its size here.
    if (_titleLabel)
        _titleLabel->setFrame(contentView()->bounds());
}
