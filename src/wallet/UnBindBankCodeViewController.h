// "解除绑定": unbinds the card after a verification code sent by text message or, after a
// countdown, by voice call; success returns to the wallet.
#pragma once

#include "framework/BaseViewController.h"
#include "shell/TimeDownButton.h"
#include "ui/Button.h"
#include "ui/Gesture.h"
#include "ui/Label.h"
#include "ui/TextField.h"

#include <QPointer>

class UnBindBankCodeViewController final : public BaseViewController,
                                           public TimeDownButtonDelegate,
                                           public ui::GestureDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("解除绑定");
    static inline const QString kLoading = QStringLiteral("努力加载中");
    static inline const QString kNoCode = QStringLiteral("请输入验证码");
    static inline const QString kUnbound = QStringLiteral("解绑成功");
    static inline const QString kUnbindTitle = QStringLiteral("确认解绑");
    // Codes of an unbinding ("category" of the code request).
    static constexpr qint64 kCodeCategory = 1;

    UnBindBankCodeViewController(
        const QString &cardNum, const QString &bankNo, QObject *parent = nullptr);
    ~UnBindBankCodeViewController() override;

    qint32 codeType() const { return _codeType; }
    void getCodeAction(QObject *sender);
    void unBindAction(QObject *sender);
    void timeDownFinished() override;
    // A tap in the code field starts editing there rather than ending it.
    bool shouldReceiveTouch(ui::GestureRecognizer *, const ui::Touch &touch) override;

    ui::Label *mobileLabel() const { return _mobileLabel; }
    ui::TextField *codeTextField() const { return _codeTextField; }
    TimeDownButton *codeButton() const { return _codeButton; }
    ui::Button *unBindButton() const { return _unBindButton; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString _cardNum;
    QString _bankNo;
    qint32 _codeType = 1;
    QPointer<ui::View> _phoneAndCodeView;
    QPointer<ui::Label> _mobileLabel;
    QPointer<ui::TextField> _codeTextField;
    QPointer<TimeDownButton> _codeButton;
    QPointer<ui::Button> _unBindButton;
};
