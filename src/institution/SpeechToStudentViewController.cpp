/*
 * Takes the greeting from microphone to server as a small state machine: updateStatus is the one
 * place that changes _status, and it redraws controls and header to match. A recording runs from
 * recordAction through startRecording and the timer ticks to recordFinished; upload then posts the
 * file and saveGreeting registers the address that comes back. Playback runs beside the states and
 * borrows the header until stopPlayback restores it. Taps check _status first, and the answers of
 * an upload count only while their number still equals _uploadNumber.
 */
#include "institution/SpeechToStudentViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSErrorAPIResponse.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQHTTPClient.h"
#include "common/ZQTimer.h"
#include "framework/ProgressHUDSimple.h"
#include "institution/SpeechIconView.h"
#include "kit/MP3AudioRecorder.h"
#include "sys/AppHome.h"
#include "sys/Clock.h"
#include "sys/DateTime.h"
#include "sys/Dispatch.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "sys/media/StreamingAudioPlayer.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Gesture.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "vendor/SystemUrls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>

namespace {

namespace J = NSDictionaryJsonObject;

constexpr const char *kSpeechLog = "speech";
constexpr double kSpeechIntroTop = 39;
constexpr double kSpeechRecordStatusTop = 50;
constexpr double kSpeechLineGap = 5;
constexpr double kSpeechMargin = 15;
constexpr double kSpeechBottomGap = 62;
constexpr double kSpeechRecordAboveHint = 15;
constexpr double kSpeechButtonFont = 19;

// The division drops the part below a second, so 90999 becomes 90. The pattern stops at minutes,
// so nothing visible is lost.
QString speechUpdateText(qint64 milliseconds)
{
    sys::DateFormatter formatter;
    formatter.setDateFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    // Whole seconds, as the server's milliseconds are read.
    return formatter.stringFromDate(double(milliseconds / 1000));
}

ui::Label *speechLabel(ui::View *parent, double fontSize, const ui::Color &color)
{
    auto *label = new ui::Label(ui::Rect(), parent);
    label->setFont(ui::Font::system(fontSize));
    label->setTextColor(color);
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

ui::Button *speechButton(ui::View *parent, const ui::Color &color)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, parent);
    button->titleLabel()->setFont(ui::Font::system(kSpeechButtonFont));
    button->setTitleColor(color);
    return button;
}

// Built on first use and shared afterwards, so no global object has to be constructed at program
// start. The other two colours work the same way.
const ui::Color &speechBlue()
{
    static const ui::Color color = ui::Color::rgb(63, 165, 242);
    return color;
}

const ui::Color &speechDark()
{
    static const ui::Color color = ui::Color::rgb(61, 61, 61);
    return color;
}

const ui::Color &speechGray()
{
    static const ui::Color color = ui::Color::rgb(109, 109, 109);
    return color;
}

}  // namespace

SpeechToStudentViewController::SpeechToStudentViewController(QObject *parent)
    : BaseViewController(parent)
{
    // Connected for the whole life of the screen, not just during playback, so routeChanged has to
    // cope with a missing player.
    connect(sys::AudioRouteMonitor::shared(), &sys::AudioRouteMonitor::routeChanged, this,
        [this](qint64 reason) { routeChanged(reason); });
}

SpeechToStudentViewController::~SpeechToStudentViewController()
{
    // The recorder is cancelled before removeRecordFile, so that the file is not deleted under a
    // running recording.
    stopTick();
    if (_recorder)
        _recorder->cancelRecord();
    if (_player)
        _player->removeTimeObserver(_playerPeriodObserver);
    if (_uploadClient)
        _uploadClient->deleteLater();
    removeRecordFile();
}

void SpeechToStudentViewController::initWithDict(const sys::DictionaryPtr &dict)
{
    const sys::Value record(dict);
    const QString url = J::stringValueForKey(record, QStringLiteral("audioUrl"), QString());
    // An empty address becomes an invalid QUrl, from which viewDidLoad picks the empty state. A
    // missing length or time falls back to 0.
    initWithAudioURL(url.isEmpty() ? QUrl() : QUrl(url),
        double(J::integerValueForKey(record, QStringLiteral("audioLength"), 0)),
        speechUpdateText(J::integerValueForKey(record, QStringLiteral("updateTime"), 0)));
    // Set here because initWithAudioURL takes no id.
    _audioId = J::integerValueForKey(record, QStringLiteral("audioId"), 0);
}

void SpeechToStudentViewController::initWithAudioURL(
    const QUrl &url, double duration, const QString &updateAt)
{
    _fileURL = url;
    _duration = duration;
    _updateAt = updateAt;
}

bool SpeechToStudentViewController::isTicking() const
{
    return _timer && _timer->isValid();
}

void SpeechToStudentViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    view()->setBackgroundColor(ui::Color::whiteColor());
    // The controls have to exist before updateStatus, which uses them without a check.
    setupSubviews();
    updateStatus(_fileURL.isValid() ? kStatusSaved : kStatusEmpty);
}

void SpeechToStudentViewController::setupSubviews()
{
    _introLbl = speechLabel(view(), 16, speechDark());
    // Zero means no line limit, so the intro wraps and layoutControls measures the height it
    // needs.
    _introLbl->setNumberOfLines(0);
    _fileStatusLbl = speechLabel(view(), 14, speechGray());
    _recordStatusLbl = speechLabel(view(), 17, speechBlue());
    _recordDurationLbl = speechLabel(view(), 17, speechGray());

    _recordView = new SpeechIconView(ui::Rect(0, 0, kIconSide, kIconSide), view());
    // The icon is a plain view, not a button, so a gesture brings its taps to playAction, which
    // ignores them outside the saved and recorded states.
    auto *tap = new ui::TapGesture(_recordView);
    tap->addTarget(this, [this](ui::GestureRecognizer *) { playAction(); });
    _recordView->setUserInteractionEnabled(true);
    _recordView->addGestureRecognizer(tap);

    _recordBtn = new ui::Button(ui::Button::Type::Custom, view());
    _recordBtn->setImage(ui::Image::named(kRecorderImage));
    _recordBtn->addTarget(
        this, [this](ui::Control *) { recordAction(); }, ui::Control::kTouchUpInside);

    _leftBtn = speechButton(view(), speechDark());
    _leftBtn->addTarget(
        this, [this](ui::Control *) { leftAction(); }, ui::Control::kTouchUpInside);
    _centerBtn = speechButton(view(), speechBlue());
    // This title stays the same, while the left and right buttons get theirs in updateStatus.
    _centerBtn->setTitle(kCancelUploadTitle);
    _centerBtn->addTarget(
        this, [this](ui::Control *) { centerAction(); }, ui::Control::kTouchUpInside);
    _rightBtn = speechButton(view(), speechBlue());
    _rightBtn->addTarget(
        this, [this](ui::Control *) { rightAction(); }, ui::Control::kTouchUpInside);
    _centerLbl = speechLabel(view(), 14, ui::Color::rgb(157, 157, 157));
    _centerLbl->setText(kTapToRecordText);
}

void SpeechToStudentViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    layoutControls();
}

// Places everything by hand from the current bounds and texts, so it must run again after a text
// or title changes. The header hangs from the top, the icon sits in the middle, and the bottom
// items stand on a common line.
void SpeechToStudentViewController::layoutControls()
{
    // _introLbl is the first control that setupSubviews makes and stands for them all: without it
    // there is nothing to place.
    if (!_introLbl)
        return;
    const ui::Rect bounds = view()->bounds();
    const double width = bounds.width();
    const double textWidth = width - 2 * kSpeechMargin;
    auto place = [textWidth](ui::Label *label, double top) {
        // The huge height lets the text wrap freely. Rounding up keeps the last line whole: a
        // fitted height of 19.1 becomes 20.
        const ui::Size fit = label->sizeThatFits(ui::Size(textWidth, 1e6));
        label->setFrame(ui::Rect(kSpeechMargin, top, textWidth, std::ceil(fit.height())));
    };
    // Two pairs of labels share the top area: intro with file status, and record status with
    // duration. showHeader fills one pair and blanks the other, so their texts do not run into
    // each other.
    place(_introLbl, kSpeechIntroTop);
    place(_fileStatusLbl, _introLbl->frame().bottom() + kSpeechLineGap);
    place(_recordStatusLbl, kSpeechRecordStatusTop);
    place(_recordDurationLbl, _recordStatusLbl->frame().bottom() + kSpeechLineGap);

    _recordView->setFrame(
        ui::Rect((width - kIconSide) / 2, (bounds.height() - kIconSide) / 2, kIconSide, kIconSide));

    // The bottom items rest on this line with their lower edge. In a view 667 high it lies at 667
    // - 62 = 605, so a button 22 high starts at 583.
    const double bottom = bounds.height() - kSpeechBottomGap;
    auto placeAt = [bottom](ui::View *item, double centreX) {
        item->sizeToFit();
        const ui::Size size = item->frame().size();
        item->setFrame(ui::Rect(
            centreX - size.width() / 2, bottom - size.height(), size.width(), size.height()));
    };
    // Button and hint share one spot: updateStatus shows the button only while uploading and the
    // hint only in the empty state.
    placeAt(_centerBtn, width / 2);
    placeAt(_centerLbl, width / 2);
    placeAt(_leftBtn, width / 4);
    placeAt(_rightBtn, width * 3 / 4);
    // Comes after the hint is placed, because the record button is stacked on top of the hint's
    // frame.
    _recordBtn->sizeToFit();
    const ui::Size record = _recordBtn->frame().size();
    _recordBtn->setFrame(ui::Rect((width - record.width()) / 2,
        _centerLbl->frame().top() - kSpeechRecordAboveHint - record.height(), record.width(),
        record.height()));
}

// Hides every control and then shows those of the new state, so an unknown value leaves them all
// hidden. It deals only with _status and what is seen; the file, recorder, player and requests are
// left to the caller.
void SpeechToStudentViewController::updateStatus(int status)
{
    _recordView->setHidden(true);
    _recordBtn->setHidden(true);
    _leftBtn->setHidden(true);
    _centerBtn->setHidden(true);
    _rightBtn->setHidden(true);
    _centerLbl->setHidden(true);
    // Only the saved state puts a bar item back.
    navigationItem()->setRightBarButtonItem(nullptr);
    // Must be set before showHeader, which chooses its texts by it.
    _status = status;
    switch (status) {
    case kStatusEmpty:
        _recordBtn->setHidden(false);
        _centerLbl->setHidden(false);
        break;
    case kStatusSaved:
        _recordView->setHidden(false);
        _recordView->updateStatus(SpeechIconView::kPlay);
        setRightString([this](QObject *) { reRecordBarAction(); }, kReRecordTitle);
        break;
    case kStatusRecording:
        _recordView->setHidden(false);
        _recordView->updateStatus(SpeechIconView::kRecording);
        _leftBtn->setTitle(kReRecordTitle);
        _leftBtn->setHidden(false);
        _rightBtn->setTitle(kRecordEndText);
        _rightBtn->setHidden(false);
        break;
    case kStatusRecorded:
        _recordView->setHidden(false);
        _recordView->updateStatus(SpeechIconView::kPlay);
        _leftBtn->setTitle(kReRecordTitle);
        _leftBtn->setHidden(false);
        _rightBtn->setTitle(kUploadTitle);
        _rightBtn->setHidden(false);
        break;
    case kStatusUploading:
        _recordView->setHidden(false);
        _recordView->updateStatus(SpeechIconView::kUploading);
        _centerBtn->setHidden(false);
        break;
    default:
        break;
    }
    showHeader();
    layoutControls();
}

// All four texts start out empty, so a state names only what it shows, and whatever the former
// state or playback wrote is cleared.
void SpeechToStudentViewController::showHeader()
{
    QString intro;
    QString fileStatus;
    QString recordStatus;
    QString duration;
    switch (_status) {
    case kStatusEmpty:
        intro = kIntroText;
        break;
    case kStatusSaved:
        intro = kIntroText;
        fileStatus = sys::format(kUpdateAtFormat, _updateAt);
        break;
    case kStatusRecording:
        recordStatus = kRecordingText;
        break;
    case kStatusRecorded:
    case kStatusUploading:
        recordStatus = kRecordEndText;
        duration = sys::format(kSecondsFormat, _duration);
        break;
    default:
        break;
    }
    _introLbl->setText(intro);
    _fileStatusLbl->setText(fileStatus);
    _recordStatusLbl->setText(recordStatus);
    _recordDurationLbl->setText(duration);
    layoutControls();
}

// Makes the recorder on first need and keeps it until cancelRecording drops it, so the finish
// callback is set once per recorder. The callback holds the screen weakly, and a finish that comes
// after the screen has gone does nothing.
MP3AudioRecorder *SpeechToStudentViewController::ensureRecorder()
{
    if (!_recorder) {
        _recorder = std::make_unique<MP3AudioRecorder>();
        QPointer<SpeechToStudentViewController> self(this);
        _recorder->setFinishCallback([self](const sys::Error &error) {
            if (self)
                self->recordFinished(error);
        });
    }
    return _recorder.get();
}

void SpeechToStudentViewController::recordAction()
{
    if (_status != kStatusEmpty)
        return;
    QPointer<SpeechToStudentViewController> self(this);
    ensureRecorder()->requestRecordPermission([self](bool granted) {
        // The answer may come on any thread.
        sys::dispatchMain(self, [self, granted] {
            // Checked again because time passes while the user answers: a second tap may have
            // asked too, and its answer may already have started the recording.
            if (!self || self->_status != kStatusEmpty)
                return;
            if (granted)
                self->startRecording();
            else
                self->showMicrophoneAlert();
        });
    });
}

void SpeechToStudentViewController::showMicrophoneAlert()
{
    ui::AlertView::show(kMicrophoneAlertTitle, QString(), kCancelTitle, {kOkTitle}, this,
        [](ui::AlertView *alert, int index) {
            if (index != alert->cancelButtonIndex())
                vendor::SystemUrls::openSettings();
        });
}

void SpeechToStudentViewController::startRecording()
{
    // A fresh file of this screen's own for each recording: made exclusively, readable by the
    // app alone, in the app's private temporary folder.
    removeRecordFile();
    _fileURL = QUrl();
    QDir().mkpath(sys::AppHome::tmp());
    QTemporaryFile file(
        sys::AppHome::tmp() + QStringLiteral("/mp3record-XXXXXX.") + kRecordFileExtension);
    // Otherwise the file would be deleted together with this local object when the function
    // returns.
    file.setAutoRemove(false);
    if (file.open()) {
        _recordPath = file.fileName();
        _fileURL = QUrl::fromLocalFile(_recordPath);
        file.close();
    }
    // removeRecordFile has cleared the path, so an empty one here means that no file could be
    // made. On either failure the state is left as it was, and the user can tap again.
    if (_recordPath.isEmpty() || !ensureRecorder()->startRecordToFile(_fileURL)) {
        sys::logError(kSpeechLog, "startRecord Error");
        ProgressHUDSimple::showErrorThenHide(kStartFailedText, view());
        return;
    }
    // Elapsed time is measured from this clock value, not by counting ticks.
    _startRecordTime = sys::Clock::now();
    _currentRecordDuration = 0;
    updateStatus(kStatusRecording);
    // The icon ignores a switch to a face it already holds, as after a recording that was given up
    // and begun again, so the start value is set here in any case.
    _recordView->setRecordDuration(0);
    // Only one timer may be live: the old one is ended before its handle is overwritten.
    stopTick();
    _timer = ZQTimer::scheduledTimerWithTimeInterval(kTickInterval, this,
        &SpeechToStudentViewController::timerAction, ZQTimer::RunLoopMode::Default);
}

// Takes the time as now minus start, so a delayed tick does not make the display lag. With ticks
// every half second, 59.0 is still within the limit and 59.5 ends the recording. The state stays
// at recording until the recorder reports back through recordFinished.
void SpeechToStudentViewController::timerAction()
{
    if (_status != kStatusRecording)
        return;
    _currentRecordDuration = sys::Clock::now() - _startRecordTime;
    if (_currentRecordDuration > kRecordLimit) {
        _recordView->setRecordDuration(SpeechIconView::kRecordSeconds);
        stopTick();
        if (_recorder)
            _recorder->stopRecord();
        return;
    }
    _recordView->setRecordDuration(_currentRecordDuration);
}

// May be called with no timer running. Afterwards isTicking is false until a new recording starts.
void SpeechToStudentViewController::stopTick()
{
    if (_timer)
        _timer->invalidate();
    _timer.reset();
}

// A scheduled stop also blocks a second request, for example when the user taps just after
// timerAction has reached the limit.
void SpeechToStudentViewController::stopRecordAction()
{
    // A recording the recorder already ended (an encoding error) has no stop to wait for.
    if (!_recorder || !_recorder->isRecording() || _recorder->isStopScheduled())
        return;
    // The switch to the recorded state is left to recordFinished, which also closes the loading
    // note. Ending the ticks freezes _currentRecordDuration, which becomes the length of the
    // recording.
    _recorder->stopRecord();
    stopTick();
    ProgressHUDSimple::showLoading(kStoppingText, view());
}

void SpeechToStudentViewController::recordFinished(const sys::Error &error)
{
    // The recording is over either way: no more ticks for it.
    stopTick();
    // After an error the state stays at recording, and the left button leads back to the empty
    // state through reRecord.
    if (error) {
        ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), view());
        return;
    }
    ProgressHUDSimple::closeLoadingView(view());
    // A finish that arrives after the recording was given up must not bring up the recorded state.
    if (_status != kStatusRecording)
        return;
    // This is the time of the last tick: a stop at 12.8 seconds after a tick at 12.5 stores 12.5.
    _duration = _currentRecordDuration;
    updateStatus(kStatusRecorded);
}

// Drops the recorder altogether, so the next recording builds a new one with its own callback.
// Without a recorder it does nothing, which lets reRecord and onBack call it in whatever state
// they are. The file and the state are left to the caller.
void SpeechToStudentViewController::cancelRecording()
{
    if (!_recorder)
        return;
    _recordView->setRecordDuration(0);
    stopTick();
    _recorder->cancelRecord();
    _recorder.reset();
}

// The order matters: player and recorder let go of the file before it is deleted, and _fileURL is
// cleared so that it does not name a file that is gone.
void SpeechToStudentViewController::reRecord()
{
    stopPlayback();
    cancelRecording();
    removeRecordFile();
    _fileURL = QUrl();
    updateStatus(kStatusEmpty);
}

void SpeechToStudentViewController::leftAction()
{
    if (_status == kStatusRecording || _status == kStatusRecorded)
        reRecord();
}

// One button with two jobs: it ends a running recording and uploads a finished one.
void SpeechToStudentViewController::rightAction()
{
    if (_status == kStatusRecording)
        stopRecordAction();
    else if (_status == kStatusRecorded)
        upload();
}

void SpeechToStudentViewController::centerAction()
{
    if (_status == kStatusUploading)
        cancelUpload();
}

// The first of two steps: the file goes to the upload host, then saveGreeting registers the
// address from the answer. The state is uploading through both, and a failure in either returns to
// recorded with the file kept, so the user can try again.
void SpeechToStudentViewController::upload()
{
    stopPlayback();
    updateStatus(kStatusUploading);
    _recordView->setUploadingProgress(0);
    // The callbacks carry this number and compare it on arrival. If upload 1 is cancelled, the
    // count goes to 2 and the next upload is 3, so an answer marked 1 is ignored.
    const quint64 number = ++_uploadNumber;
    auto *client = new ZQHTTPClient(ZQDeployEnv::sharedInstance()->hostOrgApi(), this);
    // Only the upload host's cookies: a web page's session on its own host stays signed in.
    client->clearOwnCookies();
    _uploadClient = client;
    QPointer<SpeechToStudentViewController> self(this);
    // A total of 0 or less counts as no progress, which also avoids a division by zero. 512 of
    // 2048 bytes give 0.25, shown as 25%.
    client->setUploadProgressBlock([self, number](qint64 sent, qint64 total) {
        if (self && self->_uploadNumber == number && self->_recordView)
            self->_recordView->setUploadingProgress(total > 0 ? double(sent) / double(total) : 0);
    });
    // Worked out now and captured by value, so that building the form does not need the screen.
    const QString path = _fileURL.isLocalFile() ? _fileURL.toLocalFile() : QString();
    _uploadOperation = client->POST(
        ZQHTTPClient::kFileUploadPath, nullptr,
        [path](ZQMultipartFormData &form) {
            // An unreadable file leaves its part out; the server's answer then says so.
            QFile file(path);
            if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
                return;
            form.appendPartWithFileData(file.readAll(), ZQHTTPClient::kAttachmentName,
                QFileInfo(path).fileName(), kAudioMimeType);
        },
        [self, client, number](const sys::HttpResponse &, const sys::Value &answer) {
            // The client serves a single upload, so it is discarded on its answer, even an
            // outdated one. _uploadClient then turns null by itself.
            client->deleteLater();
            if (self && self->_uploadNumber == number)
                self->uploadAnswered(answer);
        },
        [self, client, number](const sys::HttpResponse &, const sys::Error &) {
            client->deleteLater();
            if (!self || self->_uploadNumber != number)
                return;
            // The request is over, so there must be no handle left for a later cancel.
            self->_uploadOperation = 0;
            self->updateStatus(kStatusRecorded);
            ProgressHUDSimple::showErrorThenHide(kOfflineText, self->view());
        },
        this);
}

// An answer without a "data" dictionary counts as a failed upload, even though the request itself
// went through.
void SpeechToStudentViewController::uploadAnswered(const sys::Value &answer)
{
    // From here on a cancel works through the upload number alone, since saveGreeting keeps no
    // handle of its request.
    _uploadOperation = 0;
    const sys::DictionaryPtr data = J::dictionaryValueForKey(answer, QStringLiteral("data"));
    if (!data) {
        updateStatus(kStatusRecorded);
        ProgressHUDSimple::showErrorThenHide(kUploadFailedText, view());
        return;
    }
    saveGreeting(J::stringValueForKey(sys::Value(data), QStringLiteral("url"), QString("")));
}

void SpeechToStudentViewController::saveGreeting(const QString &url)
{
    // The length is sent as text in whole seconds: 12.6 goes out as "13".
    const sys::DictionaryPtr param = sys::Dictionary::create({
        {"audio_url", url},
        {"audio_length", sys::format("%.0f", _duration)},
    });
    const quint64 number = _uploadNumber;
    QPointer<SpeechToStudentViewController> self(this);
    APIInstitutionWrapper::addVoiceInfoDetail(
        param,
        [self, number](const HTTPRequestPtr &, const sys::Value &data) {
            // Cancelling or leaving during this request raises the number, so the answer is then
            // dropped.
            if (!self || self->_uploadNumber != number || self->_status != kStatusUploading)
                return;
            // The saved state shows this time. _fileURL still names the local recording, so
            // playing right after the upload uses that file.
            self->_updateAt
                = speechUpdateText(J::integerValueForKey(data, QStringLiteral("updateTime"), 0));
            self->_audioId = J::integerValueForKey(data, QStringLiteral("audioId"), 0);
            self->updateStatus(kStatusSaved);
            ProgressHUDSimple::showSuccessThenHide(kUploadedText, self->view());
        },
        [self, number](const HTTPRequestPtr &, const sys::Error &error) {
            if (!self || self->_uploadNumber != number || self->_status != kStatusUploading)
                return;
            self->updateStatus(kStatusRecorded);
            ProgressHUDSimple::showErrorThenHide(NSErrorAPIResponse::reason(error), self->view());
        },
        this);
}

void SpeechToStudentViewController::cancelUpload()
{
    // Whatever of it still answers belongs to an upload that no longer counts.
    ++_uploadNumber;
    // The number has already moved on, so if cancelling calls the failure handler, that handler
    // only discards the client.
    if (_uploadClient && _uploadOperation)
        _uploadClient->cancel(_uploadOperation);
    _uploadOperation = 0;
    // The recording is no longer offered for upload.
    removeRecordFile();
    _fileURL = QUrl();
    updateStatus(kStatusEmpty);
}

// Asks first, because the saved greeting is deleted on the server before a new one can be
// recorded.
void SpeechToStudentViewController::reRecordBarAction()
{
    if (_status != kStatusSaved)
        return;
    ui::AlertView::show(kDeleteAlertTitle, QString(), kCancelTitle, {kOkTitle}, this,
        [this](ui::AlertView *alert, int index) {
            if (index != alert->cancelButtonIndex())
                deleteGreeting();
        });
}

// The saved state is left only when the server confirms the deletion. On an error the greeting
// stays and can still be played.
void SpeechToStudentViewController::deleteGreeting()
{
    ProgressHUDSimple::showLoading(kSubmittingText, view());
    // Only pauses for now; the player is dropped once the deletion has succeeded.
    if (_player && _player->isReadyToPlay())
        _player->pause();
    QPointer<SpeechToStudentViewController> self(this);
    APIInstitutionWrapper::deleteVoiceWithParam(
        sys::Dictionary::create({{"audio_id", _audioId}}),
        [self](const HTTPRequestPtr &, const sys::Value &) {
            if (!self)
                return;
            self->stopPlayback();
            self->updateStatus(kStatusEmpty);
            ProgressHUDSimple::showSuccessThenHide(kDeletedText, self->view());
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (self)
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), self->view());
        },
        this);
}

// Works as a toggle: a tap during playback stops it, otherwise a new player starts from the
// beginning. A player paused by routeChanged is not playing, so a tap replaces it instead of
// resuming it.
void SpeechToStudentViewController::playAction()
{
    if (_status != kStatusSaved && _status != kStatusRecorded)
        return;
    if (_player && _player->isPlaying()) {
        stopPlayback();
        return;
    }
    stopPlayback();
    // A recording made here is a local file, while a greeting from the server has a web address;
    // the two need different ways to open them.
    _player = _fileURL.isLocalFile()
        ? sys::StreamingAudioPlayer::createForFile(_fileURL.toLocalFile())
        : sys::StreamingAudioPlayer::create(_fileURL);
    if (!_player) {
        // Only the screen's own recording or a web address plays.
        sys::logWarning(kSpeechLog, "greeting not played: %@", _fileURL.toString());
        return;
    }
    _recordView->setPlayProgress(0);
    _playerPeriodObserver
        = _player->addPeriodicTimeObserver(kPlayInterval, this, [this](double) { playProgress(); });
    // Both connections are cut again in stopPlayback, before the player is given up.
    connect(
        _player.get(), &sys::StreamingAudioPlayer::didPlayToEndTime, this, [this] { itemEnded(); });
    connect(_player.get(), &sys::StreamingAudioPlayer::failedToPlay, this,
        [this](const sys::Error &error) {
            ProgressHUDSimple::showErrorThenHide(error.description(), view());
            stopPlayback();
        });
    _player->play();
    _recordView->setPlayStarted();
    // Playback takes over the header without changing _status. stopPlayback calls showHeader,
    // which puts the texts of the state back.
    _introLbl->setText(QString());
    _fileStatusLbl->setText(QString());
    _recordStatusLbl->setText(kPlayingText);
    _recordDurationLbl->setText(sys::format(kSecondsFormat, _duration));
    layoutControls();
}

// Runs the ring up and the seconds down: at 5 of 20 seconds the ring stands at 0.25 and the label
// at 15.
void SpeechToStudentViewController::playProgress()
{
    if (!_player)
        return;
    if (!_player->isReadyToPlay()) {
        _recordView->setPlayProgress(0);
        return;
    }
    const double soundSeconds = _player->duration();
    // A length that is not finite or not above zero gives no usable share, so the display keeps
    // its last value.
    if (!std::isfinite(soundSeconds) || soundSeconds <= 0)
        return;
    const double played = _player->currentTime();
    _recordView->setPlayProgress(played / soundSeconds);
    // Held between 0 and _duration, the length shown at the start. With 12.9 seconds of sound and
    // a _duration of 12, the countdown begins at 12 and not at 13.
    const double remaining = qBound(0.0, soundSeconds - played, _duration);
    _recordDurationLbl->setText(sys::format(kSecondsFormat, remaining));
}

// Takes the player apart in order: observer removed, sound paused, signals cut, ownership
// released. From then on _player is null, so a later playProgress or routeChanged does nothing.
// Without a player the header is left alone too.
void SpeechToStudentViewController::stopPlayback()
{
    if (!_player)
        return;
    _player->removeTimeObserver(_playerPeriodObserver);
    _playerPeriodObserver = 0;
    _player->pause();
    disconnect(_player.get(), nullptr, this, nullptr);
    // Dropped from the event loop: this may run inside one of the player's own signals.
    _player.release()->deleteLater();
    if (_recordView)
        _recordView->setPlayStoped();
    if (_introLbl)
        showHeader();
}

void SpeechToStudentViewController::itemEnded()
{
    stopPlayback();
}

// Reacts only when the output in use has gone, as when headphones are unplugged, so that the
// greeting does not play on through the loudspeaker. The player is paused but kept until the next
// tap replaces it or the screen drops it.
void SpeechToStudentViewController::routeChanged(qint64 reason)
{
    sys::logDebug(kSpeechLog, "routeChangeReason:%ld", reason);
    if (reason != sys::StreamingAudioPlayer::kRouteChangeOldDeviceUnavailable || !_player)
        return;
    _recordView->setPlayStoped();
    _player->pause();
    showHeader();
}

// Leaves at once in the empty and saved states, where nothing would be lost. In the other three
// the alert decides, and the base class is called only from its answer.
void SpeechToStudentViewController::onBack(QObject *sender)
{
    QString message;
    if (_status == kStatusRecording)
        message = kLeaveRecordingMessage;
    else if (_status == kStatusRecorded || _status == kStatusUploading)
        message = kLeaveUnsavedMessage;
    if (message.isEmpty()) {
        BaseViewController::onBack(sender);
        return;
    }
    // The sender may be gone by the time the user answers; the weak pointer then passes null on.
    QPointer<QObject> origin(sender);
    ui::AlertView::show(kLeaveAlertTitle, message, kCancelTitle, {kLeaveTitle}, this,
        [this, origin](ui::AlertView *alert, int index) {
            if (index == alert->cancelButtonIndex())
                return;
            cancelRecording();
            // The state is read anew, because an upload may have ended while the alert was open.
            if (_status == kStatusUploading) {
                ++_uploadNumber;
                if (_uploadClient && _uploadOperation)
                    _uploadClient->cancel(_uploadOperation);
                _uploadOperation = 0;
            }
            BaseViewController::onBack(origin);
        });
}

// Neither playback nor recording goes on once the screen is leaving. Only a running recording is
// cancelled; a finished one keeps its file and can still be played or uploaded if the screen comes
// back.
void SpeechToStudentViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (_player && _player->isPlaying())
        stopPlayback();
    if (_recorder && _recorder->isRecording())
        cancelRecording();
}

// Clearing the path makes a second call do nothing. _fileURL is not touched, so callers that go on
// using the screen reset it themselves.
void SpeechToStudentViewController::removeRecordFile()
{
    if (_recordPath.isEmpty())
        return;
    QFile::remove(_recordPath);
    _recordPath.clear();
}
