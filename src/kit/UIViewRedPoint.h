// Badge pictures (a red dot, a slanted "new" mark, a corner tag) pinned to a place of any view
// by constraints at the picture's own size; each operation answers the image view it added, so
// the caller can take it away again.
#pragma once

namespace ui {
class Image;
class ImageView;
class View;
}  // namespace ui

namespace UIViewRedPoint {

// Leading edge `left` in from the view's leading edge, top edge `top` below its top.
ui::ImageView *addRedPointToLeftToTop(
    ui::View *view, const ui::Image &image, double left, double top);
// Trailing edge `right` in from the view's trailing edge, top edge `top` below its top.
ui::ImageView *addRedPointToRightToTop(
    ui::View *view, const ui::Image &image, double right, double top);
// Centre `horizontal` points below the view's centre line and `vertical` right of it.
ui::ImageView *addRedPointAlignAxisHorizontalOffsetAlignAxisVerticalOffset(
    ui::View *view, const ui::Image &image, double horizontal, double vertical);
// On the view's top and right edges.
ui::ImageView *addTopRightSlantNewImg(ui::View *view, const ui::Image &image);
// On the view's top and leading edges.
ui::ImageView *addTopLeftImg(ui::View *view, const ui::Image &image);

}  // namespace UIViewRedPoint
