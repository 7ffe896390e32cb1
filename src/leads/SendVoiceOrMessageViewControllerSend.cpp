// The 留言 screen's voice note (hold to record, listen, delete) and the confirm flow: the upload
// of a held voice note, the message, then the bid.
#include "leads/SendVoiceOrMessageViewController.h"

#include "leads/LeadsText.h"

#include "framework/ProgressHUDSimple.h"
#include "kit/MP3AudioRecorder.h"
#include "kit/RecordView.h"
#include "kit/ZQMultiTextView.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "api/ZQHTTPClient.h"
#include "common/ZQTimer.h"
#include "sys/Clock.h"
#include "sys/Timer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"

#include <QFileInfo>

#include <cmath>

namespace {

const ui::Color kSendVoicePressedGrey = ui::Color::hex(0xABABAB);
const ui::Color kSendVoiceReleasedGrey = ui::Color::hex(0xEEEEEE);

}  // namespace

// Starts a hold: the overlay appears at once, but recording waits for the answer to the permission
// request. A release before that answer clears _fingerDown, which keeps the late answer from
// starting anything.
void SendVoiceOrMessageViewController::touchDownVoiceButton(ui::Button *sender)
{
    Q_UNUSED(sender);
    _fingerDown = true;
    // The overlay is built at the first hold and reused by later ones; it is built again if it has
    // been deleted meanwhile.
    if (!_recordView) {
        const double width = view()->bounds().width();
        _recordView = new RecordView(ui::Rect((width - kRecordViewSide) / 2, kRecordViewTop,
                                         kRecordViewSide, kRecordViewSide),
            view());
    }
    _recordView->setAudioResource(audioRecorder());
    _recordView->recordButtonTouchDown();
    // Here the overlay shows the input level only: no seconds.
    _recordView->tLable()->setHidden(true);
    _voiceButton->setBackgroundColor(kSendVoicePressedGrey);
    view()->bringSubviewToFront(_recordView);
    _recordView->setHidden(false);
    // The answer may arrive after the screen is gone, so the callback tests a QPointer before it
    // touches a member.
    QPointer<SendVoiceOrMessageViewController> self(this);
    audioRecorder()->requestRecordPermission([self](bool granted) {
        // An answer that comes after the finger is up records nothing: nobody holds the button
        // that would end the recording.
        if (self && granted && self->_fingerDown)
            self->startRecording();
    });
}

// Prepares an empty file, starts the recorder, then takes the start time and sets the limit timer.
// If the recorder refuses, neither time nor timer is set, and the call with a null sender takes
// the overlay away.
void SendVoiceOrMessageViewController::startRecording()
{
    _fileURL = QUrl::fromLocalFile(removeTempAudioFile());
    if (!audioRecorder()->startRecordToFile(_fileURL)) {
        ProgressHUDSimple::showMessageThenHide(kStartFailedText, view());
        touchUpInsideVoiceButton(nullptr);
        return;
    }
    audioRecorder()->enableMetering(true);
    _startRecordTime = sys::Clock::now();
    _duration = 0;
    // A release outside the button cancels the recording without stopping this timer itself. Left
    // alone, the timer of a hold begun at 0 s would cut a new one begun at 100 s after 20 seconds
    // instead of 120.
    cancelRecordTimeout();
    QPointer<SendVoiceOrMessageViewController> self(this);
    // Common modes: the limit holds while the finger drags.
    _recordTimeout = sys::Timer::scheduled(
        kRecordTimeout, false, this,
        [self] {
            if (self)
                self->stopRecordTimeout();
        },
        sys::Timer::Mode::Common);
}

// Does nothing without a timer, so it can be called twice. The timer is invalidated before the
// pointer is dropped, so that it cannot fire later even if something else still shares it.
void SendVoiceOrMessageViewController::cancelRecordTimeout()
{
    if (_recordTimeout) {
        _recordTimeout->invalidate();
        _recordTimeout.reset();
    }
}

// Changes the look and nothing else. The recording goes on while the finger is outside, so sliding
// back in loses nothing; the place of the release decides between keeping and cancelling.
void SendVoiceOrMessageViewController::dragExitVoiceButton(ui::Button *sender)
{
    Q_UNUSED(sender);
    _voiceButton->setBackgroundColor(kSendVoiceReleasedGrey);
    if (_recordView)
        _recordView->recordButtonDragOutside();
}

void SendVoiceOrMessageViewController::dragEnterVoiceButton(ui::Button *sender)
{
    Q_UNUSED(sender);
    _voiceButton->setBackgroundColor(kSendVoicePressedGrey);
    if (_recordView)
        _recordView->recordButtonDragInside();
}

// Gives the recording up: the recorder is told to cancel, and unlike a release inside this
// measures no _duration.
void SendVoiceOrMessageViewController::touchUpOutsideVoiceButton(ui::Button *sender)
{
    Q_UNUSED(sender);
    _fingerDown = false;
    if (_audioRecorder)
        _audioRecorder->cancelRecord();
    _voiceButton->setBackgroundColor(kSendVoiceReleasedGrey);
    if (_recordView) {
        _recordView->setHidden(true);
        _recordView->recordButtonTouchUpOutside();
    }
}

// Serves the release of the finger, but also the time limit, a failed start and recordFinished.
// Those pass a null sender because the finger may still be down, and _fingerDown and the button's
// colour then stay as they are.
void SendVoiceOrMessageViewController::touchUpInsideVoiceButton(ui::Button *sender)
{
    if (sender) {
        _fingerDown = false;
        sender->setBackgroundColor(kSendVoicePressedGrey);
    }
    // The stop is asked for once. When the time limit has already stopped a recording, the later
    // release must not measure again: a 120-second note stays at 120 although the finger lifts at
    // 130.
    if (_audioRecorder && _audioRecorder->isRecording() && !_audioRecorder->isStopScheduled()) {
        ProgressHUDSimple::showLoading(QString(), view());
        _audioRecorder->stopRecord();
        _duration = sys::Clock::now() - _startRecordTime;
    }
    if (_recordView) {
        _recordView->recordButtonTouchUpInside();
        _recordView->setHidden(true);
    }
}

void SendVoiceOrMessageViewController::stopRecordTimeout()
{
    cancelRecordTimeout();
    touchUpInsideVoiceButton(nullptr);
}

// Sorts the result into an error, a recording that is too short, or a kept note. Only the kept
// note swaps the hold button for the preview bar; after the other two the user can hold again.
void SendVoiceOrMessageViewController::recordFinished(const sys::Error &error)
{
    cancelRecordTimeout();
    _voiceButton->setBackgroundColor(kSendVoiceReleasedGrey);
    if (error) {
        ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view());
    } else if (_duration <= kShortestRecording) {
        ProgressHUDSimple::showMessageThenHide(kTooShortText, view());
    } else {
        // A kept note shows no text of its own, so the spinner from touchUpInsideVoiceButton has
        // to be taken down here.
        for (ui::ProgressHud *hud : ui::ProgressHud::allHudsForView(view()))
            hud->hide(false);
        _hasAudioFile = true;
        _voiceButton->setHidden(true);
        _previewAudioView->setHidden(false);
    }
    touchUpInsideVoiceButton(nullptr);
}

// Plays the voice file with a new player each time. The old timer is stopped first, or a second
// tap would leave two timers stepping the images.
void SendVoiceOrMessageViewController::clickPreviewVideo()
{
    if (_playVoiceTimer)
        _playVoiceTimer->invalidate();
    _playVoiceTimer = ZQTimer::scheduledTimerWithTimeInterval(kPlayFrameInterval, this,
        &SendVoiceOrMessageViewController::setPreviewImageView, ZQTimer::RunLoopMode::Default);
    _audioPlayer = sys::AudioPlayer::create(mp3FilePath());
    if (_audioPlayer) {
        // The delegate is set before playback starts, so that the end of even a very short note is
        // reported.
        _audioPlayer->setDelegate(this, this);
        _audioPlayer->prepareToPlay();
        _audioPlayer->play();
    }
    _voiceImageView->setHidden(false);
}

// Shows the current image and then moves on: with three images the index runs 0, 1, 2, 0, and the
// remainder keeps it inside the list.
void SendVoiceOrMessageViewController::setPreviewImageView()
{
    _voiceImageView->setImage(ui::Image::named(kPlayImages.at(_playIndex)));
    _playIndex = (_playIndex + 1) % int(kPlayImages.size());
}

void SendVoiceOrMessageViewController::audioPlayerDidFinishPlaying(
    sys::AudioPlayer &player, bool successfully)
{
    Q_UNUSED(player);
    Q_UNUSED(successfully);
    _voiceImageView->setHidden(true);
    if (_playVoiceTimer)
        _playVoiceTimer->invalidate();
}

// Goes back to the hold button. With _hasAudioFile cleared, the next confirm sends the text
// without an upload.
void SendVoiceOrMessageViewController::clickDeleteAudio()
{
    _hasAudioFile = false;
    removeTempAudioFile();
    _previewAudioView->setHidden(true);
    _voiceButton->setHidden(false);
    setVideoPlayNil();
}

// Does by hand what the end of playback does to the image and the timer, and also lets the player
// go. Timer and player are tested first, so it works with nothing playing.
void SendVoiceOrMessageViewController::setVideoPlayNil()
{
    if (_playVoiceTimer)
        _playVoiceTimer->invalidate();
    if (_audioPlayer)
        _audioPlayer->pause();
    _audioPlayer.reset();
    _voiceImageView->setHidden(true);
}

void SendVoiceOrMessageViewController::clickOkButton()
{
    // One message per screen: a confirm while it is on its way, or after the student has it,
    // must not send it again.
    if (_sending)
        return;
    if (_messageSent) {
        grabStudent();
        return;
    }
    const QString note = LeadsText::trimmedBlanks(_inputTextView->text());
    if (!_hasAudioFile) {
        sendMessage(note, QStringLiteral(""), 0, QStringLiteral(""), nullptr);
        return;
    }
    uploadVoice(note);
}

// The file goes up first because the message carries its address and storage id, both taken from
// the upload's answer. _sending is set before the request, so a second tap cannot start another
// upload.
void SendVoiceOrMessageViewController::uploadVoice(const QString &note)
{
    _sending = true;
    QPointer<ui::ProgressHud> hud = ProgressHUDSimple::showLoading(QString(), view());
    // Only the upload host's cookies: the web pages' sessions on other hosts stay signed in.
    ZQHTTPClient::shareInstance()->clearOwnCookies();
    const sys::DictionaryPtr fields = sys::Dictionary::create({
        {"number", _teacherNumber},
        {"type", QStringLiteral("file")},
        {"watermark", 0},
    });
    const QString path = mp3FilePath();
    const double seconds = _duration;
    ZQHTTPClient::shareInstance()->POST(
        ZQHTTPClient::kStorageUploadPath, fields,
        [path](ZQMultipartFormData &form) {
            // Only the bare name leaves the device, never the folder it lives in.
            form.appendPartWithFileURL(
                path, ZQHTTPClient::kAttachmentName, QFileInfo(path).fileName(), kVoiceMimeType);
        },
        [this, hud, note, seconds](const sys::HttpResponse &, const sys::Value &answer) {
            const QString url = answer["result"]["url"].toString(QStringLiteral(""));
            // Success takes both code 1 and an address. With code 1 but neither address nor
            // message, sendFailed gets an empty text and shows kNetworkText.
            if (answer["code"].toInt() != 1 || url.isEmpty()) {
                // A "success" without an address would send a message without its voice.
                sendFailed(hud, answer["message"].toString());
                return;
            }
            // Whole seconds, cut and not rounded: 3.9 is sent as 3. A kept note is longer than 1
            // second, so the length sent is at least 1.
            sendMessage(note, url, qint64(std::trunc(seconds)),
                answer["result"]["id"].toString(QStringLiteral("")), hud);
        },
        [this, hud](
            const sys::HttpResponse &, const sys::Error &) { sendFailed(hud, kNetworkText); },
        this);
}

// Clears _sending so that the next confirm works. An upload's spinner is reused for the error;
// without one, or if it is already gone, the error is shown on the view.
void SendVoiceOrMessageViewController::sendFailed(ui::ProgressHud *hud, const QString &text)
{
    _sending = false;
    const QString shown = text.isEmpty() ? kNetworkText : text;
    if (hud)
        ProgressHUDSimple::showErrorThenHide(hud, shown, this);
    else
        ProgressHUDSimple::showErrorThenHide(shown, view(), this);
}

void SendVoiceOrMessageViewController::sendMessage(const QString &note, const QString &voiceUrl,
    qint64 voiceLen, const QString &storageId, ui::ProgressHud *spinner)
{
    _sending = true;
    // The answer comes after this call has returned, and the spinner may be deleted by then; the
    // QPointer turns null and the callbacks do without it.
    QPointer<ui::ProgressHud> hud(spinner);
    APIInstitutionWrapper::sendMsgToStudentWithPurchaseId(
        _orderId, _teacherId, note, voiceUrl, voiceLen, storageId,
        [this, hud](const HTTPRequestPtr &, const sys::Value &) {
            _sending = false;
            // Set before the bid starts: if the bid fails, the next confirm goes to grabStudent
            // and the student does not get the message twice.
            _messageSent = true;
            if (hud)
                hud->hide(true);
            grabStudent();
        },
        // The screen stays with the note and the voice note: the user may try again.
        [this, hud](const HTTPRequestPtr &, const sys::Error &error) {
            sendFailed(hud, NSErrorAPIResponse::reason(error));
        },
        this);
}

// An answered bid, won or lost, shows its text and leads to closing the screen, with _sending
// still set so that a tap meanwhile does nothing. A failed request clears _sending and keeps the
// screen, so a confirm can repeat the bid.
void SendVoiceOrMessageViewController::grabStudent()
{
    _sending = true;
    QPointer<SendVoiceOrMessageViewController> self(this);
    // Handed over as the step after the text, when the screen may be gone or off its navigation
    // stack; both are tested.
    const auto pop = [self] {
        if (self && self->navigationController())
            self->navigationController()->popViewController(true);
    };
    APIInstitutionWrapper::grabStudentWithPurchaseId(
        _orderId, _teacherId,
        [this, pop](const HTTPRequestPtr &, const sys::Value &data) {
            if (data["result"].toBool())
                ProgressHUDSimple::showMessageThenHide(kGrabSucceededText, view(), this, pop);
            else
                ProgressHUDSimple::showErrorThenHide(kGrabFailedText, view(), this, pop);
        },
        [this](const HTTPRequestPtr &, const sys::Error &error) {
            _sending = false;
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view(), this);
        },
        this);
}
