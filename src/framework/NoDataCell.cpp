/*
 * Builds an empty-list row from an icon, a message and a button, and centres them as one block.
 * The constructor makes all three subviews, so the layout and the setters use them without null
 * checks. Changing the message asks for a new layout, which measures the text and places the parts
 * from top to bottom, counting the button only while it is shown.
 */
#include "framework/NoDataCell.h"

#include "framework/UIColorQMConstant.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kNoDataCellIconSide = 60;
constexpr double kNoDataCellGap = 12;
constexpr double kNoDataCellMargin = 30;
constexpr double kNoDataCellButtonHeight = 36;
}  // namespace

NoDataCell::NoDataCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Style::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    _icon = new ui::ImageView(ui::Image::named(QStringLiteral("ic_emotion_faint_n")));
    _icon->setContentMode(ContentMode::AspectFit);
    contentView()->addSubview(_icon);

    _infoLableView = new ui::Label();
    _infoLableView->setFont(ui::Font::system(15));
    _infoLableView->setTextColor(UIColorQMConstant::zq_gray_400());
    _infoLableView->setTextAlignment(ui::TextAlignment::Center);
    _infoLableView->setNumberOfLines(0);
    _infoLableView->setText(kDefaultText);
    contentView()->addSubview(_infoLableView);

    _button = new ui::Button(ui::Button::Type::Custom);
    _button->titleLabel()->setFont(ui::Font::system(15));
    _button->setTitleColor(UIColorQMConstant::zq_orange());
    _button->setBorderColor(UIColorQMConstant::zq_orange());
    _button->setBorderWidth(0.5);
    _button->setCornerRadius(4);
    // Only feature rows that give it a title and an action show it.
    _button->setHidden(true);
    contentView()->addSubview(_button);
}

void NoDataCell::registerNib()
{
    // The factory uses the default constructor, so a row made here has kNibName as its reuse
    // identifier too.
    nibLoader::registerNib(kNibName, [](nibLoader *) { return new NoDataCell(); });
}

void NoDataCell::setNodataText(const QString &text)
{
    _infoLableView->setText(text);
    // A new message may wrap to another number of lines, which moves every part of the block.
    setNeedsLayout();
}

void NoDataCell::viewLoadFromNib(const sys::Value &)
{
    auto *background = new ui::View(ui::Rect(ui::Point(0, 0), frame().size()));
    background->setBackgroundColor(ui::Color::whiteColor());
    setBackgroundView(background);
}

void NoDataCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    // Clamped so that a row narrower than both margins (60) gives no negative width.
    const double textWidth = std::max(0.0, area.width() - 2 * kNoDataCellMargin);
    // The 10000 leaves the height practically unbounded, so the width alone decides the wrapping;
    // rounding up keeps a fraction from cutting the last line.
    const double textHeight
        = std::ceil(_infoLableView->sizeThatFits(ui::Size(textWidth, 10000)).height());
    const bool withButton = !_button->isHidden();
    // 15 points on each side of the title, at least 120 in all: a fitting width of 80 gives 120,
    // one of 100 gives 130.
    const double buttonWidth = std::max(120.0, _button->sizeThatFits(ui::Size()).width() + 30);
    const double total = kNoDataCellIconSide + kNoDataCellGap + textHeight
        + (withButton ? kNoDataCellGap + kNoDataCellButtonHeight : 0);
    // In a 300-point area with 18 points of text, total is 90 and top 105; with the button, total
    // is 138 and top 81.
    double top = std::floor((area.height() - total) / 2);
    _icon->setFrame(ui::Rect(
        (area.width() - kNoDataCellIconSide) / 2, top, kNoDataCellIconSide, kNoDataCellIconSide));
    top += kNoDataCellIconSide + kNoDataCellGap;
    _infoLableView->setFrame(ui::Rect(kNoDataCellMargin, top, textWidth, textHeight));
    top += textHeight + kNoDataCellGap;
    // Placed even while hidden, though total then leaves out its gap and height.
    _button->setFrame(
        ui::Rect((area.width() - buttonWidth) / 2, top, buttonWidth, kNoDataCellButtonHeight));
}
