/*
 * Checks card numbers and converts them between plain digits and groups of four. For live editing,
 * the insert function first strips the text through the remove function and then adds spaces, with
 * both adjusting the same cursor.
 */
#include "pay/core/NSStringzqpBankNum.h"

#include "pay/core/NSStringzqpPredicate.h"

namespace NSStringzqpBankNum {

bool zqp_isLegalBankNum(const QString &text)
{
    // 13 characters fail and 14 pass.
    return text.size() > 13 && !NSStringzqpPredicate::zqp_isRepeatNum(text, 8);
}

bool zqp_hasSpaceBankNum(const QString &text)
{
    return text.contains(u' ');
}

QString zqp_bankNumHasSpace(const QString &text)
{
    QString grouped;
    qsizetype start = 0;
    // Counts every character, spaces included, so the text should come ungrouped: "123456789"
    // gives "1234 5678 9".
    for (; start + 4 <= text.size(); start += 4)
        grouped += text.mid(start, 4) + u' ';
    return grouped + text.mid(start);
}

QString zqp_bankNumNormal(const QString &text)
{
    QString normal = text;
    return normal.remove(u' ');
}

QString zqp_removeNonDigitsWithPreserveCursorPosition(const QString &text, qsizetype &cursor)
{
    // Positions are compared with the starting cursor because cursor itself shrinks in the loop.
    // For "--12" with the cursor at 2, both dashes count and it ends at 0.
    const qsizetype original = cursor;
    QString digits;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] >= u'0' && text[i] <= u'9')
            digits += text[i];
        else if (i < original)
            --cursor;
    }
    return digits;
}

QString zqp_insertSpacesWithPreserveCursorPosition(const QString &text, qsizetype &cursor)
{
    const QString digits = zqp_removeNonDigitsWithPreserveCursorPosition(text, cursor);
    const qsizetype afterRemoval = cursor;
    QString spaced;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // For "12345" with the cursor at 5, the space before the 5 moves it to 6; at 4 it stays,
        // in front of the space.
        if (i > 0 && i % 4 == 0) {
            spaced += u' ';
            if (i < afterRemoval)
                ++cursor;
        }
        spaced += digits[i];
    }
    return spaced;
}

}  // namespace NSStringzqpBankNum
