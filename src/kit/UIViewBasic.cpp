/*
 * Forwards each kit function to the app's function of the matching name, with arguments and
 * results unchanged. The calls are unqualified, so the prefix alone tells a wrapper from the
 * function it calls and must stay. Nothing here checks a view for null, keeps state or corrects a
 * value; those rules belong to the framework code.
 */
#include "kit/UIViewBasic.h"

#include "framework/UIViewBasic.h"

namespace UIViewBasic {

double zqck_current_x(const ui::View *view)
{
    return current_x(view);
}

void setZqck_current_x(ui::View *view, double x)
{
    setCurrent_x(view, x);
}

double zqck_current_y(const ui::View *view)
{
    return current_y(view);
}

void setZqck_current_y(ui::View *view, double y)
{
    setCurrent_y(view, y);
}

double zqck_current_w(const ui::View *view)
{
    return current_w(view);
}

void setZqck_current_w(ui::View *view, double w)
{
    setCurrent_w(view, w);
}

double zqck_current_h(const ui::View *view)
{
    return current_h(view);
}

void setZqck_current_h(ui::View *view, double h)
{
    setCurrent_h(view, h);
}

double zqck_current_y_h(const ui::View *view)
{
    return current_y_h(view);
}

// A bottom of 100 on a view 40 high gives y = 60. The height at the time of the call counts, so
// set a new height before the bottom.
void setZqck_current_y_h(ui::View *view, double bottom)
{
    setCurrent_y_h(view, bottom);
}

double zqck_current_x_w(const ui::View *view)
{
    return current_x_w(view);
}

// A right edge of 200 on a view 50 wide gives x = 150; as with the bottom edge, set a new width
// first.
void setZqck_current_x_w(ui::View *view, double right)
{
    setCurrent_x_w(view, right);
}

ui::Point zqck_current_innerCenter(const ui::View *view)
{
    return current_innerCenter(view);
}

ui::Point zqck_origin(const ui::View *view)
{
    return origin(view);
}

void setZqck_origin(ui::View *view, const ui::Point &origin)
{
    setOrigin(view, origin);
}

ui::Size zqck_size(const ui::View *view)
{
    return size(view);
}

void setZqck_size(ui::View *view, const ui::Size &size)
{
    setSize(view, size);
}

double zqck_centerX(const ui::View *view)
{
    return centerX(view);
}

void setZqck_centerX(ui::View *view, double x)
{
    setCenterX(view, x);
}

double zqck_centerY(const ui::View *view)
{
    return centerY(view);
}

void setZqck_centerY(ui::View *view, double y)
{
    setCenterY(view, y);
}

double zqck_screenX(const ui::View *view)
{
    return screenX(view);
}

double zqck_screenY(const ui::View *view)
{
    return screenY(view);
}

// Where zqck_screenX gives 130 and the one scroll view on the way is scrolled 100 across, this
// gives 30.
double zqck_screenViewX(const ui::View *view)
{
    return screenViewX(view);
}

double zqck_screenViewY(const ui::View *view)
{
    return screenViewY(view);
}

ui::Rect zqck_screenFrame(const ui::View *view)
{
    return screenFrame(view);
}

ui::Point zqck_orientationCenter(const ui::View *view)
{
    return orientationCenter(view);
}

void setZqck_orientationCenter(ui::View *view, const ui::Point &center)
{
    setOrientationCenter(view, center);
}

double zqck_orientationWidth(const ui::View *view)
{
    return orientationWidth(view);
}

double zqck_orientationHeight(const ui::View *view)
{
    return orientationHeight(view);
}

// With subviews A and B, and A1 inside A, the order is A, A1, B, so a match in A1 is found before
// one in B.
ui::View *zqck_descendantOrSelfWithClass(ui::View *view, const QMetaObject &cls)
{
    return descendantOrSelfWithClass(view, cls);
}

ui::View *zqck_ancestorOrSelfWithClass(ui::View *view, const QMetaObject &cls)
{
    return ancestorOrSelfWithClass(view, cls);
}

bool zqck_subViewsContaionWithClass(const ui::View *view, const QMetaObject &cls)
{
    return subViewsContaionWithClass(view, cls);
}

void zqck_removeAllSubviews(ui::View *view)
{
    removeAllSubviews(view);
}

// A view at (10, 20) in a container at (5, 5) directly inside `other` gives (15, 25).
ui::Point zqck_offsetFromView(const ui::View *view, const ui::View *other)
{
    return offsetFromView(view, other);
}

ui::ViewController *zqck_viewController(const ui::View *view)
{
    return viewController(view);
}

ui::Image zqck_captureView(ui::View *view)
{
    return captureView(view);
}

}  // namespace UIViewBasic
