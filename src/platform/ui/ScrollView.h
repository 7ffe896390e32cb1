// A view that shows a larger content through a movable viewport: dragging with inertia and
// bouncing, paging, zooming, wheel input on the desktop, and a delegate told of each step.
#pragma once

#include "ui/Gesture.h"
#include "ui/View.h"
#include "ui/WeakDelegate.h"

namespace ui {

class PanGesture;
class ScrollView;

// What a scroll view tells as it moves; every operation is optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView *) { }
    virtual void scrollViewWillBeginDragging(ScrollView *) { }
    // `targetOffset` may be changed to end the deceleration elsewhere.
    virtual void scrollViewWillEndDragging(ScrollView *, const Point &velocity, Point *targetOffset)
    {
        Q_UNUSED(velocity);
        Q_UNUSED(targetOffset);
    }
    virtual void scrollViewDidEndDragging(ScrollView *, bool decelerate) { Q_UNUSED(decelerate); }
    virtual void scrollViewWillBeginDecelerating(ScrollView *) { }
    virtual void scrollViewDidEndDecelerating(ScrollView *) { }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView *) { }
    virtual View *viewForZoomingInScrollView(ScrollView *) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView *, View *) { }
    virtual void scrollViewDidZoom(ScrollView *) { }
    virtual void scrollViewDidEndZooming(ScrollView *, View *, double scale) { Q_UNUSED(scale); }
    virtual bool scrollViewShouldScrollToTop(ScrollView *) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView *) { }
};

class ScrollView : public View, public GestureDelegate {
    Q_OBJECT
public:
    enum class KeyboardDismissMode { None, OnDrag, Interactive };
    enum class IndicatorStyle { Default, Black, White };

    explicit ScrollView(const Rect &frame = Rect(), View *superview = nullptr);
    ~ScrollView() override;

    ScrollViewDelegate *delegate() const { return _delegate.get(); }
    void setDelegate(ScrollViewDelegate *d) { _delegate = d; }

    Size contentSize() const { return _contentSize; }
    void setContentSize(const Size &size);
    Point contentOffset() const { return bounds().topLeft(); }
    void setContentOffset(const Point &offset);
    // Animated: moves there over a short animation and ends with didEndScrollingAnimation.
    void setContentOffset(const Point &offset, bool animated);
    EdgeInsets contentInset() const { return _inset; }
    void setContentInset(const EdgeInsets &inset);
    EdgeInsets scrollIndicatorInsets() const { return _indicatorInsets; }
    void setScrollIndicatorInsets(const EdgeInsets &in) { _indicatorInsets = in; }
    // The smallest and largest offsets the content may rest at.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    void scrollRectToVisible(const Rect &rect, bool animated);

    bool isPagingEnabled() const { return _paging; }
    void setPagingEnabled(bool on) { _paging = on; }
    bool bounces() const { return _bounces; }
    void setBounces(bool on) { _bounces = on; }
    bool alwaysBounceVertical() const { return _bounceV; }
    void setAlwaysBounceVertical(bool on) { _bounceV = on; }
    bool alwaysBounceHorizontal() const { return _bounceH; }
    void setAlwaysBounceHorizontal(bool on) { _bounceH = on; }
    bool isScrollEnabled() const { return _scrollEnabled; }
    void setScrollEnabled(bool on);
    bool isDirectionalLockEnabled() const { return _directionalLock; }
    void setDirectionalLockEnabled(bool on) { _directionalLock = on; }
    bool scrollsToTop() const { return _scrollsToTop; }
    void setScrollsToTop(bool on) { _scrollsToTop = on; }
    // Moves to the top as a tap on the status bar does, when allowed.
    void scrollToTop();
    bool showsVerticalScrollIndicator() const { return _showsV; }
    void setShowsVerticalScrollIndicator(bool on) { _showsV = on; }
    bool showsHorizontalScrollIndicator() const { return _showsH; }
    void setShowsHorizontalScrollIndicator(bool on) { _showsH = on; }
    IndicatorStyle indicatorStyle() const { return _indicatorStyle; }
    void setIndicatorStyle(IndicatorStyle s) { _indicatorStyle = s; }
    // Shows the indicators for a moment.
    void flashScrollIndicators();
    KeyboardDismissMode keyboardDismissMode() const { return _keyboardDismiss; }
    void setKeyboardDismissMode(KeyboardDismissMode m) { _keyboardDismiss = m; }
    // Fraction of the speed kept per millisecond of deceleration.
    double decelerationRate() const { return _decelerationRate; }
    void setDecelerationRate(double r) { _decelerationRate = r; }

    bool isTracking() const { return _tracking; }
    bool isDragging() const { return _dragging; }
    bool isDecelerating() const { return _decelerating; }
    PanGesture *panGestureRecognizer() const { return _pan; }

    double minimumZoomScale() const { return _minZoom; }
    void setMinimumZoomScale(double s) { _minZoom = s; }
    double maximumZoomScale() const { return _maxZoom; }
    void setMaximumZoomScale(double s) { _maxZoom = s; }
    double zoomScale() const { return _zoom; }
    void setZoomScale(double scale, bool animated = false);
    // Zooms so that `rect` (in the zoomed view's coordinates) fills the viewport.
    void zoomToRect(const Rect &rect, bool animated);
    bool isZooming() const { return _zooming; }
    bool isZoomBouncing() const { return false; }

    // Watchers of the scrolling besides the delegate (pull-to-refresh views); each is dropped
    // with its context.
    enum class ScrollEvent {
        DidScroll,
        WillBeginDragging,
        DidEndDragging,
        ContentSizeChanged,
        InsetChanged
    };
    void addScrollObserver(QObject *context, std::function<void(ScrollEvent)> fn);

    // Desktop input: a wheel step (in points, positive moves the content up/left) as a
    // mouse wheel or touchpad delivers it; with `zoom` it zooms instead. True when used.
    bool scrollByWheel(const Point &delta, bool zoom = false);

    void touchesBegan(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;
    void touchesCancelled(const Touch &touch) override;
    // The drag begins only along an axis the content can move on, leaving other movements to
    // gestures further out (a screen's swipe back, a cell's swipe).
    bool shouldBegin(GestureRecognizer *g) override;

    static constexpr double kAnimationDuration = 0.3;
    static constexpr double kWheelStep = 40;  // points per notch

protected:
    // Called after every change of the offset, before the delegate hears of it.
    virtual void contentOffsetChanged() { }
    // Called where the content comes to rest: a drag's end without deceleration, the end of a
    // deceleration or an animated scroll.
    virtual void cameToRest() { }
    // A finger drags the content, or it decelerates or animates to an offset.
    bool isMoving() const { return _dragging || _motion != Motion::None; }
    void layoutSubviews() override;
    // Whether the content may move along each axis (bouncing included).
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    void stopScrolling();

private:
    enum class Motion { None, Decelerating, Animating };
    void panned();
    void dragEnded(const Point &velocity);
    void startMotion(const Point &to, double duration, Motion kind);
    void stepMotion();
    void endMotion(bool finished);
    Point clamped(const Point &p) const;
    Point rubberBanded(const Point &p) const;
    Point pagedTarget(const Point &velocity) const;
    void applyOffset(const Point &p);
    void showIndicators();
    void placeIndicators();
    void hideIndicatorsLater();

    WeakDelegate<ScrollViewDelegate> _delegate;
    Size _contentSize;
    EdgeInsets _inset;
    EdgeInsets _indicatorInsets;
    bool _paging = false;
    bool _bounces = true;
    bool _bounceV = false;
    bool _bounceH = false;
    bool _scrollEnabled = true;
    bool _directionalLock = false;
    bool _scrollsToTop = true;
    bool _showsV = true;
    bool _showsH = true;
    IndicatorStyle _indicatorStyle = IndicatorStyle::Default;
    KeyboardDismissMode _keyboardDismiss = KeyboardDismissMode::None;
    double _decelerationRate = 0.998;

    bool _tracking = false;
    bool _dragging = false;
    bool _decelerating = false;
    PanGesture *_pan;
    Point _dragStartOffset;
    int _lockedAxis = 0;  // 0 none, 1 horizontal, 2 vertical

    Motion _motion = Motion::None;
    Point _motionFrom;
    Point _motionTo;
    double _motionStart = 0;
    double _motionDuration = 0;
    int _motionTimer = 0;

    double _minZoom = 1;
    double _maxZoom = 1;
    double _zoom = 1;
    bool _zooming = false;

    void notify(ScrollEvent e);
    struct Observer {
        QPointer<QObject> context;
        std::function<void(ScrollEvent)> fn;
    };
    QList<Observer> _observers;

    View *_vIndicator = nullptr;
    View *_hIndicator = nullptr;
    int _indicatorTimer = 0;
};

}  // namespace ui
