/*
 * Border width and colour are set once, in the constructor, after the base view exists.
 */
#include "framework/ZQBorderView.h"

ZQBorderView::ZQBorderView(const ui::Rect &frame, ui::View *superview) : ui::View(frame, superview)
{
    setBorderWidth(0.5);
    setBorderColor(ui::Color::rgb(221, 221, 221));
}
