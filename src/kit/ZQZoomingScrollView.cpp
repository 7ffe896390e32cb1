/*
 * Runs one photo page, from thumbnail to full image, with its zooming, centring and taps.
 * setThumbPhoto and setPhoto start loads whose callbacks lead to displayThumbImage, displayImage
 * or displayImageFailure; the first two fit the picture to the page and set zoom limits and
 * content size. Scroll and zoom callbacks then keep the image centred, while tap callbacks zoom or
 * call the browser. _isDisplayingImage marks the full image as shown and makes displayImage return
 * early, so prepareForReuse must clear it before the page shows another photo.
 */
#include "kit/ZQZoomingScrollView.h"

#include "kit/ZQZoomingPageBrowser.h"
#include "sys/Device.h"
#include "sys/Dispatch.h"
#include "sys/Format.h"
#include "ui/ActionSheet.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/Label.h"
#include "ui/ProgressView.h"
#include "ui/ViewController.h"

#include <cmath>

namespace {

constexpr int kZoomingAllMargins = ui::View::kFlexibleLeftMargin | ui::View::kFlexibleRightMargin
    | ui::View::kFlexibleTopMargin | ui::View::kFlexibleBottomMargin;

// Where an image goes when zoom scale 1 shows it whole: shrunk to fit the page, never enlarged,
// centred (each origin floored in single precision, as the page's other centring is).
struct ZQZoomingFit {
    // 1 for an image that already fits, less for one that had to shrink; maximumScaleFor divides
    // by it.
    double scale = 1;
    ui::Rect frame;
};

// Origin along one axis. An inner length of 213 in 320 leaves 53.5 and gives 53; one as long as
// the outer or longer starts at 0, never below.
double zqZoomingCentred(double outer, double inner)
{
    return inner < outer ? double(std::floor(float((outer - inner) / 2))) : 0;
}

ZQZoomingFit zqZoomingFitImage(const ui::Size &page, const ui::Size &image)
{
    ZQZoomingFit fit;
    const double w = image.width();
    const double h = image.height();
    // The tighter side decides: 640 x 480 in a 320 x 480 page allows 0.5 and 1, so 0.5 is taken
    // and the frame becomes 320 x 240 at (0, 120).
    if (w > page.width() || h > page.height())
        fit.scale = std::min(page.width() / w, page.height() / h);
    const ui::Size size(w * fit.scale, h * fit.scale);
    fit.frame = ui::Rect(ui::Point(zqZoomingCentred(page.width(), size.width()),
                             zqZoomingCentred(page.height(), size.height())),
        size);
    return fit;
}

// Unlike zqZoomingCentred, this lets the origin go negative, so something larger than the page
// overhangs equally on both sides.
ui::Point zqZoomingCentredOrigin(const ui::Size &page, const ui::Size &inner)
{
    return ui::Point(std::floor(float((page.width() - inner.width()) / 2)),
        std::floor(float((page.height() - inner.height()) / 2)));
}

}  // namespace

ZQZoomingScrollView::ZQZoomingScrollView(const ui::Rect &frame, ui::View *superview)
    : ui::ScrollView(frame, superview)
{
    // Added first, so it lies behind the image and catches only the touches that miss it.
    _tapView = new ZQTapDetectingView(bounds());
    _tapView->setTapDelegate(this);
    _tapView->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    _tapView->setBackgroundColor(ui::Color::black());
    addSubview(_tapView);

    _photoImageView = new ZQTapDetectingImageView(ui::Rect());
    _photoImageView->setTapDelegate(this);
    _photoImageView->setClipsToBounds(true);
    _photoImageView->setAutoresizingMask(kZoomingAllMargins);
    _photoImageView->setContentMode(ContentMode::AspectFill);
    _photoImageView->setBackgroundColor(ui::Color::clear());
    addSubview(_photoImageView);

    // Only the size lasts: layoutSubviews centres the ring whenever it is visible.
    _loadingIndicator = new ui::CircularProgressView(ui::Rect(140, 30, 40, 40));
    _loadingIndicator->setInnerColor(ui::Color::white(150.0 / 255, 0.8));
    _loadingIndicator->setTrackColor(ui::Color::white(100.0 / 255, 0.8));
    _loadingIndicator->setProgressColor(ui::Color::white(1));
    _loadingIndicator->progressLabel()->setFont(ui::Font::system(12));
    _loadingIndicator->progressLabel()->setTextColor(ui::Color::white(1));
    // Lets touches on the ring through to the image or background beneath.
    _loadingIndicator->setUserInteractionEnabled(false);
    _loadingIndicator->setThicknessRatio(0.2);
    _loadingIndicator->setRoundedEnds(false);
    _loadingIndicator->setBackgroundColor(ui::Color::clear());
    _loadingIndicator->setAutoresizingMask(kZoomingAllMargins);
    addSubview(_loadingIndicator);

    setBackgroundColor(ui::Color::black());
    // The page is its own scroll delegate, which is how the zoom and scroll methods below get
    // called.
    setDelegate(this);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    // The platform's "fast" rate.
    setDecelerationRate(0.99);
    setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
}

ZQZoomingScrollView::~ZQZoomingScrollView() = default;

void ZQZoomingScrollView::setSelectedButton(ui::Button *button)
{
    _selectedButton = button;
}

void ZQZoomingScrollView::setPhotoImageView(ZQTapDetectingImageView *view)
{
    // Swaps the pointer only; the new view is not added to the page here, nor the old one removed.
    _photoImageView = view;
}

void ZQZoomingScrollView::resetBackgroundColor(const std::optional<ui::Color> &color)
{
    setBackgroundColor(ui::Color::black());
    _tapView->setBackgroundColor(ui::Color::black());
    if (color) {
        setBackgroundColor(*color);
        _tapView->setBackgroundColor(*color);
    }
}

void ZQZoomingScrollView::setThumbPhoto(const ZQPicturePtr &thumbPhoto)
{
    // Stops a load of the full photo already under way, so the thumbnail has to be set before
    // setPhoto.
    if (_photo)
        _photo->cancelAnyLoading();
    _thumbPhoto = thumbPhoto;
    if (!_thumbPhoto)
        return;
    QPointer<ZQZoomingScrollView> page(this);
    _thumbPhoto->loadUnderlyingImageOnlyLocal(
        true, nullptr, [page](const ui::Image &image, const sys::Error &, bool) {
            // The image passed in serves only as a success test; displayThumbImage reads the
            // picture from _thumbPhoto. The guarded pointer is null if the page was deleted while
            // loading.
            if (page && !image.isNull())
                page->displayThumbImage();
        });
}

void ZQZoomingScrollView::setPhoto(const ZQPicturePtr &photo)
{
    if (!photo && _photo)
        _photo->cancelAnyLoading();
    _photo = photo;
    // Runs for a null photo too, so an emptied page shows the ring at 0% with its zoom limits at
    // 0.
    showLoadingIndicator();
    if (!_photo)
        return;
    QPointer<ZQZoomingScrollView> page(this);
    // Weak, so that the completion handler does not keep the photo alive; the block gets null if
    // the photo has gone.
    std::weak_ptr<ZQPicture> item = _photo;
    _photo->loadUnderlyingImageProgress(
        [page](double progress) {
            if (!page)
                return;
            // The views are updated on the main queue, and the page is tested again there because
            // it may have been deleted in between.
            sys::dispatchMain(page.data(), [page, progress] {
                if (page)
                    page->setProgress(progress);
            });
        },
        [page, item](const ui::Image &image, const sys::Error &, bool) {
            if (!page)
                return;
            if (image.isNull()) {
                page->displayImageFailure();
                return;
            }
            page->displayImage();
            if (page && page->_imageDidLoadBlock)
                page->_imageDidLoadBlock(page.data(), item.lock());
        });
}

double ZQZoomingScrollView::maximumScaleFor(double fittedScale) const
{
    const bool tablet = sys::Device::current().idiom() == sys::Device::Idiom::Pad;
    // Lets the image reach 3 times its own size, or 4 on a tablet. A 640-wide image fitted at 0.5
    // gets a limit of 6 on a phone: 320 x 6 = 1920, which is 3 x 640.
    return (tablet ? 4.0 : 3.0) / fittedScale;
}

void ZQZoomingScrollView::displayThumbImage()
{
    // A thumbnail never replaces a picture already on view, so one that arrives after the full
    // image is ignored.
    if (!_thumbPhoto || !_photoImageView->image().isNull())
        return;
    // Equal limits of 1 keep the thumbnail from being zoomed and lift the 0 set by
    // showLoadingIndicator before the frame is computed.
    setMinimumZoomScale(1);
    setMaximumZoomScale(1);
    setZoomScale(1);
    setContentSize(ui::Size(0, 0));
    const ui::Image thumb = _thumbPhoto->underlyingImage();
    if (!thumb.isNull()) {
        hideImageFailure();
        _photoImageView->setImage(thumb);
        _photoImageView->setHidden(false);
        const ZQZoomingFit fit = zqZoomingFitImage(bounds().size(), thumb.size());
        _photoImageView->setFrame(fit.frame);
        setContentSize(fit.frame.size());
    }
    setNeedsLayout();
}

void ZQZoomingScrollView::displayImage()
{
    if (!_photo || _isDisplayingImage)
        return;
    setMaximumZoomScale(1);
    setMinimumZoomScale(1);
    setZoomScale(1);
    const ui::Image img = _photo->underlyingImage();
    if (img.isNull()) {
        setContentSize(ui::Size(0, 0));
        // A thumbnail already on view stays; the failure picture is only for an empty page.
        if (_photoImageView->image().isNull())
            displayImageFailure();
        setNeedsLayout();
        return;
    }
    _isDisplayingImage = true;
    const ui::Image shown = _photoImageView->image();
    // Must be worked out before the image is replaced, since it compares what is on view with the
    // thumbnail.
    const bool thumbOnScreen
        = _thumbPhoto && !shown.isNull() && shown == _thumbPhoto->underlyingImage();
    hideLoadingIndicator();
    _photoImageView->setImage(img);
    _photoImageView->setHidden(false);
    const ui::Rect from = _photoImageView->frame();
    const ZQZoomingFit fit = zqZoomingFitImage(bounds().size(), img.size());
    setMinimumZoomScale(1);
    setMaximumZoomScale(maximumScaleFor(fit.scale));
    setContentSize(fit.frame.size());
    if (thumbOnScreen) {
        // Goes back to the thumbnail's frame, as the zoom and content changes above may have
        // triggered centring. A 160 x 120 thumbnail at (80, 180) in a 320 x 480 page then grows to
        // 320 x 240 at (0, 120) for a 640 x 480 photo.
        _photoImageView->setFrame(from);
        ZQTapDetectingImageView *view = _photoImageView;
        ui::animate(this, kThumbToImageDuration, [view, &fit] { view->setFrame(fit.frame); });
    } else {
        _photoImageView->setFrame(fit.frame);
    }
    setNeedsLayout();
}

void ZQZoomingScrollView::adjustMaxMinZoomScalesForCurrentBounds()
{
    // Only the full image is refitted. When the page turns from 320 x 480 to 480 x 320, a 640 x
    // 480 image goes from scale 0.5 to 2/3, and the phone's zoom limit from 6 to 4.5.
    if (!_isDisplayingImage)
        return;
    const ui::Image img = _photoImageView->image();
    const ZQZoomingFit fit = zqZoomingFitImage(bounds().size(), img.size());
    setMinimumZoomScale(1);
    setMaximumZoomScale(maximumScaleFor(fit.scale));
    setContentSize(fit.frame.size());
    _photoImageView->setFrame(fit.frame);
}

void ZQZoomingScrollView::displayImageFailure()
{
    // Comes before the test below, so the ring goes away even when a thumbnail stays on view.
    hideLoadingIndicator();
    if (!_photoImageView->image().isNull())
        return;
    _photoImageView->setImage(ui::Image());
    // Built on the first failure and reused by later ones until hideImageFailure removes it.
    if (!_loadingError) {
        _loadingError = new ui::ImageView(ui::Image::named(kImageErrorName));
        _loadingError->setUserInteractionEnabled(false);
        _loadingError->setAutoresizingMask(kZoomingAllMargins);
        _loadingError->sizeToFit();
        addSubview(_loadingError);
    }
    _loadingError->setFrame(
        ui::Rect(zqZoomingCentredOrigin(bounds().size(), _loadingError->frame().size()),
            _loadingError->frame().size()));
}

void ZQZoomingScrollView::hideImageFailure()
{
    if (!_loadingError)
        return;
    _loadingError->removeFromSuperview();
    // Deletion waits for the event loop, while the pointer is cleared at once so that the next
    // failure builds a new view.
    _loadingError->deleteLater();
    _loadingError = nullptr;
}

void ZQZoomingScrollView::showLoadingIndicator()
{
    // With both limits at 0 there is no zoom range while loading; displayThumbImage and
    // displayImage set it back to 1.
    setZoomScale(0);
    setMinimumZoomScale(0);
    setMaximumZoomScale(0);
    _loadingIndicator->setProgress(0);
    _loadingIndicator->setHidden(false);
    _loadingIndicator->progressLabel()->setText(sys::format("%d%%", 0));
    hideImageFailure();
}

void ZQZoomingScrollView::setProgress(double progress)
{
    _progress = progress;
    _loadingIndicator->setProgress(progress);
    // Takes a fraction, so 0.42 reads "42%".
    _loadingIndicator->progressLabel()->setText(sys::format("%.0f%%", progress * 100));
}

void ZQZoomingScrollView::hideLoadingIndicator()
{
    _loadingIndicator->setHidden(true);
}

void ZQZoomingScrollView::prepareForReuse()
{
    // Dropped first, so that nothing in the reset below can still report a loaded photo to the
    // browser.
    _imageDidLoadBlock = nullptr;
    hideImageFailure();
    // Cancels the running load and brings the ring back.
    setPhoto(nullptr);
    _thumbPhoto.reset();
    _captionView = nullptr;
    _selectedButton = nullptr;
    // displayThumbImage refuses to draw over an existing image, so a leftover one would block the
    // next thumbnail.
    _photoImageView->setImage(ui::Image());
    _isDisplayingImage = false;
    _index = kNoIndex;
}

void ZQZoomingScrollView::layoutSubviews()
{
    // Follows the bounds, so the background layer keeps covering the visible part of the page as
    // it scrolls.
    _tapView->setFrame(bounds());
    const ui::Size page = bounds().size();
    if (!_loadingIndicator->isHidden()) {
        const ui::Size ring = _loadingIndicator->frame().size();
        _loadingIndicator->setFrame(ui::Rect(zqZoomingCentredOrigin(page, ring), ring));
    }
    if (_loadingError) {
        const ui::Size failure = _loadingError->frame().size();
        _loadingError->setFrame(ui::Rect(zqZoomingCentredOrigin(page, failure), failure));
    }
    ui::ScrollView::layoutSubviews();
}

ui::View *ZQZoomingScrollView::viewForZoomingInScrollView(ui::ScrollView *)
{
    // Only the image is scaled; the background layer and the ring keep their size.
    return _photoImageView;
}

void ZQZoomingScrollView::scrollViewWillBeginZooming(ui::ScrollView *, ui::View *)
{
    setScrollEnabled(true);
}

void ZQZoomingScrollView::scrollViewDidScroll(ui::ScrollView *)
{
    centreImageView();
}

void ZQZoomingScrollView::scrollViewDidZoom(ui::ScrollView *)
{
    // Our scroll view reports a zoom that leaves the offset where it was only here, not as a
    // scroll; the image must stay centred either way.
    centreImageView();
}

// Centres each axis on which the image is shorter than the page and pins the other to 0, where
// scrolling takes over. A 320 x 240 image at zoom 1.5 measures 480 x 360, so in a 320 x 480 page
// it sits at (0, 60).
void ZQZoomingScrollView::centreImageView()
{
    const ui::Size page = bounds().size();
    const ui::Rect current = _photoImageView->frame();
    const ui::Rect target(ui::Point(zqZoomingCentred(page.width(), current.width()),
                              zqZoomingCentred(page.height(), current.height())),
        current.size());
    // Setting the frame only on a real change avoids needless layout during every scroll step.
    if (target != current)
        _photoImageView->setFrame(target);
}

void ZQZoomingScrollView::handleSingleTap(const ui::Point &)
{
    if (auto *browser = _photoBrowser.get())
        browser->dismissViewControllerAnimated(true, nullptr);
}

void ZQZoomingScrollView::handleDoubleTap(const ui::Point &touchPoint)
{
    // Delayed calls still pending in the browser are dropped before the zoom changes.
    if (auto *browser = _photoBrowser.get())
        browser->cancelPreviousPerformRequests();
    // Any zoom above the minimum goes back out, even one reached by pinching.
    if (zoomScale() != minimumZoomScale()) {
        setZoomScale(minimumZoomScale(), true);
        return;
    }
    // Zooms in halfway between the limits: 1 and 6 give 3.5, so a 320 x 480 page shows about 91 x
    // 137 points of the image around the tap.
    const double z = (maximumZoomScale() + minimumZoomScale()) / 2;
    const double w = width() / z;
    const double h = height() / z;
    zoomToRect(ui::Rect(touchPoint.x() - w / 2, touchPoint.y() - h / 2, w, h), true);
}

void ZQZoomingScrollView::handleLongPress()
{
    ZQZoomingPageBrowser *browser = _photoBrowser.get();
    // Without a browser, or a screen from it, there is nowhere to show the sheet.
    ui::ViewController *screen = browser ? browser->photoBrowserController() : nullptr;
    if (!screen)
        return;
    const QString save = QStringLiteral("保存");
    auto *sheet
        = new ui::ActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(), {save});
    QPointer<ZQZoomingScrollView> page(this);
    sheet->setTapHandler(this, [page, save](ui::ActionSheet *s, int index) {
        // Runs when a button is tapped, by which time the page may be gone. The button is matched
        // by title, and the cancel button is ruled out by index.
        if (!page || s->buttonTitleAtIndex(index) != save || index == s->cancelButtonIndex())
            return;
        if (auto *b = page->_photoBrowser.get())
            b->savePhoto();
    });
    sheet->showInView(screen->view());
}

ui::Point ZQZoomingScrollView::backgroundPoint(
    ZQTapDetectingView *view, ui::GestureRecognizer *touch) const
{
    const ui::Point p = touch->locationIn(view);
    // Zoom 0 only while a photo loads; nothing can be zoomed then.
    const double zoom = zoomScale() > 0 ? zoomScale() : 1;
    // At zoom 2 with offset (100, 0), a touch at (50, 60) becomes (125, 30).
    return ui::Point(
        p.x() * (1 / zoom) + contentOffset().x(), p.y() * (1 / zoom) + contentOffset().y());
}

void ZQZoomingScrollView::imageViewSingleTapDetected(
    ZQTapDetectingImageView *imageView, ui::GestureRecognizer *touch)
{
    handleSingleTap(touch->locationIn(imageView));
}

void ZQZoomingScrollView::imageViewDoubleTapDetected(
    ZQTapDetectingImageView *imageView, ui::GestureRecognizer *touch)
{
    // The location is already in the image view's own coordinates, the ones handleDoubleTap builds
    // its zoom rectangle in.
    handleDoubleTap(touch->locationIn(imageView));
}

void ZQZoomingScrollView::imageViewLongPressDetected(
    ZQTapDetectingImageView *, ui::GestureRecognizer *)
{
    handleLongPress();
}

void ZQZoomingScrollView::viewSingleTapDetected(
    ZQTapDetectingView *view, ui::GestureRecognizer *touch)
{
    handleSingleTap(backgroundPoint(view, touch));
}

void ZQZoomingScrollView::viewDoubleTapDetected(
    ZQTapDetectingView *view, ui::GestureRecognizer *touch)
{
    // A touch beside the image is converted first, so both layers share one double-tap path.
    handleDoubleTap(backgroundPoint(view, touch));
}

void ZQZoomingScrollView::viewLongPressDetected(ZQTapDetectingView *, ui::GestureRecognizer *)
{
    handleLongPress();
}
