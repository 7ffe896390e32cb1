/*
 * Forwards separator requests to UIViewline under prefixed names and returns the new view
 * unchanged, without giving it a parent here.
 */
#include "kit/UIViewZQCKline.h"

#include "framework/UIViewline.h"

namespace UIViewZQCKline {

// Position and size both come from `frame`; the overload below passes on a size alone.
ui::View *zqck_lineWithColor(const ui::Color &color, const ui::Rect &frame)
{
    return UIViewline::lineWithColor(color, frame);
}

ui::View *zqck_lineWithColor(const ui::Color &color, const ui::Size &size)
{
    return UIViewline::lineWithColor(color, size);
}

ui::View *zqck_graylineWithFrame(const ui::Rect &frame)
{
    return UIViewline::graylineWithFrame(frame);
}

ui::View *zqck_graylineWithSize(const ui::Size &size)
{
    return UIViewline::graylineWithSize(size);
}

ui::View *zqck_graylineWithWidth(double width)
{
    return UIViewline::graylineWithWidth(width);
}

}  // namespace UIViewZQCKline
