// The microphone: 16-bit signed PCM in buffers of a chosen size, each handed to a callback on the
// microphone's own thread, with the average and peak level (0-1) of the latest buffer.
#pragma once

#include "sys/Error.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

namespace vendor {

struct AudioFormat {
    int sampleRate = 44100;
    int channels = 1;
    int bytesPerFrame() const { return channels * 2; }
};

class Microphone {
public:
    static inline const QString kErrorDomain = QStringLiteral("vendor.microphone");
    enum ErrorCode { NoInputDevice = 1, StartFailed = 2, AlreadyRunning = 3 };
    // Why a level read failed (0: it did not).
    enum LevelStatus { LevelRead = 0, LevelNotRunning = 1, LevelNotMetering = 2 };

    // Runs on the microphone's thread, never on the main thread.
    using BufferHandler = std::function<void(const QByteArray &pcm)>;

    virtual ~Microphone();

    // The installed microphone; the default input through Qt Multimedia unless a test installed
    // another.
    static Microphone &shared();
    static void setShared(std::unique_ptr<Microphone> microphone);

    AudioFormat format() const { return _format; }
    void setFormat(const AudioFormat &format) { _format = format; }
    // Bytes per buffer (rounded down to whole frames, at least one frame).
    int bufferSize() const { return _bufferSize; }
    void setBufferSize(int bytes);
    void setBufferHandler(BufferHandler handler);

    // An error when there is no input or it cannot start.
    [[nodiscard]] virtual sys::Error start() = 0;
    // No buffer reaches the handler once this returns.
    virtual void stop() = 0;
    // Hands over what has been captured short of a full buffer.
    virtual void flush() = 0;
    virtual bool isRunning() const = 0;

    virtual double averageLevel() const { return _average.load(); }
    virtual double peakLevel() const { return _peak.load(); }

    // Level metering of the running input; every start begins without it. False when nothing
    // runs.
    virtual bool setMeteringEnabled(bool on);
    bool isMeteringEnabled() const { return _metering.load(); }
    // The latest buffer's levels (0-1) while the input runs with metering on; otherwise a
    // LevelStatus and nothing written.
    [[nodiscard]] virtual int readLevels(double *average, double *peak) const;

protected:
    // Levels, then the handler, unless `generation` is no longer the current one (a stop came).
    void deliver(quint64 generation, const QByteArray &pcm);
    quint64 generation() const { return _generation.load(); }
    // Ends delivery of everything started before.
    void closeGeneration();

private:
    AudioFormat _format;
    int _bufferSize = 1000;
    std::recursive_mutex _deliveryMutex;
    BufferHandler _handler;
    std::atomic<quint64> _generation{1};
    std::atomic<double> _average{0};
    std::atomic<double> _peak{0};
    std::atomic<bool> _metering{false};
};

// The default input through Qt Multimedia (the media module, sys/media/MediaModule.h), read on
// a thread of its own.
class QtMicrophone final : public Microphone {
public:
    // None stands for a machine without an input.
    enum class Input { Default, None };
    explicit QtMicrophone(Input input = Input::Default);
    ~QtMicrophone() override;

    sys::Error start() override;
    void stop() override;
    void flush() override;
    bool isRunning() const override { return _running; }

private:
    class Reader;
    Input _input;
    QThread *_thread = nullptr;
    Reader *_reader = nullptr;
    bool _running = false;
};

}  // namespace vendor
