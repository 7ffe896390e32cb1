// The time in seconds since 1970 that a rule of the platform goes by (a lock-out, a window, an
// expiry): the system's, until a test sets its own to move it without waiting.
#pragma once

#include <QDateTime>

#include <functional>

namespace platformserver {

class ServerClock {
public:
    qint64 now() const { return _clock ? _clock() : QDateTime::currentSecsSinceEpoch(); }
    // Null gives the system's time back.
    void setForTesting(std::function<qint64()> clock) { _clock = std::move(clock); }

private:
    std::function<qint64()> _clock;
};

}  // namespace platformserver
