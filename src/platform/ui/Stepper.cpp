/*
 * Steps a value by a fixed amount on a press and goes on stepping while the press lasts. The side
 * of the touch sets a direction, stepBy applies it within the range, and a one-shot timer followed
 * by a repeating one calls stepBy again. Release, cancellation and destruction all stop the timer.
 */
#include "ui/Stepper.h"

#include "sys/Timer.h"
#include "ui/Touch.h"

#include <QPainter>

namespace ui {

namespace {
constexpr double kRepeatDelay = 0.5;
constexpr double kRepeatInterval = 0.1;
}  // namespace

// Only the frame's origin is used; the size is fixed.
Stepper::Stepper(const Rect &frame, View *superview)
    : Control(Rect(frame.topLeft(), Size(kWidth, kHeight)), superview)
{ }

Stepper::~Stepper()
{
    stopRepeat();
}

void Stepper::setValue(double value)
{
    _value = qBound(_min, value, _max);
    update();
}

void Stepper::setMinimumValue(double v)
{
    _min = v;
    _max = qMax(_max, _min);
    setValue(_value);
}

void Stepper::setMaximumValue(double v)
{
    _max = v;
    _min = qMin(_min, _max);
    setValue(_value);
}

// Zero and negative steps are ignored, as the sign of a step comes from the pressed side.
void Stepper::setStepValue(double v)
{
    if (v > 0)
        _step = v;
}

Size Stepper::sizeThatFits(const Size &) const
{
    return Size(kWidth, kHeight);
}

// When wrapping, the overshoot is dropped: on 0 to 100, a step of 5 from 98 lands on 0, not 2.
// Otherwise the same step stops at 100. At an end without wrapping nothing changes, so no action
// is sent.
void Stepper::stepBy(int direction)
{
    double v = _value + direction * _step;
    if (_wraps) {
        if (v > _max)
            v = _min;
        else if (v < _min)
            v = _max;
    }
    v = qBound(_min, v, _max);
    if (v == _value)
        return;
    _value = v;
    update();
    sendActions(kValueChanged);
}

void Stepper::stopRepeat()
{
    if (_repeat)
        _repeat->invalidate();
    _repeat.reset();
}

void Stepper::touchesBegan(const Touch &touch)
{
    Control::touchesBegan(touch);
    if (!isEnabled())
        return;
    _pressed = touch.locationIn(this).x() < width() / 2 ? -1 : 1;
    QPointer<Stepper> self(this);
    stepBy(_pressed);
    // The first step's handlers may have destroyed the stepper, so this is checked before a timer
    // is made.
    if (!self || !_autorepeat)
        return;
    _repeat = sys::Timer::scheduled(
        kRepeatDelay, false, this,
        [this] {
            // Replaces the finished one-shot timer, so stopRepeat reaches whichever timer is
            // current.
            _repeat = sys::Timer::scheduled(
                kRepeatInterval, true, this, [this] { stepBy(_pressed); },
                sys::Timer::Mode::Common);
        },
        sys::Timer::Mode::Common);
}

void Stepper::touchesEnded(const Touch &touch)
{
    stopRepeat();
    _pressed = 0;
    Control::touchesEnded(touch);
}

void Stepper::touchesCancelled(const Touch &touch)
{
    stopRepeat();
    _pressed = 0;
    Control::touchesCancelled(touch);
}

void Stepper::draw(QPainter &painter, const Rect &)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = tintColor().toQColor();
    painter.setPen(QPen(tint, 1));
    painter.drawRoundedRect(bounds().adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.drawLine(QPointF(width() / 2, 0), QPointF(width() / 2, height()));
    const double cy = height() / 2;
    QColor minus = tint;
    QColor plus = tint;
    // Each sign is dimmed when its direction has nowhere to go, or when the whole control is
    // disabled.
    if (!canDecrement() || !isEnabled())
        minus.setAlphaF(0.3);
    if (!canIncrement() || !isEnabled())
        plus.setAlphaF(0.3);
    painter.setPen(QPen(minus, 1.5));
    painter.drawLine(QPointF(width() / 4 - 6, cy), QPointF(width() / 4 + 6, cy));
    painter.setPen(QPen(plus, 1.5));
    painter.drawLine(QPointF(3 * width() / 4 - 6, cy), QPointF(3 * width() / 4 + 6, cy));
    painter.drawLine(QPointF(3 * width() / 4, cy - 6), QPointF(3 * width() / 4, cy + 6));
    painter.restore();
}

}  // namespace ui
