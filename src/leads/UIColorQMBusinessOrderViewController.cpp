/*
 * Compares two colours channel by channel, so small rounding differences can still count as equal;
 * a missing second colour never matches, while a difference of exactly the tolerance does.
 */
#include "leads/UIColorQMBusinessOrderViewController.h"

#include <cmath>

namespace UIColorQMBusinessOrderViewController {

bool bo_isEqualToColor(
    const ui::Color &color, const std::optional<ui::Color> &other, double tolerance)
{
    if (!other)
        return false;
    return std::fabs(color.r() - other->r()) <= tolerance
        && std::fabs(color.g() - other->g()) <= tolerance
        && std::fabs(color.b() - other->b()) <= tolerance
        && std::fabs(color.alpha() - other->alpha()) <= tolerance;
}

}  // namespace UIColorQMBusinessOrderViewController
