/*
 * Builds log texts of requests with secret values replaced by the mask. URLs are handled pair by
 * pair in the query, and parameters by a recursive walk that builds new containers, so the
 * request's own data stays unchanged. Both paths ask isSensitiveKey about each name.
 */
#include "api/RequestLogMasking.h"

#include "sys/LogMasker.h"

#include <QStringList>
#include <QUrl>

namespace RequestLogMasking {

namespace {

const QString kMask = QString::fromUtf16(sys::LogMasker::kMask);

// Fragments of a parameter name that mark a secret wherever they occur in the name.
const QStringList kSensitiveParts = {
    QStringLiteral("token"),
    QStringLiteral("signature"),
    QStringLiteral("password"),
    QStringLiteral("passwd"),
    QStringLiteral("pwd"),
    QStringLiteral("secret"),
    QStringLiteral("code"),
    QStringLiteral("captcha"),
    QStringLiteral("card"),
    QStringLiteral("cvv"),
    QStringLiteral("idno"),
    QStringLiteral("id_no"),
    QStringLiteral("accountno"),
    QStringLiteral("account_no"),
    QStringLiteral("bankno"),
    QStringLiteral("bank_no"),
    // Phone numbers: the sign-in's "mobile", a lead's "phone", the call-back's "useMobile".
    QStringLiteral("mobile"),
    QStringLiteral("phone"),
};

// Names that mark a secret only as a whole name: a device location ("lat" is also part of
// "platform") and the employee's sign-in name.
const QStringList kWholeNameKeys = {
    QStringLiteral("lat"),
    QStringLiteral("lng"),
    QStringLiteral("latitude"),
    QStringLiteral("longitude"),
    QStringLiteral("username"),
    QStringLiteral("user_name"),
};

// Declared ahead because it and maskedDictionary call each other to reach values nested at any
// depth.
sys::Value maskedValue(const sys::Value &value);

sys::Value maskedDictionary(const sys::Dictionary &dict)
{
    auto out = sys::Dictionary::create(true);
    // A sensitive key hides its whole value, even a dictionary or array, without looking inside.
    for (const auto &[key, value] : dict.items())
        out->set(key, isSensitiveKey(key) ? sys::Value(kMask) : maskedValue(value));
    return out;
}

sys::Value maskedValue(const sys::Value &value)
{
    if (auto d = value.dictionary())
        return maskedDictionary(*d);
    if (auto a = value.array()) {
        auto out = sys::Array::create(true);
        // Array items have no key of their own, so only dictionaries nested among them can have
        // entries masked.
        for (const auto &item : a->items())
            out->append(maskedValue(item));
        return out;
    }
    return value;
}

}  // namespace

// Fragments match anywhere in the lowercased name, so "countryCode" is masked through "code",
// while "platform" passes because "lat" must be the whole name.
bool isSensitiveKey(const QString &key)
{
    const QString lower = key.toLower();
    if (kWholeNameKeys.contains(lower))
        return true;
    for (const auto &part : kSensitiveParts) {
        if (lower.contains(part))
            return true;
    }
    return false;
}

QString maskedUrl(const QString &url)
{
    const qsizetype question = url.indexOf(u'?');
    if (question < 0)
        return url;
    const qsizetype hash = url.indexOf(u'#', question);
    // The query ends before any fragment; a length of -1 takes everything to the end of the URL.
    const QString query = url.mid(question + 1, hash < 0 ? -1 : hash - question - 1);
    QStringList pairs = query.split(u'&');
    for (QString &pair : pairs) {
        const qsizetype eq = pair.indexOf(u'=');
        // A pair without "=" or with nothing before it has no name to judge and is kept as it is.
        if (eq <= 0)
            continue;
        // The name is decoded only for the test, so "%74oken=x" is recognised as "token" yet keeps
        // its encoded spelling in front of the mask.
        if (isSensitiveKey(QUrl::fromPercentEncoding(pair.left(eq).toUtf8())))
            pair = pair.left(eq + 1) + kMask;
    }
    // For "/a?token=x&page=2#top" this joins "/a?", the pairs with only the token's value masked,
    // and "#top".
    return url.left(question + 1) + pairs.join(u'&') + (hash < 0 ? QString() : url.mid(hash));
}

QString maskedParameters(const sys::Value &parameters)
{
    if (parameters.isNothing())
        return QStringLiteral("(null)");
    // Masking by key must come first, while the structure still exists; LogMasker then sees only
    // the flat text.
    return sys::LogMasker::mask(maskedValue(parameters).description());
}

}  // namespace RequestLogMasking
