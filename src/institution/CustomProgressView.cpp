/*
 * Paints a horizontal progress bar from a stored fraction and, for the track and the fill, either
 * a colour or a picture. The setters only record a value and ask for a redraw; draw() then works
 * out brushes and widths afresh, so the setters may be called in any order. It paints the
 * full-width track first and lays the fill over it when fillWidth() is above 0.
 */
#include "institution/CustomProgressView.h"

#include "ui/DrawingContext.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kTrackImageCap = 3;
constexpr double kProgressImageCap = 6;
constexpr double kPatternWidth = 1024;

// A bar of width x: the half-disc of its rounded left end lies left of the view, so only the
// square-ended rectangle shows; the row rounds the whole bar with its own corner radius.
QPainterPath barOutline(double x, double h)
{
    // With h = 10 the radius is 5: the arc runs from (0, 0) through (-5, 5) to (0, 10), and the
    // straight edges then close the bar at x.
    const double r = h / 2;
    QPainterPath path;
    path.moveTo(0, 0);
    path.arcTo(QRectF(-r, 0, 2 * r, h), 90, 180);
    path.lineTo(x, h);
    path.lineTo(x, 0);
    path.lineTo(r, 0);
    path.closeSubpath();
    return path;
}

}  // namespace

CustomProgressView::CustomProgressView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{ }

void CustomProgressView::setProgress(double progress)
{
    _progress = progress;
    setNeedsDisplay();
}

ui::Color CustomProgressView::progressTintColor() const
{
    return _progressTintColor.value_or(ui::Color::rgb(76, 217, 100));
}

void CustomProgressView::setProgressTintColor(const std::optional<ui::Color> &color)
{
    _progressTintColor = color;
    setNeedsDisplay();
}

ui::Color CustomProgressView::trackTintColor() const
{
    return _trackTintColor.value_or(ui::Color::rgb(183, 183, 183));
}

void CustomProgressView::setTrackTintColor(const std::optional<ui::Color> &color)
{
    _trackTintColor = color;
    setNeedsDisplay();
}

void CustomProgressView::setTrackImage(const ui::Image &image)
{
    _trackImage = image;
    setNeedsDisplay();
}

void CustomProgressView::setProgressImage(const ui::Image &image)
{
    _progressImage = image;
    setNeedsDisplay();
}

double CustomProgressView::fillWidth() const
{
    // The range test comes before the multiplication, so nothing is clamped: at a width of 200,
    // 0.25 gives 50 and 1 gives 200, but 1.2 gives 0, not a full bar.
    if (!std::isfinite(_progress) || _progress < 0 || _progress > 1)
        return 0;
    return width() * _progress;
}

QBrush CustomProgressView::patternBrush(const ui::Image &image, double cap) const
{
    // The pattern keeps one fixed width whatever the bar's, so a growing fill uncovers more of the
    // same picture instead of restretching it: a fill of 200 points shows the leftmost 200 of the
    // 1024.
    const ui::Size size(kPatternWidth, height());
    ui::DrawingContext context(size);
    image.resizable(ui::EdgeInsets{0, cap, 0, cap}, ui::Image::ResizingMode::Stretch)
        .draw(context.painter(), ui::Rect(QPointF(0, 0), size));
    const ui::Image pattern = context.image();
    QBrush brush(pattern.pixels());
    // The pattern's pixels are at the context's scale; the painter works in points.
    brush.setTransform(QTransform::fromScale(1 / pattern.scale(), 1 / pattern.scale()));
    return brush;
}

void CustomProgressView::draw(QPainter &painter, const ui::Rect &)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double h = height();
    // A picture wins over the tint; setting a null image brings the tint back.
    const QBrush track = _trackImage.isNull() ? QBrush(trackTintColor().toQColor())
                                              : patternBrush(_trackImage, kTrackImageCap);
    painter.fillPath(barOutline(width(), h), track);
    const double fill = fillWidth();
    if (fill > 0) {
        const QBrush progress = _progressImage.isNull()
            ? QBrush(progressTintColor().toQColor())
            : patternBrush(_progressImage, kProgressImageCap);
        painter.fillPath(barOutline(fill, h), progress);
    }
    painter.restore();
}
