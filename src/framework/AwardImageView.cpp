/*
 * Draws a rounded black box with a small triangle on its top edge. The constructor and
 * setCornerLength fix where the triangle stands, outline builds the path from the current frame
 * size, and draw fills it without a border.
 */
#include "framework/AwardImageView.h"

#include <QPainter>

namespace {
// Quarter circles of radius 4 as cubic curves, control points 1.79 from the corner.
constexpr double kAwardRadius = 4;
// Follows from the usual circle factor 0.5523: 4 * (1 - 0.5523) is about 1.79.
constexpr double kAwardControl = 1.79;
constexpr double kAwardBodyTop = 10;
constexpr double kAwardArrowHalf = 5;
constexpr double kAwardArrowTip = 2;
}  // namespace

AwardImageView::AwardImageView(const ui::Rect &frame, double corner) : ui::View(frame)
{
    setBackgroundColor(ui::Color::clear());
    // Here the position is a share of the width, worked out once, while setCornerLength takes
    // points: a width of 100 and a corner of 0.8 give 80.
    _distance = frame.width() * corner;
}

void AwardImageView::setCornerLength(double length)
{
    _distance = length;
    setNeedsDisplay();
}

void AwardImageView::drawImage()
{
    setNeedsDisplay();
}

QPainterPath AwardImageView::outline(const ui::Rect &rect) const
{
    const double w = frame().width();
    const double h = frame().height();
    const double r = kAwardRadius;
    const double c = kAwardControl;
    const double top = kAwardBodyTop;
    QPainterPath path;
    path.moveTo(rect.x(), h - r);
    path.cubicTo(0, h - c, c, h, r, h);
    path.lineTo(w - r, h);
    path.cubicTo(w - c, h, w, h - c, w, h - r);
    path.lineTo(w, top + r);
    path.cubicTo(w, top + c, w - c, top, w - r, top);
    path.lineTo(r, top);
    path.cubicTo(c, top, 0, top + c, 0, top + r);
    path.lineTo(0, h - r);
    path.closeSubpath();
    const double d = _distance;
    // With d at 80 the base runs from 75 to 85 at height 10 and the tip is at (80, 2).
    path.moveTo(d - kAwardArrowHalf, top);
    path.lineTo(d + kAwardArrowHalf, top);
    path.lineTo(d, kAwardArrowTip);
    path.lineTo(d - kAwardArrowHalf, top);
    path.closeSubpath();
    // The arrow and the body are filled as one shape, not as holes in each other.
    path.setFillRule(Qt::WindingFill);
    return path;
}

void AwardImageView::draw(QPainter &painter, const ui::Rect &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 255));
    painter.drawPath(outline(rect));
    painter.restore();
}
