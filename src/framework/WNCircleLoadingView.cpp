/*
 * Draws a growing arc and then spins the view. A timer raises the drawn share step by step, and
 * every change asks for a redraw; at a full share the timer is dropped and a layer rotation takes
 * over. Stopping ends the timer at once but clears the share and the animations only after the
 * fade.
 */
#include "framework/WNCircleLoadingView.h"

#include "framework/UIColorQMConstant.h"
#include "ui/Animation.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

constexpr double kCircleLoadingStart = 2 * std::numbers::pi / 3;
// The full arc starts at 120 degrees and sweeps 330, ending at 450, which is 90 degrees: a gap of
// 30 degrees stays open at the bottom.
constexpr double kCircleLoadingSweep = 11 * std::numbers::pi / 6;
// The share gained per 0.02 s tick: 33 ticks reach about 0.99 and the 34th is capped at 1, so
// growth takes about 0.68 s.
constexpr double kCircleLoadingStep = 0.03;

}  // namespace

WNCircleLoadingView::WNCircleLoadingView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    setBackgroundColor(ui::Color::clear());
}

WNCircleLoadingView::~WNCircleLoadingView()
{
    dropTimer();
}

void WNCircleLoadingView::dropTimer()
{
    // Invalidated before the pointer is dropped, because timer() hands out shared copies that can
    // outlive this one.
    if (_timer)
        _timer->invalidate();
    _timer.reset();
}

void WNCircleLoadingView::setAnglePer(double anglePer)
{
    _anglePer = anglePer;
    setNeedsDisplay();
}

void WNCircleLoadingView::startAnimation()
{
    if (_isAnimating)
        return;
    _isAnimating = true;
    setAnglePer(0);
    _timer = ZQCFTimer::scheduledTimerWithTimeInterval(
        0.02, this, &WNCircleLoadingView::drawPathAnimation, ZQCFTimer::RunLoopMode::Common);
}

void WNCircleLoadingView::drawPathAnimation()
{
    const double next = _anglePer + kCircleLoadingStep;
    if (next >= 1) {
        setAnglePer(1);
        dropTimer();
        startRotateAnimation();
        return;
    }
    setAnglePer(next);
}

void WNCircleLoadingView::startRotateAnimation()
{
    ui::LayerAnimation spin = ui::LayerAnimation::basic(
        QStringLiteral("transform.rotation.z"), 0.0, 2 * std::numbers::pi, 1);
    spin.repeatCount = 2147483648.0;
    spin.removedOnCompletion = false;
    addAnimation(spin, QString::fromLatin1(kRotationKey));
}

void WNCircleLoadingView::stopAnimation()
{
    _isAnimating = false;
    dropTimer();
    stopRotateAnimation();
}

void WNCircleLoadingView::stopRotateAnimation()
{
    ui::animate(
        this, 0.3, [this] { setAlpha(0); },
        [this](bool) {
            // Reset only when the fade ends, so the arc stays visible while fading; alpha returns
            // last, once the arc is empty.
            setAnglePer(0);
            removeAllAnimations();
            setAlpha(1);
        });
}

void WNCircleLoadingView::draw(QPainter &painter, const ui::Rect &rect)
{
    ui::View::draw(painter, rect);
    const double share = std::max(0.0, _anglePer);
    if (share <= 0)
        return;
    const double width = _lineWidth == 0 ? 1 : _lineWidth;
    const ui::Color color = _lineColor.value_or(UIColorQMConstant::zq_orange());
    const ui::Rect b = bounds();
    // The stroke reaches half its width past the radius: bounds 40 wide with a line of 2 give
    // radius 18 and an outer edge at 19.
    const double radius = b.width() / 2 - width;
    const QPointF centre = b.center();
    // Angles grow clockwise on the screen, whose y axis points down.
    QPainterPath path;
    // A full arc gets 120 segments of 2.75 degrees each; a share of 0.03 gets 4, and tiny shares
    // still get 2.
    const int segments = std::max(2, int(std::ceil(share * 120)));
    for (int i = 0; i <= segments; ++i) {
        const double a = kCircleLoadingStart + kCircleLoadingSweep * share * i / segments;
        const QPointF point(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color.toQColor(), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}
