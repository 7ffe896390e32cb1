// A font by point size and weight; every system font maps onto the installed CJK family.
#pragma once

#include <QFont>
#include <QString>

namespace ui {

class Font {
public:
    enum class Weight { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };

    Font();  // the system font at 17 points
    static Font system(double pointSize, Weight weight = Weight::Regular);
    static Font bold(double pointSize) { return system(pointSize, Weight::Bold); }
    // A named face ("PingFangSC-Medium", "Helvetica-Bold"): every family maps to the CJK family;
    // the weight is read from the style part of the name.
    static Font named(const QString &name, double pointSize);
    // The one family every font renders with.
    static QString family();
    // Reads the system's font database and opens the family's face on a worker thread, so that
    // the first text the start lays out finds them ready (or waits only for what is left).
    // Needs the application object; once per process.
    static void prepareInBackground();

    double pointSize() const { return _size; }
    Weight weight() const { return _weight; }
    Font withSize(double pointSize) const;

    // Metrics in points; descender is negative, as the platform gives it.
    double ascender() const;
    double descender() const;
    double leading() const;
    double lineHeight() const;  // ascender - descender + leading
    double capHeight() const;

    QFont qfont() const;

    bool operator==(const Font &o) const { return _size == o._size && _weight == o._weight; }
    bool operator!=(const Font &o) const { return !(*this == o); }

private:
    Font(double size, Weight weight);
    double _size;
    Weight _weight;
};

}  // namespace ui
