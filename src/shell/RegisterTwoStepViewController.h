// Registration step 2: the password. "确认" creates the account, signs it in and, once signed
// in, shows the success screen; a failed sign-in returns to the login screen with the number.
#pragma once

#include "framework/BaseViewController.h"

#include <QPointer>

#include <optional>

class ZQKeyboardScrollView;
namespace ui {
class Button;
class Label;
class TextField;
}  // namespace ui

class RegisterTwoStepViewController final : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("注册");
    static inline const QString kIntro = QStringLiteral("为保证账户安全，请设置密码");
    static inline const QString kPlaceholder = QStringLiteral("请输入密码");
    static inline const QString kRule
        = QStringLiteral("请输入6-20位字符，包含字母、数字、符号中的至少两种");
    static inline const QString kDoneTitle = QStringLiteral("确认");
    static inline const QString kShownImage = QStringLiteral("ic_opensd");
    static inline const QString kHiddenImage = QStringLiteral("ic_closepsd");
    static constexpr int kMinPasswordLength = 6;
    static constexpr double kReasonSeconds = 2;

    explicit RegisterTwoStepViewController(QObject *parent = nullptr);
    ~RegisterTwoStepViewController() override;

    const QString &mobile() const { return _mobile; }
    void setMobile(const QString &mobile) { _mobile = mobile; }
    // The calling code as step 1 showed it ("+86").
    const QString &countryCode() const { return _countryCode; }
    void setCountryCode(const QString &code) { _countryCode = code; }
    // The picked country's own code; none when no country was picked.
    const std::optional<QString> &symbol() const { return _symbol; }
    void setSymbol(const std::optional<QString> &symbol) { _symbol = symbol; }

    ZQKeyboardScrollView *scrollView() const { return _scrollView; }
    ui::TextField *pwdTextField() const { return _pwdTextField; }
    ui::Button *eyeButton() const { return _eyeButton; }
    ui::Button *doneBtn() const { return _doneBtn; }

    // The eye button: shows or hides the characters and keeps the focus in the field.
    void isSecureTextEntry();
    void textFieldDidChange();
    // Creates the account, then signs it in.
    void doneBtnPressed();
    // Signs the new account in; the success screen follows only a successful sign-in.
    void Login();

    void viewDidLayoutSubviews() override;

protected:
    void viewDidLoad() override;

private:
    void setupView();
    void signInFailed(const QString &reason);

    QString _mobile;
    QString _countryCode;
    std::optional<QString> _symbol;
    ZQKeyboardScrollView *_scrollView = nullptr;
    ui::Label *_intro = nullptr;
    ui::TextField *_pwdTextField = nullptr;
    ui::Button *_eyeButton = nullptr;
    ui::Label *_rule = nullptr;
    QPointer<ui::Button> _doneBtn;
};
