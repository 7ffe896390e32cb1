/*
 * Loads a picture through the shared image loader and shows the placeholder or the result. setUrl
 * derives the request from the current frame and the screen scale, so the frame must be set first;
 * a later resize sends no new request. The loader's callbacks reach the view through a guarded
 * pointer, as the view may be gone by then.
 */
#include "framework/URLImageView.h"

#include "sys/Format.h"
#include "sys/ImageLoader.h"
#include "ui/Screen.h"

#include <QUrl>

#include <cstring>

URLImageView::URLImageView(const ui::Rect &frame, ui::View *superview)
    : ui::ImageView(ui::Image(), superview)
{
    setFrame(frame);
}

URLImageView::~URLImageView() = default;

// For 200 x 160 pixels, type 1 appends "@200w_160h.png" and type 2 appends "@200w_160h_1e_1c.png".
// Sizes are written without decimals.
QString URLImageView::requestUrl(const char *url, qint32 type, const ui::Size &pixels)
{
    const double w = pixels.width();
    const double h = pixels.height();
    if (type < 1 || type == 4)
        return sys::format("%s@%.fw_%.fh.png", url, w, h);
    if (type == 5)
        return sys::format("%s", url);
    return sys::format("%s@%.fw_%.fh_1e_1c.png", url, w, h);
}

void URLImageView::setUrl(const char *url, qint32 type)
{
    _handle = 0;
    _type = type;
    dropProgress();
    _showProgress = true;
    if (!url) {
        _data.clear();
        // A load still running must not replace the placeholder later.
        sys::ImageLoader::shared().cancelImageLoad(this);
        setImage(_placeholder);
        return;
    }
    // The extra byte is the terminating zero, which lets url() return the buffer as a C string. An
    // empty URL therefore still holds one byte and differs from none.
    _data = QByteArray(url, qsizetype(std::strlen(url)) + 1);
    const double scale = ui::Screen::scale();
    const ui::Size pixels(frame().width() * scale, frame().height() * scale);
    const QUrl request(requestUrl(url, type, pixels));
    sys::DecodedImagePtr holder;
    if (!_placeholder.isNull())
        holder = sys::DecodedImage::fromImage(_placeholder.pixels());
    const double imageScale = ui::ImageView::scaleOfUrl(request);
    const ui::Image placeholder = _placeholder;
    QPointer<URLImageView> self(this);
    sys::ImageLoader::shared().setImageWithUrl(
        this, request, holder, 0,
        [self, holder, placeholder, imageScale](const sys::DecodedImagePtr &img) {
            if (!self)
                return;
            // When the loader hands back the holder, the original placeholder is set, not a
            // converted copy, because setPlaceholder compares image() with _placeholder.
            self->setImage(img && img == holder ? placeholder
                                                : ui::ImageView::imageFromDecoded(img, imageScale));
        },
        nullptr,
        [self, imageScale](
            const sys::DecodedImagePtr &img, const sys::Error &, sys::ImageSource, const QUrl &) {
            if (!self)
                return;
            self->dropProgress();
            if (self->_finish) {
                // The local copy keeps the callable alive even if it replaces _finish or deletes
                // the view while running.
                const Finish finish = self->_finish;
                finish(ui::ImageView::imageFromDecoded(img, imageScale));
            }
        });
}

void URLImageView::setPlaceholder(const ui::Image &placeholder)
{
    // Must come before the assignment below, which overwrites the old placeholder. A loaded
    // picture stays, and an empty view stays empty until setUrl.
    if (!image().isNull() && image() == _placeholder)
        setImage(placeholder);
    _placeholder = placeholder;
}

void URLImageView::layoutSubviews()
{
    ui::ImageView::layoutSubviews();
    if (_progress)
        _progress->setCenter(ui::Point(width() / 2, height() / 2));
}

void URLImageView::dropProgress()
{
    if (!_progress)
        return;
    _progress->removeFromSuperview();
    _progress->deleteLater();
    _progress = nullptr;
}
