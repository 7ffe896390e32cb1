// Image views that ask the picture service for a picture processed to the size they show it
// at, with the screen's scale.
#pragma once

#include "ui/Geometry.h"
#include "ui/Image.h"

#include <QString>

namespace ui {
class ImageView;
}

namespace UIImageViewAliyun {

// The service URL for `url` at `size` points: "@<w>w_<h>h_1o" (whole points), "_<n>x" for a
// whole scale above 1, "_1e_1c" when cut, then the path extension again (the query instead
// when there is no extension); a query of the original stays after them.
QString aliyunImageUrl(const QString &url, const ui::Size &size, double screenScale, bool cut);

// The view's frame size.
void setAliyunImageWithURL(ui::ImageView *view, const QString &url, const ui::Image &placeholder);
// Aspect fill, not cut.
void setAliyunImageWithURL(
    ui::ImageView *view, const QString &url, const ui::Image &placeholder, const ui::Size &size);
// A null URL shows the placeholder; a file URL inside the app home or the resources shows its
// picture at once (anything else in a file URL shows the placeholder); any other URL loads the
// service URL through the shared image loader, the placeholder showing until it arrives.
void setAliyunImageWithURL(ui::ImageView *view, const QString &url, const ui::Image &placeholder,
    const ui::Size &size, bool cut);

}  // namespace UIImageViewAliyun
