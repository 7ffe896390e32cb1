// The mobile-number row of the login, recovery and registration screens: the calling code in
// front (a tap asks the owner for the country list) and the number. With its get-code button
// shown it runs the whole text-message code request by itself: the image captcha alert, the
// request and the 60-second resend countdown.
#pragma once

#include "framework/CusAlertView.h"
#include "shell/ImageCodePopView.h"
#include "ui/ProgressHud.h"
#include "ui/TextField.h"
#include "ui/View.h"

#include <QPointer>
#include <QString>

#include <memory>

class LoginPhoneInputView;
namespace sys {
class Timer;
}
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// The row's owner: it opens the country list and hears of number changes.
class LoginInputViewDelegate {
public:
    virtual ~LoginInputViewDelegate();
    virtual void pushToCountryPhoneWithView(LoginPhoneInputView *view);
    virtual void textChangeWithView(LoginPhoneInputView *view);
};

class LoginPhoneInputView final : public ui::View, public ui::TextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString kDefaultCountryText = QStringLiteral("+86");
    // The calling code's width at creation, which lines the number up with the fields below; a
    // code is never given less.
    static constexpr double kInitialCountryLabelWidth = 40;
    static inline const QString kPlaceholder = QStringLiteral("请输入手机号");
    static inline const QString kGetCodeTitle = QStringLiteral("获取验证码");
    static inline const QString kResendFormat = QStringLiteral("重新发送(%ld)");
    static inline const QString kMaxLengthTipFormat = QStringLiteral("最多输入%ld个字符");
    static inline const QString kBadNumberTip = QStringLiteral("手机号不符合规范");
    static inline const QString kTriangleImage = QStringLiteral("ic_triangle_down_gray_n");
    static inline const QString kDigits = QStringLiteral("0123456789");
    // The text-message code of the registration request.
    static inline const QString kSmsCodeType = QStringLiteral("1");
    static constexpr int kAccountFieldTag = 678;
    static constexpr int kMaxNumberLength = 20;
    static constexpr int kMinNumberLength = 7;
    static constexpr qint64 kCountdownSeconds = 60;
    // The server's answer that the captcha was wrong: the alert stays for another try.
    static constexpr qint64 kWrongCaptchaCode = 100003;
    static constexpr double kBadNumberSeconds = 1.5;
    static constexpr double kFailureSeconds = 2;
    static constexpr double kCodeButtonWidth = 90;

    explicit LoginPhoneInputView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~LoginPhoneInputView() override;

    LoginInputViewDelegate *delegate() const;
    void setDelegate(LoginInputViewDelegate *delegate);

    bool isShowResetCodeBtn() const { return _isShowResetCodeBtn; }
    void setIsShowResetCodeBtn(bool show);

    QString text() const;
    void setText(const QString &text);
    QString countryText() const;
    void setCountryText(const QString &text);
    QString imageCodeStr() const { return _imageCodeStr; }

    // Actions.
    void pushToCountryPhoneVC();
    void textFieldDidChange();
    void resetCodeBtnAction();
    void requestServerGetMessageCode();
    // The captcha alert's veto: "确定" (1) never closes it by itself.
    bool alertViewShouldDismissWithButtonIndex(qint64 index);

    // Resend countdown: start, one tick, back to idle.
    void initTimer();
    void countSecond();
    void invalidate();
    qint64 seconds() const { return _seconds; }
    bool isCounting() const { return _timer != nullptr; }

    bool shouldChangeCharactersInRange(
        ui::TextField *field, const ui::TextRange &range, const QString &replacement) override;

    ui::Label *countryPhoneLabel() const { return _countryPhoneLabel; }
    ui::Button *countryPhoneBtn() const { return _countryPhoneBtn; }
    ui::ImageView *downImageView() const { return _downImageView; }
    ui::TextField *accountTxt() const { return _accountTxt; }
    ui::Button *resetCodeBtn() const { return _resetCodeBtn; }
    // The captcha content and its alert while the alert is up (the alert frees both when it
    // closes).
    ImageCodePopView *imageCodeView() const { return _imageCodeView; }
    CusAlertView *zqAlertVC() const { return _zqAlertVC; }

    void layoutSubviews() override;

private:
    void updateFrame();
    void showCaptchaAlert();
    void captchaCancelled();
    void closeRequestOverlay();
    ui::View *alertOverlayView() const;

    LoginInputViewDelegate *_delegate = nullptr;
    QPointer<QObject> _delegateGuard;
    bool _isShowResetCodeBtn = false;
    QString _imageCodeStr;
    double _countryLabelWidth = kInitialCountryLabelWidth;
    ui::Label *_countryPhoneLabel = nullptr;
    ui::Button *_countryPhoneBtn = nullptr;
    ui::ImageView *_downImageView = nullptr;
    ui::TextField *_accountTxt = nullptr;
    ui::Button *_resetCodeBtn = nullptr;
    QPointer<ImageCodePopView> _imageCodeView;
    QPointer<CusAlertView> _zqAlertVC;
    QPointer<ui::ProgressHud> _requestOverlay;
    qint64 _seconds = kCountdownSeconds;
    std::shared_ptr<sys::Timer> _timer;
};
