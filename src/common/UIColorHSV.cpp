/*
 * Splits colours into hue, saturation and value and builds colours from them. The shade functions
 * take a colour apart with toHsv, scale or shift the parts and rebuild it through colorWithHue,
 * which clamps saturation and value; the source's alpha is carried over. Black and grey have no
 * real hue, so toHsv marks them with -1 and NaN.
 */
#include "common/UIColorHSV.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace UIColorHSV {

namespace {

struct Hsv {
    double h = 0;
    double s = 0;
    double v = 0;
};

Hsv toHsv(const ui::Color &c)
{
    const double r = c.r(), g = c.g(), b = c.b();
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    Hsv out;
    out.v = max;
    // Black leaves early because the saturation below divides by max.
    if (max == 0) {
        out.s = 0;
        out.h = -1;
        return out;
    }
    const double delta = max - min;
    out.s = delta / max;
    if (delta == 0) {
        out.h = std::numeric_limits<double>::quiet_NaN();
        return out;
    }
    // The largest component picks the offset 0, 2 or 4, in steps of 60 degrees: (0, 0.5, 1) gives
    // 4 - 0.5 = 3.5, hence 210.
    if (r == max)
        out.h = (g - b) / delta;
    else if (g == max)
        out.h = 2 + (b - r) / delta;
    else
        out.h = 4 + (r - g) / delta;
    out.h *= 60;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -30, stored as 330.
    if (out.h < 0)
        out.h += 360;
    return out;
}

}  // namespace

ui::Color colorWithHue(double hue, double saturation, double value, double alpha)
{
    // Kept within range in HSV, not per component, so a brighter shade keeps its hue.
    saturation = std::clamp(saturation, 0.0, 1.0);
    value = std::clamp(value, 0.0, 1.0);
    double r = value, g = value, b = value;
    if (saturation != 0) {
        // A grey's undefined hue picks no sector of its own.
        const double h = std::isfinite(hue) ? hue / 60 : 0;
        const double sector = std::floor(h);
        const double f = h - sector;
        // p is the lowest component, q falls and t rises across a sector. Hue 210 at full
        // saturation and value has sector 3 and f 0.5, so q is 0.5 and the result (0, 0.5, 1).
        const double p = value * (1 - saturation);
        const double q = value * (1 - saturation * f);
        const double t = value * (1 - saturation * (1 - f));
        const int i = sector < 0 || sector > 6 ? 6 : int(sector);
        switch (i) {
        case 0:
            r = value, g = t, b = p;
            break;
        case 1:
            r = q, g = value, b = p;
            break;
        case 2:
            r = p, g = value, b = t;
            break;
        case 3:
            r = p, g = q, b = value;
            break;
        case 4:
            r = t, g = p, b = value;
            break;
        default:
            r = value, g = p, b = q;
            break;
        }
    }
    return ui::Color(r, g, b, alpha);
}

double hue(const ui::Color &color)
{
    return toHsv(color).h;
}

double saturation(const ui::Color &color)
{
    return toHsv(color).s;
}

double value(const ui::Color &color)
{
    return toHsv(color).v;
}

ui::Color multiplyHue(const ui::Color &color, double h, double s, double v)
{
    const Hsv c = toHsv(color);
    return colorWithHue(c.h * h, c.s * s, c.v * v, color.alpha());
}

// A grey's NaN hue survives the addition, so added saturation tints it as hue 0, red.
ui::Color addHue(const ui::Color &color, double h, double s, double v)
{
    const Hsv c = toHsv(color);
    return colorWithHue(c.h + h, c.s + s, c.v + v, color.alpha());
}

ui::Color copyWithAlpha(const ui::Color &color, double alpha)
{
    return ui::Color(color.r(), color.g(), color.b(), alpha);
}

ui::Color highlight(const ui::Color &color)
{
    return multiplyHue(color, 1.0, 0.4, 1.2);
}

ui::Color shadow(const ui::Color &color)
{
    return multiplyHue(color, 1.0, 0.6, 0.6);
}

}  // namespace UIColorHSV
