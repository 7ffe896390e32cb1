/*
 * Runs two request chains. For a code, showCaptchaAlert() stores the code type and opens the
 * captcha; its confirm button reaches alertViewShouldDismissWithButtonIndex(), which stores the
 * typed captcha and sends the request through getVerifyCodeParams(). For the change,
 * getModifyCode() sends both fields and, on success, pops the navigation stack after a short
 * delay. _type, _imageCodeStr and _zqAlertVC carry state between the steps, so the captcha has to
 * be accepted before codeParams() reads it. Request callbacks hold the screen through a QPointer,
 * because an answer can arrive after it is gone.
 */
#include "shell/RetrievePasswordViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "framework/CusAlertView.h"
#include "framework/ProgressHUD.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "kit/ZQBGButton.h"
#include "shell/ImageCodePopView.h"
#include "shell/ZQCountdownButton.h"
#include "sys/Dispatch.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"

#include <algorithm>

namespace {

constexpr double kRetrieveRowHeight = 44;
constexpr double kRetrieveCountdownWidth = 100;

// The tag matters beyond the look of the field: shouldChangeCharactersInRange() picks the length
// limit by it.
ui::TextField *retrieveField(
    const QString &placeholder, int tag, ui::View *superview, ui::TextFieldDelegate *delegate)
{
    auto *field = new ui::TextField(ui::Rect(), superview);
    field->setPlaceholder(placeholder);
    field->setTag(tag);
    field->setFont(ui::Font::system(15));
    field->setTextColor(UIColorQMConstant::zq_gray_600());
    field->setClearButtonMode(ui::TextField::ViewMode::WhileEditing);
    // An empty view 15 points wide that is always shown, so the text starts clear of the card's
    // edge.
    field->setLeftView(new ui::View(ui::Rect(0, 0, 15, kRetrieveRowHeight)));
    field->setLeftViewMode(ui::TextField::ViewMode::Always);
    field->setDelegate(delegate);
    return field;
}

}  // namespace

RetrievePasswordViewController::RetrievePasswordViewController(
    const QString &phone, QObject *parent)
    : BaseViewController(parent), _phone(phone)
{ }

RetrievePasswordViewController::~RetrievePasswordViewController()
{
    // The alert's callbacks capture a plain this, so the alert is closed at once, without an
    // animation that would outlast the screen.
    if (_zqAlertVC)
        _zqAlertVC->dismissWithAnimation(false);
}

void RetrievePasswordViewController::setCountryCode(const QString &code)
{
    // With this fallback and the member's default, _countryCode is never empty. It may come with
    // or without a plus sign, since both requests bring it to their own form.
    _countryCode = code.isEmpty() ? kDefaultCountryCode : code;
}

void RetrievePasswordViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);

    _basicView = new ui::View(ui::Rect(), view());
    _basicView->setBackgroundColor(ui::Color::whiteColor());
    _basicView->setCornerRadius(6);
    _basicView->setClipsToBounds(true);
    _verifyCodefield = retrieveField(kCodePlaceholder, kCodeFieldTag, _basicView, this);
    _verifyCodefield->setKeyboardType(ui::KeyboardType::NumberPad);
    _separator = new ui::View(ui::Rect(), _basicView);
    _separator->setBackgroundColor(UIColorQMConstant::zq_gray_300());
    _NewPasswordfield = retrieveField(kPasswordPlaceholder, kPasswordFieldTag, _basicView, this);
    _NewPasswordfield->setSecureTextEntry(true);
    _NewPasswordfield->setKeyboardType(ui::KeyboardType::AsciiCapable);

    _CountdownButton = new ZQCountdownButton(ui::Rect(), _basicView);
    _CountdownButton->setCornerRadius(2.5);
    _CountdownButton->setClipsToBounds(true);

    _voiceButton = new ui::Button(ui::Button::Type::Custom, view());
    _voiceButton->setTitle(kVoiceTitle);
    _voiceButton->titleLabel()->setFont(ui::Font::system(14));
    _voiceButton->setTitleColor(UIColorQMConstant::zq_orange());
    _voiceButton->addTarget(
        this, [this](ui::Control *) { VoiceVerificationCode(); }, ui::Control::kTouchUpInside);

    _submitButton = new ZQBGButton(ui::Rect(), UIColorQMConstant::zq_orange_800(), view());
    _submitButton->setTitle(kSubmitTitle);
    // Both fields start empty; shouldChangeCharactersInRange() enables the button once they hold
    // text.
    _submitButton->setEnabled(false);
    _submitButton->addTarget(
        this, [this](ui::Control *) { submitModify(); }, ui::Control::kTouchUpInside);
    // The views above were made without frames, so one layout pass is run by hand before the
    // captcha opens over them.
    viewDidLayoutSubviews();

    // The click runs at once: the captcha for a text-message code opens as the screen loads.
    QPointer<RetrievePasswordViewController> guard(this);
    _CountdownButton->countdownClick([guard] {
        if (guard)
            guard->showCaptchaAlert(kSmsType);
    });
}

void RetrievePasswordViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // A layout pass can come before viewDidLoad() has built the views. The submit button is
    // created last, so once it is set the other views exist too.
    if (!_submitButton)
        return;
    const double width = view()->bounds().width();
    const double top = topLayoutGuide();
    const double cardWidth = width - 30;
    // On a 375-point view the card is 345 wide. With a 100-point button the code field gets 345 -
    // 100 - 20 = 225 and the button starts at 235, which leaves 10 points on either side of it. A
    // title that needs more room widens the button and narrows the field.
    const double countdownWidth
        = std::max(kRetrieveCountdownWidth, _CountdownButton->fittingWidth());
    // Two rows of 44 and the half-point separator between them make the card 88.5 high.
    _basicView->setFrame(ui::Rect(15, top + 15, cardWidth, 2 * kRetrieveRowHeight + 0.5));
    _verifyCodefield->setFrame(ui::Rect(0, 0, cardWidth - countdownWidth - 20, kRetrieveRowHeight));
    _CountdownButton->setFrame(ui::Rect(cardWidth - countdownWidth - 10, 7, countdownWidth, 30));
    _separator->setFrame(ui::Rect(15, kRetrieveRowHeight, cardWidth - 15, 0.5));
    _NewPasswordfield->setFrame(
        ui::Rect(0, kRetrieveRowHeight + 0.5, cardWidth, kRetrieveRowHeight));
    const double below = _basicView->frame().bottom();
    _voiceButton->setFrame(ui::Rect(width - 15 - 200, below + 8, 200, 30));
    _voiceButton->setContentHorizontalAlignment(ui::Control::HorizontalAlignment::Right);
    _submitButton->setFrame(ui::Rect(15, below + 50, cardWidth, 44));
}

void RetrievePasswordViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // This also runs when another screen merely covers this one. viewDidLoad() does not run again
    // on return, so the countdown next begins when another text message has been sent.
    if (_CountdownButton)
        _CountdownButton->end();
}

void RetrievePasswordViewController::VoiceVerificationCode()
{
    showCaptchaAlert(kCallType);
}

// Keeps at most one captcha open: an earlier alert is dismissed and its typed code forgotten
// before the new one is shown. The type set here decides which request the confirm button sends.
void RetrievePasswordViewController::showCaptchaAlert(const QString &type)
{
    _type = type;
    _imageCodeStr = QString::fromLatin1("");
    if (_zqAlertVC)
        _zqAlertVC->dismissWithAnimation(false);
    auto *content = new ImageCodePopView();
    _imageCodeView = content;
    _zqAlertVC = ImageCodePopView::showInAlert(
        content, this,
        [this](qint64 index) { return alertViewShouldDismissWithButtonIndex(index); },
        [this] {
            view()->endEditing(true);
            _imageCodeStr = QString::fromLatin1("");
        });
}

// Returning true lets the alert close. An accepted captcha still returns false, so the alert stays
// up while the request runs and a captcha the server refuses can be typed again in place;
// getVerifyCodeParams() closes it later.
bool RetrievePasswordViewController::alertViewShouldDismissWithButtonIndex(qint64 index)
{
    if (index != 1)
        return true;
    view()->endEditing(true);
    if (!_imageCodeView || !_imageCodeView->acceptCode(_zqAlertVC))
        return false;
    _imageCodeStr = _imageCodeView->codeString();
    if (_type == kCallType)
        requestCodeVoice();
    else
        requestCodeMessage();
    return false;
}

// Gives null when there is no alert to draw on, and callers then fall back to view(). While the
// captcha is open, spinners and messages belong on its overlay, as on view() they would lie
// beneath it.
ui::View *RetrievePasswordViewController::alertOverlayView() const
{
    return ImageCodePopView::overlayOf(_zqAlertVC);
}

sys::DictionaryPtr RetrievePasswordViewController::codeParams(const QString &type) const
{
    // The code request takes the calling code with its plus sign.
    QString country = _countryCode;
    // Both "86" and "+86" are sent as "+86".
    if (!country.startsWith(QLatin1Char('+')))
        country.prepend(QLatin1Char('+'));
    return sys::Dictionary::create({
        {"type", type},
        {"mobile", _phone},
        {"countryCode", country},
        {"captcha", _imageCodeStr},
    });
}

void RetrievePasswordViewController::requestCodeMessage()
{
    getVerifyCodeParams(codeParams(kSmsType));
}

void RetrievePasswordViewController::requestCodeVoice()
{
    // The parameters are built before the wait, so they hold the captcha accepted just now.
    // Opening another captcha during the delay clears _imageCodeStr.
    const sys::DictionaryPtr params = codeParams(kCallType);
    QPointer<RetrievePasswordViewController> guard(this);
    sys::dispatchAfter(kCallDelaySeconds, this, [guard, params] {
        if (guard)
            guard->getVerifyCodeParams(params);
    });
}

void RetrievePasswordViewController::getVerifyCodeParams(const sys::DictionaryPtr &params)
{
    ui::View *over = alertOverlayView();
    _requestOverlay = ProgressHUD::showMessag(QString(), over ? over : view());
    // The type is taken from the request itself, as _type changes if another captcha is opened
    // before the answer comes.
    const QString type = params->value(QStringLiteral("type")).toString();
    QPointer<RetrievePasswordViewController> guard(this);
    APIInstitutionWrapper::forgotpwdWithParam(
        params,
        [guard, type](const HTTPRequestPtr &, const sys::Value &) {
            if (!guard)
                return;
            if (guard->_requestOverlay)
                guard->_requestOverlay->hide(false);
            if (guard->_zqAlertVC)
                guard->_zqAlertVC->dismissWithAnimation(true);
            // The countdown begins only for a text message; a call leaves the button as it is.
            if (type == kSmsType) {
                ProgressHUD::showMessage(kSmsSent, guard->view(), 2.0);
                guard->_CountdownButton->began();
            } else {
                ProgressHUD::showMessage(kCallComing, guard->view(), 2.0);
            }
        },
        [guard](const HTTPRequestPtr &, const sys::Error &error) {
            if (!guard)
                return;
            if (guard->_imageCodeView)
                guard->_imageCodeView->reset();
            if (guard->_requestOverlay)
                guard->_requestOverlay->hide(false);
            ui::View *over = guard->alertOverlayView();
            ProgressHUD::showMessage(
                NSErrorAPIResponse::reason(error), over ? over : guard->view(), 2.0);
            // A wrong captcha keeps the alert open for another try. Other errors close it after
            // two seconds, the same time the message is given.
            if (error.code == kWrongCaptchaCode || !guard->_zqAlertVC)
                return;
            // This alert is captured rather than read from _zqAlertVC later, so that a new captcha
            // opened within the two seconds is not closed in its place.
            QPointer<CusAlertView> alert = guard->_zqAlertVC;
            sys::dispatchAfter(2.0, alert, [alert] {
                if (alert)
                    alert->dismissWithAnimation(true);
            });
        },
        this);
}

void RetrievePasswordViewController::submitModify()
{
    getModifyCode();
}

void RetrievePasswordViewController::getModifyCode()
{
    view()->endEditing(true);
    ui::ProgressHud *hud = ProgressHUDSimple::showLoading(QString(), view());
    QPointer<ui::ProgressHud> overlay(hud);
    // The change takes the calling code without its plus sign.
    QString country = _countryCode;
    // "+86" becomes "86"; a code stored without the sign passes unchanged.
    if (country.startsWith(QLatin1Char('+')))
        country.remove(0, 1);
    const sys::DictionaryPtr params = sys::Dictionary::create({
        {"code", _verifyCodefield->text()},
        {"mobile", _phone},
        {"password", _NewPasswordfield->text()},
        {"countryCode", country},
    });
    QPointer<RetrievePasswordViewController> guard(this);
    APIInstitutionWrapper::forgotpwdmodifyWithParam(
        params,
        [guard, overlay](const HTTPRequestPtr &, const sys::Value &) {
            if (overlay)
                overlay->hide(true);
            // Shown on the window and before the guard is checked: the password has been changed
            // even if this screen is already gone.
            ProgressHUDSimple::showWindowMessageThenHide(kChanged);
            if (!guard)
                return;
            sys::dispatchAfter(kBackDelaySeconds, guard, [guard] {
                if (guard)
                    guard->backLoginView();
            });
        },
        [guard, overlay](const HTTPRequestPtr &, const sys::Error &error) {
            if (!guard)
                return;
            // The spinner itself turns into the error message while it still exists; otherwise a
            // new message is placed on the view.
            if (overlay)
                ProgressHUDSimple::showErrorThenHide(overlay, NSErrorAPIResponse::reason(error));
            else
                ProgressHUDSimple::showErrorThenHide(
                    NSErrorAPIResponse::reason(error), guard->view());
        },
        this);
}

void RetrievePasswordViewController::backLoginView()
{
    if (ui::NavigationController *nav = navigationController())
        nav->popToRootViewController(true);
}

bool RetrievePasswordViewController::shouldChangeCharactersInRange(
    ui::TextField *field, const ui::TextRange &range, const QString &replacement)
{
    // The length the text would have after the edit. Pasting 4 characters over 2 selected ones in
    // a 7-character code gives 7 - 2 + 4 = 9, above the limit of 8, so the whole paste is refused
    // rather than cut.
    const qsizetype length = field->text().size() - range.length + replacement.size();
    // The button follows the edit before the limits refuse it; a short new password disables
    // it again, and a later code edit alone enables it while both fields hold text.
    const ui::TextField *other = field == _verifyCodefield ? _NewPasswordfield : _verifyCodefield;
    if (length == 0)
        _submitButton->setEnabled(false);
    else if (other && !other->text().isEmpty())
        _submitButton->setEnabled(true);
    if (field->tag() == kCodeFieldTag && length > kMaxCodeLength)
        return false;
    if (field->tag() == kPasswordFieldTag && length > kMaxPasswordLength)
        return false;
    // This has to follow the enabling above, which asks only for text in both fields: a password
    // of 5 characters would otherwise leave the button enabled.
    if (field->tag() == kPasswordFieldTag && length < kMinPasswordLength)
        _submitButton->setEnabled(false);
    return true;
}

// Clearing empties one of the two required fields, so the button goes off just as it does for an
// edit that leaves no text.
bool RetrievePasswordViewController::textFieldShouldClear(ui::TextField *)
{
    _submitButton->setEnabled(false);
    return true;
}
