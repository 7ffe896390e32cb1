// The chat input bar's recording extension: the hold-to-talk button's touches drive the
// recording overlay, the microphone permission and the MP3 recorder, and a long enough
// recording goes out as a voice message.
#include "chat/ZQChatAudioPlayerHelper.h"
#include "chat/ZQChatInputBarViewController.h"
#include "chat/core/ZQSendMessageHelper.h"
#include "framework/ProgressHUDSimple.h"
#include "kit/VQMicrophonePermission.h"
#include "kit/ZQAudioBufferRecorder.h"
#include "sys/Dispatch.h"
#include "ui/Button.h"
#include "vendor/Microphone.h"

namespace {

constexpr double kChatInputRecordFinishDelay = 0.1;
constexpr qint64 kChatInputRecordAuthorized = 2;

}  // namespace

ZQRecordView *ZQChatInputBarViewController::recordView()
{
    if (!_recordView) {
        _recordView = new ZQRecordView(ui::Rect(0, 0, kRecordViewSide, kRecordViewSide));
        _recordView->setDelegate(this, this);
        // Lives with the bar: it is only attached to the chat screen while the finger is down.
        connect(this, &QObject::destroyed, _recordView, &QObject::deleteLater);
    }
    return _recordView;
}

ZQAudioBufferRecorder *ZQChatInputBarViewController::recorder()
{
    if (!_recorder) {
        _recorder = std::make_unique<ZQAudioBufferRecorder>();
        _recorder->setDuration(kRecordLimitSeconds);
    }
    return _recorder.get();
}

void ZQChatInputBarViewController::zqrv_setupRecordView(ui::Button *button)
{
    button->addTarget(
        this, [this](ui::Control *) { recordButtonTouchDown(); }, ui::Control::kTouchDown);
    button->addTarget(
        this, [this](ui::Control *) { recordButtonTouchUpInside(); }, ui::Control::kTouchUpInside);
    button->addTarget(
        this, [this](ui::Control *) { recordButtonTouchUpOutside(); },
        ui::Control::kTouchUpOutside);
    button->addTarget(
        this, [this](ui::Control *) { recordDragOutside(); }, ui::Control::kTouchDragExit);
    button->addTarget(
        this, [this](ui::Control *) { recordDragInside(); }, ui::Control::kTouchDragEnter);
}

void ZQChatInputBarViewController::recordButtonTouchDown()
{
    ZQChatAudioPlayerHelper::sharedInstance()->stopPlayer();
    VQMicrophonePermission *permission = VQMicrophonePermission::sharedInstance();
    if (permission->authorizationStatus() != kChatInputRecordAuthorized) {
        // Nothing is recorded on this press: after granting, the user presses again.
        QPointer<VQMicrophonePermission> weakPermission(permission);
        permission->authorize([weakPermission](bool granted, const sys::Error &) {
            if (!granted && weakPermission)
                weakPermission->displayReenableAlert();
        });
        return;
    }
    ZQRecordView *overlay = recordView();
    ui::View *screen = parentViewController() ? parentViewController()->view() : nullptr;
    if (screen) {
        const ui::Rect bounds = screen->bounds();
        overlay->setFrame(ui::Rect((bounds.width() - kRecordViewSide) / 2,
            (bounds.height() - kRecordViewSide) / 2, kRecordViewSide, kRecordViewSide));
        screen->addSubview(overlay);
        screen->bringSubviewToFront(overlay);
    }
    overlay->recordButtonTouchDown();
    ZQAudioBufferRecorder *audio = recorder();
    _recorderStarting = true;
    audio->startRecord([this](bool started) {
        _recorderStarting = false;
        if (!_recorder)
            return;
        if (started)
            _recorder->enableLevelMetering(true);
        else
            recorderFailedToStart();
    });
    // The limit ends the recording as a lift on the button would, and sends it.
    sys::dispatchAfter(kChatInputRecordFinishDelay, this, [this] {
        // A finger already lifted has set the sending step: leave it.
        if (!_recorder || !_recorder->isRecording() || !_recordView || !_recordView->isTicking())
            return;
        QPointer<ZQChatInputBarViewController> weak(this);
        _recorder->setFinishCallback(
            [weak](const QString &text, qint64 seconds, bool success, bool finished) {
                if (!weak)
                    return;
                // The recorder has already stopped itself (this is its stop report): stopping
                // it again would report a second, empty recording and send nothing. Its
                // closing report follows to the sending step, so the message goes out once.
                weak->finishRecording(false);
                weak->recorderReported(text, seconds, success, finished);
            });
    });
}

void ZQChatInputBarViewController::recordButtonTouchUpInside()
{
    // A lift that ends no recording does nothing: the limit has already sent it, the
    // background has cancelled it, or the press only asked for the microphone. Stopping the
    // idle recorder would report an empty recording and show "too short" for nothing.
    if (!_recordView || !_recordView->isTicking())
        return;
    finishRecording(true);
}

void ZQChatInputBarViewController::finishRecording(bool stopRecorder)
{
    zqrv_cancelTouchRecordView();
    ZQAudioBufferRecorder *audio = recorder();
    QPointer<ZQChatInputBarViewController> weak(this);
    audio->setFinishCallback(
        [weak](const QString &text, qint64 seconds, bool success, bool finished) {
            if (weak)
                weak->recorderReported(text, seconds, success, finished);
        });
    audio->setRemainingCallback([](double) {});
    if (stopRecorder)
        audio->stopRecord();
}

void ZQChatInputBarViewController::recorderFailedToStart()
{
    // Nothing was recorded, so the lift that follows ends nothing (the overlay no longer ticks).
    zqrv_cancelTouchRecordView();
    const bool noMicrophone = _recorder
        && _recorder->lastStartError().is(
            vendor::Microphone::kErrorDomain, vendor::Microphone::NoInputDevice);
    showRecordError(noMicrophone ? kNoMicrophoneText : kStartFailedText);
}

void ZQChatInputBarViewController::recorderReported(
    const QString &text, qint64 seconds, bool success, bool finished)
{
    // A start that fails reports its code here first; the start's answer says what it means.
    if (_recorderStarting && !success)
        return;
    if (seconds < kMinRecordSeconds) {
        showRecordError(kTooShortText);
        return;
    }
    if (finished && success) {
        const ZQSendMessageHelper::Result result
            = ZQSendMessageHelper::sendAudioMessage(text, double(seconds), chatInfo());
        if (!result.isSent())
            showRecordError(result.error.message);
        return;
    }
    if (!success)
        showRecordError(text);
}

void ZQChatInputBarViewController::showRecordError(const QString &text)
{
    ui::ViewController *screen = parentViewController();
    ProgressHUDSimple::showErrorThenHide(text, screen ? screen->view() : toastView(), this);
}

void ZQChatInputBarViewController::recordButtonTouchUpOutside()
{
    if (_recordView)
        _recordView->recordButtonTouchUpOutside();
    recorder()->cancelRecord();
    if (_recordView)
        _recordView->removeFromSuperview();
}

void ZQChatInputBarViewController::recordDragOutside()
{
    recordView()->recordButtonDragOutside();
}

void ZQChatInputBarViewController::recordDragInside()
{
    recordView()->recordButtonDragInside();
}

void ZQChatInputBarViewController::zqrv_cancelTouchRecordView()
{
    if (!_recordView)
        return;
    _recordView->recordButtonTouchUpInside();
    _recordView->removeFromSuperview();
}

double ZQChatInputBarViewController::getAudioMeter()
{
    return _recorder ? _recorder->audioMeter() : 0;
}
