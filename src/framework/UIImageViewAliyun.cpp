#include "framework/UIImageViewAliyun.h"

#include "sys/AppHome.h"
#include "sys/Bundle.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace UIImageViewAliyun {

namespace {

bool isInside(const QString &path, const QString &folder)
{
    const QString root = QDir(folder).canonicalPath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !root.isEmpty() && !file.isEmpty() && file.startsWith(root + u'/');
}

}  // namespace

void setAliyunImageWithURL(ui::ImageView *view, const QString &url, const ui::Image &placeholder)
{
    if (view)
        setAliyunImageWithURL(view, url, placeholder, view->frame().size());
}

void setAliyunImageWithURL(
    ui::ImageView *view, const QString &url, const ui::Image &placeholder, const ui::Size &size)
{
    if (!view)
        return;
    view->setContentMode(ui::View::ContentMode::AspectFill);
    setAliyunImageWithURL(view, url, placeholder, size, false);
}

void setAliyunImageWithURL(ui::ImageView *view, const QString &url, const ui::Image &placeholder,
    const ui::Size &size, bool cut)
{
    if (!view)
        return;
    if (url.isNull()) {
        view->cancelImageLoad();
        view->setImage(placeholder);
        return;
    }
    const QUrl parsed(url);
    if (parsed.isLocalFile()) {
        view->cancelImageLoad();
        // Only the app's own files: a URL from outside must not show any file of the machine.
        const QString path = parsed.toLocalFile();
        const bool allowed
            = isInside(path, sys::AppHome::root()) || isInside(path, sys::Bundle::resourcePath());
        const ui::Image image = allowed ? ui::Image::fromFile(path) : ui::Image();
        view->setImage(image.isNull() ? placeholder : image);
        return;
    }
    view->setImageWithUrl(QUrl(aliyunImageUrl(url, size, ui::Screen::scale(), cut)), placeholder);
}

}  // namespace UIImageViewAliyun
