/*
 * Shows a remote picture over a placeholder, using two stacked image views inside a control.
 * setImageWithURL cancels the running load, clears the old picture, puts up the placeholder and
 * asks the shared loader; the result arrives in setImage, which swaps the picture in and retires
 * the placeholder at once or after a fade. The setAliyunImageWithURL overloads only rewrite the
 * URL for a pixel size and join the same path. _operation holds the id of the running load, with 0
 * meaning none, and ties cancelling, completion and destruction together.
 */
#include "framework/AsynImageView.h"

#include "framework/UIImageutils.h"
#include "sys/Format.h"
#include "sys/ImageLoader.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Animation.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"

AsynImageView::AsynImageView(const ui::Rect &frame, ui::View *superview)
    : ui::Control(frame, superview)
{
    initUI();
}

AsynImageView::~AsynImageView()
{
    // Only the load outlives the view; its subviews go with it, so there is nothing to reset.
    cancelCurrentImageLoad();
}

void AsynImageView::initUI()
{
    setBackgroundColor(ui::Color::clear());
    _adjustsImageWhenHighlighted = true;
    // The placeholder's view is made first and so lies beneath the picture's view, which can fade
    // in over it.
    for (ui::ImageView **slot : {&_defaultImageView, &_imageView}) {
        auto *view = new ui::ImageView(ui::Image(), this);
        view->setBackgroundColor(ui::Color::clear());
        view->ui::View::setContentMode(ContentMode::AspectFill);
        view->setClipsToBounds(true);
        view->setFrame(bounds());
        *slot = view;
    }
    setUserInteractionEnabled(false);
}

// Made on first request with alpha 0, so asking for it changes nothing on screen until the caller
// raises the alpha.
ui::View *AsynImageView::maskView()
{
    if (!_maskView) {
        _maskView = new ui::View(bounds(), this);
        _maskView->setBackgroundColor(ui::Color::white(0.2, 0.5));
        _maskView->setAlpha(0);
    }
    return _maskView;
}

ui::ActivityIndicatorView *AsynImageView::loadingWheel()
{
    if (!_loadingWheel) {
        _loadingWheel = new ui::ActivityIndicatorView(ui::ActivityIndicatorView::Style::WhiteLarge);
        _loadingWheel->setHidesWhenStopped(true);
        addSubview(_loadingWheel);
        _loadingWheel->setCenter(_imageView->center());
    }
    return _loadingWheel;
}

void AsynImageView::layoutSubviews()
{
    ui::Control::layoutSubviews();
    _defaultImageView->setFrame(bounds());
    _imageView->setFrame(bounds());
    // Tests the pointers and not the accessors, which would create the mask and the wheel during
    // layout.
    if (_maskView)
        _maskView->setFrame(bounds());
    if (_loadingWheel)
        _loadingWheel->setCenter(_imageView->center());
}

void AsynImageView::setImageWithURL(const QUrl &url, const ui::Image &placeholder, bool async)
{
    cancelCurrentImageLoad();
    // Has to come before the wheel is started, since cleanUp stops it. Clearing _image also lets
    // an equal picture through the comparison in setImage when it is loaded again.
    if (!_image.isNull())
        cleanUp();
    if (_showLoadingWheel)
        loadingWheel()->startAnimating();
    _defaultImageView->setImage(placeholder);
    _defaultImageView->setAlpha(1);
    if (url.isEmpty())
        return;
    _url = url;
    sys::ImageLoader &loader = sys::ImageLoader::shared();
    const double scale = ui::ImageView::scaleOfUrl(url);
    // The disk lookup runs inside this call, so the caller waits for it; a miss falls through to
    // the ordinary load below.
    if (!async) {
        const sys::DecodedImagePtr hit = loader.imageFromDiskCache(loader.cacheKeyForUrl(url));
        if (hit) {
            setImage(ui::ImageView::imageFromDecoded(hit, scale), false);
            return;
        }
    }
    // The completion may run after the view is gone, so it holds a guarded pointer and not a bare
    // one.
    QPointer<AsynImageView> self(this);
    // Shared with the completion, which may run before loadImage returns. It sets _operation to 0,
    // and without this flag the assignment below would then store the id of a load that is already
    // finished.
    auto done = std::make_shared<bool>(false);
    const quint64 id = loader.loadImage(url, sys::ImageLoader::RetryFailed, this, nullptr,
        [self, scale, done](const sys::DecodedImagePtr &img, const sys::Error &,
            sys::ImageSource from, const QUrl &) {
            *done = true;
            if (!self)
                return;
            self->_operation = 0;
            // Only a picture that did not come from memory fades in; one from memory appears at
            // once, without a flicker.
            const bool animated = img && from != sys::ImageSource::Memory;
            self->setImage(ui::ImageView::imageFromDecoded(img, scale), animated);
        });
    // A memory hit has completed inside the call.
    _operation = *done ? 0 : id;
}

void AsynImageView::setImageWithURL(const QUrl &url, const ui::Image &placeholder)
{
    setImageWithURL(url, placeholder, true);
}

void AsynImageView::setImageWithURL(const QUrl &url)
{
    setImageWithURL(url, ui::Image());
}

// Turns points into whole pixels, dropping fractions, and appends them to the encoded URL: 100 by
// 50 points at scale 2 ends in "@0e_200w_100h_1c_0i_1o_90Q_1x.png". An empty URL comes back
// unchanged, so setImageWithURL still sees it as empty.
QUrl AsynImageView::aliyunUrl(const QUrl &url, const ui::Size &size, double scale)
{
    if (url.isEmpty() || url.isLocalFile())
        return url;
    const int w = int(size.width() * scale);
    const int h = int(size.height() * scale);
    return QUrl(
        sys::format("%@@0e_%dw_%dh_1c_0i_1o_90Q_1x.png", url.toString(QUrl::FullyEncoded), w, h));
}

void AsynImageView::setAliyunImageWithURL(
    const QUrl &url, const ui::Image &placeholder, const ui::Size &size, bool async)
{
    setImageWithURL(aliyunUrl(url, size, ui::Screen::scale()), placeholder, async);
}

void AsynImageView::setAliyunImageWithURL(
    const QUrl &url, const ui::Image &placeholder, const ui::Size &size)
{
    setAliyunImageWithURL(url, placeholder, size, true);
}

void AsynImageView::setAliyunImageWithURL(const QUrl &url, const ui::Image &placeholder, bool async)
{
    // Takes the size the picture's view has at this moment, so the view should have its final
    // frame before the call.
    setAliyunImageWithURL(url, placeholder, _imageView->bounds().size(), async);
}

void AsynImageView::setAliyunImageWithURL(const QUrl &url, const ui::Image &placeholder)
{
    setAliyunImageWithURL(url, placeholder, true);
}

void AsynImageView::setAliyunImageWithURL(const QUrl &url, bool async)
{
    setAliyunImageWithURL(url, ui::Image(), async);
}

void AsynImageView::setAliyunImageWithURL(const QUrl &url)
{
    setAliyunImageWithURL(url, ui::Image());
}

void AsynImageView::setImage(const ui::Image &image, bool animated)
{
    if (image == _image)
        return;
    _image = image;
    _imageView->setImage(image);
    // The pressed look belongs to the old picture; stateDidChange makes a new one at the next
    // press.
    _imageView->setHighlightedImage(ui::Image());
    if (animated) {
        if (_animations) {
            // Runs a copy, so a callback that calls setAnimations does not destroy the function it
            // is running in. With a custom animation the placeholder is left for the callback to
            // hide.
            const Animations animations = _animations;
            animations(this);
        } else {
            _imageView->setAlpha(0);
            // The animation goes on after this call returns, so its steps check that the views
            // still exist.
            QPointer<ui::ImageView> shown(_imageView);
            QPointer<ui::ImageView> beneath(_defaultImageView);
            ui::animate(
                this, 0.5,
                [shown] {
                    if (shown)
                        shown->setAlpha(1);
                },
                [beneath](bool) {
                    if (!beneath)
                        return;
                    // The placeholder goes only when the fade is over; removed earlier, the
                    // background would show through the half-transparent picture.
                    beneath->setImage(ui::Image());
                    beneath->setAlpha(0);
                });
        }
    } else {
        _defaultImageView->setImage(ui::Image());
        _defaultImageView->setAlpha(0);
    }
    if (_showLoadingWheel && _loadingWheel && _loadingWheel->isAnimating())
        _loadingWheel->stopAnimating();
}

void AsynImageView::setImage(const ui::Image &image)
{
    setImage(image, false);
}

void AsynImageView::cancelCurrentImageLoad()
{
    if (_operation)
        sys::ImageLoader::shared().cancel(_operation);
    _operation = 0;
}

// Empties the picture but leaves the placeholder and _url as they are; setImageWithURL sets the
// placeholder itself afterwards.
void AsynImageView::cleanUp()
{
    cancelCurrentImageLoad();
    _image = ui::Image();
    _imageView->setImage(ui::Image());
    _imageView->setHighlightedImage(ui::Image());
    if (_maskView)
        _maskView->setAlpha(0);
    if (_loadingWheel)
        _loadingWheel->stopAnimating();
}

void AsynImageView::addTarget(
    QObject *context, std::function<void(ui::Control *)> action, int events)
{
    setUserInteractionEnabled(true);
    ui::Control::addTarget(context, std::move(action), events);
}

// Reaches the picture only; the placeholder keeps the AspectFill mode from initUI.
void AsynImageView::setContentMode(ContentMode mode)
{
    _imageView->ui::View::setContentMode(mode);
}

void AsynImageView::stateDidChange()
{
    ui::Control::stateDidChange();
    if (!_adjustsImageWhenHighlighted)
        return;
    const bool highlighted = isHighlighted();
    if (highlighted) {
        // The darkened copy is made at the first press and kept for later ones; a view with alpha
        // 0 is skipped, as its copy would not be seen.
        for (ui::ImageView *view : {_imageView, _defaultImageView})
            if (view->alpha() != 0 && view->highlightedImage().isNull())
                view->setHighlightedImage(UIImageutils::highlightImage(view->image()));
    }
    _imageView->setHighlighted(highlighted);
    _defaultImageView->setHighlighted(highlighted);
}
