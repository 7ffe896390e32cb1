#include "sys/LogMasker.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <atomic>

namespace sys::LogMasker {

namespace {

struct MaskerState {
    QMutex mutex;
    QHash<QString, int> secretCounts;
    QStringList secrets;  // with encoded variants, longest first
    QStringList keys = defaultKeys();
    QString pattern;
    std::atomic<quint64> generation{1};
};

// Never destroyed: destructors of other statics may still log.
MaskerState &maskerState()
{
    static MaskerState *s = new MaskerState;
    return *s;
}

// Escaped keys joined as alternatives, longest first ("auth_token" before "token").
QString logMaskerAlternatives(const QStringList &keys)
{
    QStringList escaped;
    for (const QString &k : keys)
        if (!k.isEmpty())
            escaped << QRegularExpression::escape(k);
    std::sort(escaped.begin(), escaped.end(),
        [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return escaped.join(u'|');
}

// A name starts after a character that cannot be part of it; it may end in a key after a
// "_", "-" or "." ("oauth_token", also quoted). A key may follow quotes or the backslashes of
// escaped JSON; the value is a quoted text (escaped-quoted, double- or single-quoted) or a bare
// run up to a separator. Keys written with a trailing "=" have a branch of their own that takes
// only "=". Both branches number their groups alike: 1 the quote, 2 the separator, 3 the value.
QString patternFor(const QStringList &keys)
{
    QStringList anyForm;
    QStringList formOnly;
    for (const QString &k : keys) {
        if (k.endsWith(u'='))
            formOnly << k.chopped(1);
        else
            anyForm << k;
    }
    const QString anyKeys = logMaskerAlternatives(anyForm);
    const QString formKeys = logMaskerAlternatives(formOnly);
    if (anyKeys.isEmpty() && formKeys.isEmpty())
        return {};
    const QString prefix = QStringLiteral("(?:[A-Za-z0-9_.\\-]*[_.\\-])?");
    const QString value
        = QStringLiteral("(\\\\+\"(?:(?!\\\\+\").)*\\\\+\"|\"(?:[^\"\\\\]|\\\\.)*\"")
        + QStringLiteral("|'(?:[^'\\\\]|\\\\.)*'|(?:[^\\s&,;\"'}\\])\\\\]|\\\\(?![\"']))+)");
    QStringList branches;
    if (!anyKeys.isEmpty())
        branches << QStringLiteral("((?:\\\\*[\"'])?)") + prefix + QStringLiteral("(?:") + anyKeys
                + QStringLiteral(")\\1(\\s*[:=]\\s*)") + value;
    if (!formKeys.isEmpty())
        branches << QStringLiteral("()") + prefix + QStringLiteral("(?:") + formKeys
                + QStringLiteral(")(=)") + value;
    return QStringLiteral("(?<![A-Za-z0-9_.\\-])(?|") + branches.join(u'|') + u')';
}

void rebuildSecrets(MaskerState &s)
{
    QStringList all;
    for (auto it = s.secretCounts.cbegin(); it != s.secretCounts.cend(); ++it) {
        all << it.key();
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(it.key()));
        if (encoded != it.key())
            all << encoded;
    }
    std::sort(all.begin(), all.end(), [](const QString &a, const QString &b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    s.secrets = all;
}

// Keeps the quotes around a masked value, so the line still reads as what it was.
QString maskedValue(QStringView value)
{
    qsizetype quote = 0;
    while (quote < value.size() && value.at(quote) == u'\\')
        ++quote;
    if (quote < value.size() && (value.at(quote) == u'"' || value.at(quote) == u'\'')) {
        ++quote;
        if (value.size() >= 2 * quote)
            return value.left(quote).toString() + QString::fromUtf16(kMask)
                + value.right(quote).toString();
    }
    return QString::fromUtf16(kMask);
}

// Whether the expression could find a pair in `text`: each pair it finds spells one of the keys.
// Said of short texts of ASCII only, where matching without case is plain ASCII folding; of
// any other text the expression alone can tell. So a record such as "channel=appstore", masked
// before the first frame, needs no expression compiled.
bool mayHoldKey(const QString &text, const QStringList &keys)
{
    constexpr qsizetype kLongest = 4096;
    if (text.size() > kLongest)
        return true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return true;
    }
    for (const QString &key : keys) {
        const QStringView name = key.endsWith(u'=') ? QStringView(key).chopped(1) : key;
        if (text.contains(name, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

}  // namespace

void addSecret(const QString &value)
{
    if (value.isEmpty())
        return;
    MaskerState &s = maskerState();
    QMutexLocker lock(&s.mutex);
    ++s.secretCounts[value];
    rebuildSecrets(s);
}

void removeSecret(const QString &value)
{
    MaskerState &s = maskerState();
    QMutexLocker lock(&s.mutex);
    auto it = s.secretCounts.find(value);
    if (it == s.secretCounts.end())
        return;
    if (--it.value() <= 0)
        s.secretCounts.erase(it);
    rebuildSecrets(s);
}

void removeAllSecrets()
{
    MaskerState &s = maskerState();
    QMutexLocker lock(&s.mutex);
    s.secretCounts.clear();
    s.secrets.clear();
}

QStringList defaultKeys()
{
    return {QStringLiteral("password"), QStringLiteral("passwd"), QStringLiteral("pwd"),
        QStringLiteral("token"), QStringLiteral("auth_token"), QStringLiteral("authToken"),
        QStringLiteral("secret"), QStringLiteral("key"), QStringLiteral("verifyCode"),
        QStringLiteral("code="),
        // Identity-document and licence numbers of the certification forms.
        QStringLiteral("idCard"), QStringLiteral("schLicense"), QStringLiteral("bizLicense"),
        // The card holder's ID number, the card number and its security code of the payments.
        QStringLiteral("owner_id"), QStringLiteral("card_num"), QStringLiteral("cvv")};
}

QStringList keys()
{
    MaskerState &s = maskerState();
    QMutexLocker lock(&s.mutex);
    return s.keys;
}

void setKeys(const QStringList &keys)
{
    MaskerState &s = maskerState();
    QMutexLocker lock(&s.mutex);
    s.keys = keys;
    s.pattern.clear();
    ++s.generation;
}

QString mask(const QString &text)
{
    MaskerState &s = maskerState();
    QStringList secrets;
    QStringList keys;
    QString pattern;
    quint64 generation = 0;
    {
        QMutexLocker lock(&s.mutex);
        if (s.pattern.isEmpty() && !s.keys.isEmpty())
            s.pattern = patternFor(s.keys);
        secrets = s.secrets;
        keys = s.keys;
        pattern = s.pattern;
        generation = s.generation;
    }

    QString out = text;
    const QString maskText = QString::fromUtf16(kMask);
    for (const QString &secret : secrets)
        out.replace(secret, maskText);
    // Every pair the expression finds has a ":" or an "=" between key and value: a text with
    // neither holds none, and a thread whose lines have none never compiles the expression.
    if (pattern.isEmpty() || (!out.contains(u':') && !out.contains(u'=')) || !mayHoldKey(out, keys))
        return out;

    // Each thread keeps its own compiled expression, so masking never serialises the writers.
    thread_local quint64 compiledGeneration = 0;
    thread_local QRegularExpression re;
    if (compiledGeneration != generation) {
        re = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
        compiledGeneration = generation;
    }
    QString result;
    qsizetype last = 0;
    auto it = re.globalMatch(out);
    if (!it.hasNext())
        return out;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        result += QStringView(out).mid(last, m.capturedStart(3) - last);
        result += maskedValue(m.capturedView(3));
        last = m.capturedEnd(3);
    }
    result += QStringView(out).mid(last);
    return result;
}

}  // namespace sys::LogMasker
