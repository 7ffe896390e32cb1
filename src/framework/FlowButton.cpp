/*
 * Slides a button by animating its transform, which leaves the layout frame alone; _isShow flips
 * before the animation starts, so a repeated call does nothing.
 */
#include "framework/FlowButton.h"

#include "sys/Device.h"
#include "ui/Animation.h"

FlowButton::FlowButton(const ui::Rect &frame, ui::View *superview)
    : ui::Button(ui::Button::Type::Custom, superview)
{
    setFrame(frame);
}

void FlowButton::showFlowButton()
{
    if (_isShow)
        return;
    _isShow = true;
    // Copied by value, so a later setTransformY cannot alter a slide already asked for.
    const double y = _transformY;
    auto move = [this, y] { setTransform(ui::makeTranslation(0, y)); };
    if (sys::Device::current().systemVersion().toDouble() >= 7)
        ui::animateSpring(this, 0.8, 0, 0.5, 0, move);
    else
        ui::animate(this, 0.3, move);
}

void FlowButton::hideFlowButton()
{
    if (!_isShow)
        return;
    _isShow = false;
    ui::animate(this, 0.3, [this] { setTransform(ui::Transform()); });
}
