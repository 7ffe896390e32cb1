// Registration step 1: the mobile number with its text-message code (the number row runs that
// request), a code by telephone call instead, the agreement links and "注册", which checks the
// code with the server and moves on to the password.
#pragma once

#include "framework/BaseViewController.h"
#include "shell/CountryMobileViewController.h"
#include "shell/LoginPhoneInputView.h"
#include "sys/Value.h"

#include <QPointer>

class CusAlertView;
class ImageCodePopView;
namespace ui {
class Button;
class ProgressHud;
class TextField;
}  // namespace ui

class RegisterViewController final : public BaseViewController,
                                     public LoginInputViewDelegate,
                                     public CountryMobileViewControllerDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("注册");
    static inline const QString kCodePlaceholder = QStringLiteral("请输入验证码");
    static inline const QString kSureTitle = QStringLiteral("注册");
    static inline const QString kVoiceTitle = QStringLiteral("收不到验证码？");
    static inline const QString kNoticeText = QStringLiteral("轻触注册即表示您已阅读并同意");
    static inline const QString kServiceLink = QStringLiteral("《Orbilo服务协议》");
    static inline const QString kAnd = QStringLiteral("及");
    static inline const QString kEnterLink = QStringLiteral("《Orbilo机构入驻协议》");
    static inline const QString kServicePathFormat = QStringLiteral("%@/static/clause");
    static inline const QString kEnterPathFormat = QStringLiteral("%@/org/orgEnterAgreement");
    static inline const QString kBlankNumber = QStringLiteral("请输入正确手机号");
    static inline const QString kCallComing
        = QStringLiteral("验证码将以电话形式通知您，请注意接听哦");
    static inline const QString kChinaCode = QStringLiteral("+86");
    static inline const QString kCallType = QStringLiteral("10");
    static constexpr int kCodeFieldTag = 555;
    static constexpr int kMinNumberLength = 7;
    static constexpr qint64 kWrongCaptchaCode = 100003;
    static constexpr double kCallDelaySeconds = 1;
    static constexpr double kReasonSeconds = 2;

    explicit RegisterViewController(QObject *parent = nullptr);
    ~RegisterViewController() override;

    LoginPhoneInputView *phone() const { return _phone; }
    ui::TextField *codeTxt() const { return _codeTxt; }
    ui::Button *sureButton() const { return _sureButton; }
    ui::Button *voiceCode() const { return _voiceCode; }
    ui::Button *serviceLinkButton() const { return _serviceLink; }
    ui::Button *enterLinkButton() const { return _enterLink; }
    ui::View *noticeView() const { return _noticeView; }
    // The last country picked: [calling code, index, country code]; null until one is.
    const sys::ArrayPtr &courtryPhoneArray() const { return _courtryPhoneArray; }
    CusAlertView *zqAlertVC() const { return _zqAlertVC; }
    ImageCodePopView *imageCodeView() const { return _imageCodeView; }

    // The agreement notice for a screen of this width; its height follows where the second link
    // had room.
    ui::View *noticeViewWithFrame(const ui::Rect &frame);
    void updateButtonStatus();
    void voiceCodePressed();
    bool alertViewShouldDismissWithButtonIndex(qint64 index);
    void requestVoiceCode();
    void requestServerGetMessageCode();
    void doneBtnPressed();
    // Opens an agreement page ("%@/..." on the mobile web host) in the in-app web page.
    void openAgreement(const QString &pathFormat);

    void pushToCountryPhoneWithView(LoginPhoneInputView *view) override;
    void textChangeWithView(LoginPhoneInputView *view) override;
    void changeTheCountryNumberLabel(const sys::ArrayPtr &array);
    void changeTheCountryNumberLabel(const QStringList &country) override;

    void viewDidLayoutSubviews() override;

protected:
    void viewDidLoad() override;

private:
    // The country list, which hands its choice back to changeTheCountryNumberLabel.
    void openCountryList();
    void setupview();
    void showCaptchaAlert();
    ui::View *alertOverlayView() const;

    LoginPhoneInputView *_phone = nullptr;
    ui::View *_block = nullptr;
    ui::View *_line = nullptr;
    ui::TextField *_codeTxt = nullptr;
    ui::View *_noticeView = nullptr;
    ui::Button *_serviceLink = nullptr;
    ui::Button *_enterLink = nullptr;
    QPointer<ui::Button> _sureButton;
    ui::Button *_voiceCode = nullptr;
    sys::ArrayPtr _courtryPhoneArray;
    QString _imageCodeStr;
    QPointer<ImageCodePopView> _imageCodeView;
    QPointer<CusAlertView> _zqAlertVC;
    QPointer<ui::ProgressHud> _requestOverlay;
};
