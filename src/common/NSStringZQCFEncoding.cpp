/*
 * Converts texts to and from percent encoding; decoding is strict and gives a null text on any
 * error.
 */
#include "common/NSStringZQCFEncoding.h"

#include <QStringDecoder>
#include <QUrl>

#include <cctype>

namespace NSStringZQCFEncoding {

QString ZQCF_urlEncodedString(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString ZQCF_urlDecodedString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // Bytes are collected first and decoded together, because one character can span several
    // escapes: "%C3%A9" is two bytes but one letter.
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8.at(i) != '%') {
            bytes.append(utf8.at(i));
            continue;
        }
        // Two digits must follow the percent sign: in "ab%4", i is 2 and the size 4, so the text
        // is refused.
        if (i + 2 >= utf8.size())
            return QString();
        const QByteArray hex = utf8.mid(i + 1, 2);
        bool ok = false;
        const uint byte = hex.toUInt(&ok, 16);
        // toUInt accepts a sign or spaces; an escape is exactly two hexadecimal digits.
        if (!ok || !isxdigit(uchar(hex.at(0))) || !isxdigit(uchar(hex.at(1))))
            return QString();
        bytes.append(char(byte));
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = decoder.decode(bytes);
    if (decoder.hasError())
        return QString();
    // The empty result stays distinct from the failure.
    return out.isNull() ? QStringLiteral("") : out;
}

}  // namespace NSStringZQCFEncoding
