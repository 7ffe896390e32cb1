/*
 * Maps between a value and the position of a thumb whose centre travels from half a thumb inside
 * one end to half a thumb inside the other. Touches pass through one tracking step that converts
 * the x position to a value, stores it and decides when to send value-changed. Setting the value
 * from code sends no action.
 */
#include "ui/Slider.h"

#include "ui/Touch.h"

#include <QPainter>

namespace ui {

namespace {
constexpr double kThumb = 28;
}

Slider::Slider(const Rect &frame, View *superview) : Control(frame, superview) { }

void Slider::setValue(double value, bool animated)
{
    Q_UNUSED(animated);
    _value = qBound(_min, value, qMax(_min, _max));
    update();
}

// Raising the minimum past the maximum drags the maximum along: on a range of 0 to 1, a minimum of
// 5 makes both ends and the value 5.
void Slider::setMinimumValue(double v)
{
    _min = v;
    if (_max < _min)
        _max = _min;
    setValue(_value);
}

void Slider::setMaximumValue(double v)
{
    _max = v;
    if (_min > _max)
        _min = _max;
    setValue(_value);
}

void Slider::setMinimumTrackTintColor(const Color &c)
{
    _minTint = c;
    update();
}

void Slider::setMaximumTrackTintColor(const Color &c)
{
    _maxTint = c;
    update();
}

Rect Slider::thumbRect() const
{
    const double span = _max - _min;
    const double f = span > 0 ? (_value - _min) / span : 0;
    const double x = f * qMax(0.0, width() - kThumb);
    return Rect(x, (height() - kThumb) / 2, kThumb, kThumb);
}

// The inverse of thumbRect. At width 118 the thumb travels 90, so x = 59 gives (59 - 14) / 90 =
// 0.5. The floor of 1 avoids dividing by zero when the slider is no wider than its thumb.
double Slider::valueAt(double x) const
{
    const double usable = qMax(1.0, width() - kThumb);
    const double f = qBound(0.0, (x - kThumb / 2) / usable, 1.0);
    return _min + f * (_max - _min);
}

Size Slider::sizeThatFits(const Size &size) const
{
    return Size(size.width() > 0 ? size.width() : 118, 34);
}

void Slider::track(const Touch &touch, bool final)
{
    const double v = valueAt(touch.locationIn(this).x());
    if (v != _value) {
        setValue(v);
        _changedDuringDrag = true;
        if (_continuous)
            sendActions(kValueChanged);
    }
    if (final && !_continuous && _changedDuringDrag)
        sendActions(kValueChanged);
}

void Slider::touchesBegan(const Touch &touch)
{
    Control::touchesBegan(touch);
    // Decided once per touch: a touch that starts on a disabled slider is ignored until the next
    // one begins.
    _dragging = isEnabled();
    _changedDuringDrag = false;
    if (_dragging)
        track(touch, false);
}

void Slider::touchesMoved(const Touch &touch)
{
    Control::touchesMoved(touch);
    if (_dragging)
        track(touch, false);
}

void Slider::touchesEnded(const Touch &touch)
{
    QPointer<Slider> self(this);
    if (_dragging) {
        _dragging = false;
        track(touch, true);
    }
    if (self)
        Control::touchesEnded(touch);
}

void Slider::draw(QPainter &painter, const Rect &)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const Rect thumb = thumbRect();
    const double y = height() / 2 - 1;
    // The two track parts meet at the thumb's centre, and the thumb is painted last, over the
    // joint.
    painter.fillRect(Rect(kThumb / 2, y, thumb.center().x() - kThumb / 2, 2),
        minimumTrackTintColor().toQColor());
    painter.fillRect(Rect(thumb.center().x(), y, width() - kThumb / 2 - thumb.center().x(), 2),
        _maxTint.toQColor());
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(thumb.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

}  // namespace ui
