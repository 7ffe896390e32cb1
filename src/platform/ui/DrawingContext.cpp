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
        while (sweep < 0)
            sweep += 2 * M_PI;
    } else {
        while (sweep > 0)
            sweep -= 2 * M_PI;
    }
    if (std::abs(end - start) >= 2 * M_PI)
        sweep = clockwise ? 2 * M_PI : -2 * M_PI;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const Point from(centre.x() + radius * std::cos(start), centre.y() + radius * std::sin(start));
    if (_path.elementCount() == 0)
        _path.moveTo(from);
    else
        _path.lineTo(from);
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

bool Path::contains(const Point &p) const
{
    return _path.contains(p);
}

Rect Path::bounds() const
{
    return _path.boundingRect();
}

DrawingContext::DrawingContext(const Size &size, bool opaque, double scale)
    : _size(size),
      _scale(scale > 0 ? scale : Image::deviceScale()),
      _pixels(QSize(std::max(1, int(std::ceil(size.width() * _scale))),
                  std::max(1, int(std::ceil(size.height() * _scale)))),
          QImage::Format_ARGB32_Premultiplied)
{
    _pixels.fill(opaque ? Qt::white : Qt::transparent);
    _pixels.setDevicePixelRatio(_scale);
    _painter.begin(&_pixels);
    _painter.setRenderHints(
        QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
}

void DrawingContext::setAlpha(double alpha)
{
    _painter.setOpacity(alpha);
}

void DrawingContext::setBlendMode(BlendMode mode)
{
    _painter.setCompositionMode(toQtComposition(mode));
}

void DrawingContext::fill(const Rect &r)
{
    _painter.fillRect(r, _fill.toQColor());
}

void DrawingContext::fill(const Path &p)
{
    _painter.fillPath(p.qpath(), _fill.toQColor());
}

void DrawingContext::stroke(const Path &p)
{
    QPen pen(_stroke.toQColor());
    pen.setWidthF(_lineWidth);
    _painter.strokePath(p.qpath(), pen);
}

void DrawingContext::clip(const Path &p)
{
    _painter.setClipPath(p.qpath(), _painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void DrawingContext::clear(const Rect &r)
{
    const auto mode = _painter.compositionMode();
    _painter.setCompositionMode(QPainter::CompositionMode_Clear);
    _painter.fillRect(r, Qt::transparent);
    _painter.setCompositionMode(mode);
}

void DrawingContext::saveState()
{
    _painter.save();
}

void DrawingContext::restoreState()
{
    _painter.restore();
}

void DrawingContext::drawImage(const Image &image, const Rect &r)
{
    image.draw(_painter, r);
}

void DrawingContext::drawImage(const Image &image, const Rect &r, BlendMode mode, double alpha)
{
    _painter.save();
    _painter.setCompositionMode(toQtComposition(mode));
    _painter.setOpacity(alpha);
    image.draw(_painter, r);
    _painter.restore();
}

void DrawingContext::drawText(const AttributedString &text, const Rect &r)
{
    TextLayout::Options o;
    o.width = r.width();
    o.height = r.height();
    TextLayout(text, o).draw(_painter, r.topLeft());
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
    TextLayout(AttributedString(text, a), o).draw(_painter, at);
}

Image DrawingContext::image()
{
    // The painter keeps drawing after a snapshot, so the bitmap is copied while it is active.
    QImage copy = _pixels.copy();
    copy.setDevicePixelRatio(1.0);
    return Image(copy, _scale);
}

}  // namespace ui
