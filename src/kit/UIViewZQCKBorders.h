// The UI kit's border lines: plain views of the colour pinned inside a view's edges by
// constraints (insets measured inward); each call adds one more line.
#pragma once

#include "ui/Color.h"

namespace ui {
class View;
}

namespace UIViewZQCKBorders {

void zqck_addTopBorderWithHeight(ui::View *view, double height, const ui::Color &color,
    double leftOffset, double rightOffset, double topOffset);
void zqck_addBottomBorderWithHeight(ui::View *view, double height, const ui::Color &color,
    double leftOffset, double rightOffset, double bottomOffset);
void zqck_addLeftBorderWithWidth(ui::View *view, double width, const ui::Color &color,
    double leftOffset, double topOffset, double bottomOffset);
void zqck_addRightBorderWithWidth(ui::View *view, double width, const ui::Color &color,
    double rightOffset, double topOffset, double bottomOffset);
void zqck_addTopBorderWithHeight(ui::View *view, double height, const ui::Color &color);
void zqck_addBottomBorderWithHeight(ui::View *view, double height, const ui::Color &color);
void zqck_addLeftBorderWithWidth(ui::View *view, double width, const ui::Color &color);
void zqck_addRightBorderWithWidth(ui::View *view, double width, const ui::Color &color);
// A horizontal line `width` high across the vertical middle.
void zqck_addVerMiddleLineWithWidth(ui::View *view, double width, const ui::Color &color);

}  // namespace UIViewZQCKBorders
