/*
 * Forwards the kit's image-view loading to the app's framework code. The three service overloads
 * pass their arguments straight on to the framework function that takes the same ones, so a size
 * or cut the caller leaves out is chosen there. The two plain-URL overloads meet in the one with a
 * callback, which adapts that callback to the loader's five-argument form.
 */
#include "kit/UIImageViewAliyun.h"

#include "framework/UIImageViewAliyun.h"
#include "framework/UIImageViewcache.h"

namespace UIImageViewAliyun {

void zqck_setAliyunImageWithURL(
    ui::ImageView *view, const QString &url, const ui::Image &placeholder)
{
    setAliyunImageWithURL(view, url, placeholder);
}

void zqck_setAliyunImageWithURL(
    ui::ImageView *view, const QString &url, const ui::Image &placeholder, const ui::Size &size)
{
    setAliyunImageWithURL(view, url, placeholder, size);
}

void zqck_setAliyunImageWithURL(ui::ImageView *view, const QString &url,
    const ui::Image &placeholder, const ui::Size &size, bool cut)
{
    setAliyunImageWithURL(view, url, placeholder, size, cut);
}

void zqck_setImageWithURL(ui::ImageView *view, const QUrl &url, const ui::Image &placeholder)
{
    zqck_setImageWithURL(view, url, placeholder, nullptr);
}

void zqck_setImageWithURL(
    ui::ImageView *view, const QUrl &url, const ui::Image &placeholder, ZQCKCompleted completed)
{
    // An empty `completed` leaves `done` empty as well; wrapping it regardless would end in a call
    // of an empty std::function, which throws.
    UIImageViewcache::Completed done;
    if (completed)
        // The loader's cache kind is not handed on.
        done = [completed](const ui::Image &image, const sys::Error &error, sys::ImageSource,
                   const QUrl &loaded, ui::ImageView *) { completed(image, error, loaded); };
    UIImageViewcache::loadImageIntoView(view, url, placeholder, 0, std::move(done));
}

}  // namespace UIImageViewAliyun
