// Shows an image by a content mode; plays frame lists and animated images (GIF).
#pragma once

#include "ui/Image.h"
#include "ui/View.h"

#include "sys/DecodedImage.h"

class QUrl;

namespace ui {

class ImageView : public View {
    Q_OBJECT
public:
    explicit ImageView(const Image &image = Image(), View *superview = nullptr);

    Image image() const { return _image; }
    // An animated image (frames) starts playing by itself.
    void setImage(const Image &image);
    Image highlightedImage() const { return _highlightedImage; }
    void setHighlightedImage(const Image &image);
    bool isHighlighted() const { return _highlighted; }
    void setHighlighted(bool on);

    QList<Image> animationImages() const { return _frames; }
    void setAnimationImages(const QList<Image> &frames);
    double animationDuration() const { return _duration; }
    void setAnimationDuration(double seconds) { _duration = seconds; }
    int animationRepeatCount() const { return _repeat; }  // 0 = forever
    void setAnimationRepeatCount(int n) { _repeat = std::max(0, n); }
    // Off: frames (and animated images such as GIFs) advance only in the run loop's default
    // mode, so they pause while a scroll view is dragged or decelerating and go on from the
    // same frame afterwards. On by default.
    bool animatesWhileTracking() const { return _whileTracking; }
    void setAnimatesWhileTracking(bool on);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return _animating; }
    // The frame on screen now (the image when not animating).
    Image currentFrame() const;

    // Loads `url` through the shared image loader: the placeholder shows at once (unless the
    // picture is in memory), the picture when it arrives; a later call or the view's end
    // cancels the load. An "@2x"/"@3x" file name gives the picture that scale.
    void setImageWithUrl(const QUrl &url, const Image &placeholder = Image());
    void cancelImageLoad();
    // A loaded picture as an image (frames for an animated one) at `scale`.
    static Image imageFromDecoded(const sys::DecodedImagePtr &decoded, double scale);
    // The scale an image at `url` gets: 3 or 2 for an "@3x."/"@2x." file name, else 1.
    static double scaleOfUrl(const QUrl &url);

    Size sizeThatFits(const Size &size) const override;
    Size intrinsicContentSize() const override;

    // Where an image of `imageSize` goes in `bounds` for a content mode.
    static Rect contentRect(ContentMode mode, const Size &imageSize, const Rect &bounds);

protected:
    void draw(QPainter &painter, const Rect &rect) override;

private:
    void scheduleFrame();
    QList<Image> playingFrames() const;
    double playingDuration() const;

    Image _image;
    Image _highlightedImage;
    bool _highlighted = false;
    QList<Image> _frames;
    double _duration = 0;
    int _repeat = 0;
    bool _animating = false;
    double _start = 0;
    int _frameIndex = 0;
    int _timer = 0;
    bool _whileTracking = true;
    double _lastTick = 0;
};

}  // namespace ui
