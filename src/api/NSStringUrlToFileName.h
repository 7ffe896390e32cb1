// A cache file name made from a URL.
#pragma once

#include <QString>

namespace NSStringUrlToFileName {

// "<md5 of the text>.<path extension>"; an empty extension leaves the name ending in ".".
QString fileNameFormUrl(const QString &url);

}  // namespace NSStringUrlToFileName
