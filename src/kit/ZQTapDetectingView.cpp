/*
 * Builds the set of tap and long-press recognisers shared by the tap-detecting views, and
 * implements the plain view that uses them. ZQTapDetectingAddGestures links the recognisers so
 * that one waits for another to fail, then adds them to the view. In ZQTapDetectingView they call
 * the handle methods, which forward to the delegate if there is one.
 */
#include "kit/ZQTapDetectingView.h"

#include "ui/Gesture.h"

void ZQTapDetectingAddGestures(ui::View *view,
    const std::function<void(ui::GestureRecognizer *)> &singleTap,
    const std::function<void(ui::GestureRecognizer *)> &doubleTap,
    const std::function<void(ui::GestureRecognizer *)> &tripleTap,
    const std::function<void(ui::GestureRecognizer *)> &longPress)
{
    auto *single = new ui::TapGesture(view);
    single->setNumberOfTapsRequired(1);
    single->addTarget(view, singleTap);
    auto *twice = new ui::TapGesture(view);
    twice->setNumberOfTapsRequired(2);
    twice->addTarget(view, doubleTap);
    auto *thrice = new ui::TapGesture(view);
    thrice->setNumberOfTapsRequired(3);
    thrice->addTarget(view, tripleTap);
    // Two taps and a pause show the chain: the triple fails, the double then fires, and the single
    // has failed. The price is a delay, as a lone tap is reported only once a second tap can no
    // longer follow.
    single->requireToFail(twice);
    twice->requireToFail(thrice);
    auto *press = new ui::LongPressGesture(view);
    // This target is also called for the later states of a press, so the handler has to pick out
    // the start itself.
    press->addTarget(view, longPress);
    thrice->requireToFail(press);
    view->addGestureRecognizer(single);
    view->addGestureRecognizer(twice);
    view->addGestureRecognizer(thrice);
    view->addGestureRecognizer(press);
}

ZQTapDetectingView::ZQTapDetectingView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    // Must be on for the recognisers added next to receive touches.
    setUserInteractionEnabled(true);
    addGesture();
}

void ZQTapDetectingView::addGesture()
{
    ZQTapDetectingAddGestures(
        this, [this](ui::GestureRecognizer *g) { handleSingleTap(g); },
        [this](ui::GestureRecognizer *g) { handleDoubleTap(g); },
        [this](ui::GestureRecognizer *g) { handleTripleTap(g); },
        [this](ui::GestureRecognizer *g) { handleLongPress(g); });
}

void ZQTapDetectingView::handleSingleTap(ui::GestureRecognizer *touch)
{
    // With no delegate set the gesture has no effect.
    if (auto *d = _tapDelegate.get())
        d->viewSingleTapDetected(this, touch);
}

void ZQTapDetectingView::handleDoubleTap(ui::GestureRecognizer *touch)
{
    if (auto *d = _tapDelegate.get())
        d->viewDoubleTapDetected(this, touch);
}

void ZQTapDetectingView::handleTripleTap(ui::GestureRecognizer *touch)
{
    if (auto *d = _tapDelegate.get())
        d->viewTripleTapDetected(this, touch);
}

void ZQTapDetectingView::handleLongPress(ui::GestureRecognizer *touch)
{
    // The recogniser also reports its moves and its end; only its start is a long press.
    if (touch->state() != ui::GestureRecognizer::State::Began)
        return;
    if (auto *d = _tapDelegate.get())
        d->viewLongPressDetected(this, touch);
}
