// The UI kit's button insets that move the image, the title or the content by an offset, or
// put the image or the title at a point.
#pragma once

#include "ui/Geometry.h"

namespace ui {
class Button;
}

namespace UIButtonZQCKEdgeInsets {

enum ZQCKDirection {
    kZQCKDirectionUp = 0,
    kZQCKDirectionDown = 1,
    kZQCKDirectionLeft = 2,
    kZQCKDirectionRight = 3
};

// Up (-d, 0, d, 0), down (d, 0, -d, 0), left (0, -d, 0, d), right (0, d, 0, -d) as top, left,
// bottom, right; any other direction moves nothing (zero insets).
ui::EdgeInsets edgeInsetsWithOffset(double offset, int direction);
void ZQCK_setImageEdgeWithOffset(ui::Button *button, double offset, int direction);
void ZQCK_setTitleEdgeWithOffset(ui::Button *button, double offset, int direction);
void ZQCK_setContentEdgeWithOffset(ui::Button *button, double offset, int direction);
// Sizes the button to fit, resets the image (title) insets and then moves the image view
// (title label) so that its top-left corner is at `point`.
void ZQCK_setImagePoint(ui::Button *button, const ui::Point &point);
void ZQCK_setTitlePoint(ui::Button *button, const ui::Point &point);

}  // namespace UIButtonZQCKEdgeInsets
