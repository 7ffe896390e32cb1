/*
 * Paints the bubble and its arrow as one closed path, so the outline has no seam where they meet.
 * The setters store a value and ask for a repaint, and the shape is worked out from the current
 * size at each draw.
 */
#include "kit/popPopView.h"

#include "framework/UIColorQMConstant.h"

#include <QPainter>
#include <QPainterPath>

popPopView::popPopView(const ui::Rect &frame, ui::View *superview) : ui::View(frame, superview)
{
    setBackgroundColor(ui::Color::clear());
}

void popPopView::setDistance(double distance)
{
    _distance = distance;
    update();
}

void popPopView::setOrient(int orient)
{
    _orient = orient;
    update();
}

void popPopView::drawImage()
{
    update();
}

void popPopView::draw(QPainter &painter, const ui::Rect &)
{
    const double w = width();
    const double h = height();
    const double d = _distance;
    QPainterPath path;
    if (_orient == kArrowBottom) {
        // The path starts at the arrow's tip and runs round the body. In a view 100 by 50 with
        // distance 20, the tip is at (20, 50) and its base spans 12 to 28 at height 42.
        path.moveTo(d, h);
        path.lineTo(d + 8, h - 8);
        path.lineTo(w, h - 8);
        path.lineTo(w, 0);
        path.lineTo(0, 0);
        path.lineTo(0, h - 8);
        path.lineTo(d - 8, h - 8);
        path.lineTo(d, h);
    } else {
        path.moveTo(d, 0);
        path.lineTo(d + 8, 8);
        path.lineTo(w, 8);
        path.lineTo(w, h);
        path.lineTo(0, h);
        path.lineTo(0, 8);
        path.lineTo(d - 8, 8);
        path.lineTo(d, 0);
    }
    path.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, Qt::white);
    painter.strokePath(path, QPen(UIColorQMConstant::zq_gray_400().toQColor(), 0.5));
    painter.restore();
}
