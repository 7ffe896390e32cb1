// The foundation module's percent encoding of texts for URLs.
#pragma once

#include <QString>

namespace NSStringZQCFEncoding {

// UTF-8 percent encoding that keeps only letters, digits and "-._~": every reserved
// character of a URL is escaped too.
QString ZQCF_urlEncodedString(const QString &text);
// Every escape replaced by its UTF-8 character; a plus stays a plus. A null text when an
// escape is malformed or the escapes do not form valid UTF-8.
QString ZQCF_urlDecodedString(const QString &text);

}  // namespace NSStringZQCFEncoding
