/*
 * Supplies the timing maths for animations and the entry points that start them. The animate
 * functions fill in options and run the caller's block between a begin and an end call on the
 * shared Animator, which thereby learns which changes belong together. Layer animations are plain
 * descriptions: valueAt turns elapsed time into a position within a cycle, eases it, and then
 * blends between two values or key frames.
 */
#include "ui/Animation.h"

#include "ui/Animator.h"

#include <QColor>
#include <QPointF>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// A cubic Bezier timing curve through (0,0), (x1,y1), (x2,y2), (1,1), solved for x = t.
double bezier(double x1, double y1, double x2, double y2, double t)
{
    // One coordinate of the curve at parameter s; the start point is 0 and drops out, and the end
    // point is 1.
    auto at = [](double a, double b, double s) {
        const double u = 1 - s;
        return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
    };
    double lo = 0, hi = 1, s = t;
    // Bisection works because x rises steadily with s when x1 and x2 lie in 0..1. Forty halvings
    // narrow s to about 1e-12. For ease-in-out at t = 0.5, s settles at 0.5 and the result is 0.5.
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        if (at(x1, x2, s) < t)
            lo = s;
        else
            hi = s;
    }
    return at(y1, y2, s);
}
}  // namespace

double curveValue(Curve curve, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case Curve::Linear:
        return t;
    case Curve::EaseIn:
        return bezier(0.42, 0, 1, 1, t);
    case Curve::EaseOut:
        return bezier(0, 0, 0.58, 1, t);
    case Curve::EaseInOut:
        return bezier(0.42, 0, 0.58, 1, t);
    }
    return t;
}

double springValue(double damping, double velocity, double t)
{
    // Lands exactly on the target, whatever small remainder the decay would leave.
    if (t >= 1)
        return 1;
    if (t <= 0)
        return 0;
    // The natural frequency is chosen so the motion has settled (within 0.1%) at t = 1.
    const double zeta = std::clamp(damping, 0.05, 1.0);
    // zeta * omega is ln 1000, about 6.9, for any damping, so the exponential falls to 0.001 at t
    // = 1. Less damping only adds swings: 0.5 gives an omega of about 13.8.
    const double omega = std::log(1000.0) / zeta;
    // Critical damping needs its own formula, since wd would be 0 and is a divisor below. In both
    // formulas the slope at t = 0 equals velocity.
    if (zeta >= 1)
        return 1 - std::exp(-omega * t) * (1 + (omega - velocity) * t);
    const double wd = omega * std::sqrt(1 - zeta * zeta);
    return 1
        - std::exp(-zeta * omega * t)
        * (std::cos(wd * t) + (zeta * omega - velocity) / wd * std::sin(wd * t));
}

void animate(QObject *context, double duration, const std::function<void()> &animations,
    const std::function<void(bool)> &completion)
{
    AnimationOptions o;
    o.duration = duration;
    animate(context, o, animations, completion);
}

void animate(QObject *context, const AnimationOptions &options,
    const std::function<void()> &animations, const std::function<void(bool)> &completion)
{
    Animator &a = Animator::shared();
    a.beginRecording(options, context, completion);
    // The block runs right here, inside the recording, so changes made after it returns are not
    // part of the animation.
    if (animations)
        animations();
    a.endRecording();
}

void animateSpring(QObject *context, double duration, double delay, double damping, double velocity,
    const std::function<void()> &animations, const std::function<void(bool)> &completion)
{
    AnimationOptions o;
    o.duration = duration;
    o.delay = delay;
    // Zero in the options means "use the curve", so a damping of zero or less becomes 1 to keep
    // this a spring.
    o.springDamping = damping > 0 ? damping : 1;
    o.springVelocity = velocity;
    animate(context, o, animations, completion);
}

void performWithoutAnimation(const std::function<void()> &changes)
{
    Animator::shared().beginSuppressing();
    if (changes)
        changes();
    Animator::shared().endSuppressing();
}

LayerAnimation LayerAnimation::basic(
    const QString &keyPath, const QVariant &from, const QVariant &to, double duration)
{
    LayerAnimation a;
    a.keyPath = keyPath;
    a.from = from;
    a.to = to;
    a.duration = duration;
    return a;
}

LayerAnimation LayerAnimation::keyframe(const QString &keyPath, const QList<QVariant> &values,
    const QList<double> &keyTimes, double duration)
{
    LayerAnimation a;
    a.keyPath = keyPath;
    a.values = values;
    a.keyTimes = keyTimes;
    a.duration = duration;
    return a;
}

void LayerAnimation::setDelegate(
    QObject *context, std::function<void()> start, std::function<void(bool finished)> stop)
{
    delegateContext = context;
    // A null pointer alone could mean either that no context was given or that it has died;
    // delegateAlive() needs to tell these apart.
    hasDelegateContext = context != nullptr;
    didStart = std::move(start);
    didStop = std::move(stop);
}

double LayerAnimation::totalDuration() const
{
    // A duration of 0.5 repeated 3 times with autoreverse lasts 3 seconds.
    return duration * repeatCount * (autoreverses ? 2 : 1);
}

namespace {
QVariant lerp(const QVariant &a, const QVariant &b, double p)
{
    // The type of the first value decides: points blend by coordinate, anything else as a number.
    if (a.canConvert<QPointF>() && a.typeId() == QMetaType::QPointF) {
        const QPointF x = a.toPointF();
        const QPointF y = b.toPointF();
        return QVariant(x + (y - x) * p);
    }
    const double x = a.toDouble();
    const double y = b.toDouble();
    return QVariant(x + (y - x) * p);
}
}  // namespace

QVariant LayerAnimation::valueAt(double elapsed, const QVariant &model) const
{
    // A cycle is one pass in one direction, so autoreverse doubles the count.
    const double cycles = autoreverses ? 2 * repeatCount : repeatCount;
    // A zero duration jumps straight to the end.
    const double local = std::clamp(duration > 0 ? elapsed / duration : cycles, 0.0, cycles);
    double p;
    if (local >= cycles) {
        // An autoreversed animation finishes back at its start.
        p = autoreverses ? 0 : 1;
    } else {
        const double cycle = std::floor(local);
        p = local - cycle;
        // Odd cycles run backwards: with a duration of 1, elapsed 1.25 is cycle 1 at 0.25, which
        // becomes 0.75.
        if (autoreverses && std::fmod(cycle, 2.0) == 1.0)
            p = 1 - p;
    }
    const double eased = curveValue(curve, p);
    if (!values.isEmpty()) {
        if (values.size() == 1)
            return values.first();
        QList<double> times = keyTimes;
        // Key times that do not match the values in number are replaced by even spacing: three
        // values get 0, 0.5 and 1.
        if (times.size() != values.size()) {
            times.clear();
            for (int i = 0; i < values.size(); ++i)
                times << double(i) / double(values.size() - 1);
        }
        if (eased <= times.first())
            return values.first();
        // The curve eases the whole track, not each segment. For values 0, 10, 0 evenly spaced, an
        // eased 0.75 is halfway through the second segment and gives 5.
        for (int i = 1; i < values.size(); ++i) {
            if (eased <= times[i]) {
                const double span = times[i] - times[i - 1];
                const double q = span > 0 ? (eased - times[i - 1]) / span : 1;
                return lerp(values[i - 1], values[i], q);
            }
        }
        // Key times that end before 1 hold the last value for the rest.
        return values.last();
    }
    // An end left unset uses the model value, so an animation can run from or to the view's own
    // state.
    const QVariant a = from.isValid() ? from : model;
    const QVariant b = to.isValid() ? to : model;
    return lerp(a, b, eased);
}

}  // namespace ui
