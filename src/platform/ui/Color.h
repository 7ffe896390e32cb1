// An RGBA colour with components in 0..1, compared by value.
#pragma once

#include <QColor>
#include <QString>

namespace ui {

class Color {
public:
    Color() = default;  // clear
    Color(double r, double g, double b, double a = 1.0);

    static Color rgb(int r, int g, int b, double alpha = 1.0);  // components 0..255
    static Color rgba(double r, double g, double b, double a) { return Color(r, g, b, a); }
    // "#RRGGBB", "RRGGBB", "#RRGGBBAA", "0xRRGGBB" or "#RGB"; an invalid string gives clear.
    static Color hex(const QString &text);
    static Color hex(quint32 rgb, double alpha = 1.0);
    static Color white(double white, double alpha = 1.0)
    {
        return Color(white, white, white, alpha);
    }
    static Color clear() { return Color(); }
    static Color black() { return Color(0, 0, 0); }
    static Color whiteColor() { return Color(1, 1, 1); }
    static Color red() { return Color(1, 0, 0); }
    static Color green() { return Color(0, 1, 0); }
    static Color blue() { return Color(0, 0, 1); }
    static Color gray() { return Color(0.5, 0.5, 0.5); }
    static Color lightGray() { return Color(2.0 / 3, 2.0 / 3, 2.0 / 3); }
    static Color darkGray() { return Color(1.0 / 3, 1.0 / 3, 1.0 / 3); }
    static Color fromQColor(const QColor &c);

    double r() const { return _r; }
    double g() const { return _g; }
    double b() const { return _b; }
    double alpha() const { return _a; }
    bool isClear() const { return _a <= 0; }

    Color withAlpha(double alpha) const { return Color(_r, _g, _b, alpha); }
    QColor toQColor() const;
    QString hexString() const;  // "#RRGGBB" or "#RRGGBBAA" when not opaque

    // Equal when every component rounds to the same 8-bit value.
    bool operator==(const Color &other) const;
    bool operator!=(const Color &other) const { return !(*this == other); }

private:
    double _r = 0;
    double _g = 0;
    double _b = 0;
    double _a = 0;
};

}  // namespace ui
