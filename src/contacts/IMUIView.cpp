/*
 * Turns a touch that ends on the view or just outside it into a delegate call.
 */
#include "contacts/IMUIView.h"

#include "ui/Touch.h"

IMUIView::IMUIView(const ui::Rect &frame, ui::View *superview) : ui::View(frame, superview) { }

bool IMUIView::isWithinTapMargin(const ui::Point &point) const
{
    // The point is in the view's own coordinates: a width of 50 accepts x from -10 to 60, edges
    // included.
    return point.x() >= -kTapMargin && point.x() <= width() + kTapMargin && point.y() >= -kTapMargin
        && point.y() <= height() + kTapMargin;
}

void IMUIView::touchesEnded(const ui::Touch &touch)
{
    ui::View::touchesEnded(touch);
    if (touch.view != this)
        return;
    if (isWithinTapMargin(touch.locationIn(this)))
        if (IMUIViewDelegate *delegate = _delegate.get())
            delegate->userHitView(this);
}
