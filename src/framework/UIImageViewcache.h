// Image views that load a picture from the image service at the size they show it, through
// the shared image loader, and report where the picture came from.
#pragma once

#include "sys/Error.h"
#include "sys/ImageLoader.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace ui {
class ImageView;
}

namespace UIImageViewcache {

// The picture (null on failure), the error, the cache it came from, the address loaded and the
// view it was loaded into.
using Completed = std::function<void(const ui::Image &image, const sys::Error &error,
    sys::ImageSource cacheType, const QUrl &imageURL, ui::ImageView *view)>;

// Aspect fill, then the picture at `size` without cut.
void setCacheImageWithURL(ui::ImageView *view, const QString &url, const ui::Image &placeholder,
    const ui::Size &size, Completed completed);
// A null address shows the placeholder. A file address shows its picture at once when the file
// lies inside the app home or the resources, the placeholder otherwise. Neither calls
// `completed`. Any other address loads the service URL at `size` (cut to it when `cut`),
// retrying one that failed before, the placeholder showing until the picture arrives;
// `completed` is called once when the load ends, unless the view is gone by then.
void setCacheImageWithURL(ui::ImageView *view, const QString &url, const ui::Image &placeholder,
    const ui::Size &size, bool cut, Completed completed);

// `url` as it is through the shared image loader into the view: the placeholder shows at once
// (unless the picture is in memory), the picture when it arrives; a later load into the view
// or the view's end cancels it.
void loadImageIntoView(ui::ImageView *view, const QUrl &url, const ui::Image &placeholder,
    sys::ImageLoader::Options options, Completed completed);

}  // namespace UIImageViewcache
