/*
 * Runs a callback from a repeating timer that exists only while the link is added, not paused and
 * still valid. add() and setPaused() may come in either order, and whichever meets the last
 * condition calls schedule().
 */
#include "ui/DisplayLink.h"

#include "sys/Timer.h"

namespace ui {

namespace {
const double kFrameInterval = 1.0 / 60.0;
}

// _hasContext remembers whether a context was given, because the QPointer turns null once that
// object is destroyed and would then look like none was passed.
DisplayLink::DisplayLink(QObject *context, std::function<void()> frame)
    : _context(context), _hasContext(context != nullptr), _frame(std::move(frame))
{ }

DisplayLink::~DisplayLink()
{
    if (_timer)
        _timer->invalidate();
}

double DisplayLink::frameInterval()
{
    return kFrameInterval;
}

void DisplayLink::add()
{
    if (!_valid || _added)
        return;
    _added = true;
    if (!_paused)
        schedule();
}

void DisplayLink::setPaused(bool paused)
{
    if (!_valid || _paused == paused)
        return;
    _paused = paused;
    if (paused) {
        if (_timer)
            _timer->invalidate();
        _timer.reset();
    } else if (_added) {
        schedule();
    }
}

void DisplayLink::invalidate()
{
    _valid = false;
    if (_timer)
        _timer->invalidate();
    _timer.reset();
}

bool DisplayLink::isRunning() const
{
    return _valid && _added && !_paused && _timer && _timer->isValid();
}

void DisplayLink::schedule()
{
    // The timer holds only the context; the link may be destroyed inside its own frame.
    QObject *context = _context;
    if (_hasContext && !context)
        return;
    // The timer gets its own copy of the callback, so it does not reach back into the link.
    std::function<void()> frame = _frame;
    _timer = sys::Timer::scheduled(kFrameInterval, true, context, frame, sys::Timer::Mode::Common);
}

}  // namespace ui
