// Nanosecond access to the clock for the timer scheduler (integers, so that repeated intervals
// add up exactly in virtual time).
#pragma once

#include <QtGlobal>

namespace sys::detail {

qint64 monotonicNs();
bool clockIsVirtual();
// Virtual time only: moves the virtual clock to `ns` unless it is already past it.
void setVirtualMonotonicNs(qint64 ns);
qint64 secondsToNs(double seconds);
// Wakes every ClockCondition waiter to look at the clock again (after it moved or changed kind).
void notifyClockWaiters();

}  // namespace sys::detail
