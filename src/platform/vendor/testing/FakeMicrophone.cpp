/*
 * Produces scripted audio on a repeating timer. Each tick synthesizes one buffer and queues it on
 * a serial queue, where it is delivered under the generation number read at start. Stopping ends
 * the timer and closes that generation, so buffers still queued belong to an old run.
 */
#include "vendor/testing/FakeMicrophone.h"

#include "sys/SerialQueue.h"
#include "sys/Timer.h"

#include <cmath>

namespace vendor::testing {

FakeMicrophone::FakeMicrophone()
    : _queue(std::make_unique<sys::SerialQueue>(QStringLiteral("vendor.fake-microphone")))
{ }

FakeMicrophone::~FakeMicrophone()
{
    stop();
    // The empty job waits for deliveries already queued; they use this object and must finish
    // before its members go.
    _queue->sync([] {});
}

void FakeMicrophone::setLevels(double average, double peak)
{
    _average = average;
    _peak = peak;
}

QByteArray FakeMicrophone::synthesize() const
{
    // A 441 Hz square wave (at 44.1 kHz) between +peak and -peak, audible through an encoder's
    // low-pass; its mean magnitude is the peak itself, the scripted average is reported as set.
    QByteArray pcm(bufferSize(), Qt::Uninitialized);
    auto *samples = reinterpret_cast<qint16 *>(pcm.data());
    // A peak of 0.5 gives 16384. Peaks must stay within 0 to 1 to fit 16 bits.
    const auto amplitude = qint16(std::lround(_peak * 32767.0));
    for (int i = 0; i < pcm.size() / 2; ++i)
        samples[i] = ((i / 50) % 2) ? qint16(-amplitude) : amplitude;
    return pcm;
}

int FakeMicrophone::readLevels(double *average, double *peak) const
{
    if (_levelStatus != 0)
        return _levelStatus;
    return Microphone::readLevels(average, peak);
}

sys::Error FakeMicrophone::start()
{
    if (_timer)
        return sys::Error(kErrorDomain, AlreadyRunning, QStringLiteral("already recording"));
    if (_startError)
        return _startError;
    // Bytes per buffer over bytes per second: 8820 bytes of 2-byte frames at 44100 Hz last 0.1 s.
    const double seconds
        = double(bufferSize()) / double(format().bytesPerFrame() * format().sampleRate);
    const quint64 current = generation();
    _timer = sys::Timer::scheduled(
        seconds, true, &_context,
        [this, current] {
            ++_made;
            _queue->async([this, current, pcm = synthesize()] {
                deliver(current, pcm);
                ++_delivered;
            });
        },
        sys::Timer::Mode::Common);
    return sys::Error();
}

void FakeMicrophone::stop()
{
    if (!_timer)
        return;
    _timer->invalidate();
    _timer.reset();
    closeGeneration();
}

}  // namespace vendor::testing
