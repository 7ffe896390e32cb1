// MD5 text of a string as the app and the common module write it (signatures, file names).
#pragma once

#include <QString>

namespace NSStringMD5Addition {

// 32 lower-case hexadecimal digits of the MD5 digest of the text's UTF-8 bytes up to the first
// zero byte; a null text for a null or empty text.
QString stringFromMD5(const QString &text);

}  // namespace NSStringMD5Addition
