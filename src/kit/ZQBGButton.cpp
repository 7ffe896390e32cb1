/*
 * Paints a button's colour as a background picture and clears the plain background behind it. The
 * constructors do this in initBase() from the colour already set, while the factory does it
 * afterwards with the colour it is given.
 */
#include "kit/ZQBGButton.h"

#include "framework/UIImagenuvo.h"

namespace {

ui::Image zqbgButtonFill(const ui::Color &color)
{
    return UIImagenuvo::imageWithColor(color, ui::Size(4, 4));
}

}  // namespace

ZQBGButton *ZQBGButton::buttonWithBGColor(const std::optional<ui::Color> &color)
{
    auto *button = new ZQBGButton();
    if (color) {
        button->setBackgroundImage(zqbgButtonFill(*color));
        button->setBackgroundColor(ui::Color::clear());
    }
    return button;
}

ZQBGButton::ZQBGButton(const ui::Rect &frame, ui::View *superview)
    : ui::Button(ui::Button::Type::Custom, superview)
{
    setFrame(frame);
    initBase();
}

ZQBGButton::ZQBGButton(const ui::Rect &frame, const ui::Color &background, ui::View *superview)
    : ui::Button(ui::Button::Type::Custom, superview)
{
    setFrame(frame);
    setBackgroundColor(background);
    initBase();
}

void ZQBGButton::initBase()
{
    setCornerRadius(3);
    // Without clipping, the square picture would show past the rounded corners.
    setClipsToBounds(true);
    const ui::Color background = backgroundColor();
    // A fully transparent background makes no picture.
    if (background.alpha() > 0) {
        setBackgroundImage(zqbgButtonFill(background));
        setBackgroundColor(ui::Color::clear());
    }
}
