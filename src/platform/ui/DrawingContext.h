// A bitmap canvas in points at a scale; paths, fills, strokes, clips, blend modes, images and
// text drawn into it give an Image.
#pragma once

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/Text.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace ui {

enum class BlendMode {
    Normal,
    Multiply,
    SourceAtop,
    SourceIn,
    DestinationIn,
    DestinationOut,
    Clear,
    Copy,
    Screen,
    Overlay
};

// A path in points; arcs take angles in radians measured clockwise from the x axis on screen.
class Path {
public:
    Path() = default;
    static Path rect(const Rect &r);
    static Path oval(const Rect &r);
    static Path roundedRect(const Rect &r, double radius);
    static Path arc(const Point &centre, double radius, double start, double end, bool clockwise);

    void moveTo(const Point &p);
    void lineTo(const Point &p);
    void quadTo(const Point &p, const Point &control);
    void curveTo(const Point &p, const Point &c1, const Point &c2);
    void addArc(const Point &centre, double radius, double start, double end, bool clockwise);
    void close();
    void append(const Path &other);
    bool contains(const Point &p) const;
    Rect bounds() const;

    double lineWidth = 1;
    const QPainterPath &qpath() const { return _path; }

private:
    QPainterPath _path;
};

class DrawingContext {
public:
    // scale 0 means the device scale.
    explicit DrawingContext(const Size &size, bool opaque = false, double scale = 0);

    Size size() const { return _size; }
    double scale() const { return _scale; }
    QPainter &painter() { return _painter; }

    void setFillColor(const Color &c) { _fill = c; }
    void setStrokeColor(const Color &c) { _stroke = c; }
    void setLineWidth(double w) { _lineWidth = w; }
    void setAlpha(double alpha);
    void setBlendMode(BlendMode mode);

    void fill(const Rect &r);
    void fill(const Path &p);
    void stroke(const Path &p);
    void clip(const Path &p);
    void clear(const Rect &r);
    void saveState();
    void restoreState();
    void drawImage(const Image &image, const Rect &r);
    void drawImage(const Image &image, const Rect &r, BlendMode mode, double alpha);
    void drawText(const AttributedString &text, const Rect &r);
    void drawText(const QString &text, const Point &at, const Font &font, const Color &color);

    // The picture so far, at the context's scale.
    Image image();

private:
    Size _size;
    double _scale;
    QImage _pixels;
    QPainter _painter;
    Color _fill = Color::black();
    Color _stroke = Color::black();
    double _lineWidth = 1;
};

}  // namespace ui
