/*
 * Builds the usual affine transforms from Qt's own; rotation is in radians, where
 * QTransform::rotate() would take degrees.
 */
#include "ui/Geometry.h"

#include <QtMath>

namespace ui {

Transform makeScale(double sx, double sy)
{
    return QTransform::fromScale(sx, sy);
}

Transform makeRotation(double radians)
{
    QTransform t;
    t.rotateRadians(radians);
    return t;
}

Transform makeTranslation(double tx, double ty)
{
    return QTransform::fromTranslate(tx, ty);
}

}  // namespace ui
