/*
 * Draws a two-state control at a fixed size and flips its state when a touch ends on it or just
 * outside it. The setters store a state or colour and ask for a repaint, and draw() paints from
 * the stored values. Only the touch path here sends kValueChanged; setOn() notifies no target.
 */
#include "ui/Switch.h"

#include "ui/Touch.h"

#include <QPainter>

namespace ui {

Switch::Switch(const Rect &frame, View *superview)
    : Control(Rect(frame.topLeft(), Size(kWidth, kHeight)), superview)
{ }

void Switch::setOn(bool on, bool animated)
{
    Q_UNUSED(animated);
    if (_on == on)
        return;
    _on = on;
    update();
}

void Switch::setOnTintColor(const Color &c)
{
    _onTint = c;
    update();
}

void Switch::setThumbTintColor(const Color &c)
{
    _thumbTint = c;
    update();
}

Size Switch::sizeThatFits(const Size &) const
{
    return Size(kWidth, kHeight);
}

void Switch::touchesEnded(const Touch &touch)
{
    const bool inside = isEnabled()
        && bounds()
               .adjusted(-kTrackingSlop, -kTrackingSlop, kTrackingSlop, kTrackingSlop)
               .contains(touch.locationIn(this));
    // The state flips before the base call, so anything that call runs already reads the new
    // value. The guarded pointer covers a handler that deletes the switch.
    QPointer<Switch> self(this);
    if (inside)
        _on = !_on;
    Control::touchesEnded(touch);
    if (self && inside) {
        update();
        sendActions(kValueChanged);
    }
}

void Switch::draw(QPainter &painter, const Rect &)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const Rect track(0.5, 0.5, kWidth - 1, kHeight - 1);
    painter.setPen(QPen(Color::rgb(229, 229, 234).toQColor(), 1.5));
    painter.setBrush(_on ? _onTint.toQColor() : QColor(Qt::white));
    if (_on)
        painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(track, kHeight / 2, kHeight / 2);
    // The thumb is 31 - 4 = 27 across, with its left edge at 2 when off and at 51 - 27 - 2 = 22
    // when on.
    const double d = kHeight - 4;
    const Rect thumb(_on ? kWidth - d - 2 : 2, 2, d, d);
    painter.setPen(QPen(QColor(0, 0, 0, 30), 0.5));
    painter.setBrush(_thumbTint.toQColor());
    painter.drawEllipse(thumb);
    painter.restore();
    if (!isEnabled())
        painter.fillRect(bounds(), QColor(255, 255, 255, 100));
}

}  // namespace ui
