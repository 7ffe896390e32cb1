/*
 * Builds a faint icon with a centred text below it and keeps the two centred as one block in the
 * row. registerNib hands nibLoader a factory for the cell. setErrorText swaps the text and asks
 * for a layout, in which layoutSubviews measures the text anew and places both views.
 */
#include "framework/ErrorCell.h"

#include "framework/UIColorQMConstant.h"

#include "ui/ImageView.h"
#include "ui/Label.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kErrorCellIconSide = 60;
constexpr double kErrorCellGap = 12;
constexpr double kErrorCellMargin = 30;
}  // namespace

ErrorCell::ErrorCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    // The row lies on the screen's own background, as the empty-list row does.
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    _icon = new ui::ImageView(ui::Image::named(QStringLiteral("ic_emotion_faint_n")));
    _icon->setContentMode(ContentMode::AspectFit);
    contentView()->addSubview(_icon);

    _title = new ui::Label();
    _title->setFont(ui::Font::system(15));
    _title->setTextColor(UIColorQMConstant::zq_gray_400());
    _title->setTextAlignment(ui::TextAlignment::Center);
    _title->setNumberOfLines(0);
    _title->setText(kDefaultText);
    contentView()->addSubview(_title);
}

void ErrorCell::registerNib()
{
    nibLoader::registerNib(kNibName, [](nibLoader *) { return new ErrorCell(); });
}

void ErrorCell::setErrorText(const QString &text)
{
    _title->setText(text);
    // The new text may wrap to another number of lines, which moves the icon as well as the title.
    setNeedsLayout();
}

void ErrorCell::viewLoadFromNib(const sys::Value &)
{
    auto *background = new ui::View(ui::Rect(ui::Point(0, 0), frame().size()));
    background->setBackgroundColor(ui::Color::clear());
    setBackgroundView(background);
}

void ErrorCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    const double textWidth = std::max(0.0, area.width() - 2 * kErrorCellMargin);
    // The height of 10000 leaves room for any number of wrapped lines in practice; rounding up
    // keeps the last one whole.
    const double textHeight = std::ceil(_title->sizeThatFits(ui::Size(textWidth, 10000)).height());
    const double total = kErrorCellIconSide + kErrorCellGap + textHeight;
    // In an area 200 high, a text 18 high makes a block of 60 + 12 + 18 = 90, so the icon starts
    // at 55 and the title at 127. A row lower than the block gives a negative top.
    double top = std::floor((area.height() - total) / 2);
    _icon->setFrame(ui::Rect(
        (area.width() - kErrorCellIconSide) / 2, top, kErrorCellIconSide, kErrorCellIconSide));
    top += kErrorCellIconSide + kErrorCellGap;
    _title->setFrame(ui::Rect(kErrorCellMargin, top, textWidth, textHeight));
}
