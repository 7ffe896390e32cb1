/*
 * Runs a one-second timer and writes the seconds left into the button's disabled title, telling
 * the delegate about the ticks and about the end. startTimeDown arms the timer, one_second_pass
 * does the counting, and the idle title kept by setTitle comes back when the count is complete.
 * The countdown titles go straight to the base class, so they do not replace that idle title.
 */
#include "shell/TimeDownButton.h"

#include "common/ZQTimer.h"
#include "sys/Format.h"

TimeDownButtonDelegate::~TimeDownButtonDelegate() = default;

void TimeDownButtonDelegate::timeChanged(qint32) { }

TimeDownButton::TimeDownButton(const ui::Rect &frame, ui::View *superview)
    : ZQBGButton(frame, superview)
{ }

TimeDownButton::~TimeDownButton()
{
    if (_timer)
        _timer->invalidate();
}

TimeDownButtonDelegate *TimeDownButton::delegate() const
{
    // A delegate that is a QObject is held weakly; any other is trusted to outlive the button.
    if (_delegateIsObject && !_delegateGuard)
        return nullptr;
    return _delegate;
}

void TimeDownButton::setDelegate(TimeDownButtonDelegate *delegate)
{
    _delegate = delegate;
    _delegateGuard = dynamic_cast<QObject *>(delegate);
    _delegateIsObject = _delegateGuard != nullptr;
}

void TimeDownButton::setTitle(const QString &title, int state)
{
    ui::Button::setTitle(title, state);
    if (state == ui::Control::kDisabled && !_sourceTitle.isNull())
        return;
    _sourceTitle = title;
}

void TimeDownButton::startTimeDown(qint32 seconds)
{
    if (_timer)
        _timer->invalidate();
    _timer = ZQTimer::scheduledTimerWithTimeInterval(
        1.0, this, &TimeDownButton::one_second_pass, ZQTimer::RunLoopMode::Default);
    _total = seconds;
    ui::Button::setTitle(sys::format(kStartFormat, _total - _time, kAgainText), kDisabled);
}

void TimeDownButton::one_second_pass()
{
    ++_time;
    ui::Button::setTitle(sys::format(kTickFormat, _total - _time, kAgainText), kDisabled);
    if (TimeDownButtonDelegate *d = delegate())
        d->timeChanged(_time);
    // Counting from 0 to a total of 3, the ticks report 1, 2 and 3 and the titles show 2, 1 and 0
    // before the finish is let through.
    if (_time != _total)
        return;
    if (TimeDownButtonDelegate *d = delegate())
        d->timeDownFinished();
    _time = 0;
    ui::Button::setTitle(_sourceTitle, kNormal);
    if (_timer)
        _timer->invalidate();
    _timer.reset();
}
