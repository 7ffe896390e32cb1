// The parameters of a page or action URL, as written (not decoded).
#pragma once

#include "sys/Value.h"

#include <QString>

namespace NSStringURLParam {

// Nil without "?"; else the "key=value" parts after the first "?" (exactly one "=" each), the
// value kept as written; a later duplicate key replaces the earlier one. Mutable.
sys::DictionaryPtr getURLParams(const QString &url);

}  // namespace NSStringURLParam
