// The two readings of the clock that data objects and request timestamps use.
#pragma once

#include <QtGlobal>

namespace ZQClock {

// Whole seconds since 1970.
qint64 currentTimeSeconds();
// Whole seconds times 1000 plus the microseconds divided by 1000, in integer arithmetic.
qint64 currentTimeMillis();

}  // namespace ZQClock
