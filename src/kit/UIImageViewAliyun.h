// The UI kit's image-view loading: pictures from the image service at display size, and
// plain URLs.
#pragma once

#include "sys/Error.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace ui {
class ImageView;
}

namespace UIImageViewAliyun {

// At the view's current frame size.
void zqck_setAliyunImageWithURL(
    ui::ImageView *view, const QString &url, const ui::Image &placeholder);
// Aspect fill, not cut.
void zqck_setAliyunImageWithURL(
    ui::ImageView *view, const QString &url, const ui::Image &placeholder, const ui::Size &size);
// The app's service loading: a null URL shows the placeholder; a file URL shows its picture
// only inside the app home or the resources (the placeholder otherwise); any other URL loads
// the service URL for `size`, retrying one that failed before.
void zqck_setAliyunImageWithURL(ui::ImageView *view, const QString &url,
    const ui::Image &placeholder, const ui::Size &size, bool cut);

// The picture, the error and the URL loaded.
using ZQCKCompleted
    = std::function<void(const ui::Image &image, const sys::Error &error, const QUrl &imageURL)>;
// The URL as it is through the image loader, the placeholder showing meanwhile.
void zqck_setImageWithURL(ui::ImageView *view, const QUrl &url, const ui::Image &placeholder);
void zqck_setImageWithURL(
    ui::ImageView *view, const QUrl &url, const ui::Image &placeholder, ZQCKCompleted completed);

}  // namespace UIImageViewAliyun
