// The foundation module's name for the MD5 text of a string.
#pragma once

#include "common/NSStringMD5Addition.h"

namespace NSStringZQCFMD5 {

inline QString zqcf_stringFromMD5(const QString &text)
{
    return NSStringMD5Addition::stringFromMD5(text);
}

}  // namespace NSStringZQCFMD5
