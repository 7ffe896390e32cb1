/*
 * Draws one phone as two stacked lines inside a bordered box. The constructor builds the whole
 * tree through the lazy getters: the box in the content view, a container in the box, and both
 * labels in the container. Setting a text asks for a new layout, since the heights of the lines
 * decide where the container sits. Selection touches colours alone and passes through
 * applyColors(), which is also run once at construction.
 */
#include "leads/ZQReplyCallNumberTableViewCell.h"

#include "framework/UIColorQMConstant.h"
#include "ui/Label.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kReplyCallNumberCellSide = 15;
constexpr double kReplyCallNumberCellBottom = 10;
constexpr double kReplyCallNumberCellLineGap = 10;
}  // namespace

ZQReplyCallNumberTableViewCell::ZQReplyCallNumberTableViewCell(
    Style style, const QString &reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier)
{
    // The row shows its choice through its own colours, so the table's highlight is switched off.
    setSelectionStyle(SelectionStyle::None);
    // The box holds a container that keeps the two lines together in its middle.
    auto *container = new ui::View(ui::Rect(), borderView());
    // The box and the container take no touches, which leaves a tap to the row itself.
    container->setUserInteractionEnabled(false);
    _container = container;
    // The labels are created without a parent; adding them here puts them into the view tree.
    container->addSubview(nameLabel());
    container->addSubview(numberLabel());
    applyColors();
}

ui::View *ZQReplyCallNumberTableViewCell::borderView()
{
    // A QPointer is null both before the first use and after the view was destroyed, so either
    // case makes a new box.
    if (!_borderView) {
        auto *box = new ui::View(ui::Rect(), contentView());
        box->setBorderWidth(1);
        box->setUserInteractionEnabled(false);
        _borderView = box;
    }
    return _borderView;
}

ui::Label *ZQReplyCallNumberTableViewCell::nameLabel()
{
    if (!_nameLabel) {
        auto *label = new ui::Label(ui::Rect());
        label->setObjectName(QStringLiteral("nameLabel"));
        label->setFont(ui::Font::system(14));
        _nameLabel = label;
    }
    return _nameLabel;
}

ui::Label *ZQReplyCallNumberTableViewCell::numberLabel()
{
    if (!_numberLabel) {
        auto *label = new ui::Label(ui::Rect());
        label->setObjectName(QStringLiteral("numberLabel"));
        label->setFont(ui::Font::system(18));
        _numberLabel = label;
    }
    return _numberLabel;
}

void ZQReplyCallNumberTableViewCell::setName(const QString &name)
{
    _name = name;
    nameLabel()->setText(name);
    // A longer text may wrap or change the height, so the centred block has to be measured again.
    setNeedsLayout();
}

void ZQReplyCallNumberTableViewCell::setPhoneNumber(const QString &phoneNumber)
{
    _phoneNumber = phoneNumber;
    numberLabel()->setText(phoneNumber);
    setNeedsLayout();
}

void ZQReplyCallNumberTableViewCell::setSelected(bool selected, bool animated)
{
    // The base class goes first, because applyColors() reads isSelected() and would otherwise
    // paint the previous state.
    ui::TableViewCell::setSelected(selected, animated);
    applyColors();
}

// Border, name and number change together. When chosen they share one orange; otherwise each has
// its own grey, the number's being a different one from the name's.
void ZQReplyCallNumberTableViewCell::applyColors()
{
    const bool chosen = isSelected();
    borderView()->setBorderColor(
        chosen ? UIColorQMConstant::zq_orange_600() : UIColorQMConstant::zq_gray_300());
    nameLabel()->setTextColor(
        chosen ? UIColorQMConstant::zq_orange_600() : UIColorQMConstant::zq_gray_400());
    numberLabel()->setTextColor(
        chosen ? UIColorQMConstant::zq_orange_600() : UIColorQMConstant::zq_gray_600());
}

void ZQReplyCallNumberTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    ui::View *box = borderView();
    // The box starts at the top of the row and leaves 10 free below it, which forms the gap to the
    // next row. The clamps keep the sizes from going negative while the row is still tiny or
    // unsized.
    box->setFrame(ui::Rect(kReplyCallNumberCellSide, 0,
        std::max(0.0, content.width() - 2 * kReplyCallNumberCellSide),
        std::max(0.0, content.height() - kReplyCallNumberCellBottom)));
    const double innerWidth = std::max(0.0, box->width() - 2 * kReplyCallNumberCellSide);
    // The height of 1e6 is in effect no limit, so the width alone decides the measured height.
    const ui::Size unbounded(innerWidth, 1e6);
    // Rounded up, so that a fractional text height doesn't cut off the last pixels of a line.
    const double nameHeight = std::ceil(nameLabel()->sizeThatFits(unbounded).height());
    const double numberHeight = std::ceil(numberLabel()->sizeThatFits(unbounded).height());
    const double blockHeight = nameHeight + kReplyCallNumberCellLineGap + numberHeight;
    // Centres the two lines as one block. For a content of 375 by 90 the box is 345 by 80 and the
    // inner width 315; lines of 17 and 22 with the gap of 10 make 49, so the container starts at
    // 15.5. A block taller than the box sticks out equally at top and bottom.
    _container->setFrame(ui::Rect(
        kReplyCallNumberCellSide, (box->height() - blockHeight) / 2, innerWidth, blockHeight));
    nameLabel()->setFrame(ui::Rect(0, 0, innerWidth, nameHeight));
    numberLabel()->setFrame(
        ui::Rect(0, nameHeight + kReplyCallNumberCellLineGap, innerWidth, numberHeight));
}
