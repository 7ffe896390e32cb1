// A callback on every frame of the animation clock (60 a second), paused, resumed or ended by
// its owner.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace sys {
class Timer;
}

namespace ui {

class DisplayLink final {
public:
    // `frame` runs on the main thread while `context` lives; nothing runs until add().
    DisplayLink(QObject *context, std::function<void()> frame);
    ~DisplayLink();
    DisplayLink(const DisplayLink &) = delete;
    DisplayLink &operator=(const DisplayLink &) = delete;

    // Starts the frames on the main run loop in every mode (a drag does not hold them up).
    void add();
    bool isPaused() const { return _paused; }
    void setPaused(bool paused);
    // Stops for good; safe from within the callback.
    void invalidate();
    bool isValid() const { return _valid; }
    bool isRunning() const;

    static double frameInterval();

private:
    void schedule();

    QPointer<QObject> _context;
    bool _hasContext;
    std::function<void()> _frame;
    std::shared_ptr<sys::Timer> _timer;
    bool _added = false;
    bool _paused = false;
    bool _valid = true;
};

}  // namespace ui
