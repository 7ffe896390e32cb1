#include "contacts/IMUILable.h"

#include "ui/Touch.h"

IMUILable::IMUILable(const ui::Rect &frame, ui::View *superview) : ui::Label(frame, superview) { }

void IMUILable::touchesEnded(const ui::Touch &touch)
{
    const ui::Point p = touch.locationIn(this);
    const ui::Rect b = bounds();
    // The grown bounds include their edges.
    const bool inside = p.x() >= b.x() - kHitSlop && p.x() <= b.x() + b.width() + kHitSlop
        && p.y() >= b.y() - kHitSlop && p.y() <= b.y() + b.height() + kHitSlop;
    // The normal handling first: the delegate may remove the label.
    ui::Label::touchesEnded(touch);
    if (!inside)
        return;
    if (IMUILableDelegate *d = delegate())
        d->userHitLable(this);
}
