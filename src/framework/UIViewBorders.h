// Thin border lines pinned inside a view's edges by constraints, so they follow its size.
// Every line is a BorderLineView, which removeAllBorders finds again.
#pragma once

#include "ui/Color.h"
#include "ui/View.h"

// A border line added by UIViewBorders.
class BorderLineView final : public ui::View {
    Q_OBJECT
public:
    explicit BorderLineView(ui::View *superview = nullptr);
};

namespace UIViewBorders {

// Offsets are measured inward from the named edges; each call adds one more line.
BorderLineView *addTopBorderWithHeight(ui::View *view, double height, const ui::Color &color,
    double leftOffset, double rightOffset, double topOffset);
BorderLineView *addBottomBorderWithHeight(ui::View *view, double height, const ui::Color &color,
    double leftOffset, double rightOffset, double bottomOffset);
BorderLineView *addLeftBorderWithWidth(ui::View *view, double width, const ui::Color &color,
    double leftOffset, double topOffset, double bottomOffset);
BorderLineView *addRightBorderWithWidth(ui::View *view, double width, const ui::Color &color,
    double rightOffset, double topOffset, double bottomOffset);
BorderLineView *addTopBorderWithHeight(ui::View *view, double height, const ui::Color &color);
BorderLineView *addBottomBorderWithHeight(ui::View *view, double height, const ui::Color &color);
BorderLineView *addLeftBorderWithWidth(ui::View *view, double width, const ui::Color &color);
BorderLineView *addRightBorderWithWidth(ui::View *view, double width, const ui::Color &color);
// A horizontal line `width` high across the vertical middle.
BorderLineView *addVerMiddleLineWithWidth(ui::View *view, double width, const ui::Color &color);
// Removes every direct subview that is a border line.
void removeAllBorders(ui::View *view);

}  // namespace UIViewBorders
