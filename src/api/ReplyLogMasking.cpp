/*
 * Decides what to hide in reply logs, either from an entry's key or from the digits in its text.
 * Both key tests first normalize the key, and both card masks end in maskKeepingLastFour, so a
 * hidden number looks the same whichever way it was found.
 */
#include "api/ReplyLogMasking.h"

#include "sys/LogMasker.h"

#include <QRegularExpression>

namespace ReplyLogMasking {

namespace {

// Lets one fragment match several spellings: "bank_card", "bank-card" and "bankCard" all become
// "bankcard".
QString normalized(const QString &key)
{
    QString k = key.toLower();
    k.remove(u'_');
    k.remove(u'-');
    return k;
}

// Luhn check, working from the right so that the length does not matter. Expects ASCII digits
// only. For "18" the 8 counts as is and the 1 doubles to 2, giving 10, which passes.
bool passesLuhn(QStringView digits)
{
    int sum = 0;
    bool twice = false;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        int d = digits.at(i).unicode() - u'0';
        if (twice) {
            d *= 2;
            // Subtracting 9 equals adding the two digits of the product: 7 doubles to 14, and both
            // 14 - 9 and 1 + 4 give 5.
            if (d > 9)
                d -= 9;
        }
        sum += d;
        twice = !twice;
    }
    return sum % 10 == 0;
}

}  // namespace

QString mask()
{
    return QString::fromUtf16(sys::LogMasker::kMask);
}

bool isSecretKey(const QString &key)
{
    static const QStringList parts
        = {QStringLiteral("token"), QStringLiteral("password"), QStringLiteral("passwd"),
            QStringLiteral("pwd"), QStringLiteral("secret"), QStringLiteral("captcha"),
            QStringLiteral("cvv"), QStringLiteral("cvn"), QStringLiteral("sign")};
    // Envelope and error codes say what happened and hold nothing secret.
    static const QStringList resultCodes = {QStringLiteral("code"), QStringLiteral("errcode"),
        QStringLiteral("errorcode"), QStringLiteral("statuscode"), QStringLiteral("resultcode"),
        QStringLiteral("retcode"), QStringLiteral("returncode"), QStringLiteral("msgcode")};
    const QString k = normalized(key);
    for (const QString &p : parts) {
        if (k.contains(p))
            return true;
    }
    if (k == QLatin1String("sign") || k == QLatin1String("signature"))
        return true;
    // "pay_code" is hidden, while "err_code" becomes "errcode", is found in the list and stays
    // readable.
    if (k.endsWith(QLatin1String("code")))
        return !resultCodes.contains(k);
    return k.endsWith(QLatin1String("key"));
}

bool isCardKey(const QString &key)
{
    static const QStringList parts = {QStringLiteral("cardno"), QStringLiteral("cardnum"),
        QStringLiteral("bankcard"), QStringLiteral("bankno"), QStringLiteral("bankaccount"),
        QStringLiteral("accountno"), QStringLiteral("idcard")};
    const QString k = normalized(key);
    for (const QString &p : parts) {
        if (k.contains(p))
            return true;
    }
    return false;
}

QString maskCardNumbers(const QString &text)
{
    // The lookarounds make the whole digit run count, so a run of 20 digits is skipped rather than
    // matched in part.
    static const QRegularExpression run(QStringLiteral("(?<![0-9])[0-9]{13,19}(?![0-9])"));
    QString out;
    qsizetype last = 0;
    for (auto it = run.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // last stays put, so these digits are copied unchanged with the next piece of plain text.
        if (!passesLuhn(m.capturedView()))
            continue;
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += maskKeepingLastFour(m.captured());
        last = m.capturedEnd();
    }
    // A masked run ends at position 13 or later, so 0 means nothing was masked.
    if (last == 0)
        return text;
    out += QStringView(text).mid(last);
    return out;
}

QString maskKeepingLastFour(const QString &text)
{
    // Four visible characters would give away half or more of a text this short. With nine,
    // "123456789" keeps "6789" and hides five.
    if (text.size() <= 8)
        return mask();
    return mask() + text.right(4);
}

}  // namespace ReplyLogMasking
