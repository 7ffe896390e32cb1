/*
 * Records to a temporary file and reports through callbacks. startRecord sets up the audio session
 * and a fresh recorder with this object as its delegate; stopping, reaching the time limit or an
 * encoding error then comes back through the two delegate methods, which call the finish callback
 * unless the recording was cancelled. Failures to start are reported directly from startRecord.
 */
#include "kit/ZQRecordAudio.h"

#include "common/ZQCFTimer.h"
#include "kit/ZQCKLog.h"
#include "sys/AppHome.h"
#include "sys/Clock.h"
#include "sys/Format.h"
#include "vendor/AudioSession.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace {
// 1 January 2001 in seconds since 1970.
constexpr double kZQRecordAudioReferenceDate = 978307200.0;
}  // namespace

ZQRecordAudio::ZQRecordAudio() = default;

ZQRecordAudio::~ZQRecordAudio()
{
    // Cleared before the recorder stops, so a report caused by stop() cannot reach the caller. The
    // recorder is kept after a normal finish too, so the last recording is deleted here as well; a
    // caller who needs the file must take it before this object goes.
    _finishCallback = nullptr;
    if (_recorder) {
        _isCancel = true;
        _recorder->stop();
        _recorder->setDelegate(nullptr, nullptr);
        _recorder->deleteRecording();
    }
    dropTimer();
}

QString ZQRecordAudio::temporaryFilePath(const QString &extension)
{
    // A clock reading of 978307201.5 gives 1500 and, for "caf", the name 1500.caf.
    const double milliseconds = (sys::Clock::now() - kZQRecordAudioReferenceDate) * 1000.0;
    const QString folder = sys::AppHome::tmp();
    QDir().mkpath(folder);
    return QDir(folder).filePath(sys::format("%.0f.%@", milliseconds, extension));
}

void ZQRecordAudio::dropTimer()
{
    if (_timer)
        _timer->invalidate();
    _timer.reset();
}

void ZQRecordAudio::startRecord()
{
    _isCancel = false;
    vendor::AudioFileRecorder::Settings settings;
    settings.sampleRate = 44100.0;
    settings.channels = 1;
    _recordedTmpFile = temporaryFilePath(QStringLiteral("caf"));
    ZQCKLog::log("Using File called: %@", _recordedTmpFile);
    vendor::AudioSession &session = vendor::AudioSession::shared();
    session.setCategory(vendor::AudioSession::kCategoryPlayAndRecord);
    session.setActive(true);

    // The previous recorder is detached first so that it cannot report into the new recording
    // while it is being replaced.
    if (_recorder)
        _recorder->setDelegate(nullptr, nullptr);
    sys::Error error;
    _recorder = vendor::AudioFileRecorder::create(_recordedTmpFile, settings, &error);
    if (!_recorder) {
        if (_finishCallback)
            _finishCallback(error.failureReason, 0, false, false);
        return;
    }
    _recorder->setDelegate(this, this);
    _recorder->setMeteringEnabled(true);
    if (!_recorder->recordForDuration(_duration)) {
        const sys::Error failure(vendor::AudioFileRecorder::kErrorDomain, 0,
            QStringLiteral("录制音频失败"), QStringLiteral("录制音频失败"));
        _recorder->deleteRecording();
        _recorder.reset();
        if (_finishCallback)
            _finishCallback(failure.failureReason, 0, false, false);
        return;
    }
    // The callback must be set before startRecord; setting it during a recording starts no timer.
    if (_remainingCallback) {
        dropTimer();
        _timer = ZQCFTimer::scheduledTimerWithTimeInterval(
            0.1, this, &ZQRecordAudio::remainingTimerAction, ZQCFTimer::RunLoopMode::Common);
    }
}

void ZQRecordAudio::remainingTimerAction()
{
    if (_remainingCallback && _recorder)
        _remainingCallback(_recorder->currentTime());
}

bool ZQRecordAudio::isRecording() const
{
    return _recorder && _recorder->isRecording();
}

// Makes no finish report itself; that is left to the recorder's delegate call.
void ZQRecordAudio::stopRecord()
{
    if (_recorder && _recorder->isRecording())
        _recorder->stop();
    vendor::AudioSession::shared().setActive(false);
    dropTimer();
}

void ZQRecordAudio::cancelRecord()
{
    // Set before stopping so that the resulting delegate call stays silent. The qualified call
    // runs this class's stopRecord even when a subclass overrides it.
    _isCancel = true;
    ZQRecordAudio::stopRecord();
}

void ZQRecordAudio::audioRecorderDidFinishRecording(
    vendor::AudioFileRecorder &recorder, bool successfully)
{
    if (!_isCancel && _finishCallback) {
        // Part seconds are dropped: 4.9 is reported as 4. The last argument is true here even for
        // an unsuccessful recording, unlike the start and encoding failures, which pass false.
        const auto seconds = qint64(std::floor(recorder.currentTime()));
        _finishCallback(successfully ? recorder.path() : QStringLiteral("录制音频失败"), seconds,
            successfully, true);
    }
    dropTimer();
}

void ZQRecordAudio::audioRecorderEncodeErrorDidOccur(
    vendor::AudioFileRecorder &, const sys::Error &error)
{
    dropTimer();
    if (!_isCancel && _finishCallback)
        _finishCallback(error.failureReason, 0, false, false);
}
