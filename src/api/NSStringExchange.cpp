/*
 * Formats text by character positions alone, without checking that it holds digits.
 */
#include "api/NSStringExchange.h"

#include "sys/Format.h"

namespace NSStringExchange {

QString exchangeStarShow(const QString &text)
{
    const qsizetype n = text.size();
    if (n < 5)
        return text;
    if (n <= 8)
        return sys::format("****%@", text.right(4));
    // For the 11 characters 13812345678, 11 - 8 = 3 leading ones stay and the result is
    // 138****5678, as long as the input.
    return sys::format("%@****%@", text.left(n - 8), text.right(4));
}

QString exchangeSpaceShow(const QString &text, qint64 groupSize)
{
    Q_UNUSED(groupSize)
    constexpr qsizetype kGroup = 4;
    QString out;
    out.reserve(text.size() + text.size() / kGroup);
    for (qsizetype i = 0; i < text.size(); i += kGroup) {
        if (i > 0)
            out += u' ';
        out += text.mid(i, kGroup);
    }
    return out;
}

}  // namespace NSStringExchange
