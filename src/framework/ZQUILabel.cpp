/*
 * Shrinks the drawing rectangle by the insets and leaves the text drawing itself to the base
 * label.
 */
#include "framework/ZQUILabel.h"

ZQUILabel::ZQUILabel(const ui::Rect &frame, const ui::EdgeInsets &insets, ui::View *superview)
    : ui::Label(frame, superview), _insets(insets)
{ }

ZQUILabel::ZQUILabel(const ui::EdgeInsets &insets, ui::View *superview)
    : ui::Label(ui::Rect(), superview), _insets(insets)
{ }

ui::Rect ZQUILabel::textDrawingRect(const ui::Rect &rect) const
{
    // A 100 by 40 rectangle with insets of 10 at the sides and 5 above and below gives (10, 5, 80,
    // 30). Nothing is clamped, so larger insets give a negative size.
    return ui::Rect(rect.x() + _insets.left, rect.y() + _insets.top,
        rect.width() - _insets.left - _insets.right, rect.height() - _insets.top - _insets.bottom);
}

void ZQUILabel::draw(QPainter &painter, const ui::Rect &rect)
{
    ui::Label::draw(painter, textDrawingRect(rect));
}
