// The recording overlay of the feature screens' voice recorder: one of six volume pictures
// chosen from the recorder's peak level on each tick.
#pragma once

#include "kit/AudioRecord.h"
#include "kit/ZQRecordView.h"

#include <QPointer>

class RecordView final : public ZQRecordView {
    Q_OBJECT
public:
    using ZQRecordView::ZQRecordView;

    // Held weakly.
    AudioRecord *audioResource() const { return _audioResource; }
    void setAudioResource(AudioRecord *recorder) { _audioResource = recorder; }

    // "ic_volume_1" (silence) to "ic_volume_6"; a level exactly on a step takes the lower one.
    static QString volumeImageNameForPeak(float peak);
    // Replaces the base tick entirely.
    void setVoiceImage() override;

private:
    QPointer<AudioRecord> _audioResource;
};
