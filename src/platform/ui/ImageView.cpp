/*
 * Chooses which image the view shows, places it in the bounds and plays frame lists on timers from
 * the shared Animator. Playback runs as a chain: startAnimating notes the start time,
 * scheduleFrame sets one timer, and its callback works out the frame index, requests a repaint and
 * schedules the next tick. Measuring and drawing both go through currentFrame, so they agree on
 * the picture. Pictures from a URL come back through setImage, which starts playback when they
 * have several frames.
 */
#include "ui/ImageView.h"

#include "sys/ImageLoader.h"
#include "ui/Animator.h"

#include <QPainter>

#include <cmath>

namespace ui {

ImageView::ImageView(const Image &image, View *superview)
    : View(Rect(Point(0, 0), image.size()), superview)
{
    setUserInteractionEnabled(false);
    setImage(image);
}

void ImageView::setImage(const Image &image)
{
    // Read before _image is replaced: a still image stops playback only when it takes over from an
    // animated one, so a list set by setAnimationImages plays on when one still replaces another.
    const bool wasAnimatedImage = _image.frames().size() > 1;
    _image = image;
    if (image.frames().size() > 1)
        startAnimating();
    else if (wasAnimatedImage)
        stopAnimating();
    invalidateIntrinsicContentSize();
    update();
}

void ImageView::setHighlightedImage(const Image &image)
{
    _highlightedImage = image;
    update();
}

void ImageView::setHighlighted(bool on)
{
    _highlighted = on;
    update();
}

void ImageView::setAnimationImages(const QList<Image> &frames)
{
    _frames = frames;
    // Playback does not resume with the new list by itself; startAnimating has to be called again.
    if (_animating)
        stopAnimating();
}

QList<Image> ImageView::playingFrames() const
{
    // An explicit frame list wins over the frames inside the image.
    return _frames.isEmpty() ? _image.frames() : _frames;
}

double ImageView::playingDuration() const
{
    // Without a set duration a list plays at 30 frames a second, so 15 frames last 0.5 s.
    if (!_frames.isEmpty())
        return _duration > 0 ? _duration : _frames.size() / 30.0;
    return _image.duration();
}

void ImageView::setAnimatesWhileTracking(bool on)
{
    if (on == _whileTracking)
        return;
    _whileTracking = on;
    // The mode is fixed when a timer is scheduled, so the pending one is replaced. _start stays,
    // which keeps the position in the animation.
    if (_animating && _timer) {
        Animator::shared().cancel(_timer);
        scheduleFrame();
    }
}

void ImageView::startAnimating()
{
    if (playingFrames().size() < 1)
        return;
    // Cancels a pending timer first; otherwise two chains of ticks would run side by side.
    stopAnimating();
    _animating = true;
    _start = Animator::shared().now();
    _lastTick = _start;
    _frameIndex = 0;
    scheduleFrame();
    update();
}

void ImageView::stopAnimating()
{
    if (_timer)
        Animator::shared().cancel(_timer);
    _timer = 0;
    _animating = false;
    _frameIndex = 0;
    update();
}

void ImageView::scheduleFrame()
{
    const int n = int(playingFrames().size());
    const double total = playingDuration();
    const double per = n > 0 && total > 0 ? total / n : 1.0 / 30;
    _timer = Animator::shared().schedule(
        per, this,
        [this, n, per] {
            // This timer has fired, so its id is dropped before stopAnimating could try to cancel
            // it.
            _timer = 0;
            const double now = Animator::shared().now();
            // A default-mode tick held back by tracking resumes where it stopped: the time it
            // waited beyond one frame does not count.
            if (!_whileTracking && now - _lastTick > 2 * per)
                _start += now - _lastTick - per;
            _lastTick = now;
            const double elapsed = now - _start;
            // The step comes from elapsed time, not from counting ticks, so a late tick skips
            // frames instead of slowing playback. With 4 frames over 0.4 s, per is 0.1 and 0.25 s
            // gives step 2. The small term keeps a quotient just under a whole number from
            // rounding down a frame.
            const int step = int(std::floor(elapsed / per + 1e-9));
            // Steps count across loops: 4 frames repeated twice end at step 8. A repeat count of 0
            // never ends.
            if (_repeat > 0 && step >= n * _repeat) {
                stopAnimating();
                return;
            }
            _frameIndex = n > 0 ? step % n : 0;
            update();
            scheduleFrame();
        },
        _whileTracking);
}

Image ImageView::currentFrame() const
{
    if (_animating) {
        const auto frames = playingFrames();
        if (!frames.isEmpty())
            return frames[std::clamp(_frameIndex, 0, int(frames.size()) - 1)];
    }
    if (_highlighted && !_highlightedImage.isNull())
        return _highlightedImage;
    return _image;
}

Image ImageView::imageFromDecoded(const sys::DecodedImagePtr &decoded, double scale)
{
    if (!decoded || decoded->frames().isEmpty())
        return Image();
    if (!decoded->isAnimated())
        return Image(decoded->image(), scale);
    QList<Image> frames;
    double duration = 0;
    for (int i = 0; i < decoded->frames().size(); ++i) {
        frames << Image(decoded->frames()[i], scale);
        // Delays are in milliseconds. A missing one, or one of 10 or less, counts as 100, so
        // delays of 0 and 50 total 0.15 s. Only the total is kept, and scheduleFrame shares it
        // equally among the frames.
        const int delay = i < decoded->frameDelays().size() ? decoded->frameDelays()[i] : 100;
        duration += (delay <= 10 ? 100 : delay) / 1000.0;
    }
    return Image::animated(frames, duration);
}

double ImageView::scaleOfUrl(const QUrl &url)
{
    const QString file = url.fileName();
    return file.contains(QLatin1String("@3x.")) ? 3 : file.contains(QLatin1String("@2x.")) ? 2 : 1;
}

void ImageView::setImageWithUrl(const QUrl &url, const Image &placeholder)
{
    const double scale = scaleOfUrl(url);
    sys::DecodedImagePtr holder;
    if (!placeholder.isNull())
        holder = sys::DecodedImage::fromImage(placeholder.pixels());
    // The callback may run after the view is gone; the guarded pointer then reads null and the
    // result is dropped.
    QPointer<ImageView> self(this);
    const double placeholderScale = placeholder.scale();
    sys::ImageLoader::shared().setImageWithUrl(this, url, holder, 0,
        [self, holder, scale, placeholderScale](const sys::DecodedImagePtr &img) {
            // Comparing pointers tells the placeholder from the loaded picture, as each has its
            // own scale.
            if (self)
                self->setImage(imageFromDecoded(img, img == holder ? placeholderScale : scale));
        });
}

void ImageView::cancelImageLoad()
{
    sys::ImageLoader::shared().cancelImageLoad(this);
}

Size ImageView::sizeThatFits(const Size &) const
{
    return currentFrame().size();
}

Size ImageView::intrinsicContentSize() const
{
    const Image img = currentFrame();
    if (img.isNull())
        return Size(kNoIntrinsicMetric, kNoIntrinsicMetric);
    return img.size();
}

Rect ImageView::contentRect(ContentMode mode, const Size &s, const Rect &b)
{
    // Also keeps the aspect modes below from dividing by zero.
    if (s.isEmpty())
        return b;
    const double w = s.width(), h = s.height();
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return b;
    case ContentMode::AspectFit:
    case ContentMode::AspectFill: {
        const double fx = b.width() / w;
        const double fy = b.height() / h;
        // A 200x100 image in 100x100 bounds has factors 0.5 and 1: fit gives 100x50 with 25 free
        // above and below, fill gives 200x100 with 50 overhanging on each side.
        const double f = mode == ContentMode::AspectFit ? std::min(fx, fy) : std::max(fx, fy);
        const Size out(w * f, h * f);
        return Rect(b.center().x() - out.width() / 2, b.center().y() - out.height() / 2,
            out.width(), out.height());
    }
    case ContentMode::Center:
        return Rect(b.center().x() - w / 2, b.center().y() - h / 2, w, h);
    case ContentMode::Top:
        return Rect(b.center().x() - w / 2, b.top(), w, h);
    case ContentMode::Bottom:
        return Rect(b.center().x() - w / 2, b.bottom() - h, w, h);
    case ContentMode::Left:
        return Rect(b.left(), b.center().y() - h / 2, w, h);
    case ContentMode::Right:
        return Rect(b.right() - w, b.center().y() - h / 2, w, h);
    case ContentMode::TopLeft:
        return Rect(b.left(), b.top(), w, h);
    case ContentMode::TopRight:
        return Rect(b.right() - w, b.top(), w, h);
    case ContentMode::BottomLeft:
        return Rect(b.left(), b.bottom() - h, w, h);
    case ContentMode::BottomRight:
        return Rect(b.right() - w, b.bottom() - h, w, h);
    }
    return b;
}

void ImageView::draw(QPainter &painter, const Rect &rect)
{
    const Image img = currentFrame();
    if (img.isNull())
        return;
    // A resizable image fills the whole rectangle whatever the content mode, since its caps
    // control the stretching.
    const Rect target = img.isResizable() ? rect : contentRect(contentMode(), img.size(), rect);
    painter.save();
    // Content outside the bounds shows only when the view does not clip (the widget still
    // stops at its own rectangle).
    if (clipsToBounds())
        painter.setClipRect(rect, Qt::IntersectClip);
    const Color tint = tintColor();
    img.draw(painter, target, &tint);
    painter.restore();
}

}  // namespace ui
