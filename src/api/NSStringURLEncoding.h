// Percent-encoding of query values and its inverse.
#pragma once

#include <QString>

namespace NSStringURLEncoding {

// UTF-8 percent-encoding that leaves only ASCII letters, digits and "-._~" as they are, so the
// reserved characters ": ! * ( ) ; @ / & ? # [ ] + $ , = ' %", quotes and spaces are escaped.
QString URLEncodedString(const QString &text);
// Every escape decoded as UTF-8 ("+" stays); a null text when the escapes do not decode.
QString URLDecodedString(const QString &text);

}  // namespace NSStringURLEncoding
