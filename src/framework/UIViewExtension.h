// The frame parts of a view under their shorter names.
#pragma once

#include "framework/UIViewBasic.h"

namespace UIViewExtension {

// The functions here forward to UIViewBasic and add no check, so what happens for a null view is
// decided there.
inline double x(const ui::View *view)
{
    return UIViewBasic::current_x(view);
}
// Inside this body `x` is the parameter and hides the function x above; setY does the same with
// `y`.
inline void setX(ui::View *view, double x)
{
    UIViewBasic::setCurrent_x(view, x);
}
inline double y(const ui::View *view)
{
    return UIViewBasic::current_y(view);
}
inline void setY(ui::View *view, double y)
{
    UIViewBasic::setCurrent_y(view, y);
}
inline double width(const ui::View *view)
{
    return UIViewBasic::current_w(view);
}
inline void setWidth(ui::View *view, double w)
{
    UIViewBasic::setCurrent_w(view, w);
}
inline double height(const ui::View *view)
{
    return UIViewBasic::current_h(view);
}
inline void setHeight(ui::View *view, double h)
{
    UIViewBasic::setCurrent_h(view, h);
}
// The qualifier matters where both namespaces use the same name: a plain size(view) would find
// this function and call itself without end. The same holds for setSize, origin and setOrigin.
inline ui::Size size(const ui::View *view)
{
    return UIViewBasic::size(view);
}
inline void setSize(ui::View *view, const ui::Size &s)
{
    UIViewBasic::setSize(view, s);
}
inline ui::Point origin(const ui::View *view)
{
    return UIViewBasic::origin(view);
}
inline void setOrigin(ui::View *view, const ui::Point &p)
{
    UIViewBasic::setOrigin(view, p);
}

}  // namespace UIViewExtension
