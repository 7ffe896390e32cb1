/*
 * Shows a row whose background follows the highlighted state and whose bottom edge carries a thin
 * line. The line is created on demand, then added and constrained when the control is about to
 * enter a superview.
 */
#include "framework/ZQHighlightedCell.h"

#include "framework/UIImagenuvo.h"

#include "api/UIColorQuillet.h"
#include "ui/ImageView.h"
#include "ui/layout/LayoutConstraint.h"

ZQHighlightedCell::ZQHighlightedCell(const ui::Rect &frame, ui::View *superview)
    : ui::Control(frame, nullptr)
{
    setBackgroundColor(ui::Color::whiteColor());
    // Attached here rather than through the base constructor, because during that constructor a
    // virtual call to willMoveToSuperview would not reach this class's override.
    if (superview)
        superview->addSubview(this);
}

ui::ImageView *ZQHighlightedCell::bottomLineImageView()
{
    if (!_bottomLineImageView) {
        const ui::Image line = UIImagenuvo::imageWithColor(
            UIColorQuillet::zq_colorWithARGB(0xE6E6E6), ui::Size(frame().width(), 0.5));
        _bottomLineImageView = new ui::ImageView(line);
        _bottomLineImageView->setObjectName(QStringLiteral("bottomLineImageView"));
    }
    return _bottomLineImageView;
}

void ZQHighlightedCell::willMoveToSuperview(ui::View *newSuperview)
{
    ui::Control::willMoveToSuperview(newSuperview);
    // A null superview means the control is being removed, so there is nothing to set up.
    if (!newSuperview)
        return;
    ui::ImageView *line = bottomLineImageView();
    // On a later move the line is already in place; going on would add its constraints a second
    // time.
    if (line->superview())
        return;
    addSubview(line);
    line->makeConstraints([this](ui::layout::ConstraintMaker &m) {
        m.bottom().equalTo(this);
        m.leading().equalTo(this);
        m.trailing().equalTo(this);
        m.height().equalTo(0.5);
    });
}

void ZQHighlightedCell::stateDidChange()
{
    ui::Control::stateDidChange();
    setBackgroundColor(isHighlighted() ? ui::Color::rgb(221, 221, 221) : ui::Color::whiteColor());
}
