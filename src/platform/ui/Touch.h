// A finger on the screen and the dispatcher that hit-tests it and feeds views and gestures.
#pragma once

#include "ui/Geometry.h"

#include <QObject>
#include <QPointer>

namespace ui {

class GestureRecognizer;
class View;
class Window;

struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended, Cancelled };
    Phase phase = Phase::Began;
    Point windowLocation;  // in the window's coordinates
    Point previousWindowLocation;
    int tapCount = 1;  // 0 at the end of a touch held longer than a tap
    double timestamp = 0;  // animation-clock seconds
    QPointer<View> view;  // the hit view
    QPointer<Window> window;

    Point locationIn(const View *v) const;
    Point previousLocationIn(const View *v) const;
};

class TouchDispatcher : public QObject {
    Q_OBJECT
public:
    static TouchDispatcher &shared();

    // Screen coordinates (points).
    void press(const Point &p);
    void move(const Point &p);
    void release(const Point &p);
    void cancel();

    bool isTracking() const { return _active; }
    const Touch &currentTouch() const { return _touch; }

    // For recognizers: one recognised and takes the touch from the view and the others.
    void recognizerFired(GestureRecognizer *g);
    void recognizerFailed(GestureRecognizer *g);

    // Forgets the last tap, so a test's first tap is never taken for a second one.
    void resetForTesting();

private:
    TouchDispatcher() = default;
    void deliver(Touch::Phase phase);
    void finishSequence();

    Touch _touch;
    bool _active = false;
    bool _viewCancelled = false;
    QList<QPointer<GestureRecognizer>> _recognizers;
    double _pressTime = 0;
    double _lastUpTime = -1;
    Point _lastUpPoint;
    int _lastTapCount = 0;
};

}  // namespace ui
