/*
 * Turns a touch sequence into event bits and runs the actions registered for them. A touch that
 * begins on an enabled control starts tracking; moves, the end and a cancel are ignored without
 * it. Highlighting follows the finger, and each real state change goes through stateDidChange().
 */
#include "ui/Control.h"

#include "ui/Gesture.h"
#include "ui/Touch.h"

namespace ui {

Control::Control(const Rect &frame, View *superview) : View(frame, superview) { }

void Control::addTarget(QObject *context, std::function<void(Control *)> action, int events)
{
    _targets.append({context, std::move(action), events});
}

void Control::removeTarget(QObject *context, int events)
{
    // A null context matches every target. Clearing bits lets one registration shrink: kTouchDown
    // | kTouchUpInside loses only its first half when kTouchDown is removed. Targets left with no
    // events, or whose context has died, are then dropped.
    for (Target &t : _targets)
        if (!context || t.context == context)
            t.events &= ~events;
    _targets.removeIf([](const Target &t) { return t.events == 0 || !t.context; });
}

void Control::sendActions(int events)
{
    // An action may delete this control, so the loop stops once the guard is null. It walks a copy
    // because an action may also add or remove targets; such changes take effect from the next
    // send.
    QPointer<Control> self(this);
    const auto targets = _targets;
    for (const Target &t : targets) {
        if ((t.events & events) && t.context && t.action)
            t.action(this);
        if (!self)
            return;
    }
}

int Control::allControlEvents() const
{
    int all = 0;
    for (const Target &t : _targets)
        if (t.context)
            all |= t.events;
    return all;
}

void Control::setEnabled(bool on)
{
    if (_enabled == on)
        return;
    _enabled = on;
    // Written directly and not through setHighlighted(), so stateDidChange() runs once for both
    // changes.
    if (!on)
        _highlighted = false;
    stateDidChange();
}

void Control::setSelected(bool on)
{
    if (_selected == on)
        return;
    _selected = on;
    stateDidChange();
}

void Control::setHighlighted(bool on)
{
    if (_highlighted == on)
        return;
    _highlighted = on;
    stateDidChange();
}

int Control::state() const
{
    int s = kNormal;
    if (_highlighted)
        s |= kHighlighted;
    if (!_enabled)
        s |= kDisabled;
    if (_selected)
        s |= kSelected;
    return s;
}

void Control::setContentHorizontalAlignment(HorizontalAlignment a)
{
    _hAlign = a;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(VerticalAlignment a)
{
    _vAlign = a;
    setNeedsLayout();
}

bool Control::insideForTracking(const Point &p) const
{
    // For a control 100 wide, x = 165 still counts as inside and x = 175 does not, the limit being
    // 100 + 70.
    return bounds()
        .adjusted(-kTrackingSlop, -kTrackingSlop, kTrackingSlop, kTrackingSlop)
        .contains(p);
}

void Control::touchesBegan(const Touch &touch)
{
    if (!_enabled)
        return;
    _tracking = true;
    _inside = true;
    setHighlighted(true);
    sendActions(touch.tapCount > 1 ? (kTouchDown | kTouchDownRepeat) : kTouchDown);
}

void Control::touchesMoved(const Touch &touch)
{
    if (!_enabled || !_tracking)
        return;
    const bool inside = insideForTracking(touch.locationIn(this));
    const bool was = _inside;
    // Stored before any action runs, so isTouchInside() is already right inside the actions.
    _inside = inside;
    setHighlighted(inside);
    if (inside != was)
        sendActions(inside ? kTouchDragEnter : kTouchDragExit);
    sendActions(inside ? kTouchDragInside : kTouchDragOutside);
}

void Control::touchesEnded(const Touch &touch)
{
    if (!_enabled || !_tracking)
        return;
    _tracking = false;
    const bool inside = insideForTracking(touch.locationIn(this));
    setHighlighted(false);
    sendActions(inside ? kTouchUpInside : kTouchUpOutside);
}

void Control::touchesCancelled(const Touch &)
{
    if (!_tracking)
        return;
    _tracking = false;
    setHighlighted(false);
    sendActions(kTouchCancel);
}

bool Control::gestureRecognizerShouldBegin(GestureRecognizer *g)
{
    // The cast gives null for other recognisers, which keep the base class's answer, as do
    // multi-tap recognisers and those attached to this control.
    const auto *tap = qobject_cast<TapGesture *>(g);
    if (tap && tap->numberOfTapsRequired() == 1 && tap->view() != this && isEnabled()
        && tapIsOwnAction())
        return false;
    return View::gestureRecognizerShouldBegin(g);
}

}  // namespace ui
