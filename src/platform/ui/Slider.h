// A slider: a thumb dragged along a track between a minimum and a maximum value.
#pragma once

#include "ui/Control.h"

namespace ui {

class Slider : public Control {
    Q_OBJECT
public:
    explicit Slider(const Rect &frame = Rect(), View *superview = nullptr);

    double value() const { return _value; }
    // Clamped to the range.
    void setValue(double value, bool animated = false);
    double minimumValue() const { return _min; }
    void setMinimumValue(double v);
    double maximumValue() const { return _max; }
    void setMaximumValue(double v);
    // Continuous sliders send value-changed while dragged, others once on release.
    bool isContinuous() const { return _continuous; }
    void setContinuous(bool on) { _continuous = on; }
    Color minimumTrackTintColor() const { return _minTint.value_or(tintColor()); }
    void setMinimumTrackTintColor(const Color &c);
    Color maximumTrackTintColor() const { return _maxTint; }
    void setMaximumTrackTintColor(const Color &c);

    Rect thumbRect() const;
    Size sizeThatFits(const Size &size) const override;
    void touchesBegan(const Touch &touch) override;
    void touchesMoved(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;

protected:
    void draw(QPainter &painter, const Rect &rect) override;

private:
    double valueAt(double x) const;
    void track(const Touch &touch, bool final);

    double _value = 0;
    double _min = 0;
    double _max = 1;
    bool _continuous = true;
    std::optional<Color> _minTint;
    Color _maxTint = Color::rgb(183, 183, 183);
    bool _dragging = false;
    bool _changedDuringDrag = false;
};

}  // namespace ui
