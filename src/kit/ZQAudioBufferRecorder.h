// The chat's voice recorder: small microphone buffers encoded to MP3 on a serial queue into a
// file of its own in the app's temporary folder, with a duration limit and two end reports (at
// the stop, and once the file is complete).
#pragma once

#include "kit/AudioRecord.h"
#include "kit/ZQRecordAudio.h"
#include "sys/Error.h"

#include <QByteArray>

#include <atomic>
#include <memory>
#include <optional>

namespace sys {
class SerialQueue;
}

class ZQAudioBufferRecorder final : public ZQRecordAudio {
    Q_OBJECT
public:
    using StartCallback = std::function<void(bool started)>;
    // A start whose MP3 file could not be made fails with the file's errno in this domain.
    static inline const QString kFileErrorDomain = QStringLiteral("kit.recorder.file");

    // The input queue's state.
    struct AQCallbackStruct {
        AudioStreamDescription mDataFormat;
        quint64 frameSize = 1000;
        // 1 while buffers are to be processed, 0 after a stop (read on the microphone's thread).
        std::atomic<int> run{1};
    };

    ZQAudioBufferRecorder();
    explicit ZQAudioBufferRecorder(float sampleRate);
    ~ZQAudioBufferRecorder() override;

    // Asks for the microphone (with the pre-prompt), then records; `callback` hears whether
    // recording started.
    void startRecord(StartCallback callback);
    void stopRecord() override;
    void cancelRecord() override;
    [[nodiscard]] bool isRecording() const override { return _isActive; }

    void enableLevelMetering(bool on);
    // The mean of the channels' peak levels (0 when the level cannot be read).
    [[nodiscard]] double audioMeter() const;

    [[nodiscard]] float sampleRate() const { return float(_aqc.mDataFormat.mSampleRate); }
    [[nodiscard]] const AQCallbackStruct &aqc() const { return _aqc; }
    [[nodiscard]] qint64 recordTime() const { return _recordTime.load(); }
    [[nodiscard]] bool isLameFinish() const { return _isLameFinish.load(); }
    // Why the last start that had the permission failed (the microphone's error, such as no
    // input device, or the file's errno); null after one that succeeded.
    [[nodiscard]] const sys::Error &lastStartError() const { return _lastStartError; }
    // The encoder's quality as the library took it (read on the encoding queue).
    [[nodiscard]] int lameQuality() const;

    struct EncodingState;

private:
    void _startRecord(StartCallback callback);
    void _stopRecord();
    void _stopLame();
    void timerAction(quint64 number);
    void processAudioBuffer(const QByteArray &pcm, quint64 number);
    void encodingFailed(quint64 number, const QString &reason);
    void releaseMicrophone();

    AQCallbackStruct _aqc;
    std::shared_ptr<EncodingState> _state;
    std::atomic<bool> _isLameFinish{true};
    bool _isActive = false;
    bool _microphoneOwned = false;
    std::atomic<qint64> _recordTime{0};
    std::atomic<qint64> _samplesRecorded{0};
    std::atomic<quint64> _recordingNumber{0};
    // The recording whose level could not be read was logged once (main thread only).
    mutable std::optional<quint64> _meterFailureLoggedFor;
    sys::Error _lastStartError;
    QPointer<QObject> _guard;
    // Last, so it is joined before the members its work touches go.
    std::unique_ptr<sys::SerialQueue> _lameQueue;
};
