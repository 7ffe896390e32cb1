// First screen of the password recovery: confirms the mobile number (and its calling code)
// the code will be sent to; the next screen does the rest.
#pragma once

#include "framework/BaseViewController.h"
#include "shell/CountryMobileViewController.h"
#include "shell/LoginPhoneInputView.h"

#include <QPointer>

class ZQBGButton;

class ForgetpasswordViewController final : public BaseViewController,
                                           public LoginInputViewDelegate,
                                           public CountryMobileViewControllerDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("找回密码");
    static inline const QString kVerifyTitle = QStringLiteral("获取验证码");

    // initWithPhone:
    explicit ForgetpasswordViewController(const QString &phone, QObject *parent = nullptr);
    ~ForgetpasswordViewController() override;

    const QString &phone() const { return _phone; }
    LoginPhoneInputView *inputView();
    ZQBGButton *verifyButton();

    // "获取验证码": the number goes on to the next screen; nothing is requested here.
    void verifyCode();
    void pushToCountryPhoneWithView(LoginPhoneInputView *view) override;
    void textChangeWithView(LoginPhoneInputView *view) override;
    // The country list's choice: [calling code, index, country code].
    void changeTheCountryNumberLabel(const sys::ArrayPtr &array);
    void changeTheCountryNumberLabel(const QStringList &country) override;

    void viewDidLayoutSubviews() override;

protected:
    void viewDidLoad() override;

private:
    // The country list, which hands its choice back to changeTheCountryNumberLabel.
    void openCountryList();
    QString _phone;
    QPointer<LoginPhoneInputView> _inputView;
    QPointer<ZQBGButton> _verifyButton;
};
