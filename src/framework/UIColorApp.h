// The app's orange.
#pragma once

#include "ui/Color.h"

namespace UIColorApp {

// "#ff9100", the palette's orange.
ui::Color colorFF9100();

}  // namespace UIColorApp
