/*
 * Lays out the captcha panel and runs the download of its picture. The change button, a tap on the
 * picture and reset() all end in changeImageCode, which cancels a running fetch, raises
 * _generation and starts a new one whose answer goes to finishDownload. _generation and _finished
 * together decide whether an answer still counts. Construction fetches nothing: the first picture
 * is asked for by showInAlert or by a caller. acceptCode then checks the typed text when the alert
 * is confirmed.
 */
#include "shell/ImageCodePopView.h"

#include "api/Common.h"
#include "api/ZQDeployEnv.h"
#include "framework/CusAlertView.h"
#include "framework/ProgressHUD.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UITextFieldCategory.h"
#include "framework/WNCircleLoadingView.h"
#include "sys/Dispatch.h"
#include "sys/HttpImageFetcher.h"
#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace {

constexpr double kImageCodePopImageWidth = 60;
constexpr double kImageCodePopImageHeight = 24;
constexpr double kImageCodePopImageX = 68;
constexpr double kImageCodePopTitleTop = 12;
constexpr double kImageCodePopTitleHeight = 17;
constexpr double kImageCodePopSide = 15;
constexpr double kImageCodePopFieldHeight = 44;
constexpr double kImageCodePopSpinner = 24;

}  // namespace

ImageCodePopView::ImageCodePopView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview), _fetcher(std::make_unique<sys::HttpImageFetcher>())
{
    setUpSubView();
}

ImageCodePopView::~ImageCodePopView()
{
    // The fetch callback holds a bare `this`, so a running download is cancelled before the
    // members go. An id of 0 means there is nothing to cancel.
    if (_operation)
        _fetcher->cancel(_operation);
}

QUrl ImageCodePopView::captchaUrl()
{
    // The uuid is encoded so that a reserved character cannot split the query: "a&b" is sent as
    // "a%26b". The arg() call with three strings fills its markers in one pass, so a percent sign
    // inside a filled-in value is not taken for another marker.
    const QString uuid = Common::shareInstance()->device_uuid();
    return QUrl(QStringLiteral("%1/%2?uuid=%3")
                    .arg(ZQDeployEnv::sharedInstance()->hostOrgApi(), kCaptchaPath,
                        QString::fromLatin1(QUrl::toPercentEncoding(uuid))),
        QUrl::StrictMode);
}

void ImageCodePopView::setUpSubView()
{
    setBackgroundColor(ui::Color::whiteColor());
    const double w = width();

    _titleLabel
        = new ui::Label(ui::Rect(0, kImageCodePopTitleTop, w, kImageCodePopTitleHeight), this);
    _titleLabel->setText(kTitle);
    _titleLabel->setFont(ui::Font::bold(15));
    _titleLabel->setTextColor(UIColorQMConstant::zq_gray_600());
    _titleLabel->setTextAlignment(ui::TextAlignment::Center);

    // From top to bottom: the title ends at 12 + 17 = 29, the picture runs from 44 to 68 and the
    // field from 86 to 130, which leaves 8 of the default height of 138. Changing one height moves
    // what follows, so kHeight has to be checked with it.
    const double imageY = kImageCodePopTitleTop + kImageCodePopTitleHeight + 15;
    _codeImageView = new ui::ImageView(ui::Image(), this);
    _codeImageView->setObjectName(QStringLiteral("captchaImage"));
    _codeImageView->setFrame(
        ui::Rect(kImageCodePopImageX, imageY, kImageCodePopImageWidth, kImageCodePopImageHeight));
    _codeImageView->setContentMode(ui::View::ContentMode::ScaleToFill);
    _codeImageView->setUserInteractionEnabled(true);
    _imageTap = new ui::TapGesture(_codeImageView);
    _imageTap->addTarget(this, [this](ui::GestureRecognizer *g) {
        if (g->state() == ui::GestureRecognizer::kRecognized)
            changeImageTap();
    });
    _codeImageView->addGestureRecognizer(_imageTap);

    _changeButton = new ui::Button(ui::Button::Type::Custom, this);
    _changeButton->setFrame(
        ui::Rect(kImageCodePopImageX + kImageCodePopImageWidth + 15, imageY + 2, 45, 16));
    _changeButton->setTitle(kChangeTitle);
    _changeButton->titleLabel()->setFont(ui::Font::system(14));
    _changeButton->setTitleColor(ui::Color::rgb(63, 165, 242));
    _changeButton->setTitleColor(ui::Color::rgb(30, 136, 229), ui::Control::kHighlighted);
    _changeButton->addTarget(
        this, [this](ui::Control *) { changeImageCode(_changeButton); },
        ui::Control::kTouchUpInside);

    _popCodeTextField
        = new ui::TextField(ui::Rect(kImageCodePopSide, imageY + kImageCodePopImageHeight + 18,
                                w - 2 * kImageCodePopSide, kImageCodePopFieldHeight),
            this);
    _popCodeTextField->setPlaceholder(kPlaceholder);
    _popCodeTextField->setFont(ui::Font::system(14));
    _popCodeTextField->setTextColor(UIColorQMConstant::zq_gray_600());
    _popCodeTextField->setBorderWidth(0.5);
    _popCodeTextField->setBorderColor(UIColorQMConstant::zq_gray_300());
    UITextFieldCategory::setLeftPadding(_popCodeTextField, 10);

    // Centred on the picture at (98, 56). Interaction is off so that the spinner does not take
    // touches meant for the picture below it.
    _loadingView
        = new WNCircleLoadingView(ui::Rect(0, 0, kImageCodePopSpinner, kImageCodePopSpinner), this);
    _loadingView->setCenter(_codeImageView->center());
    _loadingView->setUserInteractionEnabled(false);
}

QString ImageCodePopView::codeString() const
{
    return _popCodeTextField->text();
}

void ImageCodePopView::setCodeString(const QString &code)
{
    _popCodeTextField->setText(code);
}

// Old state is cleared before the fetch starts, because the answer may come before fetch()
// returns; clearing afterwards would wipe out a result that was already handled.
void ImageCodePopView::changeImageCode(ui::Button *sender)
{
    if (_operation)
        _fetcher->cancel(_operation);
    _operation = 0;
    _finished = false;
    const quint64 generation = ++_generation;
    _codeImageView->setImage(ui::Image());
    showLoadingView();
    if (sender)
        sender->setEnabled(false);
    _imageTap->setEnabled(false);
    _codeImageView->setBackgroundColor(ui::Color::whiteColor());

    // The button is held weakly, since it may be destroyed before the answer comes.
    QPointer<ui::Button> asking(sender);
    // The callback keeps the generation of its own call. If call 4 is followed by call 5, an
    // answer marked 4 finds _generation at 5 and is dropped.
    const quint64 started = _fetcher->fetch(captchaUrl(), this, nullptr,
        [this, generation, asking](const QByteArray &body, const sys::Error &error) {
            finishDownload(generation, asking, body, !error.isNull());
        });
    // A fetch can fail before it returns; then it is over already.
    if (generation == _generation && !_finished)
        _operation = started;
}

void ImageCodePopView::finishDownload(
    quint64 generation, QPointer<ui::Button> sender, const QByteArray &body, bool failed)
{
    // The controls are given back before the check for an outdated answer. A superseded call may
    // have disabled a button that the newer call, made with a null sender, knows nothing about.
    if (sender)
        sender->setEnabled(true);
    _imageTap->setEnabled(true);
    // _finished also rejects a second answer to the same fetch, which the generation alone would
    // let through.
    if (generation != _generation || _finished)
        return;
    _finished = true;
    _operation = 0;
    // A failed fetch and a body that does not decode both give a null image, so both end in the
    // failure picture, which is shown without the delay.
    const ui::Image image = failed ? ui::Image() : ui::Image::fromData(body, 2);
    hidLoadingView();
    if (image.isNull()) {
        _codeImageView->setImage(ui::Image::named(kFailureImage));
        return;
    }
    // The controls are already enabled during this delay, so a new fetch can start before it ends;
    // the generation check then discards this picture.
    QPointer<ImageCodePopView> self(this);
    sys::dispatchAfter(kShowDelay, this, [self, generation, image] {
        if (self && self->_generation == generation)
            self->_codeImageView->setImage(image);
    });
}

void ImageCodePopView::changeImageTap()
{
    // With a null sender the change button stays enabled, so it can still replace this fetch with
    // another one.
    _imageTap->setEnabled(false);
    changeImageCode(nullptr);
}

void ImageCodePopView::reset()
{
    setCodeString(QString());
    changeImageCode(nullptr);
}

void ImageCodePopView::showLoadingView()
{
    _loadingView->setHidden(false);
    _loadingView->startAnimation();
}

void ImageCodePopView::hidLoadingView()
{
    _loadingView->stopAnimation();
}

// `context` must be alive for the callbacks to run. Once it is gone, or if it was null,
// `cancelled` is skipped and the buttons close the alert without asking.
CusAlertView *ImageCodePopView::showInAlert(ImageCodePopView *content, QObject *context,
    std::function<bool(qint64)> shouldDismiss, std::function<void()> cancelled)
{
    QPointer<QObject> guard(context);
    CusAlertView *alert = CusAlertView::showSimpleAlertNoDismissWithTitle(QString(), QString(),
        QStringLiteral("取消"), {QStringLiteral("确定")}, content,
        [guard, cancelled = std::move(cancelled)](bool, qint64 index) {
            if (guard && index == 0 && cancelled)
                cancelled();
        });
    alert->setBackgroundColor(ui::Color::whiteColor());
    // The alert's see-through white made the empty title area a grey band over the white
    // content: this alert is opaque, one white from top to buttons.
    alert->alertView()->setAlpha(1);
    if (ui::Button *confirm = alert->otherButton())
        confirm->setTitleColor(UIColorQMConstant::zq_orange());
    // A missing `shouldDismiss` answers true, so the alert can still be closed.
    alert->setShouldDismiss([guard, shouldDismiss = std::move(shouldDismiss)](qint64 index) {
        return !guard || !shouldDismiss || shouldDismiss(index);
    });
    // The content may have been shown before, so each showing starts with an empty field and a
    // fresh picture.
    content->reset();
    return alert;
}

ui::View *ImageCodePopView::overlayOf(CusAlertView *alert)
{
    return alert && alert->isVisible() ? alert->view() : nullptr;
}

bool ImageCodePopView::acceptCode(CusAlertView *alert)
{
    if (alert && alert->isViewLoaded())
        alert->view()->endEditing(true);
    // Only emptiness is checked here; whether the text matches the picture is not decided in this
    // method.
    if (!codeString().isEmpty())
        return true;
    reset();
    ProgressHUD::showMessage(kEmptyCaptchaTip, overlayOf(alert), kEmptyCaptchaSeconds);
    return false;
}
