// A minus/plus pair that steps a value within a range; holding a button repeats the step.
#pragma once

#include "ui/Control.h"

#include <memory>

namespace sys {
class Timer;
}

namespace ui {

// Setters keep the minimum at or below the maximum and the value between them. Changes from code
// only redraw, while steps by touch also send value-changed.
class Stepper : public Control {
    Q_OBJECT
public:
    static constexpr double kWidth = 94;
    static constexpr double kHeight = 29;

    explicit Stepper(const Rect &frame = Rect(), View *superview = nullptr);
    ~Stepper() override;

    double value() const { return _value; }
    void setValue(double value);
    double minimumValue() const { return _min; }
    void setMinimumValue(double v);
    double maximumValue() const { return _max; }
    void setMaximumValue(double v);
    double stepValue() const { return _step; }
    void setStepValue(double v);
    // Past one end the value continues at the other.
    bool wraps() const { return _wraps; }
    void setWraps(bool on) { _wraps = on; }
    bool autorepeat() const { return _autorepeat; }
    void setAutorepeat(bool on) { _autorepeat = on; }

    // A wrapping stepper can go on from either end, so both directions stay available.
    bool canDecrement() const { return _wraps || _value > _min; }
    bool canIncrement() const { return _wraps || _value < _max; }
    Size sizeThatFits(const Size &size) const override;
    void touchesBegan(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;
    void touchesCancelled(const Touch &touch) override;

protected:
    bool tapIsOwnAction() const override { return true; }
    void draw(QPainter &painter, const Rect &rect) override;

private:
    // Takes -1 or 1 and multiplies it by the step.
    void stepBy(int direction);
    void stopRepeat();

    double _value = 0;
    double _min = 0;
    double _max = 100;
    double _step = 1;
    bool _wraps = false;
    bool _autorepeat = true;
    // -1 while the minus half is held, 1 for the plus half, 0 when released.
    int _pressed = 0;
    // Holds first the delay timer, then the repeating one; empty when no repeat is pending.
    std::shared_ptr<sys::Timer> _repeat;
};

}  // namespace ui
