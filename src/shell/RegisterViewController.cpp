/*
 * Collects a phone number and a code, and hands the verified number to the password screen. Edits
 * in either field lead to updateButtonStatus, which enables the two buttons. The main button has
 * the server check the code before the next step is pushed. The voice button takes a longer path:
 * a captcha alert, a short delay, then the call request, whose reply closes the alert or keeps it
 * for another try. The alert and the request overlay are held in QPointers because they can vanish
 * on their own.
 */
#include "shell/RegisterViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSStringutils.h"
#include "api/ZQDeployEnv.h"
#include "framework/CusAlertView.h"
#include "framework/ProgressHUD.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "shell/ImageCodePopView.h"
#include "shell/RegisterSuccessViewController.h"
#include "shell/RegisterTwoStepViewController.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "sys/Dispatch.h"
#include "sys/Format.h"
#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/Screen.h"
#include "ui/TextField.h"

#include <cmath>

namespace {

// Measuring and placing share these two values; a notice text drawn in another font would no
// longer fit the width worked out for it.
constexpr double kRegisterNoticeFont = 12;
constexpr double kRegisterNoticeHeight = 14;

// Measures with a throwaway label. The 10000-point limit keeps the text on one line, and rounding
// up, say from 155.2 to 156, keeps the last character from being cut off.
double registerTextWidth(const QString &text)
{
    ui::Label probe;
    probe.setFont(ui::Font::system(kRegisterNoticeFont));
    probe.setText(text);
    return std::ceil(probe.sizeThatFits(ui::Size(10000, kRegisterNoticeHeight)).width());
}

ui::Label *registerNoticeLabel(const QString &text, ui::View *superview)
{
    auto *label = new ui::Label(ui::Rect(), superview);
    label->setText(text);
    label->setFont(ui::Font::system(kRegisterNoticeFont));
    label->setTextColor(UIColorQMConstant::zq_gray_400());
    return label;
}

ui::Button *registerNoticeLink(const QString &text, ui::View *superview)
{
    auto *button = new ui::Button(ui::Button::Type::Custom, superview);
    button->setTitle(text);
    button->titleLabel()->setFont(ui::Font::system(kRegisterNoticeFont));
    button->setTitleColor(UIColorQMConstant::zq_gray_500());
    return button;
}

}  // namespace

RegisterViewController::RegisterViewController(QObject *parent) : BaseViewController(parent) { }

RegisterViewController::~RegisterViewController()
{
    // The alert's callbacks capture this screen as a plain pointer, so an alert that is still open
    // is dismissed before the screen is gone.
    if (_zqAlertVC)
        _zqAlertVC->dismissWithAnimation(false);
}

void RegisterViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    if (ui::NavigationController *nav = navigationController())
        if (ui::GestureRecognizer *swipe = nav->interactivePopGestureRecognizer())
            swipe->setEnabled(false);
    setTitle(kTitle);
    setBackArrow();
    setupview();
}

void RegisterViewController::setupview()
{
    _block = new ui::View(ui::Rect(), view());
    _block->setBackgroundColor(ui::Color::whiteColor());
    _phone = new LoginPhoneInputView(ui::Rect(), _block);
    _phone->setIsShowResetCodeBtn(true);
    // The row reports through the delegate: edits arrive in textChangeWithView and a tap on the
    // country in pushToCountryPhoneWithView.
    _phone->setDelegate(this);
    _line = new ui::View(ui::Rect(), _block);
    _line->setBackgroundColor(UIColorQMConstant::zq_gray_200());
    _codeTxt = new ui::TextField(ui::Rect(), _block);
    _codeTxt->setBorderStyle(ui::TextField::BorderStyle::None);
    _codeTxt->setPlaceholder(kCodePlaceholder);
    _codeTxt->setClearButtonMode(ui::TextField::ViewMode::WhileEditing);
    _codeTxt->setTextColor(UIColorQMConstant::zq_gray_600());
    _codeTxt->setFont(ui::Font::system(14));
    _codeTxt->setTag(kCodeFieldTag);
    _codeTxt->addTarget(
        this, [this](ui::Control *) { updateButtonStatus(); }, ui::Control::kEditingChanged);

    // The notice decides here, from the screen width, whether its second link needs a row of its
    // own. Later layout passes keep that choice and the resulting height.
    _noticeView = noticeViewWithFrame(ui::Rect(0, 0, ui::Screen::size().width(), 0));

    _sureButton = RegisterSuccessViewController::registerStyleButton(kSureTitle, view());
    _sureButton->setEnabled(false);
    _sureButton->addTarget(
        this, [this](ui::Control *) { doneBtnPressed(); }, ui::Control::kTouchUpInside);

    _voiceCode = new ui::Button(ui::Button::Type::Custom, view());
    _voiceCode->setTitle(kVoiceTitle);
    _voiceCode->titleLabel()->setFont(ui::Font::system(14));
    _voiceCode->setTitleColor(UIColorQMConstant::zq_orange());
    _voiceCode->setTitleColor(UIColorQMConstant::zq_gray_400(), ui::Control::kDisabled);
    _voiceCode->setBackgroundColor(ui::Color::clear());
    _voiceCode->setContentHorizontalAlignment(ui::Control::HorizontalAlignment::Right);
    _voiceCode->setEnabled(false);
    _voiceCode->addTarget(
        this, [this](ui::Control *) { voiceCodePressed(); }, ui::Control::kTouchUpInside);
    viewDidLayoutSubviews();
}

// Lays the lead text, first link, joining word and second link side by side, each starting where
// the last one ends. The height of the given frame is not used; the result is set from the lower
// edge of the second link.
ui::View *RegisterViewController::noticeViewWithFrame(const ui::Rect &frame)
{
    auto *notice = new ui::View(frame, view());
    const double width = frame.width();
    ui::Label *lead = registerNoticeLabel(kNoticeText, notice);
    lead->setFrame(ui::Rect(15, 1, registerTextWidth(kNoticeText), kRegisterNoticeHeight));
    _serviceLink = registerNoticeLink(kServiceLink, notice);
    _serviceLink->setFrame(
        ui::Rect(lead->frame().right(), 1, registerTextWidth(kServiceLink), kRegisterNoticeHeight));
    ui::Label *joint = registerNoticeLabel(kAnd, notice);
    joint->setFrame(
        ui::Rect(_serviceLink->frame().right(), 1, registerTextWidth(kAnd), kRegisterNoticeHeight));
    _enterLink = registerNoticeLink(kEnterLink, notice);
    const double enterWidth = registerTextWidth(kEnterLink);
    // Suppose the width is 375, the joining word ends at 283 and the second link needs 125. Only
    // 375 - 283 - 15 = 77 is left, so the link goes to a second row at y 20, ends at 34, and the
    // notice becomes 54 high. On a single row it would end at 15 and the notice would be 35 high.
    if (enterWidth > width - joint->frame().right() - 15)
        _enterLink->setFrame(
            ui::Rect(15, lead->frame().bottom() + 5, enterWidth, kRegisterNoticeHeight));
    else
        _enterLink->setFrame(
            ui::Rect(joint->frame().right(), 1, enterWidth, kRegisterNoticeHeight));
    notice->setFrame(ui::Rect(frame.left(), frame.top(), width, _enterLink->frame().bottom() + 20));
    _serviceLink->addTarget(
        this, [this](ui::Control *) { openAgreement(kServicePathFormat); },
        ui::Control::kTouchUpInside);
    _enterLink->addTarget(
        this, [this](ui::Control *) { openAgreement(kEnterPathFormat); },
        ui::Control::kTouchUpInside);
    return notice;
}

void RegisterViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // A layout pass can arrive before setupview has created the views, and they are used below
    // without a check.
    if (!_sureButton)
        return;
    const double width = view()->bounds().width();
    const double top = topLayoutGuide();
    // The 105 points are the sum of the rows inside: 14.5 of space, 45 for the number, 0.5 for the
    // line and 45 for the code field, which starts at 60. A change to one row has to be carried
    // into the others.
    _block->setFrame(ui::Rect(0, top, width, 105));
    _phone->setFrame(ui::Rect(0, 14.5, width, 45));
    _line->setFrame(ui::Rect(15, 14.5 + 45, width - 15, 0.5));
    _codeTxt->setFrame(ui::Rect(15, 60, width - 30, 45));
    // The height is taken from the notice itself, so the buttons below move down when the second
    // link has its own row.
    _noticeView->setFrame(ui::Rect(0, _block->frame().bottom() + 15, width, _noticeView->height()));
    _sureButton->setFrame(ui::Rect(15, _noticeView->frame().bottom() + 10, width - 30, 44));
    // The right edge lines up with the button above: at width 375, x is 240 and 240 + 120 = 360,
    // the same as 15 + 345.
    _voiceCode->setFrame(ui::Rect(width - 15 - 120, _sureButton->frame().bottom() + 10, 120, 30));
}

void RegisterViewController::updateButtonStatus()
{
    // Six characters leave both buttons off. Seven enable the voice button at once, but the main
    // button also needs some text in the code field.
    const bool numberLongEnough = _phone->text().size() >= kMinNumberLength;
    _sureButton->setEnabled(numberLongEnough && !_codeTxt->text().isEmpty());
    _voiceCode->setEnabled(numberLongEnough);
}

void RegisterViewController::textChangeWithView(LoginPhoneInputView *)
{
    updateButtonStatus();
}

void RegisterViewController::changeTheCountryNumberLabel(const sys::ArrayPtr &array)
{
    // An empty choice is ignored, so the previous country and its label stay in place.
    if (!array || array->count() == 0)
        return;
    // The whole array is kept because doneBtnPressed later takes the country symbol from its third
    // entry.
    _courtryPhoneArray = array;
    const QString code = array->at(0).toString();
    // Calls are made to Chinese numbers only.
    _voiceCode->setHidden(code != kChinaCode);
    _phone->setCountryText(code);
}

void RegisterViewController::openAgreement(const QString &pathFormat)
{
    auto *page = new WebPageViewController();
    // The host replaces %@, so "%@/static/clause" becomes the mobile host followed by
    // /static/clause.
    page->setUrlPath(sys::format(pathFormat, ZQDeployEnv::sharedInstance()->hostMobileStation()));
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(page, true);
}

void RegisterViewController::voiceCodePressed()
{
    view()->endEditing(true);
    // The button is enabled by length alone, so the blank check is a separate gate before the
    // captcha opens.
    if (NSStringutils::isBlankString(_phone->text())) {
        ProgressHUDSimple::showWindowMessageThenHide(kBlankNumber);
        return;
    }
    showCaptchaAlert();
}

void RegisterViewController::showCaptchaAlert()
{
    // An alert left from an earlier press is dismissed first, because _zqAlertVC can track just
    // one.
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

// The return value tells the alert whether it may close. Any index but 1 lets it close at once;
// index 1 submits the captcha and keeps it open.
bool RegisterViewController::alertViewShouldDismissWithButtonIndex(qint64 index)
{
    if (index != 1)
        return true;
    view()->endEditing(true);
    // A captcha that is not accepted leaves the alert open, so the user can correct it.
    if (!_imageCodeView || !_imageCodeView->acceptCode(_zqAlertVC))
        return false;
    // The text is copied now because the request goes out a second later and reads the member, not
    // the alert's view.
    _imageCodeStr = _imageCodeView->codeString();
    QPointer<RegisterViewController> guard(this);
    sys::dispatchAfter(kCallDelaySeconds, this, [guard] {
        if (guard)
            guard->requestVoiceCode();
    });
    // The alert stays up while the request runs; the reply handlers in requestServerGetMessageCode
    // decide when it goes.
    return false;
}

// Both callers fall back to the screen's own view when this gives null.
ui::View *RegisterViewController::alertOverlayView() const
{
    return ImageCodePopView::overlayOf(_zqAlertVC);
}

void RegisterViewController::requestVoiceCode()
{
    requestServerGetMessageCode();
}

void RegisterViewController::requestServerGetMessageCode()
{
    ui::View *over = alertOverlayView();
    // The overlay goes on top of the alert if one is open, since one placed on the screen's view
    // would lie beneath it.
    _requestOverlay = ProgressHUD::showMessag(QString(), over ? over : view());
    QPointer<RegisterViewController> guard(this);
    // Calls reach Chinese numbers only, whatever the row shows.
    APIInstitutionWrapper::registerGetCodeWithMobile(
        _phone->text(), kCallType, kChinaCode, _imageCodeStr,
        [guard](const HTTPRequestPtr &, const sys::Value &) {
            if (!guard)
                return;
            // The overlay may have been destroyed together with the alert it was shown on, so the
            // pointer is checked before use.
            if (guard->_requestOverlay)
                guard->_requestOverlay->hide(false);
            if (guard->_zqAlertVC)
                guard->_zqAlertVC->dismissWithAnimation(true);
            // This message goes on the screen's view, because the alert is already on its way out.
            ProgressHUD::showMessage(kCallComing, guard->view(), kReasonSeconds);
        },
        [guard](const HTTPRequestPtr &, const sys::Error &error) {
            if (!guard)
                return;
            if (guard->_requestOverlay)
                guard->_requestOverlay->hide(false);
            // The overlay view is looked up again, as the alert may have closed while the request
            // was running.
            ui::View *over = guard->alertOverlayView();
            ProgressHUD::showMessage(
                NSErrorAPIResponse::reason(error), over ? over : guard->view(), kReasonSeconds);
            // After a wrong captcha the alert stays for another try. Other errors close it below.
            if (error.code == kWrongCaptchaCode || !guard->_zqAlertVC)
                return;
            // The timer keeps its own pointer to this alert, so it cannot close a newer one that
            // has replaced it in _zqAlertVC.
            QPointer<CusAlertView> alert = guard->_zqAlertVC;
            // The delay equals the time given to the message, so the reason can be read before the
            // alert under it goes.
            sys::dispatchAfter(kReasonSeconds, alert, [alert] {
                if (alert)
                    alert->dismissWithAnimation(true);
            });
        },
        this);
}

void RegisterViewController::doneBtnPressed()
{
    view()->endEditing(true);
    ProgressHUDSimple::showLoading(QString(), view());
    // Number and calling code are copied before the request, and the handler passes on these
    // copies. The password step therefore gets the pair the server checked, even if the row has
    // changed since.
    const QString mobile = _phone->text();
    const QString countryCode = _phone->countryText();
    QPointer<RegisterViewController> guard(this);
    APIInstitutionWrapper::registerVerifyCodeWithMobile(
        mobile, countryCode, _codeTxt->text(),
        [guard, mobile, countryCode](const HTTPRequestPtr &, const sys::Value &) {
            if (!guard)
                return;
            ProgressHUDSimple::closeLoadingView(guard->view());
            auto *next = new RegisterTwoStepViewController();
            next->setMobile(mobile);
            next->setCountryCode(countryCode);
            // Index 2 needs at least three entries. With no country picked, the symbol stays unset
            // in the next step.
            if (guard->_courtryPhoneArray && guard->_courtryPhoneArray->count() > 2)
                next->setSymbol(guard->_courtryPhoneArray->at(2).toString());
            if (ui::NavigationController *nav = guard->navigationController())
                nav->pushViewController(next, true);
        },
        [guard](const HTTPRequestPtr &, const sys::Error &error) {
            if (!guard)
                return;
            ProgressHUDSimple::closeLoadingView(guard->view());
            ProgressHUD::showMessage(
                NSErrorAPIResponse::reason(error), guard->view(), kReasonSeconds);
        },
        this);
}

void RegisterViewController::pushToCountryPhoneWithView(LoginPhoneInputView *)
{
    openCountryList();
}

void RegisterViewController::openCountryList()
{
    // This screen is passed as the delegate, so the choice comes back through the QStringList
    // overload below.
    CountryMobileViewController::pushOn(navigationController(), this);
}

// Turns the list into a sys array and passes it to the other overload, which does the work. An
// empty list becomes an empty array, which that overload ignores.
void RegisterViewController::changeTheCountryNumberLabel(const QStringList &country)
{
    sys::ArrayPtr array = sys::Array::create();
    for (const QString &value : country)
        array->append(value);
    changeTheCountryNumberLabel(array);
}
