/*
 * Repaints the background at each state change from the highlighted flag alone, so a background
 * set from outside lasts until the next change.
 */
#include "framework/HighlightedColorButton.h"

HighlightedColorButton::HighlightedColorButton(ui::View *superview)
    : ui::Button(ui::Button::Type::Custom, superview)
{ }

void HighlightedColorButton::stateDidChange()
{
    ui::Button::stateDidChange();
    if (isHighlighted())
        setBackgroundColor(_highlightedColor.value_or(ui::Color::rgb(245, 245, 245)));
    else
        setBackgroundColor(ui::Color::whiteColor());
}
