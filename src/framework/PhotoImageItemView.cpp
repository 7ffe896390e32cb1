/*
 * Adds to the base tile a centred white label of at most two lines, on a coloured strip along the
 * bottom edge.
 */
#include "framework/PhotoImageItemView.h"

#include "api/UIColorQuillet.h"
#include "ui/Font.h"
#include "ui/Label.h"

PhotoImageItemView::PhotoImageItemView(const ui::Rect &frame, ui::View *superview)
    : ImageItemView(frame, superview)
{
    // Placed from the frame passed in, so the default empty frame gives a label of zero width.
    _verifyLabel = new ui::Label(
        ui::Rect(0, frame.height() - kBandHeight, frame.width(), kBandHeight), this);
    _verifyLabel->setTextColor(ui::Color::whiteColor());
    _verifyLabel->setFont(ui::Font::system(11));
    _verifyLabel->setTextAlignment(ui::TextAlignment::Center);
    _verifyLabel->setNumberOfLines(2);
    _verifyLabel->setBackgroundColor(UIColorQuillet::zq_colorWithARGB(kBandColor));
}
