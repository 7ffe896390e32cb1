/*
 * Draws the spinning wheel and steps it with a repeating timer. Starting creates the timer, each
 * tick moves the bright spoke on by one and asks for a repaint, and stopping drops the timer. The
 * timer pointer also serves as the "is animating" flag, so it must be reset whenever the timer is
 * invalidated for a stop.
 */
#include "ui/ActivityIndicatorView.h"

#include "sys/Timer.h"

#include <QPainter>

#include <cmath>

namespace ui {

namespace {
constexpr int kSpokes = 12;
}

ActivityIndicatorView::ActivityIndicatorView(Style style, View *superview)
    : View(Rect(), superview),
      _style(style),
      _color(style == Style::Gray ? Color::gray() : Color::whiteColor())
{
    sizeToFit();
    setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView()
{
    // The tick captures this, so it must not outlive the view.
    if (_timer)
        _timer->invalidate();
}

void ActivityIndicatorView::setStyle(Style style)
{
    _style = style;
    // Replaces any colour given through setColor, so set the style first.
    _color = style == Style::Gray ? Color::gray() : Color::whiteColor();
    sizeToFit();
    update();
}

void ActivityIndicatorView::setColor(const Color &c)
{
    _color = c;
    update();
}

void ActivityIndicatorView::setHidesWhenStopped(bool on)
{
    _hidesWhenStopped = on;
    if (!isAnimating())
        setHidden(on);
}

void ActivityIndicatorView::startAnimating()
{
    if (_timer)
        return;
    setHidden(false);
    _timer = sys::Timer::scheduled(
        1.0 / kSpokes, true, this,
        [this] {
            _phase = (_phase + 1) % kSpokes;
            update();
        },
        sys::Timer::Mode::Common);
}

void ActivityIndicatorView::stopAnimating()
{
    if (_timer)
        _timer->invalidate();
    _timer.reset();
    if (_hidesWhenStopped)
        setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(const Size &) const
{
    return _style == Style::WhiteLarge ? Size(37, 37) : Size(20, 20);
}

void ActivityIndicatorView::draw(QPainter &painter, const Rect &)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = qMin(width(), height()) / 2;
    const Point c = bounds().center();
    const double inner = r * 0.45;
    const double w = qMax(1.5, r * 0.18);
    for (int i = 0; i < kSpokes; ++i) {
        // Adding kSpokes keeps the remainder from going negative. With phase 2, spoke 5 has age 9
        // and alpha factor 1 - 0.75 * 9 / 11, about 0.39; age 0 gives 1 and age 11 gives 0.25.
        const int age = (_phase - i + kSpokes) % kSpokes;
        QColor col = _color.toQColor();
        col.setAlphaF(col.alphaF() * (1.0 - 0.75 * age / double(kSpokes - 1)));
        painter.setPen(QPen(col, w, Qt::SolidLine, Qt::RoundCap));
        const double a = 2 * M_PI * i / kSpokes - M_PI / 2;
        // Ends half a pen width short so the round cap stays within the radius.
        painter.drawLine(Point(c.x() + inner * std::cos(a), c.y() + inner * std::sin(a)),
            Point(c.x() + (r - w / 2) * std::cos(a), c.y() + (r - w / 2) * std::sin(a)));
    }
    painter.restore();
}

}  // namespace ui
