/*
 * Hashes the whole URL text, query included, and appends the extension taken from that same text.
 */
#include "api/NSStringUrlToFileName.h"

#include "common/NSStringMD5Addition.h"
#include "common/PathText.h"
#include "sys/Format.h"

namespace NSStringUrlToFileName {

QString fileNameFormUrl(const QString &url)
{
    return sys::format(
        "%@.%@", NSStringMD5Addition::stringFromMD5(url), PathText::pathExtension(url));
}

}  // namespace NSStringUrlToFileName
