// A larger (negative insets) or smaller (positive) touch area for a button; a disabled or
// hidden button, or one without insets, keeps its usual area.
#pragma once

#include "ui/Geometry.h"

namespace ui {
class Button;
}

namespace UIButtonIncreaseHitArea {

void setHitTestEdgeInsets(ui::Button *button, const ui::EdgeInsets &insets);
// Zero insets when none were set.
ui::EdgeInsets hitTestEdgeInsets(const ui::Button *button);
// Whether a point of the button's own coordinates takes its touches.
bool pointInside(const ui::Button *button, const ui::Point &point);

}  // namespace UIButtonIncreaseHitArea
