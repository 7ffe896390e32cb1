#include "NSStringUrlToFileName.h"

#include "Format.h"
#include "NSStringMD5Addition.h"
#include "PathText.h"

namespace NSStringUrlToFileName {

QString fileNameFormUrl(const QString &url)
{
    return sys::format(
        "%@.%@", NSStringMD5Addition::stringFromMD5(url), PathText::pathExtension(url));
}

}  // namespace NSStringUrlToFileName
