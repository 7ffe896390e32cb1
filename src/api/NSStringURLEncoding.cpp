/*
 * Adapts the percent-coding helpers of Utils, folding their optional result into a QString.
 */
#include "api/NSStringURLEncoding.h"

#include "api/Utils.h"

namespace NSStringURLEncoding {

QString URLEncodedString(const QString &text)
{
    return Utils::urlEncodeString(text);
}

QString URLDecodedString(const QString &text)
{
    const std::optional<QString> decoded = Utils::urlDecodeValue(text);
    if (!decoded)
        return QString();
    // Null is reserved for failure, so a successful null result becomes empty text.
    return decoded->isNull() ? QStringLiteral("") : *decoded;
}

}  // namespace NSStringURLEncoding
