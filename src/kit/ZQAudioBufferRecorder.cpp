/*
 * Records microphone samples into an MP3 file, keeping capture, progress and encoding apart.
 * _startRecord creates the file and starts the shared microphone; its buffer handler counts
 * samples, sends a tick to the main thread and queues the samples on _lameQueue, where the encoder
 * and the open file are used. A start that goes ahead takes a new _recordingNumber, which ticks
 * and failures carry so that leftovers of an earlier recording are ignored. stopRecord releases
 * the microphone first and closes the file behind the buffers already queued, so the finish
 * callback reports twice: at the stop and when the file is complete.
 */
#include "kit/ZQAudioBufferRecorder.h"

#include "common/UIDeviceIdentifierAddition.h"
#include "common/UIDeviceZQCFIdentifier.h"
#include "kit/Mp3Encoder.h"
#include "kit/VQMicrophonePermission.h"
#include "kit/ZQCKLog.h"
#include "sys/Format.h"
#include "sys/SerialQueue.h"
#include "vendor/AudioSession.h"
#include "vendor/Microphone.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Lives on the encoding queue only.
struct ZQAudioBufferRecorder::EncodingState {
    explicit EncodingState(const Mp3Encoder::Settings &settings) : lame(settings) { }
    std::FILE *mp3File = nullptr;
    Mp3Encoder lame;

    // The encoder's last frames, then the close; a fresh encoder for the next file.
    void closeFile()
    {
        // Closing again does nothing, so a cancel after a stop leaves the finished file alone.
        if (!mp3File)
            return;
        // The encoder may still hold samples of an unfinished frame; they must be written before
        // the file closes.
        QByteArray tail;
        if (lame.flush(&tail) > 0)
            std::fwrite(tail.constData(), 1, size_t(tail.size()), mp3File);
        std::fclose(mp3File);
        mp3File = nullptr;
        lame.reset();
    }
};

ZQAudioBufferRecorder::ZQAudioBufferRecorder() : ZQAudioBufferRecorder(44100.0f) { }

ZQAudioBufferRecorder::ZQAudioBufferRecorder(float sampleRate)
    : _guard(sys::guardContext(this)),
      _lameQueue(std::make_unique<sys::SerialQueue>(QStringLiteral("kit.lame")))
{
    AudioStreamDescription &format = _aqc.mDataFormat;
    format.mSampleRate = sampleRate;
    format.mFormatID = AudioRecord::kAudioFormatLinearPCM;
    format.mFormatFlags = AudioRecord::kLinearPCMFlags;
    format.mBytesPerPacket = 2;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = 2;
    format.mChannelsPerFrame = 1;
    format.mBitsPerChannel = 16;
    _aqc.frameSize = 1000;
    Mp3Encoder::Settings settings;
    settings.sampleRate = int(sampleRate);
    settings.channels = 1;
    // On LAME's scale a lower number means better and slower encoding, so low devices get the
    // quicker 5.
    settings.quality = UIDeviceZQCFIdentifier::zqcf_isLowDevice() ? 5 : 2;
    // Shared ownership: each queued task holds its own reference, so the state lives until the
    // last of them is done.
    _state = std::make_shared<EncodingState>(settings);
    _aqc.run = 1;
}

ZQAudioBufferRecorder::~ZQAudioBufferRecorder()
{
    setFinishCallback(nullptr);
    cancelRecord();
}

int ZQAudioBufferRecorder::lameQuality() const
{
    int quality = -1;
    // The encoder belongs to the queue, so the read waits its turn there; the local can be taken
    // by reference because sync blocks.
    _lameQueue->sync([state = _state, &quality] { quality = state->lame.quality(); });
    return quality;
}

void ZQAudioBufferRecorder::startRecord(StartCallback callback)
{
    if (!UIDeviceIdentifierAddition::isIos7()) {
        _startRecord(std::move(callback));
        return;
    }
    VQMicrophonePermission *microphone = VQMicrophonePermission::sharedInstance();
    // The answer may come after the recorder is gone; then neither the recording nor the callback
    // happens.
    QPointer<ZQAudioBufferRecorder> self(this);
    microphone->authorize(
        [self, microphone, callback = std::move(callback)](bool granted, const sys::Error &error) {
            if (!self)
                return;
            if (granted) {
                self->_startRecord(callback);
                return;
            }
            // Only a refusal from an earlier time brings up the re-enable alert; one given just
            // now is merely answered with false.
            if (error.code == VQPermissionsCore::kPreviouslyDeniedCode)
                microphone->displayReenableAlert();
            if (callback)
                callback(false);
        });
}

void ZQAudioBufferRecorder::_startRecord(StartCallback callback)
{
    // A second start leaves the recording that runs alone.
    if (_isActive) {
        _lastStartError = sys::Error(vendor::Microphone::kErrorDomain,
            vendor::Microphone::AlreadyRunning, QStringLiteral("already recording"));
        if (callback)
            callback(false);
        return;
    }
    _aqc.run = 1;
    _recordTime = 0;
    _samplesRecorded = 0;
    const quint64 number = ++_recordingNumber;
    vendor::AudioSession &session = vendor::AudioSession::shared();
    session.setCategory(vendor::AudioSession::kCategoryPlayAndRecord);
    session.setOutputOverride(vendor::AudioSession::OutputOverride::Speaker);
    session.setActive(true);
    _isActive = true;
    const QString path = temporaryFilePath(QStringLiteral("mp3"));
    setRecordedTmpFile(path);

    // The file is created here and nowhere else: an existing one (another recording's, or a
    // link planted in its place) is never opened.
    int status = 0;
    _lastStartError = sys::Error();
    // Blocks until the buffers of an earlier recording are encoded and its file is closed, and
    // until `status` is filled in.
    _lameQueue->sync([this, state = _state, &path, &status] {
        _isLameFinish = false;
        state->closeFile();
        const QByteArray native = QFile::encodeName(path);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            status = errno;
            return;
        }
        state->mp3File = ::fdopen(fd, "wb");
        if (!state->mp3File) {
            // errno is saved before the close and the removal, which may overwrite it.
            status = errno;
            ::close(fd);
            QFile::remove(path);
        }
    });

    vendor::Microphone &microphone = vendor::Microphone::shared();
    if (status == 0) {
        // Someone else may be using the shared microphone; it is then left alone and
        // _microphoneOwned stays false.
        if (microphone.isRunning()) {
            status = vendor::Microphone::AlreadyRunning;
            _lastStartError = sys::Error(
                vendor::Microphone::kErrorDomain, status, QStringLiteral("already recording"));
        } else {
            microphone.setFormat({int(_aqc.mDataFormat.mSampleRate), 1});
            microphone.setBufferSize(int(_aqc.frameSize));
            const auto bytesPerFrame = qint64(_aqc.mDataFormat.mBytesPerFrame);
            microphone.setBufferHandler([this, number, bytesPerFrame](const QByteArray &pcm) {
                if (!_aqc.run.load())
                    return;
                // The time is that of the buffer's first sample, in whole seconds: 66150 samples
                // at 44100 are 1.5 and give 1. A buffer of 2000 bytes then adds 1000 samples.
                const qint64 start = _samplesRecorded.load();
                _recordTime = qint64(double(start) / _aqc.mDataFormat.mSampleRate);
                _samplesRecorded = start + (bytesPerFrame ? pcm.size() / bytesPerFrame : 0);
                if (pcm.size() >= qsizetype(_aqc.mDataFormat.mBytesPerPacket))
                    processAudioBuffer(pcm, number);
            });
            if (const sys::Error error = microphone.start()) {
                microphone.setBufferHandler(nullptr);
                status = int(error.code);
                _lastStartError = error;
            } else {
                _microphoneOwned = true;
            }
        }
    }

    if (status != 0) {
        // The microphone's failures have filled in their error already; what is left is an errno
        // from creating the file.
        if (!_lastStartError)
            _lastStartError = sys::Error(
                kFileErrorDomain, status, QString::fromLocal8Bit(std::strerror(status)));
        // Undo the start: nothing runs, the session goes back off and the empty file goes.
        _aqc.run = 0;
        _isActive = false;
        session.setActive(false);
        _lameQueue->async([this, state = _state, path] {
            // Only a file this start created is open here; an existing one was never touched.
            if (state->mp3File) {
                state->closeFile();
                QFile::remove(path);
            }
            _isLameFinish = true;
        });
        // On failure the callback's text is the message instead of a path, with zero seconds and
        // both flags false.
        if (const FinishCallback report = finishCallback())
            report(sys::format("录音失败 错误code：%d", status), 0, false, false);
        if (callback)
            callback(false);
        return;
    }
    _recordTime = 0;
    if (callback)
        callback(true);
}

void ZQAudioBufferRecorder::processAudioBuffer(const QByteArray &pcm, quint64 number)
{
    sys::dispatchMain(_guard, [this, number] { timerAction(number); });
    const auto bytesPerFrame = int(_aqc.mDataFormat.mBytesPerFrame);
    const int samples = bytesPerFrame ? int(pcm.size() / bytesPerFrame) : 0;
    _lameQueue->async([state = _state, pcm, samples, guard = _guard, this, number] {
        // No file is open once the recording is closed or its start failed; late buffers are
        // dropped.
        if (!state->mp3File)
            return;
        QByteArray mp3;
        const int result
            = state->lame.encode(reinterpret_cast<const qint16 *>(pcm.constData()), samples, &mp3);
        // No bytes and no error is normal: the encoder keeps samples until a frame is full. A
        // short write counts as a failure.
        QString reason;
        if (result < 0)
            reason = QStringLiteral("lame_encode_buffer returned %1").arg(result);
        else if (!mp3.isEmpty()
            && std::fwrite(mp3.constData(), 1, size_t(mp3.size()), state->mp3File)
                != size_t(mp3.size()))
            reason = QString::fromLocal8Bit(std::strerror(errno));
        if (!reason.isEmpty())
            sys::dispatchMain(guard, [this, number, reason] { encodingFailed(number, reason); });
    });
}

void ZQAudioBufferRecorder::encodingFailed(quint64 number, const QString &reason)
{
    // Only the first failure of the recording still running ends it.
    if (number != _recordingNumber.load() || !_isActive)
        return;
    // This clears _isActive, so further failures already on their way to the main thread end at
    // the check above.
    _stopRecord();
    _stopLame();
    if (const FinishCallback report = finishCallback())
        report(sys::format("转码失败 原因：%@", reason), 0, false, false);
}

void ZQAudioBufferRecorder::timerAction(quint64 number)
{
    // Ticks queued before a stop find the recording over and do nothing.
    if (number != _recordingNumber.load() || !_isActive)
        return;
    const qint64 elapsed = _recordTime.load();
    // A duration of 0 or less sets no limit. With 60, the first tick at 60 whole seconds stops the
    // recording instead of reporting progress.
    if (duration() > 0 && double(elapsed) >= duration()) {
        stopRecord();
        return;
    }
    // The value passed is the seconds elapsed.
    if (const RemainingCallback remaining = remainingCallback())
        remaining(double(elapsed));
}

void ZQAudioBufferRecorder::releaseMicrophone()
{
    // The microphone is shared: only the recorder that started it may stop it and remove the
    // handler.
    if (!_microphoneOwned)
        return;
    _microphoneOwned = false;
    vendor::Microphone &microphone = vendor::Microphone::shared();
    microphone.stop();
    microphone.setBufferHandler(nullptr);
}

void ZQAudioBufferRecorder::_stopRecord()
{
    // Cleared before the microphone stops, so buffers arriving meanwhile are ignored.
    _aqc.run = 0;
    releaseMicrophone();
    if (_isActive) {
        vendor::AudioSession::shared().setActive(false);
        _isActive = false;
    }
}

void ZQAudioBufferRecorder::stopRecord()
{
    // A stop without a recording reports no seconds: none were recorded.
    if (!_isActive)
        _recordTime = 0;
    _stopRecord();
    // The first report: the seconds are final, but the last flag is false because encoding may
    // still be running.
    if (const FinishCallback report = finishCallback())
        report(recordedTmpFile(), _recordTime.load(), true, false);
    _stopLame();
}

void ZQAudioBufferRecorder::_stopLame()
{
    // Copied now, since a new start may replace both before the queue gets to this task.
    const QString path = recordedTmpFile();
    const qint64 seconds = _recordTime.load();
    // Queued behind the buffers, so the file is closed only after they are encoded; the second
    // report then has its last flag true.
    _lameQueue->async([this, state = _state, guard = _guard, path, seconds] {
        state->closeFile();
        _isLameFinish = true;
        sys::dispatchMain(guard, [this, path, seconds] {
            if (const FinishCallback report = finishCallback())
                report(path, seconds, true, true);
        });
    });
}

void ZQAudioBufferRecorder::cancelRecord()
{
    _stopRecord();
    // No report; the file is still closed, so no stream is left open behind the recording.
    _lameQueue->async([this, state = _state] {
        state->closeFile();
        _isLameFinish = true;
    });
}

void ZQAudioBufferRecorder::enableLevelMetering(bool on)
{
    if (_microphoneOwned)
        vendor::Microphone::shared().setMeteringEnabled(on);
}

double ZQAudioBufferRecorder::audioMeter() const
{
    // The microphone gives one peak over its channels: their mean.
    double peak = 0;
    // A recorder that does not own the microphone gets LevelNotRunning without asking it, so it
    // never shows the level of someone else's recording.
    const int status = _microphoneOwned ? vendor::Microphone::shared().readLevels(nullptr, &peak)
                                        : int(vendor::Microphone::LevelNotRunning);
    if (status != 0) {
        // The overlay asks five times a second: one line per recording says it all.
        const quint64 recording = _recordingNumber;
        if (_meterFailureLoggedFor != recording) {
            _meterFailureLoggedFor = recording;
            ZQCKLog::log(
                "NoiseLeveMeter>>takeSample - AudioQueueGetProperty(CurrentLevelMeter) returned %d",
                status);
        }
        return 0;
    }
    return peak;
}
