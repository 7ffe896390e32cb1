// The full-screen photo browser: a black screen paging sideways through the photo items its
// delegate supplies, one zoomable page per photo. Only the pages on screen exist (two more wait
// for reuse), only the current photo and its neighbours keep their full images, and the
// neighbours load once the current photo has arrived. It opens with a zoom from the tapped
// thumbnail when an image of the photo is at hand, else with a fade, hides the status bar while
// it shows, and saves the current photo to the album behind a small HUD.
#pragma once

#include "kit/ZQPicture.h"
#include "kit/ZQPictureZoomAnimator.h"
#include "kit/ZQZoomingPageBrowser.h"
#include "sys/Dispatch.h"
#include "ui/Color.h"
#include "ui/ScrollView.h"
#include "ui/Transition.h"
#include "ui/ViewController.h"
#include "ui/WeakDelegate.h"

#include <QPointer>

#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

namespace ui {
class ProgressHud;
class View;
}  // namespace ui

namespace sys {
struct Error;
}

class ZQCaptionView;
class ZQPictueBrowser;
class ZQZoomingScrollView;

// What the browser asks of the screen that opens it. The first two are required; every other
// operation answers "not implemented" by default, which the browser tells apart from "none"
// where that matters.
class ZQPictureBrowserDelegate {
public:
    virtual ~ZQPictureBrowserDelegate() = default;
    virtual quint64 numberOfPhotosInPhotoBrowser(ZQPictueBrowser *browser) = 0;
    virtual ZQPicturePtr photoBrowserPhotoAtIndex(ZQPictueBrowser *browser, quint64 index) = 0;
    // The view on the calling screen that shows the photo: where a zoom starts and ends.
    virtual ui::View *photoBrowserThumbImageViewAtIndex(ZQPictueBrowser *browser, quint64 index)
    {
        Q_UNUSED(browser);
        Q_UNUSED(index);
        return nullptr;
    }
    virtual ZQPicturePtr photoBrowserThumbPhotoAtIndex(ZQPictueBrowser *browser, quint64 index)
    {
        Q_UNUSED(browser);
        Q_UNUSED(index);
        return nullptr;
    }
    // Empty: not implemented (the browser builds a bar from the photo's caption); a null view:
    // no bar. The browser owns a bar once it has placed it.
    virtual std::optional<ZQCaptionView *> photoBrowserCaptionViewForPhotoAtIndex(
        ZQPictueBrowser *browser, quint64 index)
    {
        Q_UNUSED(browser);
        Q_UNUSED(index);
        return std::nullopt;
    }
    virtual void photoBrowserDidDisplayPhotoAtIndex(ZQPictueBrowser *browser, quint64 index)
    {
        Q_UNUSED(browser);
        Q_UNUSED(index);
    }
    virtual void photoBrowserWillFinishModalPresentation(ZQPictueBrowser *browser)
    {
        Q_UNUSED(browser);
    }
    // The background of each new page; empty: not implemented.
    virtual std::optional<ui::Color> resetBackgroundColor() { return std::nullopt; }
};

// Raised for a misuse of the browser (a programming error, never an expected failure).
class ZQPictueBrowserException : public std::logic_error {
public:
    ZQPictueBrowserException(const QString &name, const QString &reason);
    QString name() const { return _name; }
    QString reason() const { return _reason; }

private:
    QString _name;
    QString _reason;
};

class ZQPictueBrowser : public ui::ViewController,
                        public ui::ScrollViewDelegate,
                        public ui::TransitioningDelegate,
                        public ZQPictureZoomAnimatorDelegate,
                        public ZQZoomingPageBrowser {
    Q_OBJECT
public:
    // Room on each side of every page: neighbouring photos are 20 points apart.
    static constexpr double kPadding = 10;
    // The cached count before the delegate has been asked.
    static constexpr quint64 kPhotoCountNotAsked = quint64(std::numeric_limits<qint64>::max());
    static constexpr quint64 kNoPageIndex = ~quint64(0);
    static constexpr int kMaxRecycledPages = 2;
    static inline const QString kInstanceReuseName = QStringLiteral("Pelago Instance Reuse");
    static inline const QString kInstanceReuseReason
        = QStringLiteral("Pelago instances cannot be reused.");
    static inline const QString kCheckmarkImageName
        = QStringLiteral("Pelago.bundle/images/Checkmark.png");
    static constexpr double kHudMinSize = 120;
    static constexpr double kHudMinShowTime = 1;
    static constexpr double kHudCompleteDuration = 1.5;

    explicit ZQPictueBrowser(
        ZQPictureBrowserDelegate *delegate = nullptr, QObject *parent = nullptr);
    ~ZQPictueBrowser() override;

    ZQPictureBrowserDelegate *delegate() const { return _delegate.get(); }

    // Paging and data.
    void setCurrentPhotoIndex(quint64 index);
    quint64 currentIndex() const { return _currentPageIndex; }
    void reloadData();
    quint64 numberOfPhotos();
    // The slot's item, asking the delegate while the slot is empty; none past the end.
    ZQPicturePtr photoAtIndex(quint64 index);
    ZQPicturePtr thumbPhotoAtIndex(quint64 index);
    ZQZoomingScrollView *pageDisplayedAtIndex(quint64 index) const;
    ZQZoomingScrollView *pageDisplayingPhoto(const ZQPicturePtr &photo) const;
    void loadAdjacentPhotosIfNecessary(const ZQPicturePtr &photo);
    void layoutVisiblePages();
    // Unloads every held image, except the current photo's when `preserveCurrent` is set.
    void releaseAllUnderlyingPhotos(bool preserveCurrent);

    // Opening and closing.
    void presentInViewController(ui::ViewController *presenter, std::function<void()> completion);
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion) override;
    std::shared_ptr<ZQPictureZoomAnimator> animator() const { return _animator; }
    qint64 originOrientation() const { return _originOrientation; }

    // Saving the current photo.
    void savePhoto() override;
    void actuallySavePhoto(const ZQPicturePtr &photo);
    // The album write's completion.
    void image(const ui::Image &image, const sys::Error &error, void *contextInfo);
    ui::ProgressHud *progressHUD();
    void showProgressHUDWithMessage(const QString &message);
    // Shows the outcome and hides it after 1.5 s (at once for an empty text); the checkmark
    // only for an outcome that is a success.
    void showProgressHUDCompleteMessage(const QString &message, bool success = true);

    // What the pages ask.
    ui::ViewController *photoBrowserController() override { return this; }
    void cancelPreviousPerformRequests() override;

    // Transitioning delegate.
    std::shared_ptr<ui::AnimatedTransitioning> animationControllerForPresentedController(
        ui::ViewController *presented, ui::ViewController *presenting,
        ui::ViewController *source) override;
    std::shared_ptr<ui::AnimatedTransitioning> animationControllerForDismissedController(
        ui::ViewController *dismissed) override;

    // Zoom animator delegate.
    ui::View *fromViewForAnimator(ZQPictureZoomAnimator *animator) override;
    qint64 fromOrientationForAnimator(ZQPictureZoomAnimator *animator) override;
    ui::View *toViewForAnimator(ZQPictureZoomAnimator *animator) override;
    qint64 toOrientationForAnimator(ZQPictureZoomAnimator *animator) override;

    // Platform hooks.
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void viewWillLayoutSubviews() override;
    void viewWillTransitionToSize(
        const ui::Size &size, ui::TransitionCoordinator *coordinator) override;
    void willMoveToParentViewController(ui::ViewController *parent) override;
    void didMoveToParentViewController(ui::ViewController *parent) override;
    bool shouldAutorotate() const override { return true; }
    int supportedInterfaceOrientations() const override { return kOrientationMaskAll; }
    // Hidden from the browser's appearance until it starts to leave, so that the platform's
    // own status-bar update after the presentation keeps it hidden.
    bool prefersStatusBarHidden() const override { return _hidesStatusBar; }
    ui::StatusBarAnimation preferredStatusBarUpdateAnimation() const override
    {
        return ui::StatusBarAnimation::Slide;
    }

    // Inspection.
    ui::ScrollView *pagingScrollView() const { return _pagingScrollView; }
    QList<ZQZoomingScrollView *> visiblePages() const;
    int recycledPageCount() const { return int(_recycledPages.size()); }
    // The slot lists: a null entry is an empty slot.
    QList<ZQPicturePtr> photoSlots() const { return _photos; }
    QList<ZQPicturePtr> thumbPhotoSlots() const { return _thumbPhotos; }
    bool isViewActive() const { return _viewIsActive; }
    bool isRotating() const { return _rotating; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

private:
    void performLayout();
    void tilePages();
    bool isDisplayingPageForIndex(quint64 index) const;
    ZQZoomingScrollView *dequeueRecycledPage();
    void configurePage(ZQZoomingScrollView *page, quint64 index);
    ui::View *captionViewForPhotoAtIndex(quint64 index);
    void didStartViewingPageAtIndex(quint64 index);
    void jumpToPageAtIndex(quint64 index);
    void loadAdjacentPhoto(quint64 index);
    ZQPicturePtr slotLookup(QList<ZQPicturePtr> &list, quint64 index, bool thumb);
    // Index of the page whose slot holds the x (of the paging area's bounds), clamped.
    quint64 clampedPageIndex(double position, double width);
    void presentAfterLocalLoad(const ZQPicturePtr &item, bool thumbnail,
        ui::ViewController *presenter, std::function<void()> completion);

    ui::Rect frameForPagingScrollView();
    ui::Size contentSizeForPagingScrollView();
    ui::Rect frameForPageAtIndex(quint64 index) const;
    ui::Point contentOffsetForPageAtIndex(quint64 index) const;
    ui::Rect frameForCaptionView(ui::View *captionView, quint64 index) const;

    quint64 _photoCount = kPhotoCountNotAsked;
    QList<ZQPicturePtr> _photos;
    QList<ZQPicturePtr> _thumbPhotos;
    ui::ScrollView *_pagingScrollView = nullptr;
    QList<QPointer<ZQZoomingScrollView>> _visiblePages;
    // Detached pages; the browser owns them.
    QList<ZQZoomingScrollView *> _recycledPages;
    quint64 _currentPageIndex = 0;
    quint64 _previousPageIndex = kNoPageIndex;
    ui::Rect _previousLayoutBounds;
    quint64 _pageIndexBeforeRotation = 0;
    QPointer<ui::ProgressHud> _progressHUD;
    bool _hasBelongedToViewController = false;
    bool _performingLayout = false;
    bool _rotating = false;
    bool _viewIsActive = false;
    bool _hidesStatusBar = false;
    // Tiling can be reached again from inside itself (a page added to the paging area may make
    // it report a scroll); the inner call does nothing.
    bool _tiling = false;
    ui::WeakDelegate<ZQPictureBrowserDelegate> _delegate;
    std::shared_ptr<ZQPictureZoomAnimator> _animator;
    qint64 _originOrientation = 1;
    QList<sys::CallHandle> _performRequests;
};
