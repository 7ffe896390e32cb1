// How the photo browser comes onto the screen and leaves it (a zoom from and back into the
// calling screen's thumbnail when an image of the photo is at hand, else a fade), the status
// bar while it shows, and saving the current photo to the album behind the browser's HUD.
#include "kit/ZQPictueBrowser.h"

// The navigation bar's inline item accessors need the complete type.
#include "ui/NavigationItem.h"

#include "kit/ZQZoomingScrollView.h"
#include "sys/Bundle.h"
#include "sys/Error.h"
#include "sys/Format.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "vendor/PhotoLibrary.h"

namespace {

// Read afresh at each call. The transition code relies on this: it stores one reading from before
// a transition and compares it with a later one.
qint64 zqBrowserStatusBarOrientation()
{
    const ui::Application &app = ui::Application::shared();
    return ui::Application::interfaceOrientationCode(app.statusBarOrientation());
}

// The app's string table, keyed by the Chinese text itself.
QString zqBrowserText(const char *utf8)
{
    // Rewording a text passed in here also changes its key, so the string table has to change
    // along with it.
    return sys::Bundle::localizedStringForKey(QString::fromUtf8(utf8), QString(), QString());
}

}  // namespace

// MARK: presentation and dismissal

void ZQPictueBrowser::presentInViewController(
    ui::ViewController *presenter, std::function<void()> completion)
{
    // A zoom needs a source view to start from and an image at hand. The full photo is preferred,
    // then the thumbnail. Without a delegate all three lookups are null, which leads to the fade.
    ZQPictureBrowserDelegate *d = _delegate.get();
    const quint64 index = _currentPageIndex;
    const ZQPicturePtr photo = d ? d->photoBrowserPhotoAtIndex(this, index) : nullptr;
    const ZQPicturePtr thumb = d ? d->photoBrowserThumbPhotoAtIndex(this, index) : nullptr;
    ui::View *source = d ? d->photoBrowserThumbImageViewAtIndex(this, index) : nullptr;
    if (source && photo && photo->imageExist()) {
        presentAfterLocalLoad(photo, false, presenter, std::move(completion));
    } else if (source && thumb && thumb->imageExist()) {
        presentAfterLocalLoad(thumb, true, presenter, std::move(completion));
    } else {
        // animationControllerForPresentedController hands out whatever animator is held, so one
        // left from an earlier transition would take the place of the cross-dissolve.
        _animator.reset();
        setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
        if (presenter)
            presenter->presentViewController(this, true, std::move(completion));
    }
}

// Presents from the completion of a local load, not from this call, so the browser is normally not
// yet up when this returns. The load's error and finished flag are not consulted: presentation
// goes ahead with whatever image arrives.
void ZQPictueBrowser::presentAfterLocalLoad(const ZQPicturePtr &item, bool thumbnail,
    ui::ViewController *presenter, std::function<void()> completion)
{
    _animator = std::make_shared<ZQPictureZoomAnimator>();
    _animator->setDelegate(this);
    _originOrientation = zqBrowserStatusBarOrientation();
    // Both ends are held weakly because either may be gone when the load answers. Without the
    // browser nothing more happens; without the presenter the page is prepared but nothing is
    // presented, and the caller's completion does not run.
    QPointer<ZQPictueBrowser> self(this);
    QPointer<ui::ViewController> presenting(presenter);
    item->loadUnderlyingImageOnlyLocal(true, nullptr,
        [self, presenting, thumbnail, completion](
            const ui::Image &image, const sys::Error &, bool) {
            if (!self)
                return;
            if (!thumbnail && self->_animator)
                self->_animator->setFromImage(image);
            // The view is loaded ahead of the presentation so that a page for the current index
            // can already be there to take the image. If there is none, only the animator receives
            // it.
            self->loadViewIfNeeded();
            if (ZQZoomingScrollView *page = self->pageDisplayedAtIndex(self->_currentPageIndex)) {
                if (thumbnail)
                    page->displayThumbImage();
                else
                    page->displayImage();
            }
            if (thumbnail && self->_animator)
                self->_animator->setFromImage(image);
            if (presenting)
                presenting->presentViewController(self, true, completion);
        });
}

void ZQPictueBrowser::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    // An animator kept from the opening must not be offered for a dismissal that is meant to be
    // immediate.
    if (!animated) {
        _animator.reset();
        dismissViewController(false, std::move(completion));
        return;
    }
    // Sampled again because the status bar may have turned since the browser opened. This becomes
    // the orientation the closing zoom starts from.
    _originOrientation = zqBrowserStatusBarOrientation();
    ZQZoomingScrollView *page = pageDisplayedAtIndex(_currentPageIndex);
    ZQPictureBrowserDelegate *d = _delegate.get();
    if (d)
        d->photoBrowserWillFinishModalPresentation(this);
    // Fetched a second time because the callback above may have destroyed the delegate, and the
    // earlier raw pointer would then dangle.
    d = _delegate.get();
    const ZQPicturePtr photo = d ? d->photoBrowserPhotoAtIndex(this, _currentPageIndex) : nullptr;
    // fromViewForAnimator will hand this image view to the animator, so it has to exist and be
    // showing. A page whose image view is hidden closes with the fade instead.
    const bool imageOnScreen
        = page && page->photoImageView() && !page->photoImageView()->isHidden();
    if (imageOnScreen && photo && photo->imageExist()) {
        _animator = std::make_shared<ZQPictureZoomAnimator>();
        _animator->setDelegate(this);
    } else {
        _animator.reset();
        setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
    }
    dismissViewController(true, std::move(completion));
}

std::shared_ptr<ui::AnimatedTransitioning>
ZQPictueBrowser::animationControllerForPresentedController(
    ui::ViewController *, ui::ViewController *, ui::ViewController *)
{
    return _animator;
}

// dismissViewControllerAnimated settles the animator just before the platform asks, so the answer
// reflects the state at closing: a browser that opened with a fade can still close with a zoom,
// and the other way round.
std::shared_ptr<ui::AnimatedTransitioning>
ZQPictueBrowser::animationControllerForDismissedController(ui::ViewController *)
{
    return _animator;
}

// The two ends swap with the direction. Opening runs from the delegate's thumbnail view to the
// page's image view, closing runs back again. Outside a transition there is no view to offer.
ui::View *ZQPictueBrowser::fromViewForAnimator(ZQPictureZoomAnimator *)
{
    if (isBeingPresented()) {
        ZQPictureBrowserDelegate *d = _delegate.get();
        return d ? d->photoBrowserThumbImageViewAtIndex(this, _currentPageIndex) : nullptr;
    }
    if (isBeingDismissed()) {
        ZQZoomingScrollView *page = pageDisplayedAtIndex(_currentPageIndex);
        return page ? page->photoImageView() : nullptr;
    }
    return nullptr;
}

ui::View *ZQPictueBrowser::toViewForAnimator(ZQPictureZoomAnimator *)
{
    if (isBeingPresented()) {
        // The animator needs the place where the photo will come to rest. Laying out the pages and
        // then fitting the zoom scales to the current bounds gives the image view that geometry
        // before it is returned; the order matters, since the page may only appear through the
        // layout.
        layoutVisiblePages();
        ZQZoomingScrollView *page = pageDisplayedAtIndex(_currentPageIndex);
        if (!page)
            return nullptr;
        page->adjustMaxMinZoomScalesForCurrentBounds();
        return page->photoImageView();
    }
    if (isBeingDismissed()) {
        ZQPictureBrowserDelegate *d = _delegate.get();
        return d ? d->photoBrowserThumbImageViewAtIndex(this, _currentPageIndex) : nullptr;
    }
    return nullptr;
}

qint64 ZQPictueBrowser::fromOrientationForAnimator(ZQPictureZoomAnimator *)
{
    // The "from" side is the stored sample and the "to" side a live reading: if 1 was stored and
    // the status bar now gives 3, the animator is told 1 to 3. Outside a transition both answer 1,
    // the initial value of _originOrientation.
    return isBeingPresented() || isBeingDismissed() ? _originOrientation : 1;
}

qint64 ZQPictueBrowser::toOrientationForAnimator(ZQPictureZoomAnimator *)
{
    // The browser follows the status bar's orientation, as every screen of the app does.
    return isBeingPresented() || isBeingDismissed() ? zqBrowserStatusBarOrientation() : 1;
}

// MARK: status bar

void ZQPictueBrowser::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // Set before the application call, so that prefersStatusBarHidden already agrees if the
    // platform asks during it. viewWillDisappear keeps the same order.
    _hidesStatusBar = true;
    ui::Application::shared().setStatusBarHidden(true, ui::StatusBarAnimation::Fade);
}

void ZQPictueBrowser::viewWillDisappear(bool animated)
{
    _hidesStatusBar = false;
    ui::Application::shared().setStatusBarHidden(false, ui::StatusBarAnimation::Fade);
    ui::ViewController::viewWillDisappear(animated);
}

// MARK: saving

void ZQPictueBrowser::savePhoto()
{
    // Only an image already in memory can be saved. While the photo is still loading, or after its
    // load failed, the request is ignored and no HUD appears.
    const ZQPicturePtr photo = photoAtIndex(_currentPageIndex);
    if (!photo || photo->underlyingImage().isNull())
        return;
    showProgressHUDWithMessage(sys::format("%@…", zqBrowserText("保存中")));
    // Handles that are no longer pending are dropped here, which keeps the list from growing with
    // every save.
    _performRequests.removeIf([](const sys::CallHandle &h) { return !h.isPending(); });
    QPointer<ZQPictueBrowser> self(this);
    // The zero delay moves the save to a later turn, giving the HUD a chance to appear first. The
    // photo itself is captured, so paging on in the meantime does not change which one is saved.
    _performRequests << sys::dispatchAfter(0, this, [self, photo] {
        if (self)
            self->actuallySavePhoto(photo);
    });
}

void ZQPictueBrowser::actuallySavePhoto(const ZQPicturePtr &photo)
{
    const ui::Image picture = photo ? photo->underlyingImage() : ui::Image();
    if (picture.isNull()) {
        // Unloaded between the two turns: say so rather than leave the spinner turning.
        image(picture,
            sys::Error(vendor::PhotoLibrary::kErrorDomain, vendor::PhotoLibrary::WriteFailed,
                QStringLiteral("The photo has no image to save.")),
            nullptr);
        return;
    }
    QPointer<ZQPictueBrowser> self(this);
    vendor::PhotoLibrary::shared().saveImage(
        picture.pixels(), this, [self, picture](const QUrl &, const sys::Error &error) {
            if (self)
                self->image(picture, error, nullptr);
        });
}

// The error alone decides the outcome; the image and the context are unused. A missing image and a
// failed write both end here, so either one also releases the navigation bar.
void ZQPictueBrowser::image(const ui::Image &, const sys::Error &error, void *)
{
    const bool saved = error.isNull();
    showProgressHUDCompleteMessage(zqBrowserText(saved ? "保存成功" : "保存失败"), saved);
}

// Built on first use and then reused. The weak pointer turns null if the HUD is destroyed, and the
// next call builds a new one. The checkmark is installed up front but belongs to the CustomView
// mode only.
ui::ProgressHud *ZQPictueBrowser::progressHUD()
{
    if (!_progressHUD) {
        auto *hud = new ui::ProgressHud(view());
        hud->setMinSize(ui::Size(kHudMinSize, kHudMinSize));
        hud->setMinShowTime(kHudMinShowTime);
        hud->setCustomView(new ui::ImageView(ui::Image::named(kCheckmarkImageName)));
        _progressHUD = hud;
    }
    return _progressHUD;
}

void ZQPictueBrowser::showProgressHUDWithMessage(const QString &message)
{
    ui::ProgressHud *hud = progressHUD();
    hud->setLabelText(message);
    hud->setMode(ui::ProgressHud::Mode::Indeterminate);
    hud->show(true);
    // Blocks taps on the navigation bar while the save runs. showProgressHUDCompleteMessage lifts
    // the block, so every call here has to be followed by one there.
    if (ui::NavigationController *nav = navigationController())
        nav->navigationBar()->setUserInteractionEnabled(false);
}

void ZQPictueBrowser::showProgressHUDCompleteMessage(const QString &message, bool success)
{
    ui::ProgressHud *hud = progressHUD();
    if (!message.isEmpty()) {
        // The HUD may be freshly built or already hidden, in which case the message would go
        // unseen.
        if (!hud->isShowing())
            hud->show(true);
        hud->setLabelText(message);
        // A failure is told in words only: the checkmark would say the opposite.
        hud->setMode(success ? ui::ProgressHud::Mode::CustomView : ui::ProgressHud::Mode::Text);
        hud->hide(true, kHudCompleteDuration);
    } else {
        hud->hide(true);
    }
    if (ui::NavigationController *nav = navigationController())
        nav->navigationBar()->setUserInteractionEnabled(true);
}

// Reaches only saves still waiting for their turn. Once actuallySavePhoto has passed the pixels to
// the photo library, these handles no longer affect the write.
void ZQPictueBrowser::cancelPreviousPerformRequests()
{
    for (sys::CallHandle &request : _performRequests)
        request.cancel();
    _performRequests.clear();
}
