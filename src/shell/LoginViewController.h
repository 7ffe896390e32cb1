// The sign-in screen of owners (mobile number with calling code, and password) and employees
// (user name "nine digits#two digits", and password), with the ways to registration, password
// recovery and the country list, and the routing after a successful owner sign-in.
#pragma once

#include "framework/BaseViewController.h"
#include "shell/CountryMobileViewController.h"
#include "shell/LoginPhoneInputView.h"
#include "ui/TextField.h"

#include <QPointer>
#include <QStringList>

// A forward declaration is enough here because the header uses this type only inside a QPointer
// and as a returned pointer. Code that calls into the tip view must include its full header.
class TextPopTipView;
namespace ui {
class Button;
}

// BaseViewController stands first among the bases because moc expects the QObject class there; the
// three delegate interfaces follow it. Through them one object answers the phone entry, the
// country list and the plain text fields, so those views can report back without knowing this
// class.
class LoginViewController final : public BaseViewController,
                                  public LoginInputViewDelegate,
                                  public CountryMobileViewControllerDelegate,
                                  public ui::TextFieldDelegate {
    Q_OBJECT
public:
    static constexpr qint32 kAccountTypeMaster = 1;
    static constexpr qint32 kAccountTypeEmployee = 2;
    static constexpr qint64 kAuditStatusCreated = 4;
    static inline const QString kEmployeeModeTitle = QStringLiteral("员工账号登录");
    static inline const QString kMasterModeTitle = QStringLiteral("切换至主账号");
    static inline const QString kLoginTitle = QStringLiteral("登录");
    static inline const QString kRegisterTitle = QStringLiteral("注册");
    static inline const QString kForgetTitle = QStringLiteral("忘记密码？");
    static inline const QString kHelpTitle = QStringLiteral("帮助");
    static inline const QString kPasswordLabel = QStringLiteral("密  码");
    static inline const QString kUserNameLabel = QStringLiteral("用户名");
    static inline const QString kPasswordPlaceholder = QStringLiteral("请输入密码");
    static inline const QString kEmptyMasterTip = QStringLiteral("请输入手机号和密码");
    static inline const QString kBadMobileTip = QStringLiteral("请输入正确手机号");
    static inline const QString kEmptyEmployeeTip = QStringLiteral("请输入用户名和密码");
    static inline const QString kBadUserNameTip = QStringLiteral("请输入正确用户名");
    static inline const QString kLoggingIn = QStringLiteral("正在登录中...");
    static inline const QString kForgetHint
        = QStringLiteral("请联系机构负责人获取密码，或请机构负责人登录电脑端重置密码后获取");
    // The plus sign is part of the value, so code that compares or joins calling codes has to work
    // with "+86" and not "86".
    static inline const QString kDefaultCountryCode = QStringLiteral("+86");
    // Screens other work builds, reached through the root navigation's screen factories.
    static inline const QString kRegisterSuccessScreen
        = QStringLiteral("RegisterSuccessViewController");
    // The screen is looked up by this text at run time, so it has to match the registered name
    // letter for letter, "Creat" included; the compiler can't notice a difference.
    static inline const QString kInstitutionCreatedScreen
        = QStringLiteral("CreatInstitutionSuccessViewController");
    static inline const QString kRegisterScreen = QStringLiteral("RegisterViewController");
    static inline const QString kForgetPasswordScreen
        = QStringLiteral("ForgetpasswordViewController");

    explicit LoginViewController(QObject *parent = nullptr);
    ~LoginViewController() override;

    qint32 accountType() const { return _accountType; }
    bool shouldHiddenStatusBar() const { return _shouldHiddenStatusBar; }
    // Hands out a reference to the member, not a copy: it lives no longer than this controller and
    // shows later changes, so a caller that keeps the list should copy it.
    const QStringList &courtryPhoneArray() const { return _courtryPhoneArray; }

    // The view getters return null as long as their members hold their initial value, so a call
    // made before the views are built needs a null check.
    LoginPhoneInputView *phoneTextField() const { return _phoneTextField; }
    ui::TextField *passwordTextField() const { return _passwordTextField; }
    ui::TextField *employeePhoneTextField() const { return _employeePhoneTextField; }
    ui::TextField *employeePasswordTextField() const { return _employeePasswordTextField; }
    TextPopTipView *forgetPasswordTipView();
    bool isForgetPasswordTipShown() const;
    ui::Button *loginButton() const { return _loginBtn; }
    ui::Button *accountTypeSwitchBtn() const { return _accountTypeSwitchBtn; }
    ui::Button *registeBtn() const { return _registeBtn; }
    ui::Button *forgetPasswordBtn() const { return _forgetPasswordBtn; }
    ui::Button *helpBtn() const { return _helpBtn; }

    void loginAction();
    void registerAction();
    void forgetPasswordAction(ui::Button *sender);
    void switchAccountTypeAction();
    void introduceStart();
    void introduceFinish();
    // Background touch: editing ends and the hint goes.
    void backgroundTouched();

    bool shouldHiddenNavigationBar() const override { return true; }
    // Answers from the same flag as shouldHiddenStatusBar(), so the two can't disagree; the
    // navigation bar's answer above is fixed and depends on no state.
    bool prefersStatusBarHidden() const override { return _shouldHiddenStatusBar; }

    void pushToCountryPhoneWithView(LoginPhoneInputView *view) override;
    void textChangeWithView(LoginPhoneInputView *view) override;
    void changeTheCountryNumberLabel(const QStringList &country) override;
    // One method serves every ui::TextField that has this object as its delegate, so the field
    // argument is what tells them apart. The owner's phone entry is a LoginPhoneInputView and
    // reports through textChangeWithView() instead.
    bool textFieldShouldBeginEditing(ui::TextField *field) override;
    bool textFieldShouldReturn(ui::TextField *field) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void masterLogin();
    void employeeLogin();
    void masterLoggedIn();
    bool showRegistSuccess(bool animated);
    void pushScreen(const QString &className, bool animated);
    void dismissHint(bool animated);
    ui::TextField *makeField(const QString &leftLabel, bool secure);

    qint32 _accountType = kAccountTypeMaster;
    bool _shouldHiddenStatusBar = false;
    QStringList _courtryPhoneArray;
    LoginPhoneInputView *_phoneTextField = nullptr;
    ui::TextField *_passwordTextField = nullptr;
    ui::TextField *_employeePhoneTextField = nullptr;
    ui::TextField *_employeePasswordTextField = nullptr;
    // The QPointer turns null by itself when the tip view is destroyed, so the tip may go away
    // without this class being told. The raw view pointers around it give no such sign.
    QPointer<TextPopTipView> _forgetPasswordTipView;
    ui::Button *_loginBtn = nullptr;
    ui::Button *_accountTypeSwitchBtn = nullptr;
    ui::Button *_registeBtn = nullptr;
    ui::Button *_forgetPasswordBtn = nullptr;
    ui::Button *_helpBtn = nullptr;
    ui::View *_background = nullptr;
};
