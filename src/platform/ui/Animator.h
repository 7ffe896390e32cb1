// The engine that steps view and layer animations and the gesture timers on one clock.
#pragma once

#include "Animation.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <map>
#include <memory>

namespace ui {

class View;

class Animator : public QObject {
    Q_OBJECT
public:
    static Animator &shared();

    // Seconds on the animation clock (monotonic).
    double now() const;
    // Virtual time for tests: the clock stands still until advance() moves it, firing every
    // frame and timer on the way in order.
    void setVirtual(bool on);
    bool isVirtual() const { return _virtual; }
    void advance(double seconds);
    // Brings every running animation to its end and runs the completions (a test's shortcut).
    void finishAll();
    int runningCount() const;

    // A call on the animation clock after `delay` seconds; dropped when `context` dies.
    int schedule(double delay, QObject *context, std::function<void()> fn);
    void cancel(int id);

    // Used by views and the animate() functions.
    enum Property { Frame, Bounds, Alpha, Transform, Background };
    bool isRecording() const { return !_recording.empty(); }
    void beginRecording(const AnimationOptions &options, std::function<void(bool)> completion);
    void endRecording();
    void beginSuppressing() { ++_suppressed; }
    void endSuppressing() { --_suppressed; }
    // A model value of a view changed; true when an animation now carries it on screen.
    bool record(View *view, int property, const QVariant &from, const QVariant &to);
    void addLayerAnimation(View *view, const LayerAnimation &a, const QString &key);
    void removeLayerAnimation(View *view, const QString &key, bool finished);
    void viewDestroyed(View *view);

public:
    ~Animator() override;

private:
    Animator();
    struct Group;
    struct PropertyAnim;
    struct Timer;
    void tick();
    void ensureTicking();
    void step(double to);
    void finishGroupMember(const std::shared_ptr<Group> &g, bool finished);
    void stepLayers(View *view, double t);

    bool _virtual = false;
    double _virtualNow = 0;
    QElapsedTimer _real;
    QTimer _ticker;
    int _suppressed = 0;
    std::vector<std::pair<AnimationOptions, std::shared_ptr<Group>>> _recording;
    std::vector<std::unique_ptr<PropertyAnim>> _anims;
    std::vector<QPointer<View>> _layerViews;
    std::multimap<double, std::unique_ptr<Timer>> _timers;
    int _nextTimer = 1;
    bool _stepping = false;
};

}  // namespace ui
