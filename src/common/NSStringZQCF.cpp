/*
 * Checks texts by whole-text regular expressions, all through zqcf_evaluateWithRegex, and strips
 * non-digits with a plain loop.
 */
#include "common/NSStringZQCF.h"

#include "sys/Format.h"

#include <QRegularExpression>

namespace NSStringZQCF {

bool zqcf_evaluateWithRegex(const QString &text, const QString &regex)
{
    // Unicode properties make \d and \w mean what they mean in ICU expressions.
    const QRegularExpression re(
        QRegularExpression::anchoredPattern(regex), QRegularExpression::UseUnicodePropertiesOption);
    if (!re.isValid())
        return false;
    return re.match(text).hasMatch();
}

bool zqcf_isOnlyNumber(const QString &text)
{
    return zqcf_evaluateWithRegex(text, QStringLiteral("^[0-9]*"));
}

bool zqcf_isLegalOwnerId(const QString &text)
{
    // The whole text is therefore 15 to 18 characters long.
    return zqcf_evaluateWithRegex(text, QStringLiteral("^[0-9]{14,17}[A-Za-z0-9]$"));
}

bool zqcf_isRepeatNum(const QString &text, qint64 count)
{
    if (count < 2)
        return false;
    // The group takes the first digit and \1 the repeats, hence count - 1: a count of 3 gives
    // \1{2}, which matches "41112" but not "4112".
    return zqcf_evaluateWithRegex(
        text, sys::format("[0-9]*?(\\d)\\1{%ld}[0-9]*?", qint64(count - 1)));
}

QString zqcf_removeNonNumberStr(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            out.append(c);
    }
    return out;
}

}  // namespace NSStringZQCF
