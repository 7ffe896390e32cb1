/*
 * Moves button parts by giving opposite edges opposite insets, which shifts the layout area
 * without changing its size. The offset functions apply a fixed shift, while the point functions
 * first measure where the part lies without insets and derive the shift from that.
 */
#include "kit/UIButtonZQCKEdgeInsets.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace UIButtonZQCKEdgeInsets {

// A d of 5 to the right gives left 5 and right -5; a negative d moves the opposite way.
ui::EdgeInsets edgeInsetsWithOffset(double d, int direction)
{
    switch (direction) {
    case kZQCKDirectionUp:
        return ui::EdgeInsets{-d, 0, d, 0};
    case kZQCKDirectionDown:
        return ui::EdgeInsets{d, 0, -d, 0};
    case kZQCKDirectionLeft:
        return ui::EdgeInsets{0, -d, 0, d};
    case kZQCKDirectionRight:
        return ui::EdgeInsets{0, d, 0, -d};
    default:
        return ui::EdgeInsets{};
    }
}

void ZQCK_setImageEdgeWithOffset(ui::Button *button, double offset, int direction)
{
    if (button)
        button->setImageEdgeInsets(edgeInsetsWithOffset(offset, direction));
}

void ZQCK_setTitleEdgeWithOffset(ui::Button *button, double offset, int direction)
{
    if (button)
        button->setTitleEdgeInsets(edgeInsetsWithOffset(offset, direction));
}

void ZQCK_setContentEdgeWithOffset(ui::Button *button, double offset, int direction)
{
    if (button)
        button->setContentEdgeInsets(edgeInsetsWithOffset(offset, direction));
}

namespace {

// The insets that move a part laid out at `at` to `point`; none when it is there already.
ui::EdgeInsets zqckInsetsToPoint(const ui::Point &at, const ui::Point &point)
{
    // From (10, 4) to (16, 0), dy is -4 and dx is 6, giving insets (-4, 6, 4, -6).
    const double dy = point.y() - at.y();
    const double dx = point.x() - at.x();
    return ui::EdgeInsets{dy, dx, -dy, -dx};
}

}  // namespace

void ZQCK_setImagePoint(ui::Button *button, const ui::Point &point)
{
    if (!button)
        return;
    button->sizeToFit();
    // Old insets must be cleared and the layout redone before measuring, or an earlier shift would
    // count in the starting position.
    button->setImageEdgeInsets(ui::EdgeInsets{});
    button->layoutIfNeeded();
    const ui::Point at = button->imageView()->frame().topLeft();
    if (at != point)
        button->setImageEdgeInsets(zqckInsetsToPoint(at, point));
}

void ZQCK_setTitlePoint(ui::Button *button, const ui::Point &point)
{
    if (!button)
        return;
    button->sizeToFit();
    button->setTitleEdgeInsets(ui::EdgeInsets{});
    button->layoutIfNeeded();
    const ui::Point at = button->titleLabel()->frame().topLeft();
    if (at != point)
        button->setTitleEdgeInsets(zqckInsetsToPoint(at, point));
}

}  // namespace UIButtonZQCKEdgeInsets
