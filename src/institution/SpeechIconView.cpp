/*
 * Stacks a progress ring, a recording readout, a play picture and a percentage label on one
 * centre. updateStatus hides the three middle views, fills the ring, and then lets the chosen face
 * show its view and set its start values. The setters that follow move only the ring, the readout,
 * the label or the picture; they never change the face.
 */
#include "institution/SpeechIconView.h"

#include "framework/RecordingStatusView.h"
#include "framework/UIColorQMConstant.h"
#include "institution/ZQCircularProgressView.h"
#include "sys/Format.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/layout/LayoutConstraint.h"

#include <cmath>

using ui::layout::ConstraintMaker;

SpeechIconView::SpeechIconView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    doInit();
}

void SpeechIconView::doInit()
{
    _progressView = new ZQCircularProgressView(ui::Rect(), this);
    _progressView->makeConstraints([this](ConstraintMaker &m) { m.edges().equalTo(this); });
    _midContentView = new RecordingStatusView(this);
    _midContentView->makeConstraints([this](ConstraintMaker &m) { m.center().equalTo(this); });
    _playImg = new ui::ImageView(ui::Image::named(kPlayImage), this);
    _playImg->makeConstraints([this](ConstraintMaker &m) { m.center().equalTo(this); });
    _uploadLbl = new ui::Label(ui::Rect(), this);
    _uploadLbl->setTextAlignment(ui::TextAlignment::Center);
    _uploadLbl->setFont(ui::Font::system(17));
    _uploadLbl->setTextColor(UIColorQMConstant::zq_blue());
    _uploadLbl->makeConstraints([this](ConstraintMaker &m) { m.center().equalTo(this); });
    // The first face is chosen by the user before the icon shows.
    _status = kNone;
}

void SpeechIconView::updateStatus(qint32 status)
{
    if (status == _status)
        return;
    _uploadLbl->setHidden(true);
    _playImg->setHidden(true);
    _midContentView->setHidden(true);
    // A full ring is the resting look. Recording empties it at once through setRecordDuration(0),
    // while uploading leaves it full, since setUploadingProgress writes only the label.
    _progressView->setProgress(1);
    switch (status) {
    case kPlay:
        _playImg->setHidden(false);
        setPlayStoped();
        break;
    case kRecording:
        _midContentView->setHidden(false);
        setRecordDuration(0);
        break;
    case kUploading:
        _uploadLbl->setHidden(false);
        setUploadingProgress(0);
        break;
    default:
        break;
    }
    _status = status;
}

void SpeechIconView::setRecordDuration(double seconds)
{
    // The ring shows the share of kRecordSeconds: 15 seconds give 15 / 60 = 0.25.
    _progressView->setProgress(seconds / kRecordSeconds);
    _midContentView->updateStatus(seconds);
}

void SpeechIconView::setUploadingProgress(double fraction)
{
    // Cut, not rounded: 0.426 becomes 42.6 and then 42.
    int percent = int(std::trunc(fraction * 100));
    // The upload is not done until the server answers, so 100 % never shows.
    if (percent == 100)
        percent = 99;
    _uploadLbl->setText(sys::format(kPercentFormat, percent));
}

void SpeechIconView::setPlayProgress(double fraction)
{
    // A progress tick that comes after a switch must not redraw the ring of another face.
    if (_status == kPlay)
        _progressView->setProgress(fraction);
}

void SpeechIconView::setPlayStarted()
{
    _playImg->setImage(ui::Image::named(kStopImage));
}

void SpeechIconView::setPlayStoped()
{
    _playImg->setImage(ui::Image::named(kPlayImage));
}
