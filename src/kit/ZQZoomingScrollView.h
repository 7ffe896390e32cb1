// One page of the photo browser: a zoomable scroll view showing one photo item. While the full
// image loads it shows the thumbnail (when the browser gave one) and a loading ring with a
// percentage; a failed load shows the failure picture unless a thumbnail is on screen. A single
// tap closes the browser, a double tap zooms in around the tap or back out, a long press offers
// to save the photo.
#pragma once

#include "kit/ZQPicture.h"
#include "kit/ZQTapDetectingImageView.h"
#include "kit/ZQTapDetectingView.h"
#include "kit/ZQZoomingPageBrowser.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/WeakDelegate.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace ui {
class CircularProgressView;
class ImageView;
}  // namespace ui

class ZQZoomingScrollView : public ui::ScrollView,
                            public ui::ScrollViewDelegate,
                            public ZQTapDetectingImageViewDelegate,
                            public ZQTapDetectingViewDelegate {
    Q_OBJECT
public:
    // The index of a page the browser has not placed.
    static constexpr quint64 kNoIndex = ~quint64(0);
    using ImageDidLoadBlock = std::function<void(ZQZoomingScrollView *page, ZQPicturePtr photo)>;

    // The picture shown when a photo cannot be loaded, from the browser's bundle folder.
    static inline const QString kImageErrorName
        = QStringLiteral("Pelago.bundle/images/ImageError.png");
    static constexpr double kThumbToImageDuration = 0.4;

    explicit ZQZoomingScrollView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~ZQZoomingScrollView() override;

    ZQZoomingPageBrowser *photoBrowser() const { return _photoBrowser.get(); }
    void setPhotoBrowser(ZQZoomingPageBrowser *browser) { _photoBrowser = browser; }
    quint64 index() const { return _index; }
    void setIndex(quint64 index) { _index = index; }
    // The browser's caption bar for this page, held weakly.
    ui::View *captionView() const { return _captionView; }
    void setCaptionView(ui::View *view) { _captionView = view; }
    ui::Button *selectedButton() const { return _selectedButton; }
    void setSelectedButton(ui::Button *button);
    ZQPicturePtr photo() const { return _photo; }
    ZQPicturePtr thumbPhoto() const { return _thumbPhoto; }
    double progress() const { return _progress; }
    ZQTapDetectingImageView *photoImageView() const { return _photoImageView; }
    void setPhotoImageView(ZQTapDetectingImageView *view);
    ImageDidLoadBlock imageDidLoadBlock() const { return _imageDidLoadBlock; }
    void setImageDidLoadBlock(ImageDidLoadBlock block) { _imageDidLoadBlock = std::move(block); }

    ZQTapDetectingView *tapView() const { return _tapView; }
    ui::CircularProgressView *loadingIndicator() const { return _loadingIndicator; }
    // Present only while a failure is shown.
    ui::ImageView *loadingError() const { return _loadingError; }
    bool isDisplayingImage() const { return _isDisplayingImage; }

    // Black, then `color` when one is given.
    void resetBackgroundColor(const std::optional<ui::Color> &color);
    // Stores the thumbnail and loads it from local sources only; it shows when it arrives.
    void setThumbPhoto(const ZQPicturePtr &thumbPhoto);
    // Stores the photo, shows the ring and loads it (none cancels the previous photo's load).
    void setPhoto(const ZQPicturePtr &photo);

    void displayThumbImage();
    void displayImage();
    void displayImageFailure();
    void hideImageFailure();
    void setProgress(double progress);
    void showLoadingIndicator();
    void hideLoadingIndicator();
    void adjustMaxMinZoomScalesForCurrentBounds();
    // Back to the empty state, keeping the subviews.
    void prepareForReuse();

    // Taps at a point in the image view's coordinates.
    void handleSingleTap(const ui::Point &touchPoint);
    void handleDoubleTap(const ui::Point &touchPoint);
    void handleLongPress();

    // Scroll view delegate.
    ui::View *viewForZoomingInScrollView(ui::ScrollView *scrollView) override;
    void scrollViewWillBeginZooming(ui::ScrollView *scrollView, ui::View *view) override;
    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewDidZoom(ui::ScrollView *scrollView) override;

    // Tap delegates.
    void imageViewSingleTapDetected(
        ZQTapDetectingImageView *imageView, ui::GestureRecognizer *touch) override;
    void imageViewDoubleTapDetected(
        ZQTapDetectingImageView *imageView, ui::GestureRecognizer *touch) override;
    void imageViewLongPressDetected(
        ZQTapDetectingImageView *imageView, ui::GestureRecognizer *touch) override;
    void viewSingleTapDetected(ZQTapDetectingView *view, ui::GestureRecognizer *touch) override;
    void viewDoubleTapDetected(ZQTapDetectingView *view, ui::GestureRecognizer *touch) override;
    void viewLongPressDetected(ZQTapDetectingView *view, ui::GestureRecognizer *touch) override;

    void layoutSubviews() override;

private:
    double maximumScaleFor(double fittedScale) const;
    void centreImageView();
    // A tap on the background layer, in the image view's terms.
    ui::Point backgroundPoint(ZQTapDetectingView *view, ui::GestureRecognizer *touch) const;

    ZQTapDetectingView *_tapView = nullptr;
    ui::CircularProgressView *_loadingIndicator = nullptr;
    ui::ImageView *_loadingError = nullptr;
    bool _isDisplayingImage = false;
    quint64 _index = kNoIndex;
    ZQPicturePtr _photo;
    ZQPicturePtr _thumbPhoto;
    double _progress = 0;
    ZQTapDetectingImageView *_photoImageView = nullptr;
    QPointer<ui::View> _captionView;
    QPointer<ui::Button> _selectedButton;
    ui::WeakDelegate<ZQZoomingPageBrowser> _photoBrowser;
    ImageDidLoadBlock _imageDidLoadBlock;
};
