#include "sys/PercentCoding.h"

#include <QStringDecoder>

namespace sys::PercentCoding {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<QString> decodeStrict(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'%') {
            // The whole run up to the next escape at once: a character beyond U+FFFF is two
            // UTF-16 units, which only convert to UTF-8 together.
            qsizetype end = text.indexOf(u'%', i);
            if (end < 0)
                end = text.size();
            const QStringView run = QStringView(text).sliced(i, end - i);
            if (!run.isValidUtf16())
                return std::nullopt;
            bytes += run.toUtf8();
            i = end - 1;
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        const int hi = hexDigit(text.at(i + 1));
        const int lo = hexDigit(text.at(i + 2));
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes += char(hi * 16 + lo);
        i += 2;
    }
    // An escaped U+FEFF at the start is text like any other, not a byte-order mark to drop.
    QStringDecoder decoder(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString out = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return out;
}

}  // namespace sys::PercentCoding
