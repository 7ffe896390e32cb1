/*
 * Keeps the start and end angle of a slice together with at most one running animation for each.
 * Starting an animation moves the model value to its target at once, while the value on screen is
 * computed from the clock on request. Nothing here ends an animation by itself: finished ones stay
 * until they are removed.
 */
#include "framework/SliceLayer.h"

#include "framework/RWPieChart.h"

#include "ui/Animator.h"

#include <algorithm>

double SliceLayer::presentationValue(const QString &key, double now) const
{
    const double model = key == QLatin1String(kStartAngle) ? _startAngle : _endAngle;
    const auto it = _animations.find(key);
    if (it == _animations.end())
        return model;
    const Arc &a = it->second;
    // From 0 to 2 over 0.5 s, begun at 10, the value at 10.25 is 1. A zero duration counts as
    // finished, which also avoids dividing by it.
    const double t = a.duration > 0 ? std::clamp((now - a.begin) / a.duration, 0.0, 1.0) : 1.0;
    return a.from + (a.to - a.from) * t;
}

void SliceLayer::createArcAnimationForKey(
    const QString &key, double from, double to, RWPieChart *delegate, double duration)
{
    const double now = ui::Animator::shared().now();
    Arc arc;
    // Read before the erase and the model update below, as both would change the result.
    arc.from = hasPresentation ? presentationValue(key, now) : from;
    arc.to = to;
    arc.begin = now;
    arc.duration = duration;
    // A new animation of the key replaces the running one, which stops unfinished.
    if (_animations.erase(key) && delegate)
        delegate->animationDidStop(this, key, false);
    _animations[key] = arc;
    if (key == QLatin1String(kStartAngle))
        _startAngle = to;
    else
        _endAngle = to;
    if (delegate)
        delegate->animationDidStart(this, key);
}

QList<QString> SliceLayer::removeFinishedAnimations(double now)
{
    QList<QString> done;
    for (auto it = _animations.begin(); it != _animations.end();) {
        if (now >= it->second.begin + it->second.duration) {
            done.append(it->first);
            it = _animations.erase(it);
        } else {
            ++it;
        }
    }
    return done;
}

// The chart is not told here; the caller gets the keys, and the angles stay at their targets.
QList<QString> SliceLayer::removeAllAnimations()
{
    QList<QString> keys;
    for (const auto &a : _animations)
        keys.append(a.first);
    _animations.clear();
    return keys;
}
