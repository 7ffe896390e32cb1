// The hold-to-talk recording overlay: a microphone picture in a white circle, an orange ring
// that follows the input level, the elapsed seconds, a countdown over the last ten seconds and
// the hint that says whether lifting the finger sends or cancels. It keeps its own clock.
#pragma once

#include "ui/View.h"

#include <QPointer>

#include <memory>

class ZQTimer;

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ZQRecordViewDelegate {
public:
    virtual ~ZQRecordViewDelegate() = default;
    // The input level from 0 (silence) to 1 (loudest).
    virtual double getAudioMeter() = 0;
};

class ZQRecordView : public ui::View {
    Q_OBJECT
public:
    static inline const QString kHintInside = QStringLiteral(" 手指上滑，取消发送 ");
    static inline const QString kHintOutside = QStringLiteral(" 松开手指，取消发送 ");
    static constexpr double kTickInterval = 0.2;

    explicit ZQRecordView(const ui::Rect &frame, ui::View *superview = nullptr);
    ~ZQRecordView() override;

    // Held weakly through `context`.
    void setDelegate(ZQRecordViewDelegate *delegate, QObject *context);
    ZQRecordViewDelegate *delegate() const { return _delegateContext ? _delegate : nullptr; }

    void recordButtonTouchDown();
    void recordButtonTouchUpInside();
    void recordButtonTouchUpOutside();
    void recordButtonDragOutside();
    void recordButtonDragInside();
    // The clock's tick; a subclass's replacement runs instead of it.
    virtual void setVoiceImage();

    double timelength() const { return _ticks * kTickInterval; }
    bool isTicking() const;
    ui::View *recordView() const { return _recordView; }
    ui::View *roundView() const { return _roundView; }
    ui::View *showView() const { return _showView; }
    ui::ImageView *recordAnimationView() const { return _recordAnimationView; }
    ui::Label *tLable() const { return _tLable; }
    ui::Label *countdownLable() const { return _countdownLable; }
    ui::Label *textLabel() const { return _textLabel; }

private:
    void stopTimer();
    void timerTick();

    std::shared_ptr<ZQTimer> _timer;
    // Whole ticks since the finger went down (timelength = ticks × 0.2, without drift).
    qint64 _ticks = 0;
    ui::View *_recordView = nullptr;
    ui::View *_roundView = nullptr;
    ui::View *_showView = nullptr;
    ui::ImageView *_recordAnimationView = nullptr;
    ui::Label *_tLable = nullptr;
    ui::Label *_countdownLable = nullptr;
    ui::Label *_textLabel = nullptr;
    ZQRecordViewDelegate *_delegate = nullptr;
    QPointer<QObject> _delegateContext;
};
