// Gesture recognisers: tap, long press, pan and swipe, with targets, a delegate and
// require-to-fail ordering.
#pragma once

#include "ui/Geometry.h"
#include "ui/Touch.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace ui {

class GestureRecognizer;
class View;

// May refuse a recogniser's start or a touch; optional operations.
class GestureDelegate {
public:
    virtual ~GestureDelegate() = default;
    virtual bool shouldBegin(GestureRecognizer *) { return true; }
    virtual bool shouldReceiveTouch(GestureRecognizer *, const Touch &) { return true; }
    virtual bool shouldRecognizeSimultaneously(GestureRecognizer *, GestureRecognizer *)
    {
        return false;
    }
};

class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    static constexpr State kRecognized = State::Ended;

    explicit GestureRecognizer(QObject *parent = nullptr);
    ~GestureRecognizer() override;

    // Called with the recogniser at each state change that carries an action (recognised,
    // began, changed, ended, cancelled); dropped when `context` dies.
    void addTarget(QObject *context, std::function<void(GestureRecognizer *)> action);
    void removeTargets(QObject *context);

    State state() const { return _state; }
    View *view() const { return _view; }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool on);
    GestureDelegate *delegate() const { return _delegate; }
    void setDelegate(GestureDelegate *d) { _delegate = d; }
    bool cancelsTouchesInView() const { return _cancelsTouches; }
    void setCancelsTouchesInView(bool on) { _cancelsTouches = on; }
    // This recogniser waits until `other` has failed; it fails when `other` succeeds.
    void requireToFail(GestureRecognizer *other);

    Point locationIn(const View *v) const;

    // Touch input from the dispatcher.
    virtual void touchBegan(const Touch &t) = 0;
    virtual void touchMoved(const Touch &t) = 0;
    virtual void touchEnded(const Touch &t) = 0;
    virtual void touchCancelled(const Touch &t);
    virtual void reset();

    // Used by View and the dispatcher.
    void attach(View *v) { _view = v; }
    bool isWaiting() const { return _waiting; }
    bool isActive() const
    {
        return _state == State::Possible || _state == State::Began || _state == State::Changed;
    }
    // Drops this recogniser because another took the touch.
    void forceFail();
    void blockerFinished(GestureRecognizer *blocker, bool succeeded);
    bool isInvolved() const { return _involved; }
    void setInvolved(bool on) { _involved = on; }

protected:
    // Recognisers move themselves through the states with these.
    void setState(State s);
    Touch _last;

private:
    void fire();
    bool blocked() const;
    bool touchedViewsAllowBegin();

    State _state = State::Possible;
    QPointer<View> _view;
    bool _enabled = true;
    GestureDelegate *_delegate = nullptr;
    bool _cancelsTouches = true;
    bool _waiting = false;
    bool _involved = false;
    State _waitingState = State::Ended;
    QList<QPointer<GestureRecognizer>> _requiredToFail;
    QList<QPointer<GestureRecognizer>> _dependents;
    struct Target {
        QPointer<QObject> context;
        std::function<void(GestureRecognizer *)> action;
    };
    QList<Target> _targets;
};

// Recognised when the required number of taps ends within a short time and a small distance.
class TapGesture : public GestureRecognizer {
    Q_OBJECT
public:
    explicit TapGesture(QObject *parent = nullptr);
    int numberOfTapsRequired() const { return _taps; }
    void setNumberOfTapsRequired(int n) { _taps = std::max(1, n); }
    void touchBegan(const Touch &t) override;
    void touchMoved(const Touch &t) override;
    void touchEnded(const Touch &t) override;
    void reset() override;

    static constexpr double kTapInterval = 0.35;  // seconds between taps
    static constexpr double kSlop = 10;  // points

private:
    int _taps = 1;
    int _count = 0;
    int _timer = 0;
    Point _start;
};

// Begins after the finger rests for the minimum duration; changes with movement, ends on lift.
class LongPressGesture : public GestureRecognizer {
    Q_OBJECT
public:
    explicit LongPressGesture(QObject *parent = nullptr);
    double minimumPressDuration() const { return _duration; }
    void setMinimumPressDuration(double s) { _duration = s; }
    double allowableMovement() const { return _movement; }
    void setAllowableMovement(double p) { _movement = p; }
    void touchBegan(const Touch &t) override;
    void touchMoved(const Touch &t) override;
    void touchEnded(const Touch &t) override;
    void reset() override;

private:
    double _duration = 0.5;
    double _movement = 10;
    int _timer = 0;
    Point _start;
};

// Begins once the finger moves past a few points; reports translation and velocity.
class PanGesture : public GestureRecognizer {
    Q_OBJECT
public:
    explicit PanGesture(QObject *parent = nullptr);
    Point translationIn(const View *v) const;
    void setTranslation(const Point &t, const View *v);
    // Points per second over the latest movement.
    Point velocityIn(const View *v) const;
    void touchBegan(const Touch &t) override;
    void touchMoved(const Touch &t) override;
    void touchEnded(const Touch &t) override;
    void reset() override;

    static constexpr double kThreshold = 10;

private:
    Point _start;  // window coordinates
    Point _velocity;
    double _lastTime = 0;
    Point _lastPoint;
};

// Recognised by a quick straight movement in one of the allowed directions.
class SwipeGesture : public GestureRecognizer {
    Q_OBJECT
public:
    enum Direction { kRight = 1, kLeft = 2, kUp = 4, kDown = 8 };
    explicit SwipeGesture(QObject *parent = nullptr);
    int direction() const { return _direction; }
    void setDirection(int mask) { _direction = mask; }
    void touchBegan(const Touch &t) override;
    void touchMoved(const Touch &t) override;
    void touchEnded(const Touch &t) override;

    static constexpr double kMinimumDistance = 50;
    static constexpr double kMaximumDuration = 0.5;

private:
    int _direction = kRight;
    Point _start;
    double _startTime = 0;
};

}  // namespace ui
