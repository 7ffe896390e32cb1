// The UI kit's colours in the HSV model: hue in degrees, saturation and value from 0 to 1.
// Unlike the app's UIColorHSV nothing is kept within range in HSV: a value factor of 1.2 may
// take the value above 1 (the colour then clips each component to what can be shown).
#pragma once

#include "ui/Color.h"

#include <array>

namespace UIColorZQCKHSV {

// Red, green and blue of an HSV triple, unclamped. A saturation of 0 gives the grey of the
// value; a hue of 360 or more, or a negative one, takes the sixth sector's formula (v, p, q).
std::array<double, 3> zqck_rgbWithHue(double hue, double saturation, double value);
// Hue, saturation and value of red, green and blue: the hue is -1 for black and not a number
// for another grey.
std::array<double, 3> zqck_hsvWithRed(double red, double green, double blue);

ui::Color zqck_colorWithHue(double hue, double saturation, double value, double alpha);
double zqck_hue(const ui::Color &color);
double zqck_saturation(const ui::Color &color);
double zqck_value(const ui::Color &color);
// Each HSV component multiplied by (added to) its factor (amount); the alpha kept.
ui::Color zqck_multiplyHue(const ui::Color &color, double hue, double saturation, double value);
ui::Color zqck_addHue(const ui::Color &color, double hue, double saturation, double value);
ui::Color zqck_copyWithAlpha(const ui::Color &color, double alpha);
// Saturation x 0.4, value x 1.2.
ui::Color zqck_highlight(const ui::Color &color);
// Saturation x 0.6, value x 0.6.
ui::Color zqck_shadow(const ui::Color &color);

}  // namespace UIColorZQCKHSV
