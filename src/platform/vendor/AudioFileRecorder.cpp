/*
 * Records microphone PCM into a CAF file in three stages. create() opens the file and writes a
 * header with an unknown data size. recordForDuration() claims the shared microphone and queues
 * each buffer for writing. finish() releases the microphone and, unless a write failed, queues a
 * task that puts the real size in the header and closes the file. The limit and write failures are
 * noticed off the main path and passed to the main thread, where the recording is ended.
 */
#include "vendor/AudioFileRecorder.h"

#include "sys/SerialQueue.h"
#include "vendor/Microphone.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace vendor {

// Shared by the recorder and its queued tasks. The byte count and failure flag are touched only on
// the queue, so they need no lock; the count covers samples, not the header.
struct AudioFileRecorder::FileState {
    QFile file;
    qint64 dataBytes = 0;
    bool failed = false;
};

namespace {

void cafAppendBig32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void cafAppendBig64(QByteArray &out, quint64 value)
{
    char bytes[8];
    qToBigEndian(value, bytes);
    out.append(bytes, 8);
}

// kCAFLinearPCMFormatFlagIsLittleEndian: the samples are written as the microphone gives them.
constexpr quint32 kCafLittleEndian = 2;

}  // namespace

// The result is 68 bytes whatever the settings: 8 for the file header, 12 and 32 for the
// description chunk, 12 and 4 for the start of the data chunk. finish() relies on this to write a
// second header over the first without touching a sample.
QByteArray AudioFileRecorder::cafHeader(const Settings &settings, qint64 dataBytes)
{
    QByteArray out;
    out.append("caff", 4);
    out.append("\x00\x01\x00\x00", 4);  // version 1, no flags
    out.append("desc", 4);
    cafAppendBig64(out, 32);
    double rate = settings.sampleRate;
    quint64 rateBits = 0;
    static_assert(sizeof rate == sizeof rateBits);
    // Copies the double's bit pattern into an integer so it can be written big-endian; 44100
    // becomes 0x40E5888000000000.
    std::memcpy(&rateBits, &rate, sizeof rate);
    cafAppendBig64(out, rateBits);
    out.append("lpcm", 4);
    cafAppendBig32(out, kCafLittleEndian);
    cafAppendBig32(out, quint32(2 * settings.channels));  // bytes per packet
    cafAppendBig32(out, 1);  // frames per packet
    cafAppendBig32(out, quint32(settings.channels));
    cafAppendBig32(out, 16);
    out.append("data", 4);
    // The edit count's 4 bytes belong to the chunk; -1 marks a size not yet known.
    cafAppendBig64(out, dataBytes < 0 ? ~quint64(0) : quint64(dataBytes + 4));
    cafAppendBig32(out, 0);
    return out;
}

std::unique_ptr<AudioFileRecorder> AudioFileRecorder::create(
    const QString &path, const Settings &settings, sys::Error *error)
{
    std::unique_ptr<AudioFileRecorder> recorder(new AudioFileRecorder(path, settings));
    QFile &file = recorder->_file->file;
    file.setFileName(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly)
        || file.write(cafHeader(settings, -1)) < 0) {
        if (error)
            *error = sys::Error(kErrorDomain, CannotCreateFile, file.errorString(),
                QStringLiteral("The file could not be created: %1").arg(file.errorString()));
        return nullptr;
    }
    return recorder;
}

AudioFileRecorder::AudioFileRecorder(const QString &path, const Settings &settings)
    : _path(path),
      _settings(settings),
      _queue(std::make_unique<sys::SerialQueue>(QStringLiteral("vendor.audio-file-recorder"))),
      _file(std::make_shared<FileState>()),
      _guard(sys::guardContext(this))
{ }

AudioFileRecorder::~AudioFileRecorder()
{
    _delegate = nullptr;
    if (_microphoneOwned) {
        _microphoneOwned = false;
        Microphone::shared().stop();
        Microphone::shared().setBufferHandler(nullptr);
    }
    // The task holds the file state itself and runs after the writes already queued. A recording
    // cut off here keeps the unknown size in its header.
    _queue->async([file = _file] { file->file.close(); });
}

void AudioFileRecorder::setDelegate(AudioFileRecorderDelegate *delegate, QObject *context)
{
    _delegate = delegate;
    _delegateContext = context;
}

double AudioFileRecorder::currentTime() const
{
    return double(_frames.load()) / _settings.sampleRate;
}

bool AudioFileRecorder::recordForDuration(double seconds)
{
    Microphone &microphone = Microphone::shared();
    // A closed file also refuses, so a recorder that has finished cannot record again.
    if (_recording || microphone.isRunning() || !_file->file.isOpen())
        return false;
    microphone.setFormat({int(_settings.sampleRate), _settings.channels});
    // A tenth of a second per buffer.
    microphone.setBufferSize(int(_settings.sampleRate / 10) * 2 * _settings.channels);
    // For 0.25 s at 44100 Hz the limit is 11025 frames: two buffers of 4410 frames pass whole and
    // a third is cut to 2205.
    const qint64 limit = seconds > 0 ? qint64(seconds * _settings.sampleRate) : -1;
    const int bytesPerFrame = 2 * _settings.channels;
    microphone.setBufferHandler(
        [this, limit, bytesPerFrame, file = _file, guard = _guard](const QByteArray &pcm) {
            const qint64 had = _frames.load();
            // Buffers can still arrive between reaching the limit and stop() running on the main
            // thread; they are dropped here.
            if (limit >= 0 && had >= limit)
                return;
            qint64 frames = pcm.size() / bytesPerFrame;
            if (limit >= 0)
                frames = std::min(frames, limit - had);
            _frames = had + frames;
            const QByteArray part = pcm.left(frames * bytesPerFrame);
            _queue->async([file, part, guard, this] {
                if (file->failed || !file->file.isOpen())
                    return;
                if (file->file.write(part) != part.size()) {
                    // Parts queued behind this one see the flag and skip, so a failure is reported
                    // once.
                    file->failed = true;
                    const sys::Error error(kErrorDomain, WriteFailed, file->file.errorString(),
                        file->file.errorString());
                    sys::dispatchMain(guard, [this, error] { finish(false, error); });
                    return;
                }
                file->dataBytes += part.size();
            });
            if (limit >= 0 && had + frames >= limit)
                sys::dispatchMain(guard, [this] { stop(); });
        });
    // A result that tests true is an error, so the handler is taken out again and the microphone
    // is not marked as owned.
    if (microphone.start()) {
        microphone.setBufferHandler(nullptr);
        return false;
    }
    _microphoneOwned = true;
    _recording = true;
    return true;
}

void AudioFileRecorder::stop()
{
    if (!_recording)
        return;
    finish(true, sys::Error());
}

void AudioFileRecorder::finish(bool successfully, const sys::Error &error)
{
    // A caller's stop, the limit's stop and a write failure can all end the same recording; only
    // the first gets past this flag.
    if (!_recording)
        return;
    _recording = false;
    if (_microphoneOwned) {
        _microphoneOwned = false;
        Microphone &microphone = Microphone::shared();
        microphone.stop();
        microphone.setBufferHandler(nullptr);
    }
    if (error) {
        _queue->async([file = _file] { file->file.close(); });
        if (_delegateContext && _delegate)
            _delegate->audioRecorderEncodeErrorDidOccur(*this, error);
        return;
    }
    // The header learns the data's length once every write has run.
    _queue->async([file = _file, settings = _settings, guard = _guard, this, successfully] {
        // A write failure that reaches the main thread after a stop finds the recording already
        // ended, so the flag is checked here and the delegate hears an unsuccessful end.
        bool ok = successfully && !file->failed && file->file.isOpen();
        if (file->file.isOpen()) {
            ok = ok && file->file.seek(0)
                && file->file.write(cafHeader(settings, file->dataBytes)) > 0;
            file->file.close();
        }
        sys::dispatchMain(guard, [this, ok] {
            if (_delegateContext && _delegate)
                _delegate->audioRecorderDidFinishRecording(*this, ok);
        });
    });
}

bool AudioFileRecorder::deleteRecording()
{
    if (_recording)
        return false;
    // Waits for the queued writes and the final header, so no earlier task still has the file open
    // when it is removed.
    _queue->sync([file = _file] { file->file.close(); });
    return QFile::remove(_path);
}

}  // namespace vendor
