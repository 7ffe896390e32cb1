// Image views that ask the picture service for a picture processed to the size they show it
// at, with the screen's scale (the URL itself is built by common/UIImageViewAliyun.h).
#pragma once

#include "common/UIImageViewAliyun.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

#include <QString>
#include <QUrl>

namespace ui {
class ImageView;
}

namespace UIImageViewAliyun {

// The picture of a file URL whose file lies inside the app home or the resources once the path
// is resolved (links and ".." followed); null for any other file, or one that is no picture.
// Addresses come from server and chat data, so they must not show other files of the machine.
ui::Image imageOfAppFile(const QUrl &url);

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
