// "提现": moves money from the wallet balance to the bound card after the amount checks and a
// verification code sent by text message or, after a countdown, by voice call. A withdrawal
// that failed, or whose answer was lost, is checked against the wallet's withdrawals left
// before the failure is shown: the money may have left all the same.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/ZQHighlightedCell.h"
#include "shell/TimeDownButton.h"
#include "sys/Decimal.h"
#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

#include <QPointer>

#include <optional>

class CashViewController final : public BaseViewController,
                                 public ui::TextFieldDelegate,
                                 public TimeDownButtonDelegate,
                                 public ui::GestureDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("提现");
    static inline const QString kBankFormat = QStringLiteral("%@(%@)");
    static inline const QString kPlaceholderFormat = QStringLiteral("当前余额￥%@元");
    static inline const QString kCodeSent = QStringLiteral("已发送，请注意查收");
    static inline const QString kSmsCodeTitle = QStringLiteral("获取验证码");
    static inline const QString kVoiceCodeTitle = QStringLiteral("语音验证码");
    static inline const QString kNoBalance = QStringLiteral("余额不足");
    static inline const QString kNoAmount = QStringLiteral("金额不能为空");
    static inline const QString kOverLimit = QStringLiteral("提现金额超出本次可提现金额");
    static inline const QString kNoDrawsLeft = QStringLiteral("提现次数已使用完，无法提现");
    static inline const QString kNoCode = QStringLiteral("请输入验证码");
    static inline const QString kSubmitTitle = QStringLiteral("确认提现");
    // The withdrawal failed and the wallet could not be asked whether it went through.
    static inline const QString kOutcomeUnknown
        = QStringLiteral("网络异常，提现结果请以资金明细为准");
    static constexpr qint32 kSmsCode = 1;
    static constexpr qint32 kVoiceCode = 10;
    static constexpr qint32 kCountdownSeconds = 60;
    // Codes of a withdrawal ("category" of the code request).
    static constexpr qint64 kCodeCategory = 0;

    // The amount field's filter, applied to the text as it would be after the edit (wherever
    // the caret is): digits and one point only, no leading point, no digit after a leading
    // zero, at most two digits after the point.
    [[nodiscard]] static bool amountEditAllowed(
        const QString &text, const ui::TextRange &range, const QString &replacement);
    // The first failed check's message, or a null text when the withdrawal may be sent. A limit
    // the server sent unreadable refuses every amount.
    [[nodiscard]] static QString checkCash(const QString &amountText, const sys::Decimal &balance,
        const std::optional<sys::Decimal> &limit, qint64 left, const QString &code);
    // At the end of a countdown the code button offers the other channel (type 1 SMS, 10
    // voice); answers the new type.
    static qint32 switchCodeChannel(TimeDownButton *button, qint32 codeType);

    explicit CashViewController(QObject *parent = nullptr);
    ~CashViewController() override;

    const sys::Decimal &balance() const { return _balance; }
    void setBalance(const sys::Decimal &balance);
    const sys::DictionaryPtr &drawCashInfo() const { return _drawCashInfo; }
    qint32 codeType() const { return _codeType; }

    void updateContent();
    void getCodeAction(QObject *sender);
    void cashAction(QObject *sender);
    void showBankInfoAction(QObject *sender);
    void showCashSuc();
    void hiddenKeyboard();

    ZQHighlightedCell *bankView() const { return _bankView; }
    ui::Label *bankInfoLabel() const { return _bankInfoLabel; }
    ui::ImageView *bankImageView() const { return _bankImageView; }
    ui::TextField *moneyNumTextField() const { return _moneyNumTextField; }
    ui::Label *cashLimitLabel() const { return _cashLimitLabel; }
    ui::Label *phoneNumLabel() const { return _phoneNumLabel; }
    ui::TextField *codeTextField() const { return _codeTextField; }
    TimeDownButton *codeButton() const { return _codeButton; }
    ui::Button *submitButton() const { return _submitButton; }

    bool shouldChangeCharactersInRange(
        ui::TextField *field, const ui::TextRange &range, const QString &replacement) override;
    void timeDownFinished() override;
    bool shouldReceiveTouch(ui::GestureRecognizer *, const ui::Touch &touch) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void buildViews();
    // After a failed withdrawal: whether the wallet counts one withdrawal more than when it
    // was sent decides between the success screen and `failure`'s reason.
    void confirmWithdrawal(const QString &failure);

    sys::Decimal _balance;
    sys::DictionaryPtr _drawCashInfo;
    qint32 _codeType = kSmsCode;
    sys::Decimal _sentAmount;
    qint64 _drawsLeftWhenSent = 0;
    QPointer<ui::ScrollView> _scrollView;
    QPointer<ZQHighlightedCell> _bankView;
    QPointer<ui::ImageView> _bankImageView;
    QPointer<ui::Label> _bankInfoLabel;
    QPointer<ui::View> _moneyNumView;
    QPointer<ui::TextField> _moneyNumTextField;
    QPointer<ui::Label> _cashLimitLabel;
    QPointer<ui::View> _phoneAndCodeView;
    QPointer<ui::Label> _phoneNumLabel;
    QPointer<ui::TextField> _codeTextField;
    QPointer<TimeDownButton> _codeButton;
    QPointer<ui::Button> _submitButton;
};
