/*
 * Lays out the calling code, the number field and the optional get-code button, and drives that
 * button through one cycle. A tap switches it off and checks the number, the captcha alert
 * collects the code, an accepted code starts the request, and success starts the countdown; a
 * failed request switches the button on again. The steps share _timer, whose presence means that a
 * countdown is running, and weak pointers to the alert, its content and the overlay, which can
 * vanish between steps. Layout goes through updateFrame(), where _countryLabelWidth decides how
 * far right the number begins.
 */
#include "shell/LoginPhoneInputView.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSStringutils.h"
#include "common/NSStringZQCF.h"
#include "framework/CusAlertView.h"
#include "framework/ProgressHUD.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "framework/UITextFieldCategory.h"
#include "shell/ImageCodePopView.h"
#include "sys/Dispatch.h"
#include "sys/Format.h"
#include "sys/Timer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHud.h"

namespace {

constexpr double kLoginPhoneInputLeft = 15;
constexpr double kLoginPhoneInputTriangleWidth = 7;
constexpr double kLoginPhoneInputTriangleHeight = 3;
// A fixed offset that does not follow the row's height. It suits a row of 44 points: the
// triangle's middle is at 20 + 3 / 2 = 21.5, next to the row's middle of 22.
constexpr double kLoginPhoneInputTriangleTop = 20;
constexpr double kLoginPhoneInputRightMargin = 10;

// Shared by the label and the width measurement in setCountryText(); with two different fonts the
// measured width would not match the drawn code.
ui::Font loginPhoneInputLabelFont()
{
    return ui::Font::system(14);
}

}  // namespace

LoginInputViewDelegate::~LoginInputViewDelegate() = default;

void LoginInputViewDelegate::pushToCountryPhoneWithView(LoginPhoneInputView *) { }

void LoginInputViewDelegate::textChangeWithView(LoginPhoneInputView *) { }

LoginPhoneInputView::LoginPhoneInputView(const ui::Rect &frame, ui::View *superview)
    : ui::View(frame, superview)
{
    _countryPhoneLabel = new ui::Label(ui::Rect(), this);
    _countryPhoneLabel->setFont(loginPhoneInputLabelFont());
    _countryPhoneLabel->setTextColor(UIColorQMConstant::zq_gray_500());
    _countryPhoneLabel->setText(kDefaultCountryText);

    _downImageView = new ui::ImageView(ui::Image::named(kTriangleImage), this);

    _countryPhoneBtn = new ui::Button(ui::Button::Type::Custom, this);
    _countryPhoneBtn->setObjectName(QStringLiteral("countryPhoneBtn"));
    _countryPhoneBtn->setBackgroundColor(ui::Color::clear());
    _countryPhoneBtn->addTarget(
        this, [this](ui::Control *) { pushToCountryPhoneVC(); }, ui::Control::kTouchUpInside);

    _accountTxt = new ui::TextField(ui::Rect(), this);
    _accountTxt->setTag(kAccountFieldTag);
    _accountTxt->setBorderStyle(ui::TextField::BorderStyle::None);
    _accountTxt->setPlaceholder(kPlaceholder);
    _accountTxt->setKeyboardType(ui::KeyboardType::PhonePad);
    _accountTxt->setTextColor(UIColorQMConstant::zq_gray_600());
    _accountTxt->setFont(ui::Font::system(15));
    _accountTxt->setDelegate(this);
    _accountTxt->addTarget(
        this, [this](ui::Control *) { textFieldDidChange(); }, ui::Control::kEditingChanged);

    _resetCodeBtn = new ui::Button(ui::Button::Type::Custom, this);
    _resetCodeBtn->setObjectName(QStringLiteral("resetCodeBtn"));
    _resetCodeBtn->setContentHorizontalAlignment(ui::Control::HorizontalAlignment::Right);
    _resetCodeBtn->titleLabel()->setFont(ui::Font::system(14));
    _resetCodeBtn->setTitleColor(UIColorQMConstant::zq_orange());
    _resetCodeBtn->setTitleColor(UIColorQMConstant::zq_gray_400(), ui::Control::kDisabled);
    _resetCodeBtn->setTitle(kGetCodeTitle);
    _resetCodeBtn->setEnabled(false);
    _resetCodeBtn->addTarget(
        this, [this](ui::Control *) { resetCodeBtnAction(); }, ui::Control::kTouchUpInside);

    // Has to come last: it touches the button and the number field and then calls updateFrame(),
    // which uses all the child views.
    setIsShowResetCodeBtn(false);
}

LoginPhoneInputView::~LoginPhoneInputView()
{
    if (_timer)
        _timer->invalidate();
    // The alert lives in its own window; nobody would answer its buttons any more.
    if (_zqAlertVC)
        _zqAlertVC->dismissWithAnimation(false);
}

// The guard turns null when the owner's QObject is destroyed, so callers get null instead of a
// dangling interface pointer.
LoginInputViewDelegate *LoginPhoneInputView::delegate() const
{
    return _delegateGuard ? _delegate : nullptr;
}

// The interface is no QObject, so the guard is found by a cross cast to the owner's QObject side.
// An owner that does not derive from QObject leaves the guard null, and delegate() then returns
// null, so it would hear nothing.
void LoginPhoneInputView::setDelegate(LoginInputViewDelegate *delegate)
{
    _delegate = delegate;
    _delegateGuard = dynamic_cast<QObject *>(delegate);
}

// The clear button and the get-code button would both sit at the field's right end, so showing one
// turns the other off.
void LoginPhoneInputView::setIsShowResetCodeBtn(bool show)
{
    _isShowResetCodeBtn = show;
    _resetCodeBtn->setHidden(!show);
    _accountTxt->setClearButtonMode(
        show ? ui::TextField::ViewMode::Never : ui::TextField::ViewMode::WhileEditing);
    updateFrame();
}

QString LoginPhoneInputView::text() const
{
    return _accountTxt->text();
}

void LoginPhoneInputView::setText(const QString &text)
{
    _accountTxt->setText(text);
}

QString LoginPhoneInputView::countryText() const
{
    return _countryPhoneLabel->text();
}

void LoginPhoneInputView::setCountryText(const QString &text)
{
    _countryPhoneLabel->setText(text);
    // Never narrower than at creation: the screens write the stored code in after a sign-out,
    // and a narrower "+86" moved the number field 16 points left of where it first showed.
    _countryLabelWidth = std::max(kInitialCountryLabelWidth,
        NSStringutils::stringLengthWithFont(text, loginPhoneInputLabelFont()));
    updateFrame();
}

void LoginPhoneInputView::layoutSubviews()
{
    ui::View::layoutSubviews();
    updateFrame();
}

// Works from left to right, each position building on the one before. With a code width of 40 the
// triangle starts at 15 + 40 + 2 = 57 and the number at 57 + 7 + 10 = 74. In a row 335 wide the
// number gets 325 - 74 = 251 points, or 245 - 74 = 171 with the get-code button shown.
void LoginPhoneInputView::updateFrame()
{
    const double h = height();
    const double w = width();
    _countryPhoneLabel->setFrame(ui::Rect(kLoginPhoneInputLeft, 0, _countryLabelWidth, h));
    const double triangleX = kLoginPhoneInputLeft + _countryLabelWidth + 2;
    _downImageView->setFrame(ui::Rect(triangleX, kLoginPhoneInputTriangleTop,
        kLoginPhoneInputTriangleWidth, kLoginPhoneInputTriangleHeight));
    // The extra 10 points take in the triangle: at a code width of 40 the button spans 15 to 65
    // and the triangle ends at 64.
    _countryPhoneBtn->setFrame(ui::Rect(kLoginPhoneInputLeft, 0, _countryLabelWidth + 10, h));
    const double fieldX = triangleX + kLoginPhoneInputTriangleWidth + 10;
    const double buttonX = w - kLoginPhoneInputRightMargin - kCodeButtonWidth;
    _resetCodeBtn->setFrame(ui::Rect(buttonX, 0, kCodeButtonWidth, h));
    const double fieldRight
        = _isShowResetCodeBtn ? w - kCodeButtonWidth : w - kLoginPhoneInputRightMargin;
    // The lower bound of zero matters before the row has its real size, when fieldRight lies left
    // of fieldX and the width would be negative.
    _accountTxt->setFrame(ui::Rect(fieldX, 0, std::max(0.0, fieldRight - fieldX), h));
}

void LoginPhoneInputView::pushToCountryPhoneVC()
{
    if (LoginInputViewDelegate *d = delegate())
        d->pushToCountryPhoneWithView(this);
}

// One character outside 0-9 refuses the whole replacement, so a pasted "138-0013" adds nothing.
// Deleting arrives as an empty replacement, skips the loop and is allowed.
bool LoginPhoneInputView::shouldChangeCharactersInRange(
    ui::TextField *, const ui::TextRange &, const QString &replacement)
{
    for (const QChar c : replacement) {
        if (!kDigits.contains(c))
            return false;
    }
    return true;
}

void LoginPhoneInputView::textFieldDidChange()
{
    // The limit and the button's state are updated just for typing in the focused field. The
    // button also stays off while _timer exists, so editing the number cannot cut the countdown
    // short.
    if (_accountTxt->isFirstResponder()) {
        UITextFieldCategory::limitMaxNum(_accountTxt, kMaxNumberLength, true);
        _resetCodeBtn->setEnabled(_accountTxt->text().size() >= kMinNumberLength && !_timer);
    }
    if (LoginInputViewDelegate *d = delegate())
        d->textChangeWithView(this);
}

void LoginPhoneInputView::resetCodeBtnAction()
{
    // Switched off before the check, which blocks a second tap while the alert is up. After a
    // refused number it stays off until an edit brings the field to 7 digits or more again.
    _resetCodeBtn->setEnabled(false);
    // The disabled state has a title of its own, which the countdown writes; copying the normal
    // one keeps the wording unchanged while the button is off.
    _resetCodeBtn->setTitle(_resetCodeBtn->title(ui::Control::kNormal), ui::Control::kDisabled);
    const QString number = text();
    if (number.size() > kMinNumberLength - 1 && NSStringZQCF::zqcf_isOnlyNumber(number)) {
        showCaptchaAlert();
        return;
    }
    ProgressHUD::showMessage(kBadNumberTip, nullptr, kBadNumberSeconds);
}

void LoginPhoneInputView::showCaptchaAlert()
{
    auto *content = new ImageCodePopView();
    _imageCodeView = content;
    _zqAlertVC = ImageCodePopView::showInAlert(
        content, this,
        [this](qint64 index) { return alertViewShouldDismissWithButtonIndex(index); },
        [this] { captchaCancelled(); });
}

// Index 1 starts the request and still returns false, so the alert stays up as the place for the
// overlay and for error messages. The request's callbacks close it later. A code that acceptCode()
// turns down sends nothing.
bool LoginPhoneInputView::alertViewShouldDismissWithButtonIndex(qint64 index)
{
    if (index != 1)
        return true;
    endEditing(true);
    if (!_imageCodeView || !_imageCodeView->acceptCode(_zqAlertVC))
        return false;
    _imageCodeStr = _imageCodeView->codeString();
    requestServerGetMessageCode();
    return false;
}

ui::View *LoginPhoneInputView::alertOverlayView() const
{
    return ImageCodePopView::overlayOf(_zqAlertVC);
}

void LoginPhoneInputView::closeRequestOverlay()
{
    if (_requestOverlay)
        _requestOverlay->hide(false);
    _requestOverlay = nullptr;
}

void LoginPhoneInputView::requestServerGetMessageCode()
{
    // Removes the overlay of an earlier request first; otherwise the pointer would be overwritten
    // and that overlay could no longer be closed from here.
    closeRequestOverlay();
    if (ui::View *over = alertOverlayView())
        _requestOverlay = ProgressHUD::showMessag(QString(), over);
    QPointer<LoginPhoneInputView> self(this);
    APIInstitutionWrapper::registerGetCodeWithMobile(
        text(), kSmsCodeType, countryText(), _imageCodeStr,
        [self](const HTTPRequestPtr &, const sys::Value &) {
            self->closeRequestOverlay();
            if (self->_zqAlertVC)
                self->_zqAlertVC->dismissWithAnimation(true);
            // The countdown is queued on the main queue behind the dismissal request instead of
            // being started inside this callback.
            sys::dispatchMain(self, [self] { self->initTimer(); });
        },
        [self](const HTTPRequestPtr &, const sys::Error &error) {
            if (self->_imageCodeView)
                self->_imageCodeView->reset();
            self->_resetCodeBtn->setEnabled(true);
            self->closeRequestOverlay();
            ProgressHUD::showMessage(
                NSErrorAPIResponse::reason(error), self->alertOverlayView(), kFailureSeconds);
            // A wrong captcha keeps the alert open with its content reset for another try. Other
            // errors close it after the 2 seconds during which the message is shown.
            if (error.code == kWrongCaptchaCode || !self->_zqAlertVC)
                return;
            // The delayed block holds this very alert, because within the 2 seconds the member may
            // already point to a newer one.
            QPointer<CusAlertView> alert = self->_zqAlertVC;
            sys::dispatchAfter(kFailureSeconds, alert, [alert] {
                if (alert)
                    alert->dismissWithAnimation(true);
            });
        },
        this);
}

// Besides dropping the captcha text this ends a running countdown. invalidate() has the last word
// on the button: with fewer than 7 characters in the field it goes off again.
void LoginPhoneInputView::captchaCancelled()
{
    _resetCodeBtn->setEnabled(true);
    endEditing(true);
    _imageCodeStr = QString::fromLatin1("");
    invalidate();
}

void LoginPhoneInputView::initTimer()
{
    _seconds = kCountdownSeconds;
    _resetCodeBtn->setEnabled(false);
    _resetCodeBtn->setTitle(sys::format(kResendFormat, _seconds), ui::Control::kDisabled);
    // The old timer has to stop first, or two timers would both lower _seconds and the countdown
    // would run at double speed.
    if (_timer)
        _timer->invalidate();
    _timer = sys::Timer::scheduled(1.0, true, this, [this] { countSecond(); });
}

// The first tick turns 60 into 59, the 60th shows 0, and the 61st finds 0 and returns the row to
// idle, so the button comes back about 61 seconds after the start.
void LoginPhoneInputView::countSecond()
{
    _resetCodeBtn->setTitle(sys::format(kResendFormat, _seconds), ui::Control::kDisabled);
    if (_seconds <= 0) {
        invalidate();
        return;
    }
    --_seconds;
    _resetCodeBtn->setTitle(sys::format(kResendFormat, _seconds), ui::Control::kDisabled);
}

void LoginPhoneInputView::invalidate()
{
    if (_timer)
        _timer->invalidate();
    // Clearing the pointer, not just stopping the timer, is what marks the row as idle for
    // isCounting() and textFieldDidChange().
    _timer.reset();
    _seconds = kCountdownSeconds;
    _resetCodeBtn->setTitle(kGetCodeTitle, ui::Control::kNormal);
    _resetCodeBtn->setTitle(kGetCodeTitle, ui::Control::kDisabled);
    _resetCodeBtn->setEnabled(text().size() > kMinNumberLength - 1);
}
