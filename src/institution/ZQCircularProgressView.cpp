/*
 * Paints a ring-shaped progress indicator from one progress value and a set of look values. A new
 * ring copies the shared defaults at construction; after that each setter stores its value and
 * asks for a redraw, and draw works out the whole geometry again from the current size. Angles are
 * kept in degrees from three o'clock, growing clockwise because y points down, and become radians
 * only where the trigonometry or the path needs them. Painting goes from back to front: track,
 * inner disc, shadow, progress band.
 */
#include "institution/ZQCircularProgressView.h"

#include "api/UIColorQuillet.h"
#include "ui/DrawingContext.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kRingStartAngle = -90;

double ringRadians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// With centre (22, 22), distance 10 and -90 degrees this gives (22, 12), straight above the
// centre.
ui::Point ringPointAt(const ui::Point &centre, double distance, double degrees)
{
    return ui::Point(centre.x() + distance * std::cos(ringRadians(degrees)),
        centre.y() + distance * std::sin(ringRadians(degrees)));
}

}  // namespace

// Built on the first call and handed out by reference, so a caller's writes reach the rings made
// later. The fill colour stays unset, which lets the gradient pair draw the band; as both its ends
// are equal, the band looks flat by default.
ZQCircularProgressView::Defaults &ZQCircularProgressView::defaults()
{
    static Defaults values = [] {
        Defaults d;
        d.innerBackgroundColor = ui::Color::whiteColor();
        d.outerBackgroundColor = UIColorQuillet::zq_colorWithARGB(0xE6E6E6);
        d.progressTopGradientColor = UIColorQuillet::zq_colorWithARGB(0x6187DC);
        d.progressBottomGradientColor = UIColorQuillet::zq_colorWithARGB(0x6187DC);
        return d;
    }();
    return values;
}

ZQCircularProgressView::ZQCircularProgressView(ui::View *superview)
    : ZQCircularProgressView(ui::Rect(0, 0, 44, 44), superview)
{ }

ZQCircularProgressView::ZQCircularProgressView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    applyDefaults();
}

void ZQCircularProgressView::applyDefaults()
{
    setBackgroundColor(ui::Color::clear());
    _look = defaults();
    // The defaults are plain writable fields, so a ratio put there has not passed through the
    // clamp in setThicknessRatio. A ratio above 1 would make the inner radius negative in draw.
    _look.thicknessRatio = std::clamp(_look.thicknessRatio, 0.0, 1.0);
}

void ZQCircularProgressView::setProgress(double progress)
{
    // A value that is no number draws as none.
    _progress = std::isnan(progress) ? 0 : std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

void ZQCircularProgressView::setRoundedHead(qint64 roundedHead)
{
    _look.roundedHead = roundedHead;
    setNeedsDisplay();
}

void ZQCircularProgressView::setShowShadow(qint64 showShadow)
{
    _look.showShadow = showShadow;
    setNeedsDisplay();
}

void ZQCircularProgressView::setThicknessRatio(double thicknessRatio)
{
    // NaN has to be caught before the clamp: both comparisons in std::clamp are false for it, so
    // it would come out unchanged and spoil every radius.
    _look.thicknessRatio = std::isnan(thicknessRatio) ? 0 : std::clamp(thicknessRatio, 0.0, 1.0);
    setNeedsDisplay();
}

void ZQCircularProgressView::setInnerBackgroundColor(const std::optional<ui::Color> &color)
{
    _look.innerBackgroundColor = color;
    setNeedsDisplay();
}

void ZQCircularProgressView::setOuterBackgroundColor(const std::optional<ui::Color> &color)
{
    _look.outerBackgroundColor = color;
    setNeedsDisplay();
}

void ZQCircularProgressView::setProgressFillColor(const std::optional<ui::Color> &color)
{
    _look.progressFillColor = color;
    setNeedsDisplay();
}

void ZQCircularProgressView::setProgressTopGradientColor(const std::optional<ui::Color> &color)
{
    _look.progressTopGradientColor = color;
    setNeedsDisplay();
}

void ZQCircularProgressView::setProgressBottomGradientColor(const std::optional<ui::Color> &color)
{
    _look.progressBottomGradientColor = color;
    setNeedsDisplay();
}

// Progress 0.25 gives 0 (three o'clock), and 1 gives 270, a full turn after the start.
double ZQCircularProgressView::endAngle() const
{
    return _progress * 360 + kRingStartAngle;
}

void ZQCircularProgressView::draw(QPainter &painter, const ui::Rect &)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The ring fits the shorter side and is centred in the longer one. A 44 x 44 view with ratio
    // 0.12 has radius 22, band 2.64 and inner radius 19.36.
    const double radius = std::min(width(), height()) / 2;
    const double band = radius * _look.thicknessRatio;
    const double inner = radius - band;
    const ui::Point centre(width() / 2, height() / 2);
    const double end = endAngle();

    // Both circles in one even-odd path leave the inside of the track empty.
    QPainterPath track;
    track.setFillRule(Qt::OddEvenFill);
    track.addEllipse(centre, radius, radius);
    track.addEllipse(centre, inner, inner);
    if (_look.outerBackgroundColor)
        painter.fillPath(track, _look.outerBackgroundColor->toQColor());
    if (_look.innerBackgroundColor && inner > 0) {
        QPainterPath disc;
        disc.addEllipse(centre, inner, inner);
        painter.fillPath(disc, _look.innerBackgroundColor->toQColor());
    }
    if (_look.showShadow && band > 0) {
        // A dark rim at both edges of the track, nothing beyond it.
        QRadialGradient shadow(centre, radius, centre, inner);
        // Stop 0 lies on the inner circle and stop 1 on the outer one, so the stops measure the
        // way across the band, and its middle third stays transparent.
        shadow.setColorAt(0, ui::Color::white(0.3, 0.5).toQColor());
        shadow.setColorAt(0.33, ui::Color::white(0.9, 0).toQColor());
        shadow.setColorAt(0.66, ui::Color::white(0.9, 0).toQColor());
        shadow.setColorAt(1, ui::Color::white(0.3, 0.5).toQColor());
        painter.fillPath(track, shadow);
    }

    ui::Path outline;
    // The band is one closed outline: clockwise along the outer edge, across the end, back along
    // the inner edge, across the start. Each piece must begin where the one before it ended.
    outline.addArc(centre, radius, ringRadians(kRingStartAngle), ringRadians(end), true);
    if (_look.roundedHead) {
        // The cap is a half circle on the band's centre line, running from the outer edge to the
        // inner one and bulging forward. At progress 0.25 in the 44-point ring it is centred at
        // (42.68, 22) and goes from x 44 to x 41.36.
        outline.addArc(ringPointAt(centre, radius - band / 2, end), band / 2, ringRadians(end),
            ringRadians(end + 180), true);
    }
    outline.addArc(centre, inner, ringRadians(end), ringRadians(kRingStartAngle), false);
    if (_look.roundedHead) {
        // The start cap bulges back past twelve o'clock (through nine o'clock), so that at
        // progress 0 the two caps make a whole dot rather than cancelling out.
        outline.addArc(ringPointAt(centre, radius - band / 2, kRingStartAngle), band / 2,
            ringRadians(90), ringRadians(270), true);
    }
    outline.close();
    QPainterPath bandPath = outline.qpath();
    // Near progress 1 the rounded ends lie over the other end of the band. Winding fill keeps such
    // overlaps solid, where even-odd would cut them out.
    bandPath.setFillRule(Qt::WindingFill);

    // A plain fill colour wins over the gradient. The gradient needs both its colours; with only
    // one of them and no fill colour, no band is drawn.
    if (_look.progressFillColor) {
        painter.fillPath(bandPath, _look.progressFillColor->toQColor());
    } else if (_look.progressTopGradientColor && _look.progressBottomGradientColor) {
        // The gradient spans the full height of the ring and the clip cuts the band out of it, so
        // the colour at a given spot does not shift as progress grows. Intersecting keeps whatever
        // clip the painter already had, and the restore below drops this one.
        painter.setClipPath(bandPath, Qt::IntersectClip);
        QLinearGradient gradient(centre.x(), centre.y() - radius, centre.x(), centre.y() + radius);
        gradient.setColorAt(0, _look.progressTopGradientColor->toQColor());
        gradient.setColorAt(1, _look.progressBottomGradientColor->toQColor());
        painter.fillRect(
            QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), gradient);
    }
    painter.restore();
}
