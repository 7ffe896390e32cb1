// Hue, saturation and value of colours, and lighter or darker shades made from them. Hue is in
// degrees (0 to 360; -1 for black), saturation and value from 0 to 1.
#pragma once

#include "ui/Color.h"

namespace UIColorHSV {

// Saturation and value are first kept within 0 to 1.
ui::Color colorWithHue(double hue, double saturation, double value, double alpha);
// Not a number for a grey other than black (its saturation 0 makes the hue irrelevant).
double hue(const ui::Color &color);
double saturation(const ui::Color &color);
double value(const ui::Color &color);
ui::Color multiplyHue(const ui::Color &color, double hue, double saturation, double value);
ui::Color addHue(const ui::Color &color, double hue, double saturation, double value);
ui::Color copyWithAlpha(const ui::Color &color, double alpha);
// Paler and brighter: saturation × 0.4, value × 1.2.
ui::Color highlight(const ui::Color &color);
// Duller and darker: saturation × 0.6, value × 0.6.
ui::Color shadow(const ui::Color &color);

}  // namespace UIColorHSV
