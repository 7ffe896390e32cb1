/*
 * Guards loosely typed values before they are used as text, and hands matching and escaping to
 * NSStringZQCF and NSStringURLEncoding. isNilValue is the common test for absence behind isNil,
 * getStrByNil, isBlankString and defaultString, so a change to it alters all four.
 */
#include "api/NSStringutils.h"

#include "api/NSStringURLEncoding.h"
#include "common/NSStringZQCF.h"

#include <QRegularExpression>

namespace NSStringutils {

namespace {

bool isNilValue(const sys::Value &object)
{
    // A string value can hold a null QString, which counts as nil; an empty text does not.
    return object.isNothing() || (object.isString() && object.toString().isNull());
}

}  // namespace

bool isNil(const sys::Value &object)
{
    return isNilValue(object);
}

sys::Value getStrByNil(const sys::Value &object)
{
    return isNilValue(object) ? sys::Value(QStringLiteral("")) : object;
}

bool isBlankString(const sys::Value &object)
{
    if (isNilValue(object))
        return true;
    // Only texts can be blank; any other value answers as a non-empty object would.
    return object.isString() && object.toString().trimmed().isEmpty();
}

bool isPhoneMobile(const QString &text)
{
    return NSStringZQCF::zqcf_evaluateWithRegex(text, QStringLiteral("1[0-9]{10}"));
}

QString defaultString(const sys::Value &string, const QString &defaultValue)
{
    // An empty text is not nil, so it is returned as it is and the default stays unused.
    if (isNilValue(string))
        return defaultValue;
    if (string.isString() || string.isNumber())
        return string.toString();
    return string.description();
}

bool isUrl(const QString &text)
{
    return NSStringZQCF::zqcf_evaluateWithRegex(text, kUrlPattern);
}

bool containsHTMLTag(const QString &text)
{
    static const QRegularExpression tag(kHtmlTagPattern);
    return tag.match(text).hasMatch();
}

QString stringByStrippingHTML(const QString &text)
{
    static const QRegularExpression tag(kHtmlTagPattern);
    QString out = text;
    // "<b>a</b>" becomes "a</b>" and then "a". A match is at least three characters long, so each
    // pass shortens the text and the loop ends; "<>" does not match and stays.
    for (QRegularExpressionMatch m = tag.match(out); m.hasMatch(); m = tag.match(out))
        out.remove(m.capturedStart(), m.capturedLength());
    return out;
}

QString encodeToPercentEscapeString(const QString &text)
{
    return NSStringURLEncoding::URLEncodedString(text);
}

QString decodeFromPercentEscapeString(const QString &text)
{
    QString plus = text;
    // Done before decoding, so an escaped plus survives: "a+b%2Bc" becomes "a b+c".
    plus.replace(u'+', u' ');
    return NSStringURLEncoding::URLDecodedString(plus);
}

}  // namespace NSStringutils
