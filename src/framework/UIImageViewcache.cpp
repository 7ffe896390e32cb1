/*
 * Puts a picture into an image view from one of three sources: the placeholder, a local file, or
 * the shared image loader. The overloads settle the content mode and the address, and
 * loadImageIntoView does the actual loading. Its callbacks run later, so they hold the view weakly
 * and carry the scales they need with them.
 */
#include "framework/UIImageViewcache.h"

#include "common/UIImageViewAliyun.h"
#include "framework/UIImageViewAliyun.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

#include <QPointer>

namespace UIImageViewcache {

void setCacheImageWithURL(ui::ImageView *view, const QString &url, const ui::Image &placeholder,
    const ui::Size &size, Completed completed)
{
    if (!view)
        return;
    view->setContentMode(ui::View::ContentMode::AspectFill);
    setCacheImageWithURL(view, url, placeholder, size, false, std::move(completed));
}

void setCacheImageWithURL(ui::ImageView *view, const QString &url, const ui::Image &placeholder,
    const ui::Size &size, bool cut, Completed completed)
{
    if (!view)
        return;
    if (url.isNull()) {
        // A load started earlier for this view could otherwise finish later and replace the
        // placeholder.
        view->cancelImageLoad();
        view->setImage(placeholder);
        return;
    }
    const QUrl parsed(url);
    if (parsed.isLocalFile()) {
        view->cancelImageLoad();
        const ui::Image image = UIImageViewAliyun::imageOfAppFile(parsed);
        view->setImage(image.isNull() ? placeholder : image);
        return;
    }
    loadImageIntoView(view,
        QUrl(UIImageViewAliyun::aliyunImageUrl(url, size, ui::Screen::scale(), cut)), placeholder,
        sys::ImageLoader::RetryFailed, std::move(completed));
}

void loadImageIntoView(ui::ImageView *view, const QUrl &url, const ui::Image &placeholder,
    sys::ImageLoader::Options options, Completed completed)
{
    if (!view)
        return;
    const double scale = ui::ImageView::scaleOfUrl(url);
    // Stays null without a placeholder; otherwise the pointer is kept to recognise the placeholder
    // in the setter below.
    sys::DecodedImagePtr holder;
    if (!placeholder.isNull())
        holder = sys::DecodedImage::fromImage(placeholder.pixels());
    const double placeholderScale = placeholder.scale();
    // QPointer turns null when the view is destroyed, so the callbacks can tell that it is gone.
    QPointer<ui::ImageView> self(view);
    sys::ImageLoader::Completion done;
    if (completed)
        done = [self, scale, completed](const sys::DecodedImagePtr &decoded,
                   const sys::Error &error, sys::ImageSource from, const QUrl &loaded) {
            if (!self)
                return;
            const ui::Image image
                = decoded ? ui::ImageView::imageFromDecoded(decoded, scale) : ui::Image();
            completed(image, error, from, loaded, self.data());
        };
    sys::ImageLoader::shared().setImageWithUrl(
        view, url, holder, options,
        [self, holder, scale, placeholderScale](const sys::DecodedImagePtr &decoded) {
            // Comparing pointers tells the placeholder from the loaded picture, as each has its
            // own scale: a placeholder of scale 2 would change its size in points if it were given
            // a URL scale of 1.
            if (self)
                self->setImage(ui::ImageView::imageFromDecoded(
                    decoded, decoded == holder ? placeholderScale : scale));
        },
        nullptr, std::move(done));
}

}  // namespace UIImageViewcache
