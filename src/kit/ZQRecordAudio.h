// The media module's base recorder: the duration limit, the elapsed-time and end callbacks and
// the temporary file's path, with a recording path of its own through the system's file
// recorder into a linear-PCM CAF file.
#pragma once

#include "sys/Error.h"
#include "vendor/AudioFileRecorder.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ZQTimer;

class ZQRecordAudio : public QObject, public vendor::AudioFileRecorderDelegate {
    Q_OBJECT
public:
    // (the file's path or a message, the recorded whole seconds, success, the file complete).
    using FinishCallback
        = std::function<void(const QString &file, qint64 seconds, bool success, bool finished)>;
    using RemainingCallback = std::function<void(double seconds)>;

    static constexpr double kDefaultDuration = 180;

    ZQRecordAudio();
    ~ZQRecordAudio() override;

    // Records into a new CAF file in the app's temporary folder for `duration` seconds.
    void startRecord();
    virtual void stopRecord();
    virtual void cancelRecord();
    [[nodiscard]] virtual bool isRecording() const;
    // The 0.1-second tick: the elapsed time to remainingCallback.
    void remainingTimerAction();

    void audioRecorderDidFinishRecording(vendor::AudioFileRecorder &, bool successfully) override;
    void audioRecorderEncodeErrorDidOccur(
        vendor::AudioFileRecorder &, const sys::Error &error) override;

    bool isCancel() const { return _isCancel; }
    double duration() const { return _duration; }
    void setDuration(double seconds) { _duration = seconds; }
    RemainingCallback remainingCallback() const { return _remainingCallback; }
    void setRemainingCallback(RemainingCallback callback)
    {
        _remainingCallback = std::move(callback);
    }
    FinishCallback finishCallback() const { return _finishCallback; }
    void setFinishCallback(FinishCallback callback) { _finishCallback = std::move(callback); }
    vendor::AudioFileRecorder *recorder() const { return _recorder.get(); }
    QString recordedTmpFile() const { return _recordedTmpFile; }
    const std::shared_ptr<ZQTimer> &timer() const { return _timer; }

    // The app's temporary folder joined with "%.0f.%@": the milliseconds since 1 January 2001
    // and the extension.
    static QString temporaryFilePath(const QString &extension);

protected:
    void setRecordedTmpFile(const QString &path) { _recordedTmpFile = path; }
    void dropTimer();

private:
    bool _isCancel = false;
    double _duration = kDefaultDuration;
    RemainingCallback _remainingCallback;
    FinishCallback _finishCallback;
    std::unique_ptr<vendor::AudioFileRecorder> _recorder;
    QString _recordedTmpFile;
    std::shared_ptr<ZQTimer> _timer;
};
