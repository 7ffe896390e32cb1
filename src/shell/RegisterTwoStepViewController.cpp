/*
 * Takes the password and runs two server calls in a row: doneBtnPressed registers the account, and
 * its success handler calls Login, which signs in with the same number and password. A failed
 * registration leaves the user on this form with the reason shown, while a failed sign-in ends in
 * signInFailed and the root screen. The number, calling code and country symbol come from the
 * previous step through the setters, and must be set before the button is pressed. The reply
 * handlers hold a QPointer to the screen, as it may be gone when they run.
 */
#include "shell/RegisterTwoStepViewController.h"

#include "account/UserAccountManager.h"
#include "api/APIInstitutionWrapper.h"
#include "api/LoginUserData.h"
#include "api/NSErrorAPIResponse.h"
#include "framework/ProgressHUD.h"
#include "framework/ProgressHUDSimple.h"
#include "framework/UIColorQMConstant.h"
#include "kit/ZQKeyboardScrollView.h"
#include "shell/LoginViewController.h"
#include "shell/RegisterSuccessViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"

#include <cmath>

RegisterTwoStepViewController::RegisterTwoStepViewController(QObject *parent)
    : BaseViewController(parent)
{ }

RegisterTwoStepViewController::~RegisterTwoStepViewController() = default;

void RegisterTwoStepViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kTitle);
    setBackArrow();
    setupView();
}

void RegisterTwoStepViewController::setupView()
{
    _scrollView = new ZQKeyboardScrollView(ui::Rect(), view());
    _intro = new ui::Label(ui::Rect(), _scrollView);
    _intro->setText(kIntro);
    _intro->setTextColor(UIColorQMConstant::zq_gray_500());
    _intro->setTextAlignment(ui::TextAlignment::Center);
    _intro->setFont(ui::Font::system(14));

    _pwdTextField = new ui::TextField(ui::Rect(), _scrollView);
    _pwdTextField->setBackgroundColor(ui::Color::whiteColor());
    // The empty 10-point view is there as padding: it keeps the text off the left edge of a field
    // that spans the full width.
    _pwdTextField->setLeftView(new ui::View(ui::Rect(0, 0, 10, 44)));
    _pwdTextField->setLeftViewMode(ui::TextField::ViewMode::Always);
    _pwdTextField->setKeyboardType(ui::KeyboardType::AsciiCapable);
    _pwdTextField->setPlaceholder(kPlaceholder);
    _pwdTextField->setFont(ui::Font::system(15));
    _pwdTextField->setSecureTextEntry(true);
    _pwdTextField->addTarget(
        this, [this](ui::Control *) { textFieldDidChange(); }, ui::Control::kEditingChanged);

    _eyeButton = new ui::Button(ui::Button::Type::Custom);
    _eyeButton->setFrame(ui::Rect(0, 0, 40, 44));
    _eyeButton->setImage(ui::Image::named(kShownImage));
    _eyeButton->setImage(ui::Image::named(kHiddenImage), ui::Control::kSelected);
    // Selected means hidden. This has to agree with setSecureTextEntry(true) above, because
    // isSecureTextEntry works out the next mode from the button and not from the field.
    _eyeButton->setSelected(true);
    _eyeButton->addTarget(
        this, [this](ui::Control *) { isSecureTextEntry(); }, ui::Control::kTouchUpInside);
    _pwdTextField->setRightView(_eyeButton);
    _pwdTextField->setRightViewMode(ui::TextField::ViewMode::Always);

    _rule = new ui::Label(ui::Rect(), _scrollView);
    _rule->setText(kRule);
    _rule->setTextColor(UIColorQMConstant::zq_gray_400());
    _rule->setFont(ui::Font::system(13));
    _rule->setNumberOfLines(0);

    _doneBtn = RegisterSuccessViewController::registerStyleButton(kDoneTitle, _scrollView);
    // The field starts empty, so the button starts disabled; textFieldDidChange enables it.
    _doneBtn->setEnabled(false);
    _doneBtn->addTarget(
        this, [this](ui::Control *) { doneBtnPressed(); }, ui::Control::kTouchUpInside);
    viewDidLayoutSubviews();
}

void RegisterTwoStepViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // The button is the last view setupView creates, so once it exists the others can be used
    // without a check.
    if (!_doneBtn)
        return;
    const double width = view()->bounds().width();
    const double top = topLayoutGuide();
    // The height is held at zero or more: a view 40 high under a top guide of 64 would otherwise
    // give -24. The frames below are relative to the scroll view, so they leave out the top guide.
    _scrollView->setFrame(ui::Rect(0, top, width, std::max(0.0, view()->bounds().height() - top)));
    _intro->setFrame(ui::Rect(0, 20, width, 17));
    _pwdTextField->setFrame(ui::Rect(0, 50, width, 44));
    // The rule text may wrap, so its height is measured and the button follows it. The field ends
    // at 94 and the rule starts at 104; a measured 15.6 becomes 16, and the button lands at 120 +
    // 20 = 140.
    const ui::Size rule = _rule->sizeThatFits(ui::Size(width - 20, 1000));
    _rule->setFrame(
        ui::Rect(10, _pwdTextField->frame().bottom() + 10, width - 20, std::ceil(rule.height())));
    _doneBtn->setFrame(ui::Rect(15, _rule->frame().bottom() + 20, width - 30, 44));
}

void RegisterTwoStepViewController::isSecureTextEntry()
{
    // Despite its name this toggles the mode. On the first tap the button is selected, so hidden
    // becomes false and the characters are shown; the next tap hides them again.
    const bool hidden = !_eyeButton->isSelected();
    _eyeButton->setSelected(hidden);
    // Switching the mode while editing would lose the caret, so the field steps out and back.
    _pwdTextField->setEnabled(false);
    _pwdTextField->setSecureTextEntry(hidden);
    _pwdTextField->setEnabled(true);
    _pwdTextField->becomeFirstResponder();
}

void RegisterTwoStepViewController::textFieldDidChange()
{
    // Five characters leave the button disabled and six enable it. Deleting back to five disables
    // it again, as this runs on each edit.
    _doneBtn->setEnabled(_pwdTextField->text().size() >= kMinPasswordLength);
}

void RegisterTwoStepViewController::doneBtnPressed()
{
    view()->endEditing(true);
    ProgressHUDSimple::showLoading(QString(), view());
    QPointer<RegisterTwoStepViewController> guard(this);
    // If no country was picked the symbol is unset and goes out as an empty string.
    APIInstitutionWrapper::registerAccountWithPassWord(
        _pwdTextField->text(), _mobile, _countryCode, _symbol.value_or(QString()), QString(),
        [guard](const HTTPRequestPtr &, const sys::Value &) {
            if (!guard)
                return;
            // The loading view is closed before Login, which puts up its own for the second call.
            ProgressHUDSimple::closeLoadingView(guard->view());
            guard->Login();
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

void RegisterTwoStepViewController::Login()
{
    ProgressHUDSimple::showLoading(QString(), view());
    // The password is read from the field again, so the field must keep its text between the two
    // calls.
    LoginUserData account(_mobile, _pwdTextField->text());
    account.setCountyCode(_countryCode);
    QPointer<RegisterTwoStepViewController> guard(this);
    UserAccountManager::defaultManager()->loginWithAccount(
        account,
        [guard](const sys::DictionaryPtr &, const sys::Error &error) {
            if (!guard)
                return;
            // One callback serves both outcomes. The failure branch returns before the close
            // below, since signInFailed closes the loading view itself.
            if (error) {
                guard->signInFailed(NSErrorAPIResponse::reason(error));
                return;
            }
            ProgressHUDSimple::closeLoadingView(guard->view());
            // Only a signed-in account may go on to create its institution.
            if (ui::NavigationController *nav = guard->navigationController())
                nav->pushViewController(new RegisterSuccessViewController(), true);
        },
        this);
}

void RegisterTwoStepViewController::signInFailed(const QString &reason)
{
    ProgressHUDSimple::closeLoadingView(view());
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    // The account exists: the owner signs in from the login screen, which shows the number.
    // The reason goes on the stack's own view, which stays while this step leaves.
    ProgressHUDSimple::showErrorThenHide(reason, nav->view());
    // value(0) gives null for an empty stack, and the cast gives null for a root of another class;
    // in both cases the prefill is skipped and the pop still runs.
    if (auto *login = qobject_cast<LoginViewController *>(nav->viewControllers().value(0))) {
        login->phoneTextField()->setText(_mobile);
        login->phoneTextField()->setCountryText(_countryCode);
    }
    // The pop comes last because it takes this screen off the stack, and the lines above still
    // read its members.
    nav->popToRootViewController(true);
}
