/*
 * Runs the login screen for two kinds of account, master and employee, whose field pairs occupy
 * the same two rows and are shown in turn. loginAction() picks the path by _accountType, checks
 * the input, shows a loading overlay and hands the form to UserAccountManager. A master's answer
 * goes through masterLoggedIn(), which may send the user to a registration screen instead of the
 * main one, while an employee goes straight to the main screen. The other pushed screens go
 * through pushScreen(), except the country list, which reports back through
 * changeTheCountryNumberLabel(). Answers can outlive the screen, so the login callbacks hold weak
 * pointers.
 */
#include "shell/LoginViewController.h"

#include "account/PushHelper.h"
#include "account/ThirdLibLoadManager.h"
#include "account/UserAccountManager.h"
#include "api/APIInstitutionWrapper.h"
#include "api/Common.h"
#include "api/LoginUserData.h"
#include "api/NSErrorAPIResponse.h"
#include "api/NSStringdetectionLegal.h"
#include "api/NSStringutils.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQUserAccount.h"
#include "framework/ProgressHUD.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/TextPopTipView.h"
#include "framework/UIColorQMConstant.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQLumenTipView.h"
#include "shell/ZQNewIntroductionView.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/TextView.h"

namespace {

constexpr double kLoginSide = 20;
constexpr double kLoginRowHeight = 44;
constexpr double kLoginFirstRowTop = 150;
constexpr double kLoginRowGap = 10;

ui::Color loginBorderColor()
{
    return ui::Color::rgb(221, 221, 221);
}

}  // namespace

// Observers are registered here, before the view is loaded, so introduceStart() and
// introduceFinish() must not touch the fields or buttons that viewDidLoad() creates.
LoginViewController::LoginViewController(QObject *parent) : BaseViewController(parent)
{
    sys::NotificationCenter &center = sys::NotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(ZQNewIntroductionView::kIntroduceStartNoti),
        nullptr, [this](const sys::Notification &) { introduceStart(); });
    center.addObserver(this, QString::fromLatin1(ZQNewIntroductionView::kIntroduceFinishNoti),
        nullptr, [this](const sys::Notification &) { introduceFinish(); });
}

LoginViewController::~LoginViewController()
{
    // The observer blocks capture this and would call into a destroyed object if they stayed
    // registered.
    sys::NotificationCenter::defaultCenter().removeObserver(this);
    // The hint is created without an owner in forgetPasswordTipView(), so it is freed here; the
    // QPointer is null if it was never made or is already gone.
    if (_forgetPasswordTipView)
        delete _forgetPasswordTipView.data();
}

// Needs the loaded view, which becomes the field's parent. The caption is the field's left view,
// so it moves along with the field and viewDidLayoutSubviews() need not place it.
ui::TextField *LoginViewController::makeField(const QString &leftLabel, bool secure)
{
    auto *field = new ui::TextField(ui::Rect(), view());
    field->setBorderWidth(0.5);
    field->setBorderColor(loginBorderColor());
    field->setFont(ui::Font::system(15));
    field->setTextColor(UIColorQMConstant::zq_gray_600());
    field->setSecureTextEntry(secure);
    // Routes begin-editing and Return to this controller. The phone row is different: its inner
    // field has the row itself as delegate.
    field->setDelegate(this);
    auto *label = new ui::Label(ui::Rect(0, 0, 67, kLoginRowHeight));
    label->setText(leftLabel);
    label->setFont(ui::Font::system(15));
    label->setTextColor(ui::Color::hex(0x6D6D6D));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    field->setLeftView(label);
    field->setLeftViewMode(ui::TextField::ViewMode::Always);
    return field;
}

void LoginViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    _background = new ui::View(view()->bounds(), view());
    auto *tap = new ui::TapGesture(_background);
    tap->addTarget(this, [this](ui::GestureRecognizer *g) {
        if (g->state() == ui::GestureRecognizer::kRecognized)
            backgroundTouched();
    });
    _background->addGestureRecognizer(tap);

    _phoneTextField = new LoginPhoneInputView(ui::Rect(), view());
    _phoneTextField->setBorderWidth(0.5);
    _phoneTextField->setBorderColor(loginBorderColor());
    _phoneTextField->setIsShowResetCodeBtn(false);
    _phoneTextField->setDelegate(this);

    _passwordTextField = makeField(kPasswordLabel, true);
    _passwordTextField->setPlaceholder(kPasswordPlaceholder);
    _passwordTextField->setReturnKeyType(ui::ReturnKeyType::Join);
    _employeePhoneTextField = makeField(kUserNameLabel, false);
    _employeePhoneTextField->setText(NSUserDefaultsnuvo::employeeLoginUserName());
    _employeePasswordTextField = makeField(kPasswordLabel, true);
    _employeePasswordTextField->setReturnKeyType(ui::ReturnKeyType::Join);
    // The screen opens in master mode. switchAccountTypeAction() flips these flags instead of
    // setting them from the mode, so the employee pair has to start hidden and the master pair
    // visible.
    _employeePhoneTextField->setHidden(true);
    _employeePasswordTextField->setHidden(true);

    // With nothing remembered the phone row keeps its own start values, an empty number and "+86".
    // A remembered entry without a country code falls back to the default code.
    if (const sys::DictionaryPtr remembered = NSUserDefaultsnuvo::loginSuccessRemeberPhone();
        remembered && remembered->count() > 0) {
        const QString mobile = remembered->value(QStringLiteral("mobile")).toString();
        _phoneTextField->setText(mobile.isNull() ? QStringLiteral("") : mobile);
        const QString code = remembered->value(QStringLiteral("countryCode")).toString();
        _phoneTextField->setCountryText(code.isEmpty() ? kDefaultCountryCode : code);
    }

    _loginBtn = new ui::Button(ui::Button::Type::Custom, view());
    _loginBtn->setTitle(kLoginTitle);
    _loginBtn->setTitleColor(ui::Color::whiteColor());
    _loginBtn->titleLabel()->setFont(ui::Font::system(17));
    _loginBtn->setBackgroundColor(UIColorQMConstant::zq_orange());
    _loginBtn->setCornerRadius(3);
    _loginBtn->addTarget(
        this, [this](ui::Control *) { loginAction(); }, ui::Control::kTouchUpInside);

    _forgetPasswordBtn = new ui::Button(ui::Button::Type::Custom, view());
    _forgetPasswordBtn->setTitle(kForgetTitle);
    _forgetPasswordBtn->setTitleColor(UIColorQMConstant::zq_gray_500());
    _forgetPasswordBtn->titleLabel()->setFont(ui::Font::system(14));
    _forgetPasswordBtn->setContentHorizontalAlignment(ui::Control::HorizontalAlignment::Left);
    _forgetPasswordBtn->addTarget(
        this, [this](ui::Control *c) { forgetPasswordAction(static_cast<ui::Button *>(c)); },
        ui::Control::kTouchUpInside);

    _registeBtn = new ui::Button(ui::Button::Type::Custom, view());
    _registeBtn->setTitle(kRegisterTitle);
    _registeBtn->setTitleColor(UIColorQMConstant::zq_orange());
    _registeBtn->titleLabel()->setFont(ui::Font::system(14));
    _registeBtn->setContentHorizontalAlignment(ui::Control::HorizontalAlignment::Right);
    _registeBtn->addTarget(
        this, [this](ui::Control *) { registerAction(); }, ui::Control::kTouchUpInside);

    _accountTypeSwitchBtn = new ui::Button(ui::Button::Type::Custom, view());
    _accountTypeSwitchBtn->setTitle(kEmployeeModeTitle);
    _accountTypeSwitchBtn->setTitleColor(UIColorQMConstant::zq_gray_500());
    _accountTypeSwitchBtn->titleLabel()->setFont(ui::Font::system(14));
    _accountTypeSwitchBtn->addTarget(
        this, [this](ui::Control *) { switchAccountTypeAction(); }, ui::Control::kTouchUpInside);

    _helpBtn = new ui::Button(ui::Button::Type::Custom, view());
    _helpBtn->setTitle(kHelpTitle);
    _helpBtn->setHidden(true);
}

// Both field pairs get the same two frames, so switching the account type needs no new layout. On
// a view 375 wide the rows are 335 wide and start at 150 and 204; the second ends at 248, which
// puts the login button at 273 and the links at 273 + 44 + 12 = 329.
void LoginViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    const double w = view()->width();
    const double rowWidth = w - 2 * kLoginSide;
    _background->setFrame(view()->bounds());
    const ui::Rect first(kLoginSide, kLoginFirstRowTop, rowWidth, kLoginRowHeight);
    const ui::Rect second = first.translated(0, kLoginRowHeight + kLoginRowGap);
    _phoneTextField->setFrame(first);
    _employeePhoneTextField->setFrame(first);
    _passwordTextField->setFrame(second);
    _employeePasswordTextField->setFrame(second);
    const double buttonsTop = second.bottom() + 25;
    _loginBtn->setFrame(ui::Rect(kLoginSide, buttonsTop, rowWidth, kLoginRowHeight));
    const double linksTop = buttonsTop + kLoginRowHeight + 12;
    _forgetPasswordBtn->setFrame(ui::Rect(kLoginSide, linksTop, 120, 30));
    _registeBtn->setFrame(ui::Rect(w - kLoginSide - 120, linksTop, 120, 30));
    _helpBtn->setFrame(ui::Rect((w - 60) / 2, linksTop, 60, 30));
    _accountTypeSwitchBtn->setFrame(ui::Rect((w - 160) / 2, view()->height() - 70, 160, 30));
}

// Runs at each appearance, so a logged-in account without a short name is sent on to the
// register-success screen again even after coming back here. No animation, because this screen is
// itself just appearing.
void LoginViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    showRegistSuccess(false);
}

// A blank short name on a logged-in account is the mark for pushing the register-success screen.
// The result tells masterLoggedIn() whether the user has been sent there, in which case it must
// not open the main screen too.
bool LoginViewController::showRegistSuccess(bool animated)
{
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    if (!account || !account->isLogin() || !NSStringutils::isBlankString(account->shortName()))
        return false;
    pushScreen(kRegisterSuccessScreen, animated);
    return true;
}

void LoginViewController::pushScreen(const QString &className, bool animated)
{
    ViewControllerManager::ScreenArguments arguments;
    // The number typed in the phone row goes along with each pushed screen; before the view is
    // loaded there is no row, and the argument is a null string.
    arguments.phone = _phoneTextField ? _phoneTextField->text() : QString();
    ui::ViewController *screen = ViewControllerManager::makeScreen(className, arguments);
    // Without a navigation controller nobody takes over the new screen, so it is deleted here
    // instead of leaking.
    if (ui::NavigationController *nav = navigationController())
        nav->pushViewController(screen, animated);
    else
        delete screen;
}

// Shared by the login button and the Return key of both password fields, so the input checks in
// the two login methods apply either way.
void LoginViewController::loginAction()
{
    if (_accountType == kAccountTypeMaster)
        masterLogin();
    else
        employeeLogin();
}

void LoginViewController::masterLogin()
{
    const QString mobile = _phoneTextField->text();
    const QString password = _passwordTextField->text();
    if (mobile.isEmpty() || password.isEmpty()) {
        ProgressHUDSimple::showWindowMessageThenHide(kEmptyMasterTip);
        return;
    }
    // The predicate is negative: true means that the number is not acceptable. It comes after the
    // empty check, so an empty field gets its own tip.
    if (NSStringdetectionLegal::isNoLegalPhone(mobile, false)) {
        ProgressHUDSimple::showWindowMessageThenHide(kBadMobileTip);
        return;
    }
    ui::ProgressHud *hud = ProgressHUDSimple::showLoading(kLoggingIn, view());
    view()->endEditing(true);
    LoginUserData form(mobile, password);
    // The calling code travels in the form, taken from the row as displayed, for example "+86".
    form.setCountyCode(_phoneTextField->countryText());
    QPointer<ui::ProgressHud> overlay(hud);
    QPointer<LoginViewController> self(this);
    UserAccountManager::defaultManager()->loginWithAccount(
        form,
        [self, overlay](const sys::DictionaryPtr &, const sys::Error &error) {
            // The answer may come after this screen is gone; the weak pointer is tested before any
            // member is used.
            if (!self)
                return;
            // An error turns the loading overlay into the message and leaves the user on this
            // screen with the input intact. On success the overlay stays up, and masterLoggedIn()
            // closes it on each of its paths.
            if (error) {
                if (overlay)
                    ProgressHUDSimple::showErrorThenHide(
                        overlay, NSErrorAPIResponse::reason(error));
                return;
            }
            self->masterLoggedIn();
        },
        this);
}

// The order decides the destination: first a missing short name, then an institution whose audit
// status is still "created", and last the main screen. The first two return early, so push
// registration and the crash reporter's user info are set up just for accounts that reach the main
// screen.
void LoginViewController::masterLoggedIn()
{
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    if (showRegistSuccess(true)) {
        ProgressHUDSimple::closeLoadingView(view());
        return;
    }
    if (account && account->auditStatus() == kAuditStatusCreated) {
        pushScreen(kInstitutionCreatedScreen, true);
        ProgressHUDSimple::closeLoadingView(view());
        return;
    }
    ThirdLibLoadManager::setCrashReporterUserInfo();
    PushHelper::defalutHelper()->registerAndBind();
    ui::View *screen = view();
    ViewControllerManager::defaultManager()->showMain();
    // Closed after showMain(), so the loading overlay covers the change of screens.
    ProgressHUDSimple::closeLoadingView(screen);
}

// Same course as masterLogin(), but the form carries no calling code, and success leads to the
// main screen without the short-name and audit checks.
void LoginViewController::employeeLogin()
{
    const QString userName = _employeePhoneTextField->text();
    const QString password = _employeePasswordTextField->text();
    if (userName.isEmpty() || password.isEmpty()) {
        ProgressHUDSimple::showWindowMessageThenHide(kEmptyEmployeeTip);
        return;
    }
    if (NSStringdetectionLegal::isEmployeeUsername(userName)) {
        ProgressHUDSimple::showWindowMessageThenHide(kBadUserNameTip);
        return;
    }
    ui::ProgressHud *hud = ProgressHUDSimple::showLoading(kLoggingIn, view());
    view()->endEditing(true);
    QPointer<ui::ProgressHud> overlay(hud);
    QPointer<LoginViewController> self(this);
    UserAccountManager::defaultManager()->loginEmployeeWithAccount(
        LoginUserData(userName, password),
        [self, overlay](const sys::Error &error) {
            if (!self)
                return;
            if (error) {
                if (overlay)
                    ProgressHUDSimple::showErrorThenHide(
                        overlay, NSErrorAPIResponse::reason(error));
                return;
            }
            PushHelper::defalutHelper()->registerAndBind();
            ui::View *screen = self->view();
            ViewControllerManager::defaultManager()->showMain();
            ThirdLibLoadManager::setCrashReporterUserInfo();
            ProgressHUDSimple::closeLoadingView(screen);
        },
        this);
}

// Asks the server for a switch before opening registration. A true "flag" shows the tip view on
// this screen instead; a false or missing flag, or an answer that is no dictionary, opens the
// registration screen.
void LoginViewController::registerAction()
{
    QPointer<ui::ProgressHud> overlay = ProgressHUD::showMessag(QString(), view());
    QPointer<LoginViewController> self(this);
    APIInstitutionWrapper::netWorkShouldOfflineSwitchSuccess(
        [self, overlay](const HTTPRequestPtr &, const sys::Value &data) {
            if (overlay)
                overlay->hide(true);
            const sys::DictionaryPtr answer = data.dictionary();
            if (answer && answer->value(QStringLiteral("flag")).toBool())
                ZQLumenTipView::showViewTo(self->view());
            else
                self->pushScreen(kRegisterScreen, true);
        },
        // Registration stays possible when the switch cannot be asked.
        [self, overlay](const HTTPRequestPtr &, const sys::Error &) {
            if (overlay)
                overlay->hide(true);
            self->pushScreen(kRegisterScreen, true);
        },
        this);
}

// Made at the first request and reused while it lives; if it has been destroyed, the QPointer is
// null and a new one is built. The width is fixed at creation, 375 - 30 = 345 on a view 375 wide.
TextPopTipView *LoginViewController::forgetPasswordTipView()
{
    if (!_forgetPasswordTipView) {
        auto *tip = new TextPopTipView(ui::Size(view()->width() - 30, 60), 1);
        tip->textView()->setText(kForgetHint);
        _forgetPasswordTipView = tip;
    }
    return _forgetPasswordTipView;
}

bool LoginViewController::isForgetPasswordTipShown() const
{
    return _forgetPasswordTipView && _forgetPasswordTipView->isPresented();
}

// Looks at the member and not at forgetPasswordTipView(), which would build a hint merely to hide
// it.
void LoginViewController::dismissHint(bool animated)
{
    if (_forgetPasswordTipView)
        _forgetPasswordTipView->dismissAnimated(animated);
}

void LoginViewController::forgetPasswordAction(ui::Button *sender)
{
    // The switch button names the mode it leads to, so the master title means that employee mode
    // is active. Employees get a hint beside the button, masters the recovery screen. Changing how
    // that title is set in switchAccountTypeAction() changes this test as well.
    if (_accountTypeSwitchBtn->title() == kMasterModeTitle) {
        forgetPasswordTipView()->presentPointingAtView(sender, view(), true);
        return;
    }
    pushScreen(kForgetPasswordScreen, true);
}

// Takes the hint away at once, since it belongs to employee mode, then changes the mode, the
// button title and the register link together. Registration is offered to masters alone.
void LoginViewController::switchAccountTypeAction()
{
    dismissHint(false);
    if (_accountType == kAccountTypeMaster) {
        _accountType = kAccountTypeEmployee;
        _accountTypeSwitchBtn->setTitle(kMasterModeTitle);
        _registeBtn->setHidden(true);
    } else {
        _accountType = kAccountTypeMaster;
        _accountTypeSwitchBtn->setTitle(kEmployeeModeTitle);
        _registeBtn->setHidden(false);
    }
    _helpBtn->setHidden(true);
    // Each user-name row flips its own flag and the password row copies it, so a pair stays in
    // step. From master mode, phone and password become hidden while the employee pair goes from
    // hidden to shown.
    _phoneTextField->setHidden(!_phoneTextField->isHidden());
    _passwordTextField->setHidden(_phoneTextField->isHidden());
    _employeePhoneTextField->setHidden(!_employeePhoneTextField->isHidden());
    _employeePasswordTextField->setHidden(_employeePhoneTextField->isHidden());
}

void LoginViewController::introduceStart()
{
    // Set before the update is requested, so the status bar is worked out from the new value.
    _shouldHiddenStatusBar = true;
    setNeedsStatusBarAppearanceUpdate();
}

void LoginViewController::introduceFinish()
{
    _shouldHiddenStatusBar = false;
    setNeedsStatusBarAppearanceUpdate();
}

void LoginViewController::backgroundTouched()
{
    view()->endEditing(true);
    dismissHint(true);
}

// Passes this controller as the receiver of the choice, which comes back through
// changeTheCountryNumberLabel().
void LoginViewController::pushToCountryPhoneWithView(LoginPhoneInputView *)
{
    CountryMobileViewController::pushOn(navigationController(), this);
}

// Left empty on purpose of design: the login button's state does not depend on the number, which
// masterLogin() reads and checks at the tap.
void LoginViewController::textChangeWithView(LoginPhoneInputView *) { }

void LoginViewController::changeTheCountryNumberLabel(const QStringList &country)
{
    _courtryPhoneArray = country;
    // The first entry is used as the calling code. QStringList::value() returns an empty string
    // for an empty list, where indexing would be out of range.
    _phoneTextField->setCountryText(country.value(0));
}

bool LoginViewController::textFieldShouldBeginEditing(ui::TextField *)
{
    dismissHint(true);
    return true;
}

// Return submits from either password field; in the employee name field it does nothing.
bool LoginViewController::textFieldShouldReturn(ui::TextField *field)
{
    if (field == _passwordTextField || field == _employeePasswordTextField)
        loginAction();
    return false;
}
