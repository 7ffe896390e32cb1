/*
 * Turns touches on an image view into calls on its delegate. Every constructor ends in addGesture,
 * which hands four lambdas to the shared ZQTapDetectingAddGestures. Each lambda calls one handle
 * method, which looks the delegate up at that moment and passes on the view and the recogniser.
 * Without a delegate the gesture is simply dropped.
 */
#include "kit/ZQTapDetectingImageView.h"

#include "kit/ZQTapDetectingView.h"
#include "ui/Gesture.h"

ZQTapDetectingImageView::ZQTapDetectingImageView(const ui::Rect &frame, ui::View *superview)
    : ui::ImageView(ui::Image(), superview)
{
    setFrame(frame);
    setUserInteractionEnabled(true);
    addGesture();
}

ZQTapDetectingImageView::ZQTapDetectingImageView(const ui::Image &image) : ui::ImageView(image)
{
    // Interaction has to be on for the recognisers to receive any touches.
    setUserInteractionEnabled(true);
    addGesture();
}

ZQTapDetectingImageView::ZQTapDetectingImageView(
    const ui::Image &image, const ui::Image &highlightedImage)
    : ui::ImageView(image)
{
    setHighlightedImage(highlightedImage);
    setUserInteractionEnabled(true);
    addGesture();
}

void ZQTapDetectingImageView::addGesture()
{
    // The lambdas capture the bare `this`, which is also the view the recognisers are built on and
    // the context given to addTarget.
    ZQTapDetectingAddGestures(
        this, [this](ui::GestureRecognizer *g) { handleSingleTap(g); },
        [this](ui::GestureRecognizer *g) { handleDoubleTap(g); },
        [this](ui::GestureRecognizer *g) { handleTripleTap(g); },
        [this](ui::GestureRecognizer *g) { handleLongPress(g); });
}

void ZQTapDetectingImageView::handleSingleTap(ui::GestureRecognizer *touch)
{
    // Looked up for each gesture, because the weakly held delegate may be unset by then.
    if (auto *d = _tapDelegate.get())
        d->imageViewSingleTapDetected(this, touch);
}

void ZQTapDetectingImageView::handleDoubleTap(ui::GestureRecognizer *touch)
{
    if (auto *d = _tapDelegate.get())
        d->imageViewDoubleTapDetected(this, touch);
}

void ZQTapDetectingImageView::handleTripleTap(ui::GestureRecognizer *touch)
{
    if (auto *d = _tapDelegate.get())
        d->imageViewTripleTapDetected(this, touch);
}

void ZQTapDetectingImageView::handleLongPress(ui::GestureRecognizer *touch)
{
    // The recogniser also reports its moves and its end; only its start is a long press.
    if (touch->state() != ui::GestureRecognizer::State::Began)
        return;
    if (auto *d = _tapDelegate.get())
        d->imageViewLongPressDetected(this, touch);
}
