/*
 * Creates plain line views. The variants reduce to the frame version of lineWithColor, filling in
 * the line grey, a zero origin or a fixed height.
 */
#include "framework/UIViewline.h"

#include "ui/View.h"

namespace UIViewline {

ui::Color lineGrey()
{
    return ui::Color::rgb(229, 229, 229);
}

ui::View *lineWithColor(const ui::Color &color, const ui::Rect &frame)
{
    // Has no superview yet, so the caller must add it or delete it.
    auto *line = new ui::View(frame);
    line->setBackgroundColor(color);
    return line;
}

ui::View *lineWithColor(const ui::Color &color, const ui::Size &size)
{
    return lineWithColor(color, ui::Rect(ui::Point(0, 0), size));
}

ui::View *graylineWithFrame(const ui::Rect &frame)
{
    return lineWithColor(lineGrey(), frame);
}

ui::View *graylineWithSize(const ui::Size &size)
{
    return lineWithColor(lineGrey(), size);
}

ui::View *graylineWithWidth(double width)
{
    return graylineWithSize(ui::Size(width, 0.5));
}

}  // namespace UIViewline
