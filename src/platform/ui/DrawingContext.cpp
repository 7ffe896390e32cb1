/*
 * Draws paths, images and text through a QPainter, either on a bitmap the context owns or on a
 * painter lent by the caller. Both constructors leave _p pointing at the painter in use, and the
 * drawing methods go through it. Alpha, blend mode and clip live in the painter, while colours and
 * line settings live in the context and are applied at each fill or stroke. saveState() and
 * restoreState() therefore keep two stacks in step.
 */
#include "ui/DrawingContext.h"

#include <QtMath>

#include <cmath>

namespace ui {

namespace {
QPainter::CompositionMode toQtComposition(BlendMode m)
{
    switch (m) {
    case BlendMode::Normal:
        return QPainter::CompositionMode_SourceOver;
    case BlendMode::Multiply:
        return QPainter::CompositionMode_Multiply;
    case BlendMode::SourceAtop:
        return QPainter::CompositionMode_SourceAtop;
    case BlendMode::SourceIn:
        return QPainter::CompositionMode_SourceIn;
    case BlendMode::DestinationIn:
        return QPainter::CompositionMode_DestinationIn;
    case BlendMode::DestinationOut:
        return QPainter::CompositionMode_DestinationOut;
    case BlendMode::Clear:
        return QPainter::CompositionMode_Clear;
    // Source replaces the pixels beneath, alpha included, where Normal would blend over them.
    case BlendMode::Copy:
        return QPainter::CompositionMode_Source;
    case BlendMode::Screen:
        return QPainter::CompositionMode_Screen;
    case BlendMode::Overlay:
        return QPainter::CompositionMode_Overlay;
    }
    return QPainter::CompositionMode_SourceOver;
}
}  // namespace

Path Path::rect(const Rect &r)
{
    Path p;
    p._path.addRect(r);
    return p;
}

Path Path::oval(const Rect &r)
{
    Path p;
    p._path.addEllipse(r);
    return p;
}

Path Path::roundedRect(const Rect &r, double radius)
{
    Path p;
    // The radius is held to half the shorter side: a 100 by 20 rectangle asked for 30 gets 10,
    // which makes its ends half circles.
    const double rr = std::min(radius, std::min(r.width(), r.height()) / 2);
    p._path.addRoundedRect(r, rr, rr);
    return p;
}

Path Path::arc(const Point &centre, double radius, double start, double end, bool clockwise)
{
    Path p;
    p.addArc(centre, radius, start, end, clockwise);
    return p;
}

void Path::moveTo(const Point &p)
{
    _path.moveTo(p);
}

void Path::lineTo(const Point &p)
{
    _path.lineTo(p);
}

void Path::quadTo(const Point &p, const Point &control)
{
    // The end point comes first in this interface and last in Qt's, so the arguments are swapped;
    // curveTo() does the same.
    _path.quadTo(control, p);
}

void Path::curveTo(const Point &p, const Point &c1, const Point &c2)
{
    _path.cubicTo(c1, c2, p);
}

void Path::addArc(const Point &centre, double radius, double start, double end, bool clockwise)
{
    // Screen y points down, so a clockwise sweep grows the angle; Qt's arcs count degrees
    // counter-clockwise, hence the sign flips.
    double sweep = end - start;
    if (clockwise) {
        // Whole turns are added until the sweep runs the requested way: clockwise from 3π/2 to π/2
        // starts as -π and becomes π.
        while (sweep < 0)
            sweep += 2 * M_PI;
    } else {
        while (sweep > 0)
            sweep -= 2 * M_PI;
    }
    // A difference of a full turn or more draws exactly one circle. Without this, a clockwise arc
    // from 2π to 0 would be brought to a sweep of zero by the loop above.
    if (std::abs(end - start) >= 2 * M_PI)
        sweep = clockwise ? 2 * M_PI : -2 * M_PI;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const Point from(centre.x() + radius * std::cos(start), centre.y() + radius * std::sin(start));
    // In an empty path the arc starts a new subpath; otherwise a straight line joins the current
    // point to the start of the arc.
    if (_path.elementCount() == 0)
        _path.moveTo(from);
    else
        _path.lineTo(from);
    // A clockwise quarter from 0 to π/2 becomes a Qt start of 0 and a sweep of -90 degrees, ending
    // below the centre.
    _path.arcTo(box, -qRadiansToDegrees(start), -qRadiansToDegrees(sweep));
}

void Path::close()
{
    _path.closeSubpath();
}

void Path::append(const Path &other)
{
    _path.addPath(other._path);
}

void Path::setUsesEvenOddFillRule(bool on)
{
    _path.setFillRule(on ? Qt::OddEvenFill : Qt::WindingFill);
}

bool Path::contains(const Point &p) const
{
    return _path.contains(p);
}

Rect Path::bounds() const
{
    return _path.boundingRect();
}

// A scale of zero or less picks the device scale. Pixel sizes round up, so a fraction of a point
// at the edge still has room, and stay at least 1, because an empty QImage cannot be painted on:
// 33.4 points at scale 3 give 101 pixels.
DrawingContext::DrawingContext(const Size &size, bool opaque, double scale)
    : _size(size),
      _scale(scale > 0 ? scale : Image::deviceScale()),
      _pixels(QSize(std::max(1, int(std::ceil(size.width() * _scale))),
                  std::max(1, int(std::ceil(size.height() * _scale)))),
          QImage::Format_ARGB32_Premultiplied)
{
    _pixels.fill(opaque ? Qt::white : Qt::transparent);
    // Set before the painter begins, so that drawing coordinates are points and not pixels.
    _pixels.setDevicePixelRatio(_scale);
    _painter.begin(&_pixels);
    _p->setRenderHints(
        QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
}

// _pixels and _painter stay unused here. Alpha, blend mode, clip and hints are set on the caller's
// painter itself and remain there unless a saved state is restored.
DrawingContext::DrawingContext(QPainter &painter, const Size &size)
    : _size(size),
      _scale(painter.device() ? painter.device()->devicePixelRatioF() : 1),
      _p(&painter)
{
    _p->setRenderHint(QPainter::Antialiasing);
}

void DrawingContext::setLineDash(double phase, const QList<double> &lengths)
{
    _dashPhase = phase;
    _dashes = lengths;
}

void DrawingContext::setAlpha(double alpha)
{
    _p->setOpacity(alpha);
}

void DrawingContext::setBlendMode(BlendMode mode)
{
    _p->setCompositionMode(toQtComposition(mode));
}

void DrawingContext::fill(const Rect &r)
{
    _p->fillRect(r, _fill.toQColor());
}

void DrawingContext::fill(const Path &p)
{
    _p->fillPath(p.qpath(), _fill.toQColor());
}

void DrawingContext::stroke(const Path &p)
{
    // The pen is built afresh from the context's settings; the width is the one given to
    // setLineWidth(), not the path's own lineWidth.
    QPen pen(_stroke.toQColor());
    pen.setWidthF(_lineWidth);
    pen.setCapStyle(_cap == LineCap::Round ? Qt::RoundCap
            : _cap == LineCap::Square      ? Qt::SquareCap
                                           : Qt::FlatCap);
    pen.setJoinStyle(_join == LineJoin::Round ? Qt::RoundJoin
            : _join == LineJoin::Bevel        ? Qt::BevelJoin
                                              : Qt::MiterJoin);
    // The lengths are divided by the line width, so a zero width skips dashing. With width 2,
    // lengths 4 and 2 become 2 and 1, and a phase of 3 becomes 1.5.
    if (!_dashes.isEmpty() && _lineWidth > 0) {
        // Qt measures dashes in pen widths and pads each dash with the cap; the platform's
        // dashes are in points with the caps inside the pattern's length.
        QList<qreal> pattern;
        for (double d : _dashes)
            pattern.append(std::max(d, 0.0) / _lineWidth);
        // Qt needs dash and gap in pairs, so an odd list is repeated: 3, 1, 2 becomes 3, 1, 2, 3,
        // 1, 2.
        if (pattern.size() % 2)
            pattern.append(pattern);
        pen.setDashPattern(pattern);
        pen.setDashOffset(_dashPhase / _lineWidth);
    }
    _p->strokePath(p.qpath(), pen);
}

void DrawingContext::clip(const Path &p)
{
    // A further clip can only narrow the area, including one already set on a lent painter;
    // restoreState() widens it again.
    _p->setClipPath(p.qpath(), _p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void DrawingContext::clear(const Rect &r)
{
    const auto mode = _p->compositionMode();
    // Painting a transparent colour in the normal mode would change nothing, so the mode is
    // switched for this one fill and then put back.
    _p->setCompositionMode(QPainter::CompositionMode_Clear);
    _p->fillRect(r, Qt::transparent);
    _p->setCompositionMode(mode);
}

void DrawingContext::saveState()
{
    _p->save();
    // The painter knows nothing of these fields, so they are pushed beside its own state. Code
    // that uses painter() directly must balance its own saves and restores, or the two stacks
    // drift apart.
    _saved.append({_fill, _stroke, _lineWidth, _cap, _join, _dashPhase, _dashes});
}

void DrawingContext::restoreState()
{
    _p->restore();
    if (_saved.isEmpty())
        return;
    const StrokeState s = _saved.takeLast();
    _fill = s.fill;
    _stroke = s.stroke;
    _lineWidth = s.lineWidth;
    _cap = s.cap;
    _join = s.join;
    _dashPhase = s.dashPhase;
    _dashes = s.dashes;
}

void DrawingContext::drawImage(const Image &image, const Rect &r)
{
    image.draw(*_p, r);
}

void DrawingContext::drawImage(const Image &image, const Rect &r, BlendMode mode, double alpha)
{
    _p->save();
    _p->setCompositionMode(toQtComposition(mode));
    // Replaces the context's alpha for this image instead of multiplying with it; the surrounding
    // save and restore bring the old value back.
    _p->setOpacity(alpha);
    image.draw(*_p, r);
    _p->restore();
}

void DrawingContext::drawText(const AttributedString &text, const Rect &r)
{
    TextLayout::Options o;
    o.width = r.width();
    o.height = r.height();
    TextLayout(text, o).draw(*_p, r.topLeft());
}

void DrawingContext::drawText(
    const QString &text, const Point &at, const Font &font, const Color &color)
{
    TextAttributes a;
    a.font = font;
    a.color = color;
    TextLayout::Options o;
    o.numberOfLines = 1;
    o.lineBreak = LineBreak::Clip;
    TextLayout(AttributedString(text, a), o).draw(*_p, at);
}

Image DrawingContext::image()
{
    // The painter keeps drawing after a snapshot, so the bitmap is copied while it is active.
    QImage copy = _pixels.copy();
    // The scale is handed to Image separately, so the copy itself goes back to a plain pixel
    // ratio.
    copy.setDevicePixelRatio(1.0);
    return Image(copy, _scale);
}

}  // namespace ui
