/*
 * Builds colours from fractions, bytes, hex text or QColor and turns them back. Every route in
 * ends at the component constructor, which clamps to 0..1, so the stored values stay in range.
 * Output as text and comparison both go through to255(), so two visible colours are equal exactly
 * when their hex strings match.
 */
#include "ui/Color.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}
int to255(double v)
{
    // Rounds to nearest instead of truncating: 0.5 * 255 = 127.5 gives 128, so mid grey prints as
    // 80.
    return int(std::lround(clamp01(v) * 255.0));
}
}  // namespace

Color::Color(double r, double g, double b, double a)
    : _r(clamp01(r)), _g(clamp01(g)), _b(clamp01(b)), _a(clamp01(a))
{ }

Color Color::rgb(int r, int g, int b, double alpha)
{
    return Color(r / 255.0, g / 255.0, b / 255.0, alpha);
}

Color Color::hex(quint32 rgb, double alpha)
{
    return Color::rgb(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff), alpha);
}

Color Color::hex(const QString &text)
{
    QString s = text.trimmed();
    if (s.startsWith(QLatin1Char('#')))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        s.remove(0, 2);
    // Doubles each digit, so "f80" becomes "ff8800" before parsing.
    if (s.size() == 3) {
        QString wide;
        for (QChar c : s)
            wide += QString(2, c);
        s = wide;
    }
    bool ok = false;
    const quint32 value = s.toUInt(&ok, 16);
    if (!ok)
        return Color();
    if (s.size() == 6)
        return hex(value);
    // Alpha is the lowest byte: FF000080 gives red FF0000 and 0x80 / 255, about 0.5.
    if (s.size() == 8)
        return hex(value >> 8, (value & 0xff) / 255.0);
    return Color();
}

Color Color::fromQColor(const QColor &c)
{
    return Color(c.redF(), c.greenF(), c.blueF(), c.alphaF());
}

QColor Color::toQColor() const
{
    return QColor::fromRgbF(float(_r), float(_g), float(_b), float(_a));
}

QString Color::hexString() const
{
    QString s = QStringLiteral("#%1%2%3")
                    .arg(to255(_r), 2, 16, QLatin1Char('0'))
                    .arg(to255(_g), 2, 16, QLatin1Char('0'))
                    .arg(to255(_b), 2, 16, QLatin1Char('0'));
    if (to255(_a) != 255)
        s += QStringLiteral("%1").arg(to255(_a), 2, 16, QLatin1Char('0'));
    return s.toUpper().replace(QLatin1Char('X'), QLatin1Char('x'));
}

bool Color::operator==(const Color &o) const
{
    // A fully transparent colour shows nothing, so its hidden red, green and blue do not count.
    if (to255(_a) == 0 && to255(o._a) == 0)
        return true;
    return to255(_r) == to255(o._r) && to255(_g) == to255(o._g) && to255(_b) == to255(o._b)
        && to255(_a) == to255(o._a);
}

}  // namespace ui
