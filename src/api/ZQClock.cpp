/*
 * Reads the system clock as whole seconds or milliseconds, rounding down.
 */
#include "api/ZQClock.h"

#include "sys/Clock.h"

#include <cmath>

namespace ZQClock {

qint64 currentTimeSeconds()
{
    return qint64(std::floor(sys::Clock::now()));
}

qint64 currentTimeMillis()
{
    const double now = sys::Clock::now();
    const qint64 seconds = qint64(std::floor(now));
    // 12.3456 gives 345 thousandths here, so 12345 in all.
    const qint64 micros = qint64(std::floor((now - double(seconds)) * 1e6));
    return seconds * 1000 + micros / 1000;
}

}  // namespace ZQClock
