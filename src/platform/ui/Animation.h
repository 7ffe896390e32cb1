// View animations (blocks of property changes) and layer animations, run on the animation clock.
#pragma once

#include "ui/Geometry.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <limits>
#include <vector>

namespace ui {

class View;

enum class Curve { EaseInOut, EaseIn, EaseOut, Linear };

// Timing functions of the platform's named curves, mapping 0..1 time to 0..1 progress.
double curveValue(Curve curve, double t);
// A damped spring from 0 to 1 in `duration`, with the damping ratio and initial velocity.
double springValue(double damping, double velocity, double t);

struct AnimationOptions {
    double duration = 0.25;
    double delay = 0;
    Curve curve = Curve::EaseInOut;
    bool beginFromCurrentState = false;
    bool allowUserInteraction = false;
    bool repeat = false;
    bool autoreverse = false;
    // A spring replaces the curve when damping > 0.
    double springDamping = 0;
    double springVelocity = 0;
};

// Runs `animations`, animating every animatable property it changes (frame, bounds, centre,
// alpha, transform, background colour) from what is on screen to the new value; `completion`
// gets whether the animations ran to their end. It is never called inside this call, and only
// while `context` lives: once the context is gone the completion is dropped (a null context
// never hears back). Animations cut short by their view's destruction end with false, from the
// event loop, never from inside the destructor of the view or of whatever owned it.
void animate(QObject *context, double duration, const std::function<void()> &animations,
    const std::function<void(bool)> &completion = {});
void animate(QObject *context, const AnimationOptions &options,
    const std::function<void()> &animations, const std::function<void(bool)> &completion = {});
void animateSpring(QObject *context, double duration, double delay, double damping, double velocity,
    const std::function<void()> &animations, const std::function<void(bool)> &completion = {});
void performWithoutAnimation(const std::function<void()> &changes);

// A property animation of a view's layer: basic (from, to) or key-frame (values at key times).
class LayerAnimation {
public:
    enum class FillMode { Removed, Forwards, Backwards, Both };

    // Key paths: "opacity", "transform.scale", "transform.scale.x", "transform.scale.y",
    // "transform.rotation" (".z"), "transform.translation.x"/".y", "position", "position.x"/".y".
    static LayerAnimation basic(
        const QString &keyPath, const QVariant &from, const QVariant &to, double duration);
    static LayerAnimation keyframe(const QString &keyPath, const QList<QVariant> &values,
        const QList<double> &keyTimes, double duration);

    QString keyPath;
    QVariant from;  // null means the current model value
    QVariant to;
    QList<QVariant> values;
    QList<double> keyTimes;
    double duration = 0.25;
    double beginOffset = 0;  // seconds after adding
    double repeatCount = 1;  // infinity repeats forever
    bool autoreverses = false;
    Curve curve = Curve::Linear;
    FillMode fillMode = FillMode::Removed;
    bool removedOnCompletion = true;
    // Told when the animation starts and when it stops (finished or removed early); dropped
    // once `context` is gone.
    void setDelegate(
        QObject *context, std::function<void()> start, std::function<void(bool finished)> stop);
    bool delegateAlive() const { return !hasDelegateContext || delegateContext; }
    QPointer<QObject> delegateContext;
    bool hasDelegateContext = false;
    std::function<void()> didStart;
    std::function<void(bool finished)> didStop;

    static constexpr double kForever = std::numeric_limits<double>::infinity();
    double totalDuration() const;
    // The value at `elapsed` seconds since the start (before repeat handling of the fill mode).
    QVariant valueAt(double elapsed, const QVariant &model) const;
};

}  // namespace ui
