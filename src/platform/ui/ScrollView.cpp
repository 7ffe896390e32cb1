/*
 * Scrolls content by moving the origin of the view's bounds; drags, wheel turns, timed motion and
 * zooming all end in applyOffset(), which tells the delegate and then the observers. A drag runs
 * through panned() to dragEnded(), which picks a resting place and hands it to startMotion();
 * stepMotion() then advances the offset frame by frame until endMotion(). At most one motion is
 * current, and a new one ends the old one first. Delegate and observer callbacks may call back
 * into the view, so much of the order here matters. The run loop's tracking mode is switched on
 * for drags and decelerations and must be switched off when they end.
 */
#include "ui/ScrollView.h"

#include "sys/RunLoop.h"

#include "ui/Animator.h"
#include "ui/Gesture.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kMotionFrame = 1.0 / 60;
constexpr double kPagingVelocity = 200;  // points per second that flip a page
constexpr double kMinimumFlickVelocity = 50;  // points per second
constexpr double kIndicatorWidth = 2.5;
constexpr double kIndicatorMargin = 2.5;

// Wheel events reach the screen's Qt window (views are transparent to Qt's mouse picking);
// this sends each to the innermost scroll view under the pointer that can use it.
class WheelRouter : public QObject {
public:
    static void install()
    {
        // One router serves all scroll views. It is a child of the screen, so if the screen is
        // destroyed the guarded pointer turns null and the next call makes a new one.
        static QPointer<WheelRouter> router;
        if (!router) {
            router = new WheelRouter;
            router->setParent(&Screen::shared());
            Screen::shared().installEventFilter(router);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || watched != &Screen::shared())
            return false;
        auto *e = static_cast<QWheelEvent *>(event);
        // An ordinary wheel notch reports an angle of 120, which becomes one kWheelStep. Devices
        // that report pixels are followed exactly.
        Point delta = e->pixelDelta().isNull()
            ? Point(e->angleDelta()) / 120.0 * ScrollView::kWheelStep
            : Point(e->pixelDelta());
        if (e->modifiers() & Qt::ShiftModifier)
            delta = Point(delta.y(), delta.x());
        const bool zoom = e->modifiers() & Qt::ControlModifier;
        const auto windows = Screen::shared().windowsByLevel();
        // Walks from the front window to the back.
        for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
            Window *w = *it;
            if (w->isHidden())
                continue;
            View *hit = w->hitTest(e->position() - w->frame().topLeft());
            if (!hit)
                continue;
            // Climbs from the view under the pointer, so an inner list already at its end passes
            // the wheel on to the one around it. The delta is negated because turning the wheel up
            // is positive but lowers the offset.
            for (View *v = hit; v; v = v->superview())
                if (auto *s = qobject_cast<ScrollView *>(v); s && s->scrollByWheel(-delta, zoom))
                    return true;
            // The first window hit swallows the event even if nothing scrolled; otherwise content
            // behind it would move.
            return true;
        }
        return false;
    }
};

// Cubic: half the time covers 1 - 0.125 = 0.875 of the way. The slope at the start is 3, which
// dragEnded() relies on to match the finger's speed.
double easeOut(double t)
{
    const double u = 1 - t;
    return 1 - u * u * u;
}

}  // namespace

ScrollView::ScrollView(const Rect &frame, View *superview)
    : View(frame, superview), _pan(new PanGesture(this))
{
    setClipsToBounds(true);
    _pan->addTarget(this, [this](GestureRecognizer *) { panned(); });
    // Makes the pan ask shouldBegin() before it starts.
    _pan->setDelegate(this);
    addGestureRecognizer(_pan);
    WheelRouter::install();
}

// Tracking mode belongs to the run loop, not to this view, so it has to be released here or
// default-mode timers would go on waiting. The pending timers hold `this` and must be cancelled.
ScrollView::~ScrollView()
{
    if (_dragging || _decelerating)
        sys::RunLoop::setTracking(false);
    if (_motionTimer)
        Animator::shared().cancel(_motionTimer);
    if (_indicatorTimer)
        Animator::shared().cancel(_indicatorTimer);
}

void ScrollView::setContentSize(const Size &size)
{
    if (size == _contentSize)
        return;
    _contentSize = size;
    // The offset is not adjusted here, even if the new size puts it past the end.
    placeIndicators();
    notify(ScrollEvent::ContentSizeChanged);
}

void ScrollView::addScrollObserver(QObject *context, std::function<void(ScrollEvent)> fn)
{
    _observers << Observer{context, std::move(fn)};
}

void ScrollView::notify(ScrollEvent e)
{
    // Iterates over a copy because a callback may add observers. Entries whose context is gone are
    // skipped and removed only after the loop.
    const auto observers = _observers;
    bool dead = false;
    for (const Observer &o : observers) {
        if (o.context)
            o.fn(e);
        else
            dead = true;
    }
    if (dead)
        _observers.removeIf([](const Observer &o) { return !o.context; });
}

void ScrollView::setContentOffset(const Point &offset)
{
    // Leaves a running motion alone, unlike the overload with `animated`.
    applyOffset(offset);
}

void ScrollView::setContentOffset(const Point &offset, bool animated)
{
    if (!animated || offset == contentOffset()) {
        // Ended before the offset is applied: endMotion() may pull the content back inside its
        // edges, which would undo an offset deliberately set outside them.
        if (_motion != Motion::None)
            endMotion(false);
        applyOffset(offset);
        return;
    }
    startMotion(offset, kAnimationDuration, Motion::Animating);
}

void ScrollView::applyOffset(const Point &p)
{
    // An unchanged offset sends no notifications, which also stops a callback that sets the same
    // offset from recursing.
    if (p == contentOffset())
        return;
    // The bounds move first, so the indicators and every callback below see the new offset.
    setBounds(Rect(p, bounds().size()));
    placeIndicators();
    contentOffsetChanged();
    if (auto *d = delegate())
        d->scrollViewDidScroll(this);
    notify(ScrollEvent::DidScroll);
}

void ScrollView::setContentInset(const EdgeInsets &inset)
{
    if (inset == _inset)
        return;
    _inset = inset;
    setNeedsLayout();
    notify(ScrollEvent::InsetChanged);
}

Point ScrollView::minimumContentOffset() const
{
    return Point(-_inset.left, -_inset.top);
}

Point ScrollView::maximumContentOffset() const
{
    // Content 1000 high with a bottom inset of 44 in a view of 600 ends at 444. Content shorter
    // than the view would end before it starts, so the result is raised to the minimum; clamped()
    // needs that order, as std::clamp requires low <= high.
    const Point lo = minimumContentOffset();
    return Point(std::max(lo.x(), _contentSize.width() + _inset.right - width()),
        std::max(lo.y(), _contentSize.height() + _inset.bottom - height()));
}

Point ScrollView::clamped(const Point &p) const
{
    const Point lo = minimumContentOffset();
    const Point hi = maximumContentOffset();
    return Point(std::clamp(p.x(), lo.x(), hi.x()), std::clamp(p.y(), lo.y(), hi.y()));
}

Point ScrollView::rubberBanded(const Point &p) const
{
    // A position 100 past an edge is shown 50 past it, or exactly at the edge when bouncing is
    // off.
    const Point c = clamped(p);
    if (!_bounces)
        return c;
    // Past an edge the content follows the finger at half speed.
    return Point(c.x() + (p.x() - c.x()) / 2, c.y() + (p.y() - c.y()) / 2);
}

bool ScrollView::canScrollHorizontally() const
{
    // With the bounce flag set, content that fits can still be dragged.
    return _bounceH || maximumContentOffset().x() > minimumContentOffset().x();
}

bool ScrollView::canScrollVertically() const
{
    return _bounceV || maximumContentOffset().y() > minimumContentOffset().y();
}

void ScrollView::scrollRectToVisible(const Rect &rect, bool animated)
{
    Point o = contentOffset();
    // The near edges are checked last, so a rectangle larger than the view shows its top left
    // part. In a view 600 high at offset 0, a rectangle from 700 to 800 moves the offset to 200.
    if (rect.right() > o.x() + width())
        o.setX(rect.right() - width());
    if (rect.left() < o.x())
        o.setX(rect.left());
    if (rect.bottom() > o.y() + height())
        o.setY(rect.bottom() - height());
    if (rect.top() < o.y())
        o.setY(rect.top());
    setContentOffset(clamped(o), animated);
}

void ScrollView::setScrollEnabled(bool on)
{
    _scrollEnabled = on;
    _pan->setEnabled(on);
}

void ScrollView::scrollToTop()
{
    // The delegate can veto the scroll, and is told of its completion only when it went ahead.
    if (!_scrollsToTop || (delegate() && !delegate()->scrollViewShouldScrollToTop(this)))
        return;
    setContentOffset(Point(contentOffset().x(), minimumContentOffset().y()), false);
    if (auto *d = delegate())
        d->scrollViewDidScrollToTop(this);
}

void ScrollView::touchesBegan(const Touch &touch)
{
    _tracking = true;
    // A finger on moving content stops it where it is, as on the device.
    if (_motion == Motion::Decelerating)
        endMotion(false);
    View::touchesBegan(touch);
}

void ScrollView::touchesEnded(const Touch &touch)
{
    _tracking = false;
    View::touchesEnded(touch);
}

void ScrollView::touchesCancelled(const Touch &touch)
{
    View::touchesCancelled(touch);
}

bool ScrollView::shouldBegin(GestureRecognizer *g)
{
    if (g != _pan)
        return true;
    const Point t = _pan->translationIn(this);
    // The drag's main direction decides. A mostly sideways drag on a list that scrolls only
    // vertically is refused, which leaves the touch to other recognizers. A tie counts as
    // vertical.
    if (std::abs(t.x()) > std::abs(t.y()))
        return canScrollHorizontally();
    return canScrollVertically();
}

void ScrollView::panned()
{
    using State = GestureRecognizer::State;
    const State state = _pan->state();
    if (state == State::Began) {
        // Comes before the start offset is recorded, because ending a motion can move the content
        // back inside its edges.
        if (_motion != Motion::None)
            endMotion(false);
        _tracking = true;
        _dragging = true;
        // Timers of the default mode wait while a finger drags content, as on the device.
        sys::RunLoop::setTracking(true);
        _dragStartOffset = contentOffset();
        _lockedAxis = 0;
        if (_directionalLock) {
            const Point t = _pan->translationIn(this);
            // 1 locks to horizontal and 2 to vertical movement; 0 leaves both free.
            _lockedAxis = std::abs(t.x()) > std::abs(t.y()) ? 1 : 2;
        }
        if (_keyboardDismiss != KeyboardDismissMode::None && window())
            window()->endEditing(true);
        if (auto *d = delegate())
            d->scrollViewWillBeginDragging(this);
        notify(ScrollEvent::WillBeginDragging);
        showIndicators();
    }
    if (state == State::Began || state == State::Changed) {
        const Point t = _pan->translationIn(this);
        // Computed from the drag's start each time, so the halving past an edge does not pile up
        // between events. From a start of 100, a finger 30 points down gives 70.
        Point p = _dragStartOffset - t;
        if (!canScrollHorizontally() || _lockedAxis == 2)
            p.setX(_dragStartOffset.x());
        if (!canScrollVertically() || _lockedAxis == 1)
            p.setY(_dragStartOffset.y());
        applyOffset(rubberBanded(p));
        return;
    }
    if (state == State::Ended || state == State::Cancelled)
        dragEnded(state == State::Ended ? _pan->velocityIn(this) : Point());
}

void ScrollView::dragEnded(const Point &velocity)
{
    // Cleared before anyone is notified, so callbacks find the drag already over.
    _tracking = false;
    _dragging = false;
    sys::RunLoop::setTracking(false);
    // Observers go first: a refresh header that starts changes the insets the content
    // settles into.
    notify(ScrollEvent::DidEndDragging);
    // The content moves against the finger.
    Point v(-velocity.x(), -velocity.y());
    if (!canScrollHorizontally() || _lockedAxis == 2)
        v.setX(0);
    if (!canScrollVertically() || _lockedAxis == 1)
        v.setY(0);
    Point target;
    if (_paging) {
        // Takes the finger's velocity, not the negated one used for the other cases.
        target = pagedTarget(velocity);
    } else if (std::hypot(v.x(), v.y()) < kMinimumFlickVelocity) {
        // A finger that came to rest leaves the content where it is (back inside the edges).
        target = clamped(contentOffset());
    } else {
        // Distance covered by a speed that decays by the rate each millisecond.
        const double k = _decelerationRate / (1 - _decelerationRate) / 1000;
        // The decay sums to rate / (1 - rate) milliseconds of the starting speed: a rate of 0.998
        // gives 0.499, so 1000 points per second travels about 499 points.
        target = clamped(contentOffset() + v * k);
    }
    // The delegate may rewrite the target, so whether the content still has to move is decided
    // only after this call.
    if (auto *d = delegate())
        d->scrollViewWillEndDragging(this, v, &target);
    const Point here = contentOffset();
    const bool decelerate = target != here;
    if (auto *d = delegate())
        d->scrollViewDidEndDragging(this, decelerate);
    if (!decelerate) {
        hideIndicatorsLater();
        cameToRest();
        return;
    }
    // Set before the callback so that the check after it can tell whether the deceleration was
    // stopped meanwhile.
    _decelerating = true;
    if (auto *d = delegate())
        d->scrollViewWillBeginDecelerating(this);
    if (!_decelerating)  // the delegate stopped it
        return;
    // The run loop stays in its tracking mode until the content comes to rest.
    sys::RunLoop::setTracking(true);
    const double distance = std::hypot(target.x() - here.x(), target.y() - here.y());
    const double speed = std::hypot(v.x(), v.y());
    // An ease-out curve starts at three times its mean speed; match the finger's speed.
    double duration = speed > 1 ? 3 * distance / speed : kAnimationDuration;
    // 499 points at 1000 per second would take about 1.5 seconds. The limits keep short moves
    // visible and long ones, page turns above all, from dragging on.
    duration = std::clamp(duration, 0.2, _paging ? 0.4 : 2.0);
    startMotion(target, duration, Motion::Decelerating);
}

Point ScrollView::pagedTarget(const Point &velocity) const
{
    const Point here = contentOffset();
    const Size page = bounds().size();
    const Point lo = minimumContentOffset();
    const Point hi = maximumContentOffset();
    auto axis = [](double pos, double start, double v, double size, double min, double max) {
        // An empty view has no pages, and the size is a divisor below.
        if (size <= 0)
            return pos;
        const double startPage = std::round(start / size);
        double p = pos / size;
        // A negative velocity is a finger moving left or up, towards the next page. With pages of
        // 320 and a position of 400, p is 1.25: a flick at -500 goes to page 2, one at 500 to page
        // 1, and a slow release rounds to page 1.
        if (v < -kPagingVelocity)
            p = std::floor(p) + 1;
        else if (v > kPagingVelocity)
            p = std::ceil(p) - 1;
        else
            p = std::round(p);
        // A flick turns at most one page.
        p = std::clamp(p, startPage - 1, startPage + 1);
        // The last page may be partial, so the result is held within the scrollable range.
        return std::clamp(p * size, min, max);
    };
    return Point(axis(here.x(), _dragStartOffset.x(), velocity.x(), page.width(), lo.x(), hi.x()),
        axis(here.y(), _dragStartOffset.y(), velocity.y(), page.height(), lo.y(), hi.y()));
}

// `duration` must be above 0, as stepMotion() divides by it.
void ScrollView::startMotion(const Point &to, double duration, Motion kind)
{
    if (_motion != Motion::None)
        endMotion(false);
    _motion = kind;
    // Read after the old motion has ended, since that can shift the offset.
    _motionFrom = contentOffset();
    _motionTo = to;
    _motionStart = Animator::shared().now();
    _motionDuration = duration;
    showIndicators();
    _motionTimer = Animator::shared().schedule(kMotionFrame, this, [this] { stepMotion(); });
}

void ScrollView::stepMotion()
{
    // This timer has just fired, so its id must not be cancelled later.
    _motionTimer = 0;
    if (_motion == Motion::None)
        return;
    // Progress comes from the clock, not from a count of frames, so late frames skip ahead and the
    // motion still ends on time.
    const double t = std::min(1.0, (Animator::shared().now() - _motionStart) / _motionDuration);
    const double k = easeOut(t);
    applyOffset(_motionFrom + (_motionTo - _motionFrom) * k);
    if (t >= 1) {
        endMotion(true);
        return;
    }
    _motionTimer = Animator::shared().schedule(kMotionFrame, this, [this] { stepMotion(); });
}

void ScrollView::endMotion(bool finished)
{
    const Motion kind = _motion;
    // Cleared before anything below can call back in; a nested endMotion() then returns early
    // instead of reporting the end twice.
    _motion = Motion::None;
    if (_motionTimer) {
        Animator::shared().cancel(_motionTimer);
        _motionTimer = 0;
    }
    if (kind == Motion::None)
        return;
    if (!finished) {
        // Stopped early (a touch, a new offset): a position past an edge still settles back.
        const Point c = clamped(contentOffset());
        if (!_dragging && c != contentOffset())
            applyOffset(c);
    }
    hideIndicatorsLater();
    cameToRest();
    // The end of a deceleration is reported even when it was cut short, but that of an animation
    // only when it ran to its target.
    if (kind == Motion::Decelerating) {
        _decelerating = false;
        if (!_dragging)
            sys::RunLoop::setTracking(false);
        if (auto *d = delegate())
            d->scrollViewDidEndDecelerating(this);
    } else if (finished) {
        if (auto *d = delegate())
            d->scrollViewDidEndScrollingAnimation(this);
    }
}

void ScrollView::stopScrolling()
{
    if (_motion != Motion::None)
        endMotion(false);
}

bool ScrollView::scrollByWheel(const Point &delta, bool zoom)
{
    if (!_scrollEnabled)
        return false;
    if (zoom) {
        // Without a zoom range or a view to zoom, the event is declined so that an outer scroll
        // view can have it.
        if (_maxZoom <= _minZoom || !delegate() || !delegate()->viewForZoomingInScrollView(this))
            return false;
        // Exponential, so equal turns change the scale by equal factors: a vertical delta of -100
        // multiplies it by about 1.16.
        setZoomScale(_zoom * std::pow(1.0015, delta.y() == 0 ? delta.x() : -delta.y()));
        return true;
    }
    Point d = delta;
    // Uses the real range, not the bounce flags: the wheel stops at the edges, so content that
    // fits has no use for it.
    const bool vertical = maximumContentOffset().y() > minimumContentOffset().y();
    const bool horizontal = maximumContentOffset().x() > minimumContentOffset().x();
    // A wheel that only turns vertically moves content that only scrolls sideways.
    if (!vertical && horizontal && d.x() == 0)
        d = Point(d.y(), 0);
    const Point before = contentOffset();
    const Point after = clamped(before + d);
    // Returning false at an edge lets the router try the scroll view around this one.
    if (after == before)
        return false;
    if (_motion != Motion::None)
        endMotion(false);
    applyOffset(after);
    showIndicators();
    hideIndicatorsLater();
    return true;
}

void ScrollView::setZoomScale(double scale, bool animated)
{
    Q_UNUSED(animated);
    View *target = delegate() ? delegate()->viewForZoomingInScrollView(this) : nullptr;
    // The upper limit is never below the lower one, as std::clamp requires.
    scale = std::clamp(scale, _minZoom, std::max(_minZoom, _maxZoom));
    // With no view to zoom, the scale is only remembered.
    if (!target) {
        _zoom = scale;
        return;
    }
    if (scale == _zoom && target->transform() == makeScale(scale, scale))
        return;
    _zooming = true;
    if (auto *d = delegate())
        d->scrollViewWillBeginZooming(this, target);
    // Keep the point at the viewport's centre where it is while the scale changes.
    const Point centre = contentOffset() + Point(width() / 2, height() / 2);
    // A scale of 0 (a page that hides its content while it loads) has no ratio to keep.
    const double ratio = _zoom > 0 ? scale / _zoom : 1;
    _zoom = scale;
    // The bounds are free of the transform, so this is the unscaled size. For 400 x 800 at scale 2
    // the centre goes to (400, 800) and the content becomes 800 x 1600, which keeps the top left
    // corner at the content's origin.
    const Size base = target->bounds().size();
    target->setTransform(makeScale(scale, scale));
    target->setCenter(Point(base.width() * scale / 2, base.height() * scale / 2));
    setContentSize(Size(base.width() * scale, base.height() * scale));
    // Follows setContentSize() because the clamping depends on the new size. Going from scale 1 to
    // 2 at offset 100 in a view 600 high, the centre moves from 400 to 800 and the offset becomes
    // 500.
    applyOffset(clamped(centre * ratio - Point(width() / 2, height() / 2)));
    if (auto *d = delegate())
        d->scrollViewDidZoom(this);
    _zooming = false;
    if (auto *d = delegate())
        d->scrollViewDidEndZooming(this, target, scale);
}

void ScrollView::zoomToRect(const Rect &rect, bool animated)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // The smaller ratio makes the whole rectangle fit: 100 x 200 in a view of 400 x 600 gives
    // min(4, 3) = 3.
    const double scale = std::clamp(std::min(width() / rect.width(), height() / rect.height()),
        _minZoom, std::max(_minZoom, _maxZoom));
    setZoomScale(scale, false);
    // `rect` is in unscaled coordinates, so its centre is scaled by the zoom just set.
    const Point c = rect.center() * scale;
    setContentOffset(clamped(c - Point(width() / 2, height() / 2)), animated);
}

void ScrollView::layoutSubviews()
{
    View::layoutSubviews();
    placeIndicators();
}

void ScrollView::flashScrollIndicators()
{
    showIndicators();
    hideIndicatorsLater();
}

void ScrollView::showIndicators()
{
    const Color c
        = _indicatorStyle == IndicatorStyle::White ? Color::white(1, 0.6) : Color::white(0, 0.4);
    auto make = [this, &c](View *&v) {
        // Made on first need, as ordinary subviews that ignore touches.
        if (!v) {
            v = new View(Rect(), this);
            v->setUserInteractionEnabled(false);
            v->setCornerRadius(kIndicatorWidth / 2);
            v->setObjectName(QStringLiteral("scrollIndicator"));
        }
        v->setBackgroundColor(c);
        v->setAlpha(1);
        bringSubviewToFront(v);
    };
    if (_showsV && canScrollVertically() && _contentSize.height() > height())
        make(_vIndicator);
    if (_showsH && canScrollHorizontally() && _contentSize.width() > width())
        make(_hIndicator);
    // Drops a pending hide, which would otherwise blank the indicators early.
    if (_indicatorTimer) {
        Animator::shared().cancel(_indicatorTimer);
        _indicatorTimer = 0;
    }
    placeIndicators();
}

// The indicators are subviews and move with the content, so they are placed relative to the
// current bounds again after every offset change to appear fixed.
void ScrollView::placeIndicators()
{
    const Rect b = bounds();
    const Rect area = insetRect(b, _indicatorInsets);
    if (_vIndicator && _contentSize.height() > 0) {
        // A viewport of 600 over content of 2400 gives a bar of 150, with a floor of 7.5. At
        // offset 900 of a range of 1800, k is 0.5 and the bar starts 225 below the top of the
        // area.
        const double h = std::max(
            kIndicatorWidth * 3, area.height() * std::min(1.0, b.height() / _contentSize.height()));
        // At least 1, to avoid dividing by zero when the content just fits. Clamping k keeps the
        // bar inside the area while the content is pulled past an edge.
        const double range = std::max(1.0, _contentSize.height() - b.height());
        const double k = std::clamp(b.y() / range, 0.0, 1.0);
        _vIndicator->setFrame(Rect(area.right() - kIndicatorWidth - kIndicatorMargin,
            area.y() + (area.height() - h) * k, kIndicatorWidth, h));
    }
    if (_hIndicator && _contentSize.width() > 0) {
        const double w = std::max(
            kIndicatorWidth * 3, area.width() * std::min(1.0, b.width() / _contentSize.width()));
        const double range = std::max(1.0, _contentSize.width() - b.width());
        const double k = std::clamp(b.x() / range, 0.0, 1.0);
        _hIndicator->setFrame(Rect(area.x() + (area.width() - w) * k,
            area.bottom() - kIndicatorWidth - kIndicatorMargin, w, kIndicatorWidth));
    }
}

void ScrollView::hideIndicatorsLater()
{
    // Each call restarts the half second, so repeated wheel turns keep the indicators visible.
    if (_indicatorTimer)
        Animator::shared().cancel(_indicatorTimer);
    _indicatorTimer = Animator::shared().schedule(0.5, this, [this] {
        _indicatorTimer = 0;
        // A drag or motion may still be going on; its own end schedules the next hide.
        if (_dragging || _motion != Motion::None)
            return;
        for (View *v : {_vIndicator, _hIndicator})
            if (v)
                v->setAlpha(0);
    });
}

}  // namespace ui
