/*
 * Converts a dictionary to query text and back, with NSStringURLEncoding doing the escaping. The
 * trip does not restore types: numbers and other values are flattened by textOf, so they come back
 * as strings.
 */
#include "api/NSDictionaryQueryString.h"

#include "api/NSStringURLEncoding.h"

namespace NSDictionaryQueryString {

namespace {

QString textOf(const sys::Value &value)
{
    if (value.isString() || value.isNumber())
        return value.toString();
    return value.description();
}

QString decodedOrSame(const QString &text)
{
    // Null means the escapes did not decode, so the raw text is kept; an empty decoded text is not
    // null and passes through.
    const QString decoded = NSStringURLEncoding::URLDecodedString(text);
    return decoded.isNull() ? text : decoded;
}

}  // namespace

QString queryStringValue(const sys::DictionaryPtr &dictionary)
{
    if (!dictionary)
        return QStringLiteral("");
    QStringList pairs;
    for (const auto &[key, value] : dictionary->items()) {
        // Keys are the endpoints' own names and go as they are; values are encoded.
        pairs << key + u'=' + NSStringURLEncoding::URLEncodedString(textOf(value));
    }
    return pairs.join(u'&');
}

sys::DictionaryPtr dictionaryWithQueryString(const QString &query)
{
    auto result = sys::Dictionary::create();
    for (const QString &part : query.split(u'&')) {
        const QStringList pieces = part.split(u'=');
        // "a" gives one piece and "a=b=c" three, so both are skipped; "a=" gives two and stores an
        // empty value.
        if (pieces.size() != 2)
            continue;
        result->set(decodedOrSame(pieces.at(0)), decodedOrSame(pieces.at(1)));
    }
    result->freeze();
    return result;
}

}  // namespace NSDictionaryQueryString
