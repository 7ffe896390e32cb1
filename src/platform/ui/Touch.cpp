/*
 * Turns the screen positions of a single finger into touches for views and gesture recognisers.
 * press finds the hit view and gathers the recognisers along its superviews; move, release and
 * cancel then update the shared _touch and pass it to deliver, which serves recognisers before the
 * view. recognizerFired may come in the middle of a delivery, and takes the touch away from the
 * view and from competing recognisers. release and cancel close with finishSequence, which allows
 * the next press.
 */
#include "ui/Touch.h"

#include "ui/Animator.h"
#include "ui/Gesture.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

#include <QLineF>

namespace ui {

Point Touch::locationIn(const View *v) const
{
    if (!v)
        return windowLocation;
    return v->convertPointFrom(windowLocation, nullptr);
}

Point Touch::previousLocationIn(const View *v) const
{
    if (!v)
        return previousWindowLocation;
    return v->convertPointFrom(previousWindowLocation, nullptr);
}

TouchDispatcher &TouchDispatcher::shared()
{
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static auto *d = new TouchDispatcher;
    return *d;
}

void TouchDispatcher::press(const Point &p)
{
    // A second press during a sequence is ignored, so _touch describes one finger from start to
    // end.
    if (_active)
        return;
    View *hit = nullptr;
    Window *window = nullptr;
    Point local;
    const auto windows = Screen::shared().windowsByLevel();
    // Goes from the list's end, so of two windows under the point the later one wins. A window
    // whose hitTest finds nothing lets the touch through to the next.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        Window *w = *it;
        if (w->isHidden())
            continue;
        local = p - w->frame().topLeft();
        hit = w->hitTest(local);
        if (hit) {
            window = w;
            break;
        }
    }
    if (!hit)
        return;
    const double now = Animator::shared().now();
    // Both points are in screen coordinates, so the distance holds even if the taps land in
    // different windows. A negative _lastUpTime means there is no earlier tap. A quick second tap
    // nearby counts 1 + 1 = 2, but after a long hold the stored count is 0, so the next press
    // reports 1.
    const bool again = _lastUpTime >= 0 && now - _lastUpTime <= TapGesture::kTapInterval
        && QLineF(_lastUpPoint, p).length() <= 4 * TapGesture::kSlop;
    // Filled in before the recognisers are gathered, because shouldReceiveTouch is handed this
    // touch.
    _touch = Touch();
    _touch.phase = Touch::Phase::Began;
    _touch.windowLocation = local;
    _touch.previousWindowLocation = local;
    _touch.tapCount = again ? _lastTapCount + 1 : 1;
    _touch.timestamp = now;
    _pressTime = now;
    _touch.view = hit;
    _touch.window = window;
    _active = true;
    _viewCancelled = false;

    // Recognisers of the hit view first, then of each superview up to the window.
    QList<QPointer<GestureRecognizer>> chain;
    for (View *v = hit; v; v = v->superview())
        for (GestureRecognizer *g : v->gestureRecognizers())
            // A recogniser waiting on another stays in the list (it gets no touches) so
            // the end of this sequence resets it once it is decided.
            if (g->isEnabled()
                && (g->isWaiting() || !g->delegate()
                    || g->delegate()->shouldReceiveTouch(g, _touch)))
                chain << g;
    // A recogniser still waiting for more taps elsewhere loses its chance.
    for (const auto &g : std::as_const(_recognizers))
        if (g && !chain.contains(g) && g->state() == GestureRecognizer::State::Possible
            && !g->isWaiting()) {
            g->forceFail();
            g->reset();
        }
    // Must be in place before the first delivery, since recognizerFired looks for competitors in
    // this list.
    _recognizers = chain;
    for (const auto &g : chain)
        if (g)
            g->setInvolved(true);
    deliver(Touch::Phase::Began);
}

void TouchDispatcher::move(const Point &p)
{
    if (!_active || !_touch.window)
        return;
    _touch.previousWindowLocation = _touch.windowLocation;
    _touch.windowLocation = p - _touch.window->frame().topLeft();
    _touch.timestamp = Animator::shared().now();
    _touch.phase = Touch::Phase::Moved;
    deliver(Touch::Phase::Moved);
}

void TouchDispatcher::release(const Point &p)
{
    if (!_active)
        return;
    // The window may have been destroyed during the touch. The sequence still has to finish, or
    // _active would stay set and block later presses.
    if (_touch.window) {
        _touch.previousWindowLocation = _touch.windowLocation;
        _touch.windowLocation = p - _touch.window->frame().topLeft();
    }
    _touch.timestamp = Animator::shared().now();
    _touch.phase = Touch::Phase::Ended;
    // A finger held longer than a tap is no tap: its end reports tap count 0, and the next
    // touch starts counting afresh.
    if (_touch.timestamp - _pressTime > TapGesture::kTapInterval)
        _touch.tapCount = 0;
    deliver(Touch::Phase::Ended);
    _lastUpTime = _touch.timestamp;
    _lastUpPoint = p;
    _lastTapCount = _touch.tapCount;
    finishSequence();
}

// Leaves the record of the last tap alone, so a cancelled touch neither counts as a tap nor clears
// the one before it.
void TouchDispatcher::cancel()
{
    if (!_active)
        return;
    _touch.phase = Touch::Phase::Cancelled;
    deliver(Touch::Phase::Cancelled);
    finishSequence();
}

void TouchDispatcher::deliver(Touch::Phase phase)
{
    // Loops over a copy, so a handler that leads to a change of _recognizers does not disturb the
    // loop. The state is tested at each recogniser's turn, as an earlier one may just have failed
    // it.
    const auto recognizers = _recognizers;
    for (const auto &g : recognizers) {
        if (!g || !g->isActive() || g->isWaiting() || !g->isEnabled())
            continue;
        switch (phase) {
        case Touch::Phase::Began:
            g->touchBegan(_touch);
            break;
        case Touch::Phase::Moved:
            g->touchMoved(_touch);
            break;
        case Touch::Phase::Ended:
            g->touchEnded(_touch);
            break;
        default:
            g->touchCancelled(_touch);
            break;
        }
    }
    // Tested after the recognisers have run: if one fires during Ended, the view has already
    // received touchesCancelled and must not get touchesEnded as well.
    View *v = _touch.view;
    if (!v || _viewCancelled)
        return;
    switch (phase) {
    case Touch::Phase::Began:
        v->touchesBegan(_touch);
        break;
    case Touch::Phase::Moved:
        v->touchesMoved(_touch);
        break;
    case Touch::Phase::Ended:
        v->touchesEnded(_touch);
        break;
    default:
        v->touchesCancelled(_touch);
        break;
    }
}

// Recognisers still active or waiting are not reset here, because their outcome is open after the
// finger is up.
void TouchDispatcher::finishSequence()
{
    _active = false;
    for (const auto &g : std::as_const(_recognizers))
        if (g && !g->isActive() && !g->isWaiting())
            g->reset();
}

void TouchDispatcher::recognizerFired(GestureRecognizer *g)
{
    if (_active && g->cancelsTouchesInView() && !_viewCancelled && _touch.view) {
        // Set before the call, so a recogniser firing from within touchesCancelled cannot cancel
        // the view twice. The phase is changed on a copy, leaving _touch intact for the delivery
        // in progress.
        _viewCancelled = true;
        Touch cancelled = _touch;
        cancelled.phase = Touch::Phase::Cancelled;
        _touch.view->touchesCancelled(cancelled);
    }
    // One recogniser takes the touch; the others that could still begin give up, unless
    // their delegates let them run together.
    for (const auto &other : std::as_const(_recognizers)) {
        if (!other || other == g || other->state() != GestureRecognizer::State::Possible)
            continue;
        // Consent from either delegate is enough.
        const bool together
            = (g->delegate() && g->delegate()->shouldRecognizeSimultaneously(g, other))
            || (other->delegate() && other->delegate()->shouldRecognizeSimultaneously(other, g));
        if (!together)
            other->forceFail();
    }
    // A recogniser decided after the finger went up has missed the reset in finishSequence.
    // Queuing it lets the recogniser's current call return first, and the call is dropped if the
    // recogniser is destroyed before then.
    if (!_active && !g->isActive())
        QMetaObject::invokeMethod(
            g, [g] { g->reset(); }, Qt::QueuedConnection);
}

void TouchDispatcher::recognizerFailed(GestureRecognizer *) { }

void TouchDispatcher::resetForTesting()
{
    _lastUpTime = -1;
    _lastUpPoint = Point();
    _lastTapCount = 0;
}

}  // namespace ui
