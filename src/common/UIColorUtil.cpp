/*
 * Turns a six-digit hexadecimal text into a colour, one pair of digits per component, each divided
 * by 255. For example, "0xFF8000" loses its prefix and gives 1, 128/255 and 0.
 */
#include "common/UIColorUtil.h"

namespace UIColorUtil {

namespace {

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// A pair read only as far as its digits go: "1G" gives 1, "G1" gives 0.
int pairValue(QStringView pair)
{
    int value = 0;
    for (QChar c : pair) {
        const int digit = hexValue(c);
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

ui::Color colorWithHexString(const QString &text, double alpha)
{
    QString s = text.trimmed().toUpper();
    if (s.size() >= 6) {
        // The test relies on the upper-casing above, which turns "0x" into "0X". The order matters
        // too: "0X#" loses both marks, while "#0X" loses just the "#".
        if (s.startsWith(QLatin1String("0X")))
            s = s.mid(2);
        if (s.startsWith(u'#'))
            s = s.mid(1);
    }
    if (s.size() != 6)
        return ui::Color::clear();
    const QStringView v(s);
    return ui::Color(pairValue(v.mid(0, 2)) / 255.0, pairValue(v.mid(2, 2)) / 255.0,
        pairValue(v.mid(4, 2)) / 255.0, alpha);
}

ui::Color colorWithHexString(const QString &text)
{
    return colorWithHexString(text, 1.0);
}

}  // namespace UIColorUtil
