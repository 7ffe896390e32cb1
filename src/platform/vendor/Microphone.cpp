/*
 * Captures audio on a thread of its own and hands it on in buffers while measuring how loud they
 * are. start has the Reader open the input on that thread; the Reader cuts the stream into pieces
 * of bufferSize bytes, and deliver takes them, updates the levels and then calls the handler. A
 * generation number ties a piece to the start that asked for it, so that stop can cut off late
 * ones. One mutex is held for the whole of deliver, the handler call included.
 */
#include "vendor/Microphone.h"
#include "vendor/ServiceSlot.h"

#include "sys/media/MediaModule.h"

#include <QThread>

#include <algorithm>
#include <cmath>

namespace vendor {

Microphone::~Microphone() = default;

Microphone &Microphone::shared()
{
    std::unique_ptr<Microphone> &microphone = serviceSlot<Microphone>();
    if (!microphone)
        microphone = std::make_unique<QtMicrophone>();
    return *microphone;
}

void Microphone::setShared(std::unique_ptr<Microphone> microphone)
{
    // Assigning destroys the microphone held before, so references taken from shared() end here.
    // After a null pointer the next shared() builds a QtMicrophone.
    serviceSlot<Microphone>() = std::move(microphone);
}

void Microphone::setBufferSize(int bytes)
{
    const int frame = _format.bytesPerFrame();
    // Integer division drops the odd bytes: with 2 channels a frame is 4 bytes, so 1003 becomes
    // 1000, while 3 gives 0 and is raised to 4.
    _bufferSize = std::max(frame, bytes / frame * frame);
}

void Microphone::setBufferHandler(BufferHandler handler)
{
    std::lock_guard lock(_deliveryMutex);
    _handler = std::move(handler);
}

void Microphone::closeGeneration()
{
    // Waits for a delivery in progress, so nothing reaches the handler after this.
    std::lock_guard lock(_deliveryMutex);
    ++_generation;
    _metering = false;
}

bool Microphone::setMeteringEnabled(bool on)
{
    if (!isRunning())
        return false;
    _metering = on;
    return true;
}

int Microphone::readLevels(double *average, double *peak) const
{
    if (!isRunning())
        return LevelNotRunning;
    if (!_metering.load())
        return LevelNotMetering;
    if (average)
        *average = averageLevel();
    if (peak)
        *peak = peakLevel();
    return LevelRead;
}

void Microphone::deliver(quint64 generation, const QByteArray &pcm)
{
    std::lock_guard lock(_deliveryMutex);
    // The number was taken at start; if it differs now, that run has been stopped and its audio is
    // dropped.
    if (generation != _generation.load())
        return;
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    const qsizetype count = pcm.size() / 2;
    double sum = 0;
    int peak = 0;
    for (qsizetype i = 0; i < count; ++i) {
        // Widened to int first: the magnitude of the lowest sample, 32768, does not fit in a
        // qint16.
        const int magnitude = std::abs(int(samples[i]));
        sum += magnitude;
        peak = std::max(peak, magnitude);
    }
    // The mean runs over all channels together: samples 16384 and -16384 give 32768 / 2 / 32768 =
    // 0.5. An empty buffer gives 0 instead of a division by zero.
    _average = count ? std::min(1.0, sum / double(count) / 32768.0) : 0.0;
    _peak = std::min(1.0, peak / 32768.0);
    if (_handler)
        _handler(pcm);
}

// Lives on the microphone's thread: owns the audio source and cuts its stream into buffers.
class QtMicrophone::Reader : public QObject {
public:
    using Deliver = std::function<void(const QByteArray &)>;

    QString open(const AudioFormat &format, int bufferSize, Deliver deliver)
    {
        sys::media::MediaModule *media = sys::media::mediaModule();
        if (!media)
            return QStringLiteral("no audio input support");
        QString failure;
        _capture = media->openAudioInput(format.sampleRate, format.channels, &failure);
        if (!_capture)
            return failure;
        _bufferSize = bufferSize;
        _deliver = std::move(deliver);
        _pending.clear();
        _io = _capture->device();
        connect(_io, &QIODevice::readyRead, this, [this] { readAvailable(); });
        return QString();
    }

    void close()
    {
        if (_capture)
            _capture->stop();
        _capture.reset();
        _io = nullptr;
        _pending.clear();
    }

    void flush()
    {
        if (_io)
            _pending.append(_io->readAll());
        if (!_pending.isEmpty() && _deliver)
            _deliver(std::exchange(_pending, QByteArray()));
    }

private:
    void readAvailable()
    {
        if (!_io)
            return;
        _pending.append(_io->readAll());
        // With a size of 1000 and 2300 bytes waiting, two buffers go out and 300 bytes stay for
        // the next read or flush.
        while (_pending.size() >= _bufferSize) {
            const QByteArray buffer = _pending.left(_bufferSize);
            _pending.remove(0, _bufferSize);
            if (_deliver)
                _deliver(buffer);
        }
    }

    std::unique_ptr<sys::media::AudioCapture> _capture;
    QIODevice *_io = nullptr;
    QByteArray _pending;
    int _bufferSize = 0;
    Deliver _deliver;
};

QtMicrophone::QtMicrophone(Input input) : _input(input) { }

QtMicrophone::~QtMicrophone()
{
    // Must come first: it closes the audio source on the reader's thread, which still has to be
    // running for that. The reader is deleted from here only once the thread has ended.
    stop();
    if (_thread) {
        _thread->quit();
        _thread->wait();
        delete _reader;
        delete _thread;
    }
}

sys::Error QtMicrophone::start()
{
    if (_running)
        return sys::Error(kErrorDomain, AlreadyRunning, QStringLiteral("already recording"));
    sys::media::MediaModule *media = sys::media::mediaModule();
    if (_input == Input::None || !media || !media->hasAudioInput())
        return sys::Error(kErrorDomain, NoInputDevice, QStringLiteral("no audio input device"));
    if (!_thread) {
        _thread = new QThread();
        _thread->setObjectName(QStringLiteral("vendor.microphone"));
        _reader = new Reader();
        _reader->moveToThread(_thread);
        _thread->start();
    }
    const quint64 current = generation();
    QString failure;
    // Blocks until open has run, which keeps the captured reference to failure valid. Call it from
    // another thread than the microphone's, as a blocking call to one's own thread deadlocks; the
    // same goes for stop and flush.
    QMetaObject::invokeMethod(
        _reader,
        [this, current, &failure] {
            failure = _reader->open(format(), bufferSize(),
                [this, current](const QByteArray &pcm) { deliver(current, pcm); });
        },
        Qt::BlockingQueuedConnection);
    if (!failure.isEmpty())
        return sys::Error(kErrorDomain, StartFailed, failure);
    _running = true;
    return sys::Error();
}

void QtMicrophone::stop()
{
    if (!_running)
        return;
    _running = false;
    // Ahead of the close, so pieces the reader still cuts meanwhile are dropped. Bytes short of a
    // full buffer are discarded too; call flush before stop to get them.
    closeGeneration();
    QMetaObject::invokeMethod(
        _reader, [this] { _reader->close(); }, Qt::BlockingQueuedConnection);
}

void QtMicrophone::flush()
{
    if (_running)
        QMetaObject::invokeMethod(
            _reader, [this] { _reader->flush(); }, Qt::BlockingQueuedConnection);
}

}  // namespace vendor
