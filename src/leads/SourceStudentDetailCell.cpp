/*
 * Shows one table row with a title on the left, a right-aligned value that may wrap, and a thin
 * line at the bottom. The setters just store the text and ask for a layout; layoutSubviews then
 * fills the labels and places them. The row height and the value's frame come from the same
 * measurement, so a row given the height from heightWithString has room for its value.
 */
#include "leads/SourceStudentDetailCell.h"

#include "api/NSStringutils.h"
#include "framework/UIColorQMConstant.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {
constexpr double kSourceDetailTitleX = 10;
constexpr double kSourceDetailTitleWidth = 90;
constexpr double kSourceDetailTitleHeight = 16;
// Covers the title's 10 + 90, a gap of 10 and a right margin of 10: on a screen 375 wide the value
// is 255 wide and runs from 110 to 365.
constexpr double kSourceDetailValueInset = 120;
constexpr double kSourceDetailLineX = 15;

const ui::Font &sourceDetailValueFont()
{
    static const ui::Font font = ui::Font::system(13);
    return font;
}

// Measures against the screen's width and not a cell's, so a height can be had before a cell is
// laid out.
double sourceDetailValueHeight(const QString &value)
{
    return NSStringutils::stringHeightWithFont(
        value, sourceDetailValueFont(), ui::Screen::size().width() - kSourceDetailValueInset);
}
}  // namespace

SourceStudentDetailCell::SourceStudentDetailCell(Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::whiteColor());
    setSelectionStyle(SelectionStyle::None);
    contentView()->addSubview(titleLabel());
    contentView()->addSubview(subTitleLabel());
    contentView()->addSubview(line());
}

ui::Label *SourceStudentDetailCell::titleLabel()
{
    if (!_titleLabel) {
        auto *label = new ui::Label(ui::Rect());
        label->setObjectName(QStringLiteral("titleLabel"));
        label->setFont(ui::Font::system(15));
        label->setTextColor(UIColorQMConstant::zq_gray_600());
        _titleLabel = label;
    }
    return _titleLabel;
}

ui::Label *SourceStudentDetailCell::subTitleLabel()
{
    if (!_subTitleLabel) {
        auto *label = new ui::Label(ui::Rect());
        label->setObjectName(QStringLiteral("subTitleLabel"));
        label->setFont(sourceDetailValueFont());
        label->setTextColor(UIColorQMConstant::zq_gray_500());
        label->setTextAlignment(ui::TextAlignment::Right);
        label->setNumberOfLines(0);
        _subTitleLabel = label;
    }
    return _subTitleLabel;
}

ui::View *SourceStudentDetailCell::line()
{
    if (!_line) {
        auto *view = new ui::View(ui::Rect());
        view->setBackgroundColor(UIColorQMConstant::zq_gray_300());
        _line = view;
    }
    return _line;
}

void SourceStudentDetailCell::setTitle(const QString &title, const QString &subTitle)
{
    _title = title;
    _subTitle = subTitle;
    setNeedsLayout();
}

void SourceStudentDetailCell::setTitle(const QString &title)
{
    _title = title;
    setNeedsLayout();
}

void SourceStudentDetailCell::setSubTitle(const QString &subTitle)
{
    _subTitle = subTitle;
    setNeedsLayout();
}

// Adds 10 so that a tall value keeps 5 free above and below: a value 48 high asks for 58.
double SourceStudentDetailCell::heightWithString(const QString &value)
{
    return std::max(kMinimumHeight, sourceDetailValueHeight(value) + 10);
}

void SourceStudentDetailCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    titleLabel()->setText(_title);
    subTitleLabel()->setText(_subTitle);
    const double w = bounds().width();
    const double h = bounds().height();
    // In a row 44 high the line fills 43.5 to 44. The width is held at 0 while the cell is
    // narrower than the line's left inset.
    line()->setFrame(
        ui::Rect(kSourceDetailLineX, h - 0.5, std::max(0.0, w - kSourceDetailLineX), 0.5));
    titleLabel()->setFrame(ui::Rect(kSourceDetailTitleX, h / 2 - kSourceDetailTitleHeight / 2,
        kSourceDetailTitleWidth, kSourceDetailTitleHeight));
    // Measured again for the current text to centre it: 32 high in a row of 44 starts at 6.
    const double valueHeight = sourceDetailValueHeight(_subTitle);
    subTitleLabel()->setFrame(ui::Rect(titleLabel()->frame().right() + 10, (h - valueHeight) / 2,
        ui::Screen::size().width() - kSourceDetailValueInset, valueHeight));
}
