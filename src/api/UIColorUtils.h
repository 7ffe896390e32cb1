// The application's colour from a packed 0xAARRGGBB value.
#pragma once

#include "ui/Color.h"

namespace UIColorUtils {

// A value with no alpha byte (below 0x1000000) is fully opaque.
ui::Color colorWithARGB_Utils(quint32 argb);

}  // namespace UIColorUtils
