/*
 * Adds coloured line views to a view and takes them off again. What sets one kind of line apart is
 * the set of constraints its function describes in a lambda; addLine creates the view, colours it
 * and applies that lambda. The short overloads pass zero offsets to the long ones. No list of
 * lines is kept: removeAllBorders recognises them by class among the direct subviews, so a line
 * moved into another view is not found.
 */
#include "framework/UIViewBorders.h"

#include "ui/layout/LayoutConstraint.h"

using ui::layout::ConstraintMaker;

// Starts with an empty frame; the constraints given in addLine supply its place and size.
BorderLineView::BorderLineView(ui::View *superview) : ui::View(ui::Rect(), superview) { }

namespace UIViewBorders {

namespace {
// A null view returns null before `pin` is used, so the lambdas below need no check of their own.
// The line gets its superview first, because its constraints refer to that view.
BorderLineView *addLine(
    ui::View *view, const ui::Color &color, const std::function<void(ConstraintMaker &)> &pin)
{
    if (!view)
        return nullptr;
    auto *line = new BorderLineView(view);
    line->setBackgroundColor(color);
    line->makeConstraints(pin);
    return line;
}
}  // namespace

BorderLineView *addTopBorderWithHeight(ui::View *view, double height, const ui::Color &color,
    double leftOffset, double rightOffset, double topOffset)
{
    return addLine(view, color, [=](ConstraintMaker &m) {
        m.top().equalTo(view).offset(topOffset);
        m.height().equalTo(height);
        m.leading().equalTo(view).offset(leftOffset);
        // Positive offsets point right and down, hence the minus on the far edge. In a
        // 300-point-wide view, laid out left to right, offsets of 15 and 10 make the line run from
        // 15 to 290.
        m.trailing().equalTo(view).offset(-rightOffset);
    });
}

BorderLineView *addBottomBorderWithHeight(ui::View *view, double height, const ui::Color &color,
    double leftOffset, double rightOffset, double bottomOffset)
{
    return addLine(view, color, [=](ConstraintMaker &m) {
        // With a height of 1 and a bottomOffset of 5, the line in a 50-point-high view covers 44
        // to 45.
        m.bottom().equalTo(view).offset(-bottomOffset);
        m.height().equalTo(height);
        m.leading().equalTo(view).offset(leftOffset);
        m.trailing().equalTo(view).offset(-rightOffset);
    });
}

BorderLineView *addLeftBorderWithWidth(ui::View *view, double width, const ui::Color &color,
    double leftOffset, double topOffset, double bottomOffset)
{
    return addLine(view, color, [=](ConstraintMaker &m) {
        m.leading().equalTo(view).offset(leftOffset);
        m.width().equalTo(width);
        m.top().equalTo(view).offset(topOffset);
        m.bottom().equalTo(view).offset(-bottomOffset);
    });
}

BorderLineView *addRightBorderWithWidth(ui::View *view, double width, const ui::Color &color,
    double rightOffset, double topOffset, double bottomOffset)
{
    return addLine(view, color, [=](ConstraintMaker &m) {
        m.trailing().equalTo(view).offset(-rightOffset);
        m.width().equalTo(width);
        m.top().equalTo(view).offset(topOffset);
        m.bottom().equalTo(view).offset(-bottomOffset);
    });
}

BorderLineView *addTopBorderWithHeight(ui::View *view, double height, const ui::Color &color)
{
    return addTopBorderWithHeight(view, height, color, 0, 0, 0);
}

BorderLineView *addBottomBorderWithHeight(ui::View *view, double height, const ui::Color &color)
{
    return addBottomBorderWithHeight(view, height, color, 0, 0, 0);
}

BorderLineView *addLeftBorderWithWidth(ui::View *view, double width, const ui::Color &color)
{
    return addLeftBorderWithWidth(view, width, color, 0, 0, 0);
}

BorderLineView *addRightBorderWithWidth(ui::View *view, double width, const ui::Color &color)
{
    return addRightBorderWithWidth(view, width, color, 0, 0, 0);
}

BorderLineView *addVerMiddleLineWithWidth(ui::View *view, double width, const ui::Color &color)
{
    return addLine(view, color, [=](ConstraintMaker &m) {
        m.left().equalTo(view);
        m.right().equalTo(view);
        // `width` is the thickness of the line, so it becomes the height. A value of 2 in a
        // 44-point-high view covers 21 to 23.
        m.height().equalTo(width);
        m.centerY().equalTo(view);
    });
}

void removeAllBorders(ui::View *view)
{
    if (!view)
        return;
    // The loop walks its own copy of the list, since removeFromSuperview changes the subviews of
    // `view`.
    const QList<ui::View *> subviews = view->subviews();
    for (ui::View *child : subviews) {
        if (qobject_cast<BorderLineView *>(child)) {
            // Its constraints name this view, which may be gone before the line is deleted.
            child->removeConstraints();
            child->removeFromSuperview();
            // Deletion waits for the event loop, so a pointer returned by an add function stays
            // valid until then and must be dropped by its holder.
            child->deleteLater();
        }
    }
}

}  // namespace UIViewBorders
