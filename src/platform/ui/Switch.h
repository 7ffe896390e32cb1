// An on/off switch: a rounded track with a thumb; a tap flips it and sends value-changed.
#pragma once

#include "ui/Control.h"

namespace ui {

class Switch : public Control {
    Q_OBJECT
public:
    static constexpr double kWidth = 51;
    static constexpr double kHeight = 31;

    // The switch keeps its platform size whatever frame it gets.
    explicit Switch(const Rect &frame = Rect(), View *superview = nullptr);

    bool isOn() const { return _on; }
    void setOn(bool on, bool animated = false);
    Color onTintColor() const { return _onTint; }
    void setOnTintColor(const Color &c);
    Color thumbTintColor() const { return _thumbTint; }
    void setThumbTintColor(const Color &c);

    Size sizeThatFits(const Size &size) const override;
    void touchesEnded(const Touch &touch) override;

protected:
    bool tapIsOwnAction() const override { return true; }
    void draw(QPainter &painter, const Rect &rect) override;

private:
    bool _on = false;
    Color _onTint = Color::rgb(76, 217, 100);
    Color _thumbTint = Color::whiteColor();
};

}  // namespace ui
