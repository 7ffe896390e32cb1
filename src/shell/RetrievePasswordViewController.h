// Second screen of the password recovery: has a code sent by text message or announced by a
// call (each behind an image captcha), takes the code and the new password and changes the
// password, then returns to the login screen.
#pragma once

#include "framework/BaseViewController.h"
#include "ui/TextField.h"

#include <QPointer>

class CusAlertView;
class ImageCodePopView;
class ZQBGButton;
class ZQCountdownButton;
namespace ui {
class Button;
class ProgressHud;
}  // namespace ui

class RetrievePasswordViewController final : public BaseViewController,
                                             public ui::TextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("找回密码");
    static inline const QString kCodePlaceholder = QStringLiteral("请输入验证码");
    static inline const QString kPasswordPlaceholder = QStringLiteral("请输入新密码（6-20位）");
    static inline const QString kVoiceTitle = QStringLiteral("收不到短信？试试语音验证码");
    static inline const QString kSubmitTitle = QStringLiteral("确认修改");
    static inline const QString kSmsSent = QStringLiteral("获取验证码成功");
    static inline const QString kCallComing
        = QStringLiteral("验证码将以电话形式通知您，请注意接听哦");
    static inline const QString kChanged = QStringLiteral("修改密码成功,请重新登录");
    static inline const QString kSmsType = QStringLiteral("1");
    static inline const QString kCallType = QStringLiteral("10");
    static inline const QString kDefaultCountryCode = QStringLiteral("+86");
    static constexpr int kCodeFieldTag = 998;
    static constexpr int kPasswordFieldTag = 999;
    static constexpr int kMaxCodeLength = 8;
    static constexpr int kMaxPasswordLength = 20;
    // A new password shorter than this disables the submit button when typed.
    static constexpr int kMinPasswordLength = 6;
    static constexpr qint64 kWrongCaptchaCode = 100003;
    static constexpr double kCallDelaySeconds = 1;
    static constexpr double kBackDelaySeconds = 0.8;

    // initWithPhone:
    explicit RetrievePasswordViewController(const QString &phone, QObject *parent = nullptr);
    ~RetrievePasswordViewController() override;

    const QString &phone() const { return _phone; }
    // The calling code as the first screen showed it ("+86" unless another was picked).
    const QString &countryCode() const { return _countryCode; }
    void setCountryCode(const QString &code);

    ui::TextField *verifyCodefield() const { return _verifyCodefield; }
    ui::TextField *NewPasswordfield() const { return _NewPasswordfield; }
    ZQBGButton *submitButton() const { return _submitButton; }
    ZQCountdownButton *CountdownButton() const { return _CountdownButton; }
    ui::Button *voiceButton() const { return _voiceButton; }
    CusAlertView *zqAlertVC() const { return _zqAlertVC; }
    ImageCodePopView *imageCodeView() const { return _imageCodeView; }
    const QString &type() const { return _type; }

    // A code by telephone call, behind the captcha.
    void VoiceVerificationCode();
    void submitModify();
    void requestCodeMessage();
    void requestCodeVoice();
    void getVerifyCodeParams(const sys::DictionaryPtr &params);
    // The captcha alert's veto: "确定" (1) checks the captcha and never closes by itself.
    bool alertViewShouldDismissWithButtonIndex(qint64 index);
    // Pops to the login screen.
    void backLoginView();

    bool shouldChangeCharactersInRange(
        ui::TextField *field, const ui::TextRange &range, const QString &replacement) override;
    bool textFieldShouldClear(ui::TextField *field) override;

    void viewDidLayoutSubviews() override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void showCaptchaAlert(const QString &type);
    void getModifyCode();
    ui::View *alertOverlayView() const;
    sys::DictionaryPtr codeParams(const QString &type) const;

    QString _phone;
    QString _countryCode = kDefaultCountryCode;
    QString _imageCodeStr;
    QString _type = kSmsType;
    ui::View *_basicView = nullptr;
    ui::View *_separator = nullptr;
    ui::TextField *_verifyCodefield = nullptr;
    ui::TextField *_NewPasswordfield = nullptr;
    ZQBGButton *_submitButton = nullptr;
    ZQCountdownButton *_CountdownButton = nullptr;
    ui::Button *_voiceButton = nullptr;
    QPointer<ImageCodePopView> _imageCodeView;
    QPointer<CusAlertView> _zqAlertVC;
    QPointer<ui::ProgressHud> _requestOverlay;
};
