// Colours written as 0xAARRGGBB numbers, as most screens write theirs.
#pragma once

#include "ui/Color.h"

namespace UIColorQuillet {

// Alpha from the top byte, except that a number below 0x1000000 is opaque: 0xRRGGBB and
// 0x00RRGGBB both give an opaque colour.
ui::Color zq_colorWithARGB(quint32 argb);

}  // namespace UIColorQuillet
