// A scripted microphone for tests: synthetic 16-bit PCM in the requested buffer size, one buffer
// per buffer-length of sys::Clock (virtual time drives it), handed over on a thread of its own,
// with levels the test sets.
#pragma once

#include "vendor/Microphone.h"

#include <QObject>

#include <atomic>
#include <memory>

namespace sys {
class SerialQueue;
class Timer;
}  // namespace sys

namespace vendor::testing {

class FakeMicrophone final : public Microphone {
public:
    FakeMicrophone();
    ~FakeMicrophone() override;

    // The next start fails with this error (a null error clears it).
    void setStartError(const sys::Error &error) { _startError = error; }
    // Samples of every buffer swing between -peak and +peak around `average` of the full scale.
    void setLevels(double average, double peak);

    sys::Error start() override;
    void stop() override;
    void flush() override { }
    bool isRunning() const override { return bool(_timer); }
    double averageLevel() const override { return _average; }
    double peakLevel() const override { return _peak; }

    // The next level reads fail with this status (0: they read the scripted levels).
    void setLevelReadStatus(int status) { _levelStatus = status; }
    int readLevels(double *average, double *peak) const override;

    int buffersMade() const { return _made; }
    // Buffers whose delivery has run: handed to the handler, or dropped after a stop.
    int buffersDelivered() const { return _delivered.load(); }

private:
    QByteArray synthesize() const;

    sys::Error _startError;
    double _average = 0;
    double _peak = 0;
    int _made = 0;
    int _levelStatus = 0;
    std::atomic<int> _delivered{0};
    std::shared_ptr<sys::Timer> _timer;
    std::unique_ptr<sys::SerialQueue> _queue;
    QObject _context;
};

}  // namespace vendor::testing
