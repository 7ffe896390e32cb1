/*
 * Adds a badge image view to a view and pins it with constraints. Each public function supplies
 * only the position, as a lambda; redPointAdd creates the badge as a child of the view, fixes it
 * to the image's size and runs that lambda in the same constraint block. A null view gives null
 * before the lambda, which uses the view, can run. Each call adds a further badge, so a caller who
 * wants to replace one must keep the returned pointer.
 */
#include "kit/UIViewRedPoint.h"

#include "ui/Image.h"
#include "ui/ImageView.h"

namespace UIViewRedPoint {

namespace {

using ui::layout::ConstraintMaker;

ui::ImageView *redPointAdd(
    ui::View *view, const ui::Image &image, const std::function<void(ConstraintMaker &)> &place)
{
    if (!view)
        return nullptr;
    auto *badge = new ui::ImageView(image, view);
    const ui::Size size = image.size();
    // `place` is captured by reference, so the block must run before makeConstraints returns and
    // must not be stored for later.
    badge->makeConstraints([size, &place](ConstraintMaker &m) {
        m.width().equalTo(size.width());
        m.height().equalTo(size.height());
        place(m);
    });
    return badge;
}

}  // namespace

ui::ImageView *addRedPointToLeftToTop(
    ui::View *view, const ui::Image &image, double left, double top)
{
    return redPointAdd(view, image, [view, left, top](ConstraintMaker &m) {
        m.leading().equalTo(view).offset(left);
        m.top().equalTo(view).offset(top);
    });
}

ui::ImageView *addRedPointToRightToTop(
    ui::View *view, const ui::Image &image, double right, double top)
{
    return redPointAdd(view, image, [view, right, top](ConstraintMaker &m) {
        // Negated so that a positive `right` moves the badge inwards: 8 puts its trailing edge 8
        // points inside the view's, and -8 lets it overhang.
        m.trailing().equalTo(view).offset(-right);
        m.top().equalTo(view).offset(top);
    });
}

ui::ImageView *addRedPointAlignAxisHorizontalOffsetAlignAxisVerticalOffset(
    ui::View *view, const ui::Image &image, double horizontal, double vertical)
{
    return redPointAdd(view, image, [view, horizontal, vertical](ConstraintMaker &m) {
        // `horizontal` is the distance from the horizontal centre line and so moves the badge up
        // or down, while `vertical` moves it sideways: 5 and 10 put it 5 points below and 10 to
        // the right of the centre.
        m.centerY().equalTo(view).offset(horizontal);
        m.centerX().equalTo(view).offset(vertical);
    });
}

ui::ImageView *addTopRightSlantNewImg(ui::View *view, const ui::Image &image)
{
    return redPointAdd(view, image, [view](ConstraintMaker &m) {
        m.top().equalTo(view);
        m.right().equalTo(view);
    });
}

ui::ImageView *addTopLeftImg(ui::View *view, const ui::Image &image)
{
    return redPointAdd(view, image, [view](ConstraintMaker &m) {
        m.top().equalTo(view);
        m.leading().equalTo(view);
    });
}

}  // namespace UIViewRedPoint
