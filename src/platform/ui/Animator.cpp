/*
 * Runs two kinds of animation on the system clock: property animations, which carry a view's
 * frame, alpha, transform or background from an old value to a new one, and layer animations,
 * which are evaluated by key path. beginRecording() and endRecording() bracket a block, and a
 * value passed to record() in between can become an animation that joins the block's Group. A
 * repeating frame timer calls tick(), whose step() writes interpolated values into the view's
 * presentation and retires what has ended. The last member to leave a closed group sets off its
 * completion.
 */
#include "ui/Animator.h"

#include "sys/Clock.h"
#include "sys/Timer.h"
#include "ui/View.h"
#include "ui/ViewPrivate.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {
const double kFrame = 1.0 / 60.0;

// p is not clamped, so a curve value outside 0 to 1 extrapolates: from 0 to 0.5 at p = 1.2 gives
// 0.6.
Color mix(const Color &a, const Color &b, double p)
{
    return Color(a.r() + (b.r() - a.r()) * p, a.g() + (b.g() - a.g()) * p,
        a.b() + (b.b() - a.b()) * p, a.alpha() + (b.alpha() - a.alpha()) * p);
}

// Blends the matrix entry by entry, not by angle or scale factor: a pure scale from 1 to 3 is 2 at
// the halfway point.
Transform mix(const Transform &a, const Transform &b, double p)
{
    return Transform(a.m11() + (b.m11() - a.m11()) * p, a.m12() + (b.m12() - a.m12()) * p,
        a.m21() + (b.m21() - a.m21()) * p, a.m22() + (b.m22() - a.m22()) * p,
        a.dx() + (b.dx() - a.dx()) * p, a.dy() + (b.dy() - a.dy()) * p);
}

Rect mix(const Rect &a, const Rect &b, double p)
{
    return Rect(a.x() + (b.x() - a.x()) * p, a.y() + (b.y() - a.y()) * p,
        a.width() + (b.width() - a.width()) * p, a.height() + (b.height() - a.height()) * p);
}
}  // namespace

// What the animations recorded in one block share, so that one completion answers for all of them.
struct Animator::Group {
    // A group whose context is null or has died drops its completion without calling it.
    QPointer<QObject> context;
    std::function<void(bool)> completion;
    // Animations still running for this group; record() adds one, finishGroupMember() takes one
    // away.
    int pending = 0;
    // Goes false as soon as one member is cut short and stays so; this is the value the completion
    // receives.
    bool finished = true;
    // Set by endRecording(). Until then a count of zero proves nothing, since the block may still
    // add members.
    bool closed = false;
    // Set before the completion is handed on, so that a group completes at most once.
    bool done = false;
};

struct Animator::PropertyAnim {
    QPointer<View> view;
    // Used only to compare addresses, so the animation can still be matched to its view once the
    // weak pointer reads null.
    View *rawView = nullptr;
    int property = 0;
    QVariant from;
    QVariant to;
    // Clock time of the first movement, options.delay after recording, so it may lie in the
    // future.
    double start = 0;
    AnimationOptions options;
    std::shared_ptr<Group> group;

    // A repeating animation has no end, so step() never retires it by time. Autoreverse counts the
    // way back too: start 2 with duration 0.3 ends at 2.6 instead of 2.3.
    double end() const
    {
        return options.repeat ? std::numeric_limits<double>::infinity()
                              : start + options.duration * (options.autoreverse ? 2 : 1);
    }
};

Animator &Animator::shared()
{
    // The instance is never deleted, so views that go away late in the process can still call
    // viewDestroyed().
    static auto *a = new Animator;
    return *a;
}

Animator::Animator() = default;

Animator::~Animator() = default;

double Animator::now() const
{
    return sys::Clock::monotonic();
}

bool Animator::isVirtual() const
{
    return sys::Clock::isVirtual();
}

void Animator::setVirtual(bool on)
{
    sys::Clock::setVirtual(on);
    ensureTicking();
}

void Animator::advance(double seconds)
{
    if (!isVirtual() || seconds < 0)
        return;
    // Frames and timers fire on the way, each at its own time; the last step lands on the end.
    sys::Clock::advance(seconds);
    step(now());
}

// Looks for the latest finite end among both kinds of animation and moves time there. Endless ones
// are left out of the search and keep running, since waiting for them would never end.
void Animator::finishAll()
{
    double last = now();
    for (const auto &a : _anims)
        if (std::isfinite(a->end()))
            last = std::max(last, a->end());
    for (const auto &v : _layerViews)
        if (v)
            for (const auto &e : v->_layer->entries)
                if (std::isfinite(e.animation.totalDuration()))
                    last = std::max(last, e.start + e.animation.totalDuration());
    // The extra frame puts the final time past the last end, so rounding can't leave an animation
    // just short: with now at 10 and the last end at 10.3, time moves by 0.3 + 1/60. On the real
    // clock nothing waits; only the time given to step() is later.
    if (isVirtual()) {
        // Timers due meanwhile fire too, in order, as if the time had passed.
        advance(last - now() + kFrame);
        return;
    }
    step(last + kFrame);
}

// Counts animations still waiting out their delay, and ended layer animations that are kept
// because removedOnCompletion is off.
int Animator::runningCount() const
{
    int n = int(_anims.size());
    for (const auto &v : _layerViews)
        if (v)
            n += int(v->_layer->entries.size());
    return n;
}

int Animator::schedule(double delay, QObject *context, std::function<void()> fn, bool common)
{
    const int id = _nextTimer++;
    // Gestures and animations go on while a scroll view is dragged (common mode).
    auto timer = sys::Timer::scheduled(
        std::max(0.0, delay), false, context ? context : this,
        [this, id, fn = std::move(fn)] {
            // The entry goes before fn runs, so a cancel() of this id from inside fn finds nothing
            // and does no harm to the running call.
            _timers.erase(id);
            if (fn)
                fn();
        },
        common ? sys::Timer::Mode::Common : sys::Timer::Mode::Default);
    _timers[id] = timer;
    return id;
}

// An id that is unknown, already fired or already cancelled is ignored.
void Animator::cancel(int id)
{
    auto it = _timers.find(id);
    if (it == _timers.end())
        return;
    // The map holds weak pointers, so the timer itself may be gone by now.
    if (auto t = it->second.lock())
        t->invalidate();
    _timers.erase(it);
}

void Animator::beginRecording(
    const AnimationOptions &options, QObject *context, std::function<void(bool)> completion)
{
    auto g = std::make_shared<Group>();
    g->context = context;
    g->completion = std::move(completion);
    // Blocks nest as a stack: record() reads only the innermost one, so its options win over those
    // of the blocks around it.
    _recording.emplace_back(options, g);
}

void Animator::endRecording()
{
    if (_recording.empty())
        return;
    auto g = _recording.back().second;
    _recording.pop_back();
    g->closed = true;
    // Nothing is pending when the block changed nothing, or when its animations were all replaced
    // before it closed. finishGroupMember() held back then because the group was open, so the
    // completion has to start from here.
    if (g->pending == 0 && !g->done) {
        g->done = true;
        // Even with nothing to animate the completion runs later, never inside the call.
        complete(g, Delivery::Later);
    }
}

// Starts an animation from what is on screen, not from the old model value, so a change made
// midway does not jump. If alpha is at 0.4 on its way from 0 to 1 and is now set to 0, the new
// animation runs from 0.4 to 0.
bool Animator::record(View *view, int property, const QVariant &from, const QVariant &to)
{
    // A new value replaces whatever animation was carrying this property.
    QVariant shown = from;
    for (auto it = _anims.begin(); it != _anims.end(); ++it) {
        PropertyAnim &a = **it;
        if (a.rawView == view && a.property == property) {
            auto g = a.group;
            switch (property) {
            case Frame:
                shown = view->_presentation->frame ? QVariant(*view->_presentation->frame) : from;
                break;
            case Alpha:
                shown = view->_presentation->alpha.value_or(from.toDouble());
                break;
            case Transform:
                if (view->_presentation->transform)
                    shown = QVariant::fromValue(*view->_presentation->transform);
                break;
            case Background:
                if (view->_presentation->background)
                    shown = QVariant::fromValue(view->_presentation->background->toQColor());
                break;
            default:
                break;
            }
            // The group was copied out above because erasing destroys the animation that holds it.
            // Erasing also comes before finishGroupMember(), which may run a completion that
            // changes _anims; the loop ends here, so the dead iterator is not used again.
            _anims.erase(it);
            finishGroupMember(g, false);
            break;
        }
    }
    auto clearShown = [view, property] {
        auto &pr = *view->_presentation;
        if (property == Frame)
            pr.frame.reset();
        else if (property == Alpha)
            pr.alpha.reset();
        else if (property == Transform)
            pr.transform.reset();
        else if (property == Background)
            pr.background.reset();
    };
    // Outside a block, while suppressed, or with no duration the new value applies at once. The
    // presentation override must go, or the view would keep showing the value of the animation
    // just dropped.
    if (_recording.empty() || _suppressed > 0 || _recording.back().first.duration <= 0) {
        clearShown();
        return false;
    }
    const auto &[options, group] = _recording.back();
    auto a = std::make_unique<PropertyAnim>();
    a->view = view;
    a->rawView = view;
    a->property = property;
    a->from = shown;
    a->to = to;
    // With a delay the start lies ahead; step() skips the animation until then, and the override
    // set below keeps the old value on screen meanwhile.
    a->start = now() + options.delay;
    a->options = options;
    a->group = group;
    ++group->pending;
    _anims.push_back(std::move(a));
    // Until the first frame the screen keeps showing the old value.
    auto &pr = *view->_presentation;
    if (property == Frame)
        pr.frame = shown.toRectF();
    else if (property == Alpha)
        pr.alpha = shown.toDouble();
    else if (property == Transform)
        pr.transform = shown.value<QTransform>();
    else if (property == Background)
        pr.background = Color::fromQColor(shown.value<QColor>());
    ensureTicking();
    return true;
}

void Animator::addLayerAnimation(View *view, const LayerAnimation &a, const QString &key)
{
    auto &entries = view->_layer->entries;
    if (!key.isEmpty()) {
        for (const auto &e : entries) {
            if (e.key == key) {
                // One key holds one animation, so the earlier one is told it stopped unfinished.
                // The removal changes entries, which is why the loop must break right after it.
                removeLayerAnimation(view, key, false);
                break;
            }
        }
    }
    View::LayerState::Entry e;
    // Generated keys draw on the same counter as timer ids, so two unnamed animations never
    // replace each other.
    e.key = key.isEmpty() ? QStringLiteral("_anim%1").arg(_nextTimer++) : key;
    e.animation = a;
    e.start = now() + a.beginOffset;
    entries.push_back(e);
    if (std::find(_layerViews.begin(), _layerViews.end(), view) == _layerViews.end())
        _layerViews.emplace_back(view);
    // Applies the animation now instead of waiting up to a frame for its first value.
    stepLayers(view, now());
    ensureTicking();
}

void Animator::removeLayerAnimation(View *view, const QString &key, bool finished)
{
    auto &entries = view->_layer->entries;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->key != key)
            continue;
        // Copied because erasing destroys the entry, while didStop is called last, when the view
        // already shows its state without this animation.
        LayerAnimation a = it->animation;
        entries.erase(it);
        stepLayers(view, now());
        if (a.didStop && a.delegateAlive())
            a.didStop(finished);
        return;
    }
}

void Animator::viewDestroyed(View *view)
{
    for (auto it = _anims.begin(); it != _anims.end();) {
        if ((*it)->rawView == view) {
            auto g = (*it)->group;
            it = _anims.erase(it);
            // Later is needed here: a completion run now could reach objects that are in the
            // middle of their destruction.
            finishGroupMember(g, false, Delivery::Later);
        } else {
            ++it;
        }
    }
    _layerViews.erase(std::remove(_layerViews.begin(), _layerViews.end(), view), _layerViews.end());
}

// Keeps the frame timer alive only while there is something to animate. Call it after adding work;
// tick() calls it after each step, which is where an idle timer gets stopped.
void Animator::ensureTicking()
{
    const bool busy = !_anims.empty() || !_layerViews.empty();
    if (busy && !(_frame && _frame->isValid())) {
        _frame = sys::Timer::scheduled(
            kFrame, true, this, [this] { tick(); }, sys::Timer::Mode::Common);
    } else if (!busy && _frame) {
        _frame->invalidate();
        _frame.reset();
    }
}

void Animator::tick()
{
    step(now());
    ensureTicking();
}

// Must be called exactly once for each animation that leaves _anims, since it balances the count
// made in record().
void Animator::finishGroupMember(const std::shared_ptr<Group> &g, bool finished, Delivery delivery)
{
    if (!finished)
        g->finished = false;
    if (--g->pending == 0 && g->closed && !g->done) {
        g->done = true;
        complete(g, delivery);
    }
}

void Animator::complete(const std::shared_ptr<Group> &g, Delivery delivery)
{
    if (!g->completion)
        return;
    // A dropped completion is released at once: what it holds may hold other things alive.
    auto run = [g] {
        // Taking the function out of the group releases its captures when this call ends, even if
        // the group lives on or the context has died.
        auto completion = std::exchange(g->completion, {});
        if (g->context && completion)
            completion(g->finished);
    };
    if (delivery == Delivery::Now) {
        run();
        return;
    }
    // The context is looked at only when the call runs: by then a context that was being
    // destroyed is gone, and the completion with it.
    QMetaObject::invokeMethod(this, run, Qt::QueuedConnection);
}

void Animator::step(double t)
{
    // A completion or layer callback may call advance() or finishAll() and come back here; the
    // nested step is skipped so that the lists are not changed under the running one.
    if (_stepping)
        return;
    _stepping = true;
    std::vector<PropertyAnim *> ending;
    for (auto &up : _anims) {
        PropertyAnim &a = *up;
        View *v = a.view;
        if (!v)
            continue;
        const double d = a.options.duration;
        double p = d > 0 ? (t - a.start) / d : 1;
        // Ended animations are only collected here, as erasing would upset the loop. Their final
        // value is never written: dropping the override later reveals the model value.
        if (t >= a.end()) {
            ending.push_back(&a);
            continue;
        }
        if (p < 0)
            continue;
        // Folds progress into one cycle and runs odd cycles backwards when autoreversing. With
        // duration 0.5, 0.6 seconds in: p = 1.2, cycle 1, remainder 0.2, played back as 0.8.
        if (a.options.autoreverse || a.options.repeat) {
            const double cycle = std::floor(p);
            p -= cycle;
            if (a.options.autoreverse && std::fmod(cycle, 2.0) == 1.0)
                p = 1 - p;
        }
        const double e = a.options.springDamping > 0
            ? springValue(a.options.springDamping, a.options.springVelocity, p)
            : curveValue(a.options.curve, p);
        auto &pr = *v->_presentation;
        switch (a.property) {
        case Frame:
            pr.frame = mix(a.from.toRectF(), a.to.toRectF(), e);
            v->placeWidget();
            break;
        case Alpha:
            pr.alpha = a.from.toDouble() + (a.to.toDouble() - a.from.toDouble()) * e;
            break;
        case Transform:
            pr.transform = mix(a.from.value<QTransform>(), a.to.value<QTransform>(), e);
            break;
        case Background:
            pr.background = mix(Color::fromQColor(a.from.value<QColor>()),
                Color::fromQColor(a.to.value<QColor>()), e);
            break;
        default:
            break;
        }
        v->update();
        if (v->superview())
            v->superview()->update();
    }
    // Animations that end within this step complete in the order of their end times.
    std::stable_sort(ending.begin(), ending.end(),
        [](const PropertyAnim *a, const PropertyAnim *b) { return a->end() < b->end(); });
    // Moves ownership out of _anims before any completion runs, so completions can record new
    // animations without touching this list.
    std::vector<std::unique_ptr<PropertyAnim>> finished;
    for (PropertyAnim *a : ending) {
        auto it = std::find_if(
            _anims.begin(), _anims.end(), [a](const auto &u) { return u.get() == a; });
        finished.push_back(std::move(*it));
        _anims.erase(it);
    }
    for (auto &a : finished) {
        if (View *v = a->view) {
            auto &pr = *v->_presentation;
            if (a->property == Frame)
                pr.frame.reset();
            else if (a->property == Alpha)
                pr.alpha.reset();
            else if (a->property == Transform)
                pr.transform.reset();
            else if (a->property == Background)
                pr.background.reset();
            v->placeWidget();
            v->update();
            if (v->superview())
                v->superview()->update();
        }
    }
    // Runs only after the loop above has cleared all the overrides, so a completion sees each
    // ended view at its model value.
    for (auto &a : finished)
        finishGroupMember(a->group, true);

    // Works on a copy because layer callbacks may add or remove views; the weak pointers turn null
    // for a view destroyed on the way.
    const auto views = _layerViews;
    for (const auto &v : views)
        if (v)
            stepLayers(v, t);
    _layerViews.erase(std::remove_if(_layerViews.begin(), _layerViews.end(),
                          [](const QPointer<View> &v) { return !v || v->_layer->entries.empty(); }),
        _layerViews.end());

    _stepping = false;
}

// Rebuilds the layer's overrides from nothing on each call, so a removed animation leaves no
// trace. Entries apply in the order they were added, and where two drive the same value the later
// one wins.
void Animator::stepLayers(View *view, double t)
{
    auto &st = *view->_layer;
    st.opacity.reset();
    st.scaleX.reset();
    st.scaleY.reset();
    st.rotation.reset();
    st.translateX.reset();
    st.translateY.reset();
    st.positionX.reset();
    st.positionY.reset();
    std::vector<QString> done;
    for (auto &e : st.entries) {
        const LayerAnimation &a = e.animation;
        const double elapsed = t - e.start;
        const double total = a.totalDuration();
        // Checked before the end test, so an animation that starts and ends between two frames
        // still gets didStart ahead of didStop.
        if (elapsed >= 0 && !e.started) {
            e.started = true;
            if (a.didStart && a.delegateAlive())
                a.didStart();
        }
        QVariant value;
        // Outside its active time an animation shows only if its fill mode says so: before the
        // start it holds the value at 0, after the end the value at its total duration. Otherwise
        // value stays invalid and the entry adds nothing.
        if (elapsed < 0) {
            if (a.fillMode == LayerAnimation::FillMode::Backwards
                || a.fillMode == LayerAnimation::FillMode::Both)
                value = a.valueAt(0, QVariant());
        } else if (elapsed >= total) {
            if (a.removedOnCompletion)
                done.push_back(e.key);
            else if (a.fillMode == LayerAnimation::FillMode::Forwards
                || a.fillMode == LayerAnimation::FillMode::Both)
                value = a.valueAt(total, QVariant());
        } else {
            value = a.valueAt(elapsed, QVariant());
        }
        if (!value.isValid())
            continue;
        const QString &k = a.keyPath;
        const double d = value.toDouble();
        if (k == QLatin1String("opacity"))
            st.opacity = d;
        else if (k == QLatin1String("transform.scale"))
            st.scaleX = d, st.scaleY = d;
        else if (k == QLatin1String("transform.scale.x"))
            st.scaleX = d;
        else if (k == QLatin1String("transform.scale.y"))
            st.scaleY = d;
        else if (k == QLatin1String("transform.rotation")
            || k == QLatin1String("transform.rotation.z"))
            st.rotation = d;
        else if (k == QLatin1String("transform.translation.x"))
            st.translateX = d;
        else if (k == QLatin1String("transform.translation.y"))
            st.translateY = d;
        else if (k == QLatin1String("position.x"))
            st.positionX = d;
        else if (k == QLatin1String("position.y"))
            st.positionY = d;
        else if (k == QLatin1String("position")) {
            const QPointF p = value.toPointF();
            st.positionX = p.x();
            st.positionY = p.y();
        }
    }
    view->placeWidget();
    view->update();
    if (view->superview())
        view->superview()->update();
    // Removal waits until the loop over entries is over. removeLayerAnimation() steps the layer
    // again and may itself remove other ended entries; a key that is already gone is then simply
    // not found.
    for (const QString &key : done)
        removeLayerAnimation(view, key, true);
}

}  // namespace ui
