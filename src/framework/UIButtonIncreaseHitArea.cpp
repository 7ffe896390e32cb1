#include "framework/UIButtonIncreaseHitArea.h"

#include "ui/Button.h"

namespace UIButtonIncreaseHitArea {

// The button's own hit test reads the insets, so taps through the normal event path see them.
void setHitTestEdgeInsets(ui::Button *button, const ui::EdgeInsets &insets)
{
    if (button)
        button->setHitTestEdgeInsets(insets);
}

ui::EdgeInsets hitTestEdgeInsets(const ui::Button *button)
{
    return button ? button->hitTestEdgeInsets() : ui::EdgeInsets();
}

bool pointInside(const ui::Button *button, const ui::Point &point)
{
    return button && button->pointInside(point);
}

}  // namespace UIButtonIncreaseHitArea
