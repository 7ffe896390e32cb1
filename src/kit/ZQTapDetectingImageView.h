// An image view that recognises single, double and triple taps and a long press and reports
// them to its tap delegate; the photo page shows its photo in one.
#pragma once

#include "ui/ImageView.h"
#include "ui/WeakDelegate.h"

namespace ui {
class GestureRecognizer;
}

// Named ahead of its class because the delegate's methods below take a pointer to it.
class ZQTapDetectingImageView;

// Every operation is optional.
class ZQTapDetectingImageViewDelegate {
public:
    virtual ~ZQTapDetectingImageViewDelegate() = default;
    virtual void imageViewSingleTapDetected(
        ZQTapDetectingImageView *imageView, ui::GestureRecognizer *touch)
    {
        Q_UNUSED(imageView);
        Q_UNUSED(touch);
    }
    virtual void imageViewDoubleTapDetected(
        ZQTapDetectingImageView *imageView, ui::GestureRecognizer *touch)
    {
        Q_UNUSED(imageView);
        Q_UNUSED(touch);
    }
    // ZQZoomingScrollView does not override this one, so a triple tap on its photo ends in this
    // empty body.
    virtual void imageViewTripleTapDetected(
        ZQTapDetectingImageView *imageView, ui::GestureRecognizer *touch)
    {
        Q_UNUSED(imageView);
        Q_UNUSED(touch);
    }
    // Called once per press, at its start, because handleLongPress filters out the recogniser's
    // other states.
    virtual void imageViewLongPressDetected(
        ZQTapDetectingImageView *imageView, ui::GestureRecognizer *touch)
    {
        Q_UNUSED(imageView);
        Q_UNUSED(touch);
    }
};

class ZQTapDetectingImageView : public ui::ImageView {
    Q_OBJECT
public:
    explicit ZQTapDetectingImageView(
        const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    // Sets no frame of its own, unlike the constructor above.
    explicit ZQTapDetectingImageView(const ui::Image &image);
    ZQTapDetectingImageView(const ui::Image &image, const ui::Image &highlightedImage);

    // May be null, which the handle methods test before each call.
    ZQTapDetectingImageViewDelegate *tapDelegate() const { return _tapDelegate.get(); }
    void setTapDelegate(ZQTapDetectingImageViewDelegate *d) { _tapDelegate = d; }

    void handleSingleTap(ui::GestureRecognizer *touch);
    void handleDoubleTap(ui::GestureRecognizer *touch);
    void handleTripleTap(ui::GestureRecognizer *touch);
    void handleLongPress(ui::GestureRecognizer *touch);

private:
    // Run once, by the constructor; a second call would add four more recognisers and report
    // gestures twice.
    void addGesture();

    // Held weakly, so the view does not own its delegate and whoever sets it must keep it alive.
    ui::WeakDelegate<ZQTapDetectingImageViewDelegate> _tapDelegate;
};
