// Geometry in points: rectangles, points, sizes, edge insets and affine transforms.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

namespace ui {

using Point = QPointF;
using Size = QSizeF;
using Rect = QRectF;
using Transform = QTransform;

// Insets from each edge of a rectangle, positive inwards.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    bool operator==(const EdgeInsets &) const = default;
    bool isZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
};

inline Rect insetRect(const Rect &r, const EdgeInsets &in)
{
    return Rect(r.x() + in.left, r.y() + in.top, r.width() - in.left - in.right,
        r.height() - in.top - in.bottom);
}

// Transforms are applied around a view's centre, as the platform does; these build the usual ones.
Transform makeScale(double sx, double sy);
Transform makeRotation(double radians);
Transform makeTranslation(double tx, double ty);

// The largest finite coordinate, used for an unbounded side of a box to measure text in.
constexpr double kGreatestFinite = 1.0e15;

}  // namespace ui
