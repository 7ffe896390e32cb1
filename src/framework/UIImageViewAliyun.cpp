/*
 * Loads pictures into image views through a chain of overloads: the first adds the view's frame
 * size, the second sets aspect fill, and the last hands over to UIImageViewcache, which comes back
 * to imageOfAppFile for file URLs. Calling the last one directly leaves the view's content mode as
 * it was.
 */
#include "framework/UIImageViewAliyun.h"

#include "framework/UIImageViewcache.h"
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
    // Both canonical paths are empty when nothing exists there, which counts as outside. The added
    // slash keeps out siblings: with root /a/app, /a/app2/x.png does not match.
    return !root.isEmpty() && !file.isEmpty() && file.startsWith(root + u'/');
}

}  // namespace

ui::Image imageOfAppFile(const QUrl &url)
{
    if (!url.isLocalFile())
        return ui::Image();
    const QString path = url.toLocalFile();
    const bool allowed
        = isInside(path, sys::AppHome::root()) || isInside(path, sys::Bundle::resourcePath());
    return allowed ? ui::Image::fromFile(path) : ui::Image();
}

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
    UIImageViewcache::setCacheImageWithURL(view, url, placeholder, size, cut, nullptr);
}

}  // namespace UIImageViewAliyun
