// The engine that steps view and layer animations and the gesture timers on one clock.
#pragma once

#include "ui/Animation.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <memory>

namespace sys {
class Timer;
}

namespace ui {

class View;

class Animator : public QObject {
    Q_OBJECT
public:
    static Animator &shared();

    // Seconds on the system clock's monotonic time, real or virtual.
    double now() const;
    // Virtual time for tests (the system clock's): time stands still until advance() moves it,
    // firing every frame and timer on the way in order.
    void setVirtual(bool on);
    bool isVirtual() const;
    void advance(double seconds);
    // Brings every running animation to its end and runs the completions (a test's shortcut).
    void finishAll();
    int runningCount() const;

    // A call on the system clock after `delay` seconds; dropped when `context` dies. Common
    // calls go on while a scroll view is dragged or decelerating; default ones wait.
    int schedule(double delay, QObject *context, std::function<void()> fn, bool common = true);
    void cancel(int id);

    // Used by views and the animate() functions.
    enum Property { Frame, Bounds, Alpha, Transform, Background };
    bool isRecording() const { return !_recording.empty(); }
    void beginRecording(
        const AnimationOptions &options, QObject *context, std::function<void(bool)> completion);
    void endRecording();
    void beginSuppressing() { ++_suppressed; }
    void endSuppressing() { --_suppressed; }
    // A model value of a view changed; true when an animation now carries it on screen.
    bool record(View *view, int property, const QVariant &from, const QVariant &to);
    void addLayerAnimation(View *view, const LayerAnimation &a, const QString &key);
    void removeLayerAnimation(View *view, const QString &key, bool finished);
    // Ends the view's animations as not finished; their completions wait for the event loop,
    // since the view's owners may be half destroyed by now.
    void viewDestroyed(View *view);

public:
    ~Animator() override;

private:
    Animator();
    struct Group;
    struct PropertyAnim;
    void tick();
    void ensureTicking();
    void step(double to);
    enum class Delivery { Now, Later };
    void finishGroupMember(
        const std::shared_ptr<Group> &g, bool finished, Delivery delivery = Delivery::Now);
    void complete(const std::shared_ptr<Group> &g, Delivery delivery);
    void stepLayers(View *view, double t);

    std::shared_ptr<sys::Timer> _frame;
    int _suppressed = 0;
    std::vector<std::pair<AnimationOptions, std::shared_ptr<Group>>> _recording;
    std::vector<std::unique_ptr<PropertyAnim>> _anims;
    std::vector<QPointer<View>> _layerViews;
    std::map<int, std::weak_ptr<sys::Timer>> _timers;
    int _nextTimer = 1;
    bool _stepping = false;
};

}  // namespace ui
