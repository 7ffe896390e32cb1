/*
 * Forwards border requests to UIViewBorders under prefixed names, keeping no state and checking
 * neither the view, the thickness nor the offsets. For the four edges there are two overloads: one
 * passes the insets along, the other leaves them to the shorter UIViewBorders overload. A null
 * view is handed on as it is.
 */
#include "kit/UIViewZQCKBorders.h"

#include "framework/UIViewBorders.h"

namespace UIViewZQCKBorders {

// The offsets run left, right, top. They are plain doubles, so a swapped pair still compiles and
// shows only as a misplaced line.
void zqck_addTopBorderWithHeight(ui::View *view, double height, const ui::Color &color,
    double leftOffset, double rightOffset, double topOffset)
{
    UIViewBorders::addTopBorderWithHeight(view, height, color, leftOffset, rightOffset, topOffset);
}

void zqck_addBottomBorderWithHeight(ui::View *view, double height, const ui::Color &color,
    double leftOffset, double rightOffset, double bottomOffset)
{
    UIViewBorders::addBottomBorderWithHeight(
        view, height, color, leftOffset, rightOffset, bottomOffset);
}

// Side borders take their own edge's offset first, then top and bottom, while the top and bottom
// borders take their own edge's offset last.
void zqck_addLeftBorderWithWidth(ui::View *view, double width, const ui::Color &color,
    double leftOffset, double topOffset, double bottomOffset)
{
    UIViewBorders::addLeftBorderWithWidth(view, width, color, leftOffset, topOffset, bottomOffset);
}

void zqck_addRightBorderWithWidth(ui::View *view, double width, const ui::Color &color,
    double rightOffset, double topOffset, double bottomOffset)
{
    UIViewBorders::addRightBorderWithWidth(
        view, width, color, rightOffset, topOffset, bottomOffset);
}

void zqck_addTopBorderWithHeight(ui::View *view, double height, const ui::Color &color)
{
    UIViewBorders::addTopBorderWithHeight(view, height, color);
}

void zqck_addBottomBorderWithHeight(ui::View *view, double height, const ui::Color &color)
{
    UIViewBorders::addBottomBorderWithHeight(view, height, color);
}

void zqck_addLeftBorderWithWidth(ui::View *view, double width, const ui::Color &color)
{
    UIViewBorders::addLeftBorderWithWidth(view, width, color);
}

void zqck_addRightBorderWithWidth(ui::View *view, double width, const ui::Color &color)
{
    UIViewBorders::addRightBorderWithWidth(view, width, color);
}

void zqck_addVerMiddleLineWithWidth(ui::View *view, double width, const ui::Color &color)
{
    UIViewBorders::addVerMiddleLineWithWidth(view, width, color);
}

}  // namespace UIViewZQCKBorders
