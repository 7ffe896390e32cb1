#include "ui/Font.h"

#include "sys/ConcurrentQueue.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

// Qt renders fonts with the default logical DPI of screens and images alike; points of the
// phone map to logical pixels, so sizes are converted through it.
Q_GUI_EXPORT int qt_defaultDpiY();

namespace ui {

namespace {
const double kSystemSize = 17;

QFont::Weight toQtWeight(Font::Weight w)
{
    switch (w) {
    case Font::Weight::UltraLight:
        return QFont::ExtraLight;
    case Font::Weight::Thin:
        return QFont::Thin;
    case Font::Weight::Light:
        return QFont::Light;
    case Font::Weight::Regular:
        return QFont::Normal;
    case Font::Weight::Medium:
        return QFont::Medium;
    case Font::Weight::Semibold:
        return QFont::DemiBold;
    case Font::Weight::Bold:
        return QFont::Bold;
    case Font::Weight::Heavy:
        return QFont::ExtraBold;
    case Font::Weight::Black:
        return QFont::Black;
    }
    return QFont::Normal;
}
}  // namespace

Font::Font() : Font(kSystemSize, Weight::Regular) { }

Font::Font(double size, Weight weight) : _size(size > 0 ? size : kSystemSize), _weight(weight) { }

Font Font::system(double pointSize, Weight weight)
{
    return Font(pointSize, weight);
}

Font Font::named(const QString &name, double pointSize)
{
    const QString style = name.section(QLatin1Char('-'), 1).toLower();
    Weight w = Weight::Regular;
    const std::pair<const char *, Weight> styles[]
        = {{"ultralight", Weight::UltraLight}, {"thin", Weight::Thin}, {"light", Weight::Light},
            {"medium", Weight::Medium}, {"semibold", Weight::Semibold}, {"bold", Weight::Bold},
            {"heavy", Weight::Heavy}, {"black", Weight::Black}};
    for (const auto &[key, weight] : styles) {
        if (style.startsWith(QLatin1String(key))) {
            w = weight;
            break;
        }
    }
    return Font(pointSize, w);
}

QString Font::family()
{
    return QStringLiteral("WenQuanYi Micro Hei");
}

void Font::prepareInBackground()
{
    // The database is shared by every thread, and so is a face once opened; the engines made
    // from it are each thread's own, so the main thread still makes those it draws with.
    sys::ConcurrentQueue::global().async([] {
        QFontDatabase::families();
        QFontMetricsF(Font().qfont()).horizontalAdvance(QStringLiteral("登录"));
    });
}

Font Font::withSize(double pointSize) const
{
    return Font(pointSize, _weight);
}

QFont Font::qfont() const
{
    QFont f(family());
    f.setPointSizeF(_size * 72.0 / qt_defaultDpiY());
    f.setWeight(toQtWeight(_weight));
    // Unhinted outlines keep widths proportional to the size, so @2x and @3x lay out alike.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

double Font::ascender() const
{
    return QFontMetricsF(qfont()).ascent();
}

double Font::descender() const
{
    return -QFontMetricsF(qfont()).descent();
}

double Font::leading() const
{
    return QFontMetricsF(qfont()).leading();
}

double Font::lineHeight() const
{
    return QFontMetricsF(qfont()).lineSpacing();
}

double Font::capHeight() const
{
    return QFontMetricsF(qfont()).capHeight();
}

}  // namespace ui
