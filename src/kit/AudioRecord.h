// Records the microphone in buffers of a chosen length and hands each filled buffer to an
// overridable step, which by default appends the raw samples to a file on a serial queue.
#pragma once

#include "sys/Dispatch.h"
#include "sys/Error.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class QFile;

namespace sys {
class SerialQueue;
}

// The recorded stream's layout.
struct AudioStreamDescription {
    double mSampleRate = 0;
    quint32 mFormatID = 0;
    quint32 mFormatFlags = 0;
    quint32 mBytesPerPacket = 0;
    quint32 mFramesPerPacket = 0;
    quint32 mBytesPerFrame = 0;
    quint32 mChannelsPerFrame = 0;
    quint32 mBitsPerChannel = 0;
    quint32 mReserved = 0;
};

class AudioRecord : public QObject {
    Q_OBJECT
public:
    // Linear PCM ('lpcm'); signed integer (4) + packed (8).
    static constexpr quint32 kAudioFormatLinearPCM = 0x6c70636d;
    static constexpr quint32 kLinearPCMFlags = 12;
    static constexpr int kNumberRecordBuffers = 3;

    // The error of a finished recording, or a null error on success.
    using FinishCallback = std::function<void(const sys::Error &error)>;

    // 44100 Hz, linear PCM, 1 channel of 16 bits, 1 frame per packet.
    AudioRecord();
    AudioRecord(quint32 formatId, quint32 flags, double sampleRate, quint32 channels,
        quint32 bitsPerChannel, quint32 framesPerPacket);
    ~AudioRecord() override;

    void initStreamDescriptionWithFormate(quint32 formatId, quint32 flags, double sampleRate,
        quint32 channels, quint32 bitsPerChannel, quint32 framesPerPacket);
    [[nodiscard]] quint32 computeRecordBufferSize(int seconds) const;

    // The audio session's answer, passed on unchanged on the thread it answers on.
    void requestRecordPermission(std::function<void(bool granted)> callback);
    // Records into the existing file; false when already recording (also within the second
    // after stopRecord) or when a start step fails, which leaves the session as it was found.
    [[nodiscard]] bool startRecordToFile(const QUrl &fileUrl);
    // Ends the recording one second later, with the success report.
    void stopRecord();
    // Ends at once without a report; withdraws a stop that stopRecord scheduled.
    void cancelRecord();
    void reallyStopRecording();
    virtual void reallyStopRecordingWithError(const sys::Error &error);
    void reallyStopRecordingWithSuccess();

    // Runs on the microphone's thread: may only queue work.
    virtual void processBufferData(const QByteArray &data);
    void appendToFile(const QByteArray &data);
    void closeFile();

    bool enableMetering(bool on);
    [[nodiscard]] double averagePower() const;
    [[nodiscard]] double peakPower() const;

    [[nodiscard]] bool isRecording() const { return _recording.load(); }
    FinishCallback finishCallback() const { return _finishCallback; }
    void setFinishCallback(FinishCallback callback) { _finishCallback = std::move(callback); }
    const AudioStreamDescription &recordFormat() const { return _recordFormat; }
    QString originAudioCategory() const { return _originAudioCategory; }
    sys::SerialQueue &dataProcessQueue() const { return *_dataProcessQueue; }
    // True while a stop that stopRecord scheduled is pending.
    [[nodiscard]] bool isStopScheduled() const { return _scheduledStop.isPending(); }

protected:
    // The recording's file; only the serial queue touches it.
    struct FileSlot {
        std::unique_ptr<QFile> file;
    };
    std::shared_ptr<FileSlot> fileSlot() const { return _fileSlot; }
    // Bytes to append just before the file closes, made on the serial queue (none by default).
    virtual std::function<QByteArray()> closingBytes() { return {}; }
    // The main thread's weak reference to this recorder, for reports queued from elsewhere.
    QPointer<QObject> guard() const { return _guard; }
    // Counts recordings, so that a late failure of an earlier one is not taken for this one's.
    quint64 recordingNumber() const { return _recordingNumber.load(); }
    // A failure of the encoding queue: the recording `number` ends with `error` (main thread).
    void failRecording(quint64 number, const sys::Error &error);

private:
    void stopMicrophone();
    void restoreSessionCategory();

    std::atomic<bool> _recording{false};
    std::atomic<quint64> _recordingNumber{0};
    bool _microphoneOwned = false;
    FinishCallback _finishCallback;
    AudioStreamDescription _recordFormat;
    QString _originAudioCategory;
    std::unique_ptr<sys::SerialQueue> _dataProcessQueue;
    std::shared_ptr<FileSlot> _fileSlot;
    sys::CallHandle _scheduledStop;
    QPointer<QObject> _guard;
};
