// Colour comparison with a tolerance, used to find the runs of server notice text drawn in the
// palette's secondary grey.
#pragma once

#include "ui/Color.h"

#include <optional>

namespace UIColorQMBusinessOrderViewController {

// True when `other` is a colour whose red, green, blue and alpha each differ from `color`'s by no
// more than `tolerance`.
bool bo_isEqualToColor(
    const ui::Color &color, const std::optional<ui::Color> &other, double tolerance);

}  // namespace UIColorQMBusinessOrderViewController
