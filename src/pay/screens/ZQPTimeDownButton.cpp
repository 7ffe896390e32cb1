/*
 * Counts seconds up while showing the remaining ones as the disabled title. Each tick updates the
 * title, tells the delegate and, at the full length, ends the count; ending enables the button,
 * restores the kept title and drops the timer.
 */
#include "pay/screens/ZQPTimeDownButton.h"

#include "common/ZQCFTimer.h"
#include "sys/Format.h"

ZQPTimeDownButton::ZQPTimeDownButton(ui::View *superview) : ZQPBorderButton(superview) { }

ZQPTimeDownButton::~ZQPTimeDownButton()
{
    if (_timer)
        _timer->invalidate();
}

void ZQPTimeDownButton::setTitle(const QString &title, int state)
{
    ZQPBorderButton::setTitle(title, state);
    // The count text passes through here each second and must not replace a title already kept.
    if (state == kDisabled && !_sourceTitle.isNull())
        return;
    _sourceTitle = title;
}

void ZQPTimeDownButton::startTimeDown()
{
    setEnabled(false);
    if (_timeval <= 0) {
        // Counted by equality, such a length would never be reached.
        finish();
        return;
    }
    if (_timer)
        _timer->invalidate();
    _timer = ZQCFTimer::scheduledTimerWithTimeInterval(
        1.0, this, &ZQPTimeDownButton::one_second_pass, ZQCFTimer::RunLoopMode::Default);
    showRemaining();
}

void ZQPTimeDownButton::one_second_pass()
{
    ++_time;
    showRemaining();
    if (ZQPTimeDownButtonDelegate *d = _delegate.get())
        d->timeChanged(_time);
    // A length of 3 shows 3, 2, 1 and 0, and ends on the third tick.
    if (_time == _timeval)
        finish();
}

void ZQPTimeDownButton::showRemaining()
{
    setTitle(sys::format(kCountFormat, kAgainTitle, _timeval - _time), kDisabled);
}

void ZQPTimeDownButton::finish()
{
    setEnabled(true);
    // Told before the reset below, so time() still reads the full count inside the call.
    if (ZQPTimeDownButtonDelegate *d = _delegate.get())
        d->timeDownFinished();
    _time = 0;
    setTitle(_sourceTitle, kNormal);
    if (_timer) {
        _timer->invalidate();
        _timer.reset();
    }
}
