// A small recording indicator: a speaker whose waves pulse while the view is on screen, over
// the seconds recorded so far.
#pragma once

#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class RecordingStatusView : public ui::View {
    Q_OBJECT
public:
    static inline const QString kFirstImage = QStringLiteral("ic_speech_tow");
    static inline const QString kSecondImage = QStringLiteral("ic_speech_one");
    static constexpr double kAnimationDuration = 0.7;
    static constexpr double kIconWidth = 37;
    static constexpr double kIconHeight = 21;
    static constexpr double kLabelGap = 10;
    static constexpr double kLabelWidth = 64;
    static constexpr double kLabelHeight = 26;

    explicit RecordingStatusView(ui::View *superview = nullptr);
    ~RecordingStatusView() override;

    // The seconds rounded to a whole number, followed by "s".
    void updateStatus(double seconds);

    ui::ImageView *iconImageView() const { return _iconImageView; }
    ui::Label *timeLabel() const { return _timeLabel; }

protected:
    void didMoveToSuperview() override;

private:
    void followSuperview();

    ui::ImageView *_iconImageView = nullptr;
    ui::Label *_timeLabel = nullptr;
};
