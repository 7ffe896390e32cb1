/*
 * Turns the touches fed to it into gesture states and calls the registered targets. Each subclass
 * watches distance, time or tap count and asks setState() for a move; the base class then refuses
 * the start, parks it until the recognisers it depends on have failed, or lets it through to
 * fire(). A recogniser that fails or fires tells its dependents through blockerFinished(), which
 * releases or fails the parked ones. reset() brings a recogniser back to Possible for the next
 * attempt.
 */
#include "ui/Gesture.h"

#include "ui/Animator.h"
#include "ui/View.h"

#include <QLineF>

#include <cmath>

namespace ui {

namespace {
double distance(const Point &a, const Point &b)
{
    return QLineF(a, b).length();
}
}  // namespace

GestureRecognizer::GestureRecognizer(QObject *parent) : QObject(parent) { }

GestureRecognizer::~GestureRecognizer()
{
    if (_view)
        _view->removeGestureRecognizer(this);
}

void GestureRecognizer::addTarget(QObject *context, std::function<void(GestureRecognizer *)> action)
{
    _targets.append({context, std::move(action)});
}

void GestureRecognizer::removeTargets(QObject *context)
{
    _targets.removeIf([context](const Target &t) { return t.context == context; });
}

void GestureRecognizer::setEnabled(bool on)
{
    _enabled = on;
    // Targets that have seen the gesture begin get a closing Cancelled before the state returns to
    // Possible.
    if (!on && (_state == State::Began || _state == State::Changed)) {
        _state = State::Cancelled;
        fire();
    }
    if (!on)
        reset();
}

void GestureRecognizer::requireToFail(GestureRecognizer *other)
{
    if (!other || other == this)
        return;
    // The link is kept on both sides: blocked() asks the first list, and the second names those to
    // notify. The pointers are weak, so either side may be destroyed first.
    _requiredToFail << other;
    other->_dependents << this;
}

Point GestureRecognizer::locationIn(const View *v) const
{
    return _last.locationIn(v);
}

void GestureRecognizer::touchCancelled(const Touch &)
{
    // A gesture that has not begun fails instead, which releases its dependents without calling
    // its own targets.
    if (_state == State::Began || _state == State::Changed)
        setState(State::Cancelled);
    else if (_state == State::Possible)
        setState(State::Failed);
}

void GestureRecognizer::reset()
{
    _state = State::Possible;
    _waiting = false;
    _involved = false;
}

bool GestureRecognizer::touchedViewsAllowBegin()
{
    // Each view from the touched one up to and including the recogniser's own may veto the start;
    // views above that are not asked.
    for (View *v = _last.view; v; v = v->superview()) {
        if (!v->gestureRecognizerShouldBegin(this))
            return false;
        if (v == _view)
            break;
    }
    return true;
}

bool GestureRecognizer::blocked() const
{
    // Only a recogniser that is involved and still undecided holds this one back; a disabled,
    // detached or destroyed one does not.
    for (const auto &g : _requiredToFail)
        if (g && g->isEnabled() && g->view() && g->isInvolved() && g->state() == State::Possible)
            return true;
    return false;
}

void GestureRecognizer::setState(State s)
{
    // Repeated Changed passes, because every movement has to reach the targets.
    if (_state == s && s != State::Changed)
        return;
    const bool starting = _state == State::Possible && (s == State::Began || s == State::Ended);
    if (starting) {
        if ((_delegate && !_delegate->shouldBegin(this)) || !touchedViewsAllowBegin()) {
            setState(State::Failed);
            return;
        }
        if (blocked()) {
            // The state stays Possible while the wanted one is parked. A single tap that requires
            // a double tap to fail parks Ended here; it fires when the double tap's timer runs
            // out, or fails if the second tap comes.
            _waiting = true;
            _waitingState = s;
            return;
        }
    }
    _state = s;
    if (s == State::Failed) {
        _waiting = false;
        TouchDispatcher::shared().recognizerFailed(this);
        const auto deps = _dependents;
        for (const auto &d : deps)
            if (d)
                d->blockerFinished(this, false);
        return;
    }
    fire();
}

void GestureRecognizer::fire()
{
    // An action may delete this recogniser or change its targets, hence the guard and the copied
    // list.
    QPointer<GestureRecognizer> self(this);
    const auto targets = _targets;
    for (const Target &t : targets) {
        if (t.context && t.action)
            t.action(this);
        if (!self)
            return;
    }
    if (_state == State::Began || _state == State::Ended) {
        TouchDispatcher::shared().recognizerFired(this);
        if (!self)
            return;
        const auto deps = _dependents;
        for (const auto &d : deps)
            if (d)
                d->blockerFinished(this, true);
    }
}

// Unlike setState(State::Failed), this does not report to the dispatcher, and it leaves a gesture
// that has already begun alone.
void GestureRecognizer::forceFail()
{
    if (_state != State::Possible)
        return;
    _waiting = false;
    _state = State::Failed;
    const auto deps = _dependents;
    for (const auto &d : deps)
        if (d)
            d->blockerFinished(this, false);
}

void GestureRecognizer::blockerFinished(GestureRecognizer *, bool succeeded)
{
    if (!_waiting)
        return;
    if (succeeded) {
        _waiting = false;
        _state = State::Failed;
        TouchDispatcher::shared().recognizerFailed(this);
        return;
    }
    // One blocker has failed, but another may still be undecided; the parked state waits for the
    // last of them.
    if (blocked())
        return;
    _waiting = false;
    _state = _waitingState;
    fire();
    // With no touch being tracked, a gesture that has just ended is made ready for the next one
    // here.
    if (!TouchDispatcher::shared().isTracking() && !isActive())
        reset();
}

TapGesture::TapGesture(QObject *parent) : GestureRecognizer(parent) { }

void TapGesture::touchBegan(const Touch &t)
{
    _last = t;
    if (_timer) {
        Animator::shared().cancel(_timer);
        _timer = 0;
    }
    // The first tap sets the reference point; a later one may start up to 4 * 10 = 40 points from
    // it.
    if (_count == 0)
        _start = t.windowLocation;
    else if (distance(_start, t.windowLocation) > 4 * kSlop)
        setState(State::Failed);
}

void TapGesture::touchMoved(const Touch &t)
{
    _last = t;
    if (state() == State::Possible && distance(_start, t.windowLocation) > kSlop)
        setState(State::Failed);
}

void TapGesture::touchEnded(const Touch &t)
{
    _last = t;
    if (state() != State::Possible || isWaiting())
        return;
    // With two taps required, the first lift makes the count 1 and arms the timer below; the
    // second makes it 2 and ends the gesture.
    if (++_count >= _taps) {
        setState(State::Ended);
        return;
    }
    // No next tap in time: this is not the gesture.
    _timer = Animator::shared().schedule(kTapInterval, this, [this] {
        _timer = 0;
        if (state() == State::Possible && !isWaiting()) {
            setState(State::Failed);
            if (!TouchDispatcher::shared().isTracking())
                reset();
        }
    });
}

void TapGesture::reset()
{
    GestureRecognizer::reset();
    _count = 0;
    // A timer left running could fail the next attempt.
    if (_timer)
        Animator::shared().cancel(_timer);
    _timer = 0;
}

LongPressGesture::LongPressGesture(QObject *parent) : GestureRecognizer(parent) { }

void LongPressGesture::touchBegan(const Touch &t)
{
    _last = t;
    _start = t.windowLocation;
    // The timer lets the press begin while the finger rests and sends no events. It is not
    // cancelled on failure, so it checks the state when it goes off.
    _timer = Animator::shared().schedule(_duration, this, [this] {
        _timer = 0;
        if (state() == State::Possible)
            setState(State::Began);
    });
}

void LongPressGesture::touchMoved(const Touch &t)
{
    _last = t;
    // The movement limit counts only before the press begins; after that any movement is reported
    // as a change.
    if (state() == State::Possible && distance(_start, t.windowLocation) > _movement)
        setState(State::Failed);
    else if (state() == State::Began || state() == State::Changed)
        setState(State::Changed);
}

void LongPressGesture::touchEnded(const Touch &t)
{
    _last = t;
    if (state() == State::Possible)
        setState(State::Failed);
    else if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
}

void LongPressGesture::reset()
{
    GestureRecognizer::reset();
    if (_timer)
        Animator::shared().cancel(_timer);
    _timer = 0;
}

PanGesture::PanGesture(QObject *parent) : GestureRecognizer(parent) { }

Point PanGesture::translationIn(const View *v) const
{
    if (!v)
        return _last.windowLocation - _start;
    // Both points are converted before subtracting, so the result is in the view's coordinates and
    // its origin drops out.
    return v->convertPointFrom(_last.windowLocation, nullptr)
        - v->convertPointFrom(_start, nullptr);
}

void PanGesture::setTranslation(const Point &t, const View *v)
{
    const Point current
        = v ? v->convertPointFrom(_last.windowLocation, nullptr) : _last.windowLocation;
    // The start is shifted rather than an offset stored: with the finger at x 150 and a
    // translation of 20 it becomes 130, and translationIn() gives 20 again.
    const Point start = current - t;
    _start = v ? v->convertPointTo(start, nullptr) : start;
}

Point PanGesture::velocityIn(const View *v) const
{
    if (!v)
        return _velocity;
    // A velocity has no position, so the converted origin is taken off again.
    return v->convertPointFrom(_velocity, nullptr) - v->convertPointFrom(Point(0, 0), nullptr);
}

void PanGesture::touchBegan(const Touch &t)
{
    _last = t;
    _start = t.windowLocation;
    _lastPoint = t.windowLocation;
    _lastTime = t.timestamp;
    _velocity = Point();
}

void PanGesture::touchMoved(const Touch &t)
{
    _last = t;
    // Without time passing (a test's instant drag) a move counts as one frame.
    const double dt = t.timestamp - _lastTime > 0 ? t.timestamp - _lastTime : 1.0 / 60;
    // Only the latest move counts; 5 points without time passing read as 5 * 60 = 300 points per
    // second.
    _velocity = (t.windowLocation - _lastPoint) / dt;
    _lastPoint = t.windowLocation;
    _lastTime = t.timestamp;
    // A waiting pan is still Possible; without the second test every move would ask to begin
    // again.
    if (state() == State::Possible && !isWaiting()) {
        if (distance(_start, t.windowLocation) > kThreshold)
            setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PanGesture::touchEnded(const Touch &t)
{
    _last = t;
    if (state() == State::Began || state() == State::Changed)
        setState(State::Ended);
    else if (state() == State::Possible && !isWaiting())
        setState(State::Failed);
}

void PanGesture::reset()
{
    GestureRecognizer::reset();
    _velocity = Point();
}

SwipeGesture::SwipeGesture(QObject *parent) : GestureRecognizer(parent) { }

void SwipeGesture::touchBegan(const Touch &t)
{
    _last = t;
    _start = t.windowLocation;
    _startTime = t.timestamp;
}

void SwipeGesture::touchMoved(const Touch &t)
{
    _last = t;
    if (state() != State::Possible || isWaiting())
        return;
    if (t.timestamp - _startTime > kMaximumDuration) {
        setState(State::Failed);
        return;
    }
    const Point d = t.windowLocation - _start;
    int dir = 0;
    // One axis must cover 50 points and at least twice the other: (60, 25) is a swipe to the
    // right, while (60, 40) stays undecided until the finger moves on.
    if (std::abs(d.x()) >= kMinimumDistance && std::abs(d.y()) <= std::abs(d.x()) / 2)
        dir = d.x() > 0 ? kRight : kLeft;
    else if (std::abs(d.y()) >= kMinimumDistance && std::abs(d.x()) <= std::abs(d.y()) / 2)
        dir = d.y() > 0 ? kDown : kUp;
    if (!dir)
        return;
    // The swipe is decided while the finger is still down; a clear movement in a direction outside
    // the mask fails at once.
    setState((_direction & dir) ? State::Ended : State::Failed);
}

void SwipeGesture::touchEnded(const Touch &t)
{
    _last = t;
    if (state() == State::Possible && !isWaiting())
        setState(State::Failed);
}

}  // namespace ui
