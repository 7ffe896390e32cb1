// The large round control of the voice greeting: a play button, the running recording with its
// seconds, the upload percentage, or nothing, each inside a progress ring. The screen decides
// when to switch and feeds the numbers.
#pragma once

#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class RecordingStatusView;
class ZQCircularProgressView;

class SpeechIconView : public ui::View {
    Q_OBJECT
public:
    enum Status : qint32 { kPlay = 0, kRecording = 1, kUploading = 2, kNone = 3 };
    static inline const QString kPlayImage = QStringLiteral("bt_say_play");
    static inline const QString kStopImage = QStringLiteral("bt_say_stop");
    static inline const QString kPercentFormat = QStringLiteral("%d%%");
    // A recording's limit fills the ring.
    static constexpr double kRecordSeconds = 60;

    explicit SpeechIconView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);

    qint32 status() const { return _status; }
    // Nothing happens when the face is already shown, so a running ring or label is kept.
    void updateStatus(qint32 status);
    void setRecordDuration(double seconds);
    // The whole per-cent value, truncated; 100 shows as 99.
    void setUploadingProgress(double fraction);
    // Only while the play face shows.
    void setPlayProgress(double fraction);
    void setPlayStarted();
    void setPlayStoped();

    ZQCircularProgressView *progressView() const { return _progressView; }
    RecordingStatusView *midContentView() const { return _midContentView; }
    ui::ImageView *playImg() const { return _playImg; }
    ui::Label *uploadLbl() const { return _uploadLbl; }

private:
    void doInit();

    qint32 _status = kNone;
    ZQCircularProgressView *_progressView = nullptr;
    RecordingStatusView *_midContentView = nullptr;
    ui::ImageView *_playImg = nullptr;
    ui::Label *_uploadLbl = nullptr;
};
