// Whether a value is something other than the JSON null.
#pragma once

#include "sys/Value.h"

namespace NSObjectCategory {

// False for the JSON null and for nothing at all (a message to nothing answers no).
bool notNull(const sys::Value &object);

}  // namespace NSObjectCategory
