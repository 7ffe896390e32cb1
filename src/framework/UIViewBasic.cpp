/*
 * Reads and writes a view's frame one value at a time, adds up positions along the superview
 * chain, and searches or empties the view tree. The frame setters end in the local setFrame, which
 * writes the whole rectangle with the untouched values read back first; the centre setters use
 * setCenter instead. Frame reads of a null view give 0 and writes to it do nothing. The
 * orientation functions ask landscape() at each call, so their results change when the orientation
 * does.
 */
#include "framework/UIViewBasic.h"

#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace UIViewBasic {

namespace {
bool landscape()
{
    return ui::Application::shared().isLandscape();
}

void setFrame(ui::View *view, double x, double y, double w, double h)
{
    if (view)
        view->setFrame(ui::Rect(x, y, w, h));
}

// The cast gives null for a plain view and for no view, so both count as not scrolled.
ui::Point scrollOffset(const ui::View *view)
{
    if (const auto *scroll = qobject_cast<const ui::ScrollView *>(view))
        return scroll->contentOffset();
    return ui::Point(0, 0);
}
}  // namespace

double current_x(const ui::View *view)
{
    return view ? view->frame().x() : 0;
}

void setCurrent_x(ui::View *view, double x)
{
    if (view)
        setFrame(view, x, current_y(view), current_w(view), current_h(view));
}

double current_y(const ui::View *view)
{
    return view ? view->frame().y() : 0;
}

void setCurrent_y(ui::View *view, double y)
{
    if (view)
        setFrame(view, current_x(view), y, current_w(view), current_h(view));
}

double current_w(const ui::View *view)
{
    return view ? view->frame().width() : 0;
}

void setCurrent_w(ui::View *view, double w)
{
    if (view)
        setFrame(view, current_x(view), current_y(view), w, current_h(view));
}

double current_h(const ui::View *view)
{
    return view ? view->frame().height() : 0;
}

void setCurrent_h(ui::View *view, double h)
{
    if (view)
        setFrame(view, current_x(view), current_y(view), current_w(view), h);
}

double current_y_h(const ui::View *view)
{
    return current_y(view) + current_h(view);
}

// Uses the height at the time of the call: a height of 40 and a bottom of 100 give y 60. When both
// change, set the height first, or the bottom edge moves again.
void setCurrent_y_h(ui::View *view, double bottom)
{
    setCurrent_y(view, bottom - current_h(view));
}

double current_x_w(const ui::View *view)
{
    return current_x(view) + current_w(view);
}

void setCurrent_x_w(ui::View *view, double right)
{
    setCurrent_x(view, right - current_w(view));
}

ui::Point current_innerCenter(const ui::View *view)
{
    return ui::Point(current_w(view) / 2, current_h(view) / 2);
}

ui::Point origin(const ui::View *view)
{
    return ui::Point(current_x(view), current_y(view));
}

void setOrigin(ui::View *view, const ui::Point &origin)
{
    if (view)
        setFrame(view, origin.x(), origin.y(), current_w(view), current_h(view));
}

ui::Size size(const ui::View *view)
{
    return ui::Size(current_w(view), current_h(view));
}

void setSize(ui::View *view, const ui::Size &size)
{
    if (view)
        setFrame(view, current_x(view), current_y(view), size.width(), size.height());
}

double centerX(const ui::View *view)
{
    return view ? view->center().x() : 0;
}

void setCenterX(ui::View *view, double x)
{
    if (view)
        view->setCenter(ui::Point(x, view->center().y()));
}

double centerY(const ui::View *view)
{
    return view ? view->center().y() : 0;
}

void setCenterY(ui::View *view, double y)
{
    if (view)
        view->setCenter(ui::Point(view->center().x(), y));
}

// In landscape a centre of (100, 300) reads as (300, 100); setOrientationCenter swaps the same
// way, so a value read here can be written back unchanged.
ui::Point orientationCenter(const ui::View *view)
{
    const ui::Point c = view ? view->center() : ui::Point();
    return landscape() ? ui::Point(c.y(), c.x()) : c;
}

void setOrientationCenter(ui::View *view, const ui::Point &center)
{
    if (view)
        view->setCenter(landscape() ? ui::Point(center.y(), center.x()) : center);
}

double orientationWidth(const ui::View *view)
{
    return landscape() ? current_h(view) : current_w(view);
}

double orientationHeight(const ui::View *view)
{
    return landscape() ? current_w(view) : current_h(view);
}

double screenX(const ui::View *view)
{
    double x = 0;
    for (const ui::View *v = view; v; v = v->superview())
        x += current_x(v);
    return x;
}

double screenY(const ui::View *view)
{
    double y = 0;
    for (const ui::View *v = view; v; v = v->superview())
        y += current_y(v);
    return y;
}

// A view at x 20 inside a scroll view at x 10 that is scrolled by 15 gives 20 + 10 - 15 = 15.
double screenViewX(const ui::View *view)
{
    double x = screenX(view);
    for (const ui::View *v = view; v; v = v->superview())
        x -= scrollOffset(v).x();
    return x;
}

double screenViewY(const ui::View *view)
{
    double y = screenY(view);
    for (const ui::View *v = view; v; v = v->superview())
        y -= scrollOffset(v).y();
    return y;
}

ui::Rect screenFrame(const ui::View *view)
{
    return ui::Rect(screenViewX(view), screenViewY(view), current_w(view), current_h(view));
}

// A view at (5, 5) in a container at (10, 20) directly inside `ancestor` gives (15, 25); a view
// measured against itself gives (0, 0).
ui::Point offsetFromView(const ui::View *view, const ui::View *ancestor)
{
    double x = 0;
    double y = 0;
    for (const ui::View *v = view; v && v != ancestor; v = v->superview()) {
        x += current_x(v);
        y += current_y(v);
    }
    return ui::Point(x, y);
}

ui::View *descendantOrSelfWithClass(ui::View *view, const QMetaObject &cls)
{
    if (!view)
        return nullptr;
    // The meta-object cast also accepts subclasses, which is what makes the static_cast in the
    // header's template valid.
    if (cls.cast(view))
        return view;
    for (ui::View *child : view->subviews())
        if (ui::View *found = descendantOrSelfWithClass(child, cls))
            return found;
    return nullptr;
}

ui::View *ancestorOrSelfWithClass(ui::View *view, const QMetaObject &cls)
{
    for (ui::View *v = view; v; v = v->superview())
        if (cls.cast(v))
            return v;
    return nullptr;
}

// The view itself is not tested, unlike in descendantOrSelfWithClass.
bool subViewsContaionWithClass(const ui::View *view, const QMetaObject &cls)
{
    if (!view)
        return false;
    for (ui::View *child : view->subviews())
        if (cls.cast(child))
            return true;
    return false;
}

void removeAllSubviews(ui::View *view)
{
    if (!view)
        return;
    // A removed view belongs to the caller, and nobody here holds it any more.
    while (!view->subviews().isEmpty()) {
        // The list is fetched anew at each turn, since removeFromSuperview shortens it; the loop
        // relies on that to end.
        ui::View *last = view->subviews().last();
        last->removeConstraints();
        last->removeFromSuperview();
        // Deletion waits for the event loop, so a handler of the removed view that is still
        // running can finish first.
        last->deleteLater();
    }
}

// Gives null both for a null view and when no view above it has a controller.
ui::ViewController *viewController(const ui::View *view)
{
    for (const ui::View *v = view ? view->superview() : nullptr; v; v = v->superview())
        if (ui::ViewController *owner = v->owningController())
            return owner;
    return nullptr;
}

ui::Image captureView(ui::View *view)
{
    if (!view)
        return ui::Image();
    return view->snapshot(ui::Screen::scale());
}

}  // namespace UIViewBasic
