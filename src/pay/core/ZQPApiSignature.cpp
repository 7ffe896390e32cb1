/*
 * Turns a request's URL, body and pay token into one text and hashes it into the request's
 * signature. signatureWithUrl gets the values from valuesTextWithUrl, which takes the path from
 * signedPath and the text of each field from wireText. wireParams builds the body with the same
 * wireText, so a field is sent and signed as the same text. Nothing is stored between calls.
 */
#include "pay/core/ZQPApiSignature.h"

#include "common/NSStringZQCFMD5.h"
#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPLog.h"
#include "sys/HttpRequest.h"
#include "sys/Json.h"

#include <QLocale>
#include <QUrl>

#include <algorithm>

using NSStringZQCFMD5::zqcf_stringFromMD5;

QString ZQPApiSignature::signatureWithUrl(const QString &url, const sys::DictionaryPtr &params)
{
    const ZQPCustomData *custom = ZQPCustomData::shareInstance();
    return signatureWithUrl(
        url, params, ZQPAccountManager::shareInstance()->authToken(), custom->privateKey());
}

QString ZQPApiSignature::signatureWithUrl(const QString &url, const sys::DictionaryPtr &params,
    const QString &payToken, const QString &appKey)
{
    // An empty URL is only logged; the signature is still made, with nothing after "pay_url#".
    if (url.isEmpty())
        ZQPLog::error("url不允许为空 %s", "signatureWithUrl");
    // Both parts go in with one arg call: with two chained calls, a "%1" inside the token would be
    // taken for a place marker.
    const QString first
        = QStringLiteral("token=%1,values=%2")
              .arg(payToken.isNull() ? QString("") : payToken, valuesTextWithUrl(url, params));
    const QString firstMD5 = zqcf_stringFromMD5(first);
    return zqcf_stringFromMD5(firstMD5 + u',' + appKey);
}

QString ZQPApiSignature::signedPath(const QString &url)
{
    if (!url.startsWith(QLatin1String("http://")) && !url.startsWith(QLatin1String("https://")))
        return url.isNull() ? QString("") : url;
    // A URL with the path "/auth/login" gives "auth/login".
    const QString path = QUrl(url).path(QUrl::FullyDecoded);
    return path.mid(1);
}

QString ZQPApiSignature::valuesTextWithUrl(const QString &url, const sys::DictionaryPtr &params)
{
    std::vector<std::pair<QString, QString>> pairs;
    if (params) {
        for (const auto &[key, value] : params->items()) {
            // A null text drops the field, while an empty one stays as "key#". A "pay_url" in the
            // body is passed over, so that the entry added below is the only one of that name.
            const QString text = wireText(value);
            if (!text.isNull() && key != QLatin1String(kPayUrlKey))
                pairs.emplace_back(key, text);
        }
    }
    pairs.emplace_back(QString::fromLatin1(kPayUrlKey), signedPath(url));
    // QString's operator< compares UTF-16 code units, as the server sorts.
    std::sort(
        pairs.begin(), pairs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // A body of b = "x y" and a = 1 with the path "login" gives "a#1,b#x%20y,pay_url#login". A ","
    // or "#" inside a value is encoded, so it cannot be mistaken for a separator.
    QStringList joined;
    joined.reserve(qsizetype(pairs.size()));
    for (const auto &[key, text] : pairs)
        joined << key + u'#' + QString::fromLatin1(sys::percentEncode(text));
    return joined.join(u',');
}

QString ZQPApiSignature::wireText(const sys::Value &value)
{
    switch (value.type()) {
    case sys::Value::Type::String:
    case sys::Value::Type::Int:
    case sys::Value::Type::Bool:
        return value.toString();
    case sys::Value::Type::Double:
        // 0.1 gives "0.1" and 1e-7 gives "0.0000001".
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case sys::Value::Type::Dictionary:
    case sys::Value::Type::Array:
        return QString::fromUtf8(sys::Json::serialize(value));
    default:
        return value.isNothing() ? QString() : value.description();
    }
}

sys::DictionaryPtr ZQPApiSignature::wireParams(const sys::DictionaryPtr &params)
{
    auto out = sys::Dictionary::create();
    if (!params)
        return out;
    // Leaves out the same null texts as valuesTextWithUrl, so a field missing from the body is
    // missing from the signature too.
    for (const auto &[key, value] : params->items()) {
        const QString text = wireText(value);
        if (!text.isNull())
            out->set(key, text);
    }
    return out;
}
