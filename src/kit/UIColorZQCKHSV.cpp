/*
 * Converts between RGB and HSV and builds colour adjustments on the round trip: a colour is split
 * into hue, saturation and value, these are scaled or shifted, and the result is turned back with
 * its alpha kept.
 */
#include "kit/UIColorZQCKHSV.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace UIColorZQCKHSV {

// Expects hue in degrees from 0 up to but not including 360. Hue 90 with saturation and value 1
// gives h 1.5, sector 1 and f 0.5, hence (0.5, 1, 0).
std::array<double, 3> zqck_rgbWithHue(double hue, double saturation, double value)
{
    const double v = value, s = saturation;
    if (s == 0)
        return {v, v, v};
    const double h = hue / 60;
    const double sector = std::floor(h);
    const double f = h - sector;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    // A grey's hue (not a number) compares false everywhere and lands in the last sector too.
    if (sector == 0)
        return {v, t, p};
    if (sector == 1)
        return {q, v, p};
    if (sector == 2)
        return {p, v, t};
    if (sector == 3)
        return {p, q, v};
    if (sector == 4)
        return {t, p, v};
    return {v, p, q};
}

std::array<double, 3> zqck_hsvWithRed(double r, double g, double b)
{
    const double v = std::max({r, g, b});
    // Black has no hue, so -1 marks it; returning here also avoids dividing by zero.
    if (v == 0)
        return {-1, 0, 0};
    const double delta = v - std::min({r, g, b});
    const double s = delta / v;
    double h = 0;
    if (r == v)
        h = (g - b) / delta;
    else if (g == v)
        h = 2 + (b - r) / delta;
    else
        h = 4 + (r - g) / delta;
    h *= 60;
    // Red with more blue than green comes out negative: (1, 0, 0.5) gives -30, which becomes 330.
    if (h < 0)
        h += 360;
    return {h, s, v};
}

ui::Color zqck_colorWithHue(double hue, double saturation, double value, double alpha)
{
    const auto rgb = zqck_rgbWithHue(hue, saturation, value);
    return ui::Color(rgb[0], rgb[1], rgb[2], alpha);
}

namespace {

std::array<double, 3> zqckHsvOf(const ui::Color &c)
{
    return zqck_hsvWithRed(c.r(), c.g(), c.b());
}

}  // namespace

double zqck_hue(const ui::Color &color)
{
    return zqckHsvOf(color)[0];
}

double zqck_saturation(const ui::Color &color)
{
    return zqckHsvOf(color)[1];
}

double zqck_value(const ui::Color &color)
{
    return zqckHsvOf(color)[2];
}

ui::Color zqck_multiplyHue(const ui::Color &color, double hue, double saturation, double value)
{
    const auto hsv = zqckHsvOf(color);
    return zqck_colorWithHue(hsv[0] * hue, hsv[1] * saturation, hsv[2] * value, color.alpha());
}

ui::Color zqck_addHue(const ui::Color &color, double hue, double saturation, double value)
{
    const auto hsv = zqckHsvOf(color);
    return zqck_colorWithHue(hsv[0] + hue, hsv[1] + saturation, hsv[2] + value, color.alpha());
}

ui::Color zqck_copyWithAlpha(const ui::Color &color, double alpha)
{
    return color.withAlpha(alpha);
}

// For (0.5, 0.25, 0), saturation 1 becomes 0.4 and value 0.5 becomes 0.6, giving (0.6, 0.48,
// 0.36).
ui::Color zqck_highlight(const ui::Color &color)
{
    return zqck_multiplyHue(color, 1.0, 0.4, 1.2);
}

ui::Color zqck_shadow(const ui::Color &color)
{
    return zqck_multiplyHue(color, 1.0, 0.6, 0.6);
}

}  // namespace UIColorZQCKHSV
