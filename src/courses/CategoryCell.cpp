/*
 * Shows one category record in a fixed-height row, with the name and the course count placed by
 * hand at layout.
 */
#include "courses/CategoryCell.h"

#include "framework/UIViewBorders.h"

#include "api/NSDictionaryJsonObject.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

CategoryCell::CategoryCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Value1, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    setAccessoryType(AccessoryType::DisclosureIndicator);
    detailTextLabel()->setFont(ui::Font::system(13));
    UIViewBorders::addBottomBorderWithHeight(this, 0.5, ui::Color::rgb(221, 221, 221), 15, 15, 0);
}

double CategoryCell::cellHeightWithInfo(const sys::Value &, const ui::IndexPath &)
{
    // Neither argument matters; layoutSubviews gives both labels this same height.
    return kRowHeight;
}

void CategoryCell::setCellInfo(const sys::Value &info)
{
    _dicInfo = info;
    textLabel()->setText(
        NSDictionaryJsonObject::stringValueForKey(info, QStringLiteral("groupName"), QString("")));
    // A courseNum of 3 reads "共3门课程"; 0 is the fallback count.
    detailTextLabel()->setText(sys::format(kCountFormat,
        NSDictionaryJsonObject::integerValueForKey(info, QStringLiteral("courseNum"), 0)));
}

void CategoryCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = ui::Screen::bounds().width();
    textLabel()->setFrame(ui::Rect(15, 0, width - 120, kRowHeight));
    // Measured from the screen's width: at 375 the count spans 255 to 343, leaving 32 for the
    // arrow.
    detailTextLabel()->setFrame(ui::Rect(width - 120, 0, 88, kRowHeight));
}
