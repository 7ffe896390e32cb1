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
    // Inside by the even-odd rule when set, else by the non-zero winding rule (Qt's default
    // for new paths is even-odd, so a path says which it means).
    void setUsesEvenOddFillRule(bool on);
    bool contains(const Point &p) const;
    Rect bounds() const;

    double lineWidth = 1;
    const QPainterPath &qpath() const { return _path; }

private:
    QPainterPath _path;
};

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

class DrawingContext {
public:
    // scale 0 means the device scale.
    explicit DrawingContext(const Size &size, bool opaque = false, double scale = 0);
    // Draws through a painter that is already drawing (a view's own drawing); image() is then
    // empty. The painter must outlive the context.
    DrawingContext(QPainter &painter, const Size &size);

    Size size() const { return _size; }
    double scale() const { return _scale; }
    QPainter &painter() { return *_p; }

    void setFillColor(const Color &c) { _fill = c; }
    void setStrokeColor(const Color &c) { _stroke = c; }
    void setLineWidth(double w) { _lineWidth = w; }
    void setLineCap(LineCap cap) { _cap = cap; }
    void setLineJoin(LineJoin join) { _join = join; }
    // Dashes in points, drawn and left out in turn, starting `phase` points into the pattern;
    // an empty list strokes solid lines.
    void setLineDash(double phase, const QList<double> &lengths);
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
    // What saveState() keeps besides the painter's own state.
    struct StrokeState {
        Color fill = Color::black();
        Color stroke = Color::black();
        double lineWidth = 1;
        LineCap cap = LineCap::Butt;
        LineJoin join = LineJoin::Miter;
        double dashPhase = 0;
        QList<double> dashes;
    };

    Size _size;
    double _scale;
    QImage _pixels;
    QPainter _painter;
    QPainter *_p = &_painter;
    Color _fill = Color::black();
    Color _stroke = Color::black();
    double _lineWidth = 1;
    LineCap _cap = LineCap::Butt;
    LineJoin _join = LineJoin::Miter;
    double _dashPhase = 0;
    QList<double> _dashes;
    QList<StrokeState> _saved;
};

}  // namespace ui
