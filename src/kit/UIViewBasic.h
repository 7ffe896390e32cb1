// The UI kit's view frame values, tree searches and pictures; the app's UIViewBasic does the
// work. Values in points in the superview's coordinates.
#pragma once

#include "ui/Geometry.h"
#include "ui/Image.h"

#include <QMetaObject>

namespace ui {
class View;
class ViewController;
}  // namespace ui

namespace UIViewBasic {
double zqck_current_x(const ui::View *view);
void setZqck_current_x(ui::View *view, double x);
double zqck_current_y(const ui::View *view);
void setZqck_current_y(ui::View *view, double y);
double zqck_current_w(const ui::View *view);
void setZqck_current_w(ui::View *view, double w);
double zqck_current_h(const ui::View *view);
void setZqck_current_h(ui::View *view, double h);
// The bottom edge; setting it moves the view (y = value - height).
double zqck_current_y_h(const ui::View *view);
void setZqck_current_y_h(ui::View *view, double bottom);
// The right edge; setting it moves the view (x = value - width).
double zqck_current_x_w(const ui::View *view);
void setZqck_current_x_w(ui::View *view, double right);
ui::Point zqck_current_innerCenter(const ui::View *view);
ui::Point zqck_origin(const ui::View *view);
void setZqck_origin(ui::View *view, const ui::Point &origin);
ui::Size zqck_size(const ui::View *view);
void setZqck_size(ui::View *view, const ui::Size &size);
double zqck_centerX(const ui::View *view);
void setZqck_centerX(ui::View *view, double x);
double zqck_centerY(const ui::View *view);
void setZqck_centerY(ui::View *view, double y);
double zqck_screenX(const ui::View *view);
double zqck_screenY(const ui::View *view);
// Less the content offsets of every scroll view on the way, the view's own included.
double zqck_screenViewX(const ui::View *view);
double zqck_screenViewY(const ui::View *view);
ui::Rect zqck_screenFrame(const ui::View *view);
ui::Point zqck_orientationCenter(const ui::View *view);
void setZqck_orientationCenter(ui::View *view, const ui::Point &center);
double zqck_orientationWidth(const ui::View *view);
double zqck_orientationHeight(const ui::View *view);
// Depth first, each subview before its own subviews.
ui::View *zqck_descendantOrSelfWithClass(ui::View *view, const QMetaObject &cls);
ui::View *zqck_ancestorOrSelfWithClass(ui::View *view, const QMetaObject &cls);
bool zqck_subViewsContaionWithClass(const ui::View *view, const QMetaObject &cls);
void zqck_removeAllSubviews(ui::View *view);
// Sums of the origins from the view up to `other` (not included); (0, 0) when `other` is the
// view, to the root when it is not above it.
ui::Point zqck_offsetFromView(const ui::View *view, const ui::View *other);
// The screen of the nearest ancestor's view, the walk starting at the superview.
ui::ViewController *zqck_viewController(const ui::View *view);
// The view at its bounds size and the screen's scale, transparent where it is.
ui::Image zqck_captureView(ui::View *view);

}  // namespace UIViewBasic
