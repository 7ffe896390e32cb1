// One-value access to a view's frame, its place on the screen, searches of the view tree and
// a view's picture; values in points in the superview's coordinates.
#pragma once

#include "ui/Geometry.h"
#include "ui/Image.h"

#include <QMetaObject>

namespace ui {
class View;
class ViewController;
}  // namespace ui

namespace UIViewBasic {

double current_x(const ui::View *view);
void setCurrent_x(ui::View *view, double x);
double current_y(const ui::View *view);
void setCurrent_y(ui::View *view, double y);
double current_w(const ui::View *view);
void setCurrent_w(ui::View *view, double w);
double current_h(const ui::View *view);
void setCurrent_h(ui::View *view, double h);
// The bottom edge; setting it moves the view and keeps the height.
double current_y_h(const ui::View *view);
void setCurrent_y_h(ui::View *view, double bottom);
// The right edge; setting it moves the view and keeps the width.
double current_x_w(const ui::View *view);
void setCurrent_x_w(ui::View *view, double right);
ui::Point current_innerCenter(const ui::View *view);
ui::Point origin(const ui::View *view);
void setOrigin(ui::View *view, const ui::Point &origin);
ui::Size size(const ui::View *view);
void setSize(ui::View *view, const ui::Size &size);
double centerX(const ui::View *view);
void setCenterX(ui::View *view, double x);
double centerY(const ui::View *view);
void setCenterY(ui::View *view, double y);
// The centre, width and height with the axes exchanged while the status bar is landscape.
ui::Point orientationCenter(const ui::View *view);
void setOrientationCenter(ui::View *view, const ui::Point &center);
double orientationWidth(const ui::View *view);
double orientationHeight(const ui::View *view);

// Sums of the frame origins up to the root (transforms and scrolling ignored); 0 for no view.
double screenX(const ui::View *view);
double screenY(const ui::View *view);
// The same less the content offsets of every scroll view on the way, the view's own included.
double screenViewX(const ui::View *view);
double screenViewY(const ui::View *view);
ui::Rect screenFrame(const ui::View *view);
// Sums of the origins from `view` up to `ancestor` (not included); to the root when `ancestor`
// is not above it.
ui::Point offsetFromView(const ui::View *view, const ui::View *ancestor);

// The view when it is of the class, else the first match depth first through the subviews in
// order (each subtree before the next subview).
ui::View *descendantOrSelfWithClass(ui::View *view, const QMetaObject &cls);
ui::View *ancestorOrSelfWithClass(ui::View *view, const QMetaObject &cls);
// Direct subviews only.
bool subViewsContaionWithClass(const ui::View *view, const QMetaObject &cls);
template <typename T> T *descendantOrSelfWithClass(ui::View *view)
{
    return static_cast<T *>(descendantOrSelfWithClass(view, T::staticMetaObject));
}
template <typename T> T *ancestorOrSelfWithClass(ui::View *view)
{
    return static_cast<T *>(ancestorOrSelfWithClass(view, T::staticMetaObject));
}
void removeAllSubviews(ui::View *view);
// The screen owning the nearest ancestor's view, starting at the superview (a screen's root
// view thus gives the screen above it).
ui::ViewController *viewController(const ui::View *view);
// The view drawn at its bounds size at the screen's scale, transparent where it is.
ui::Image captureView(ui::View *view);

}  // namespace UIViewBasic
