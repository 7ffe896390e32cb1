// The feature screens' voice recorder: one-second buffers encoded to MP3 on the recorder's
// serial queue and appended to the file the screen made.
#pragma once

#include "kit/AudioRecord.h"

#include <memory>

class Mp3Encoder;

class MP3AudioRecorder final : public AudioRecord {
    Q_OBJECT
public:
    MP3AudioRecorder();
    ~MP3AudioRecorder() override;

    void processBufferData(const QByteArray &data) override;
    void reallyStopRecordingWithError(const sys::Error &error) override;

    // The encoder's quality as the library took it (read on the serial queue).
    [[nodiscard]] int lameQuality() const;

protected:
    std::function<QByteArray()> closingBytes() override;

private:
    // Only the serial queue uses it after construction.
    std::shared_ptr<Mp3Encoder> _lame;
};
