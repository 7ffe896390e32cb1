// The saved-card payment panel's view: the chosen card in a bar on top and, below it, what the
// card's mode needs (the pay password; the security code and SMS code; the SMS code; or a notice
// to set a pay password first). Rebuilt for each mode; the code fields and the count-down button
// survive a rebuild.
#pragma once

#include "ui/View.h"
#include "ui/layout/LayoutConstraint.h"

#include <QPointer>

#include <memory>
#include <vector>

class ZQPPasswordView;
class ZQPPayCardModel;
class ZQPTimeDownButton;
namespace ui {
class Button;
class ImageView;
class Label;
class TextField;
}  // namespace ui

class ZQPBankPayView final : public ui::View {
    Q_OBJECT
public:
    // The modes.
    static constexpr qint64 kPayTypePassword = 1;
    static constexpr qint64 kPayTypeCvvAndSms = 2;
    static constexpr qint64 kPayTypeSms = 3;
    static constexpr qint64 kPayTypeSetPassword = 4;

    static inline const QString kPasswordTitle = QStringLiteral("请输入平台支付密码");
    static inline const QString kPasswordNotice
        = QStringLiteral("该卡已开通一键支付，请输入平台密码确认");
    static inline const QString kSetPasswordNotice
        = QStringLiteral("您未设置平台支付密码，请设置后支付");
    static inline const QString kPayTitle = QStringLiteral("确定支付");
    static inline const QString kSetPasswordTitle = QStringLiteral("立即设置");

    explicit ZQPBankPayView(const ui::Rect &frame = ui::Rect(), ui::View *superview = nullptr);
    ~ZQPBankPayView() override;

    void setPayType(qint64 payType, const std::shared_ptr<ZQPPayCardModel> &card);
    void updateConstraintsForPayType();
    // Drops the code fields with their text and the count-down (for another card).
    void resetCodeFields();

    qint64 payType() const { return _payType; }
    const std::shared_ptr<ZQPPayCardModel> &currCardModel() const { return _currCardModel; }
    ui::View *contentView() const { return _contentView; }
    // Each made on first read.
    ui::View *cardBtnView();
    ui::ImageView *bankIcon();
    ui::Label *bankName();
    ui::ImageView *bankArror();
    ui::Label *titleLbl();
    ZQPPasswordView *passwordView();
    ui::View *inputBgView();
    ui::TextField *cvsTextField();
    ui::TextField *smsTextField();
    ZQPTimeDownButton *sendSMSBtn();
    ui::Label *tipsLbl();
    ui::Button *tipsHelpBtn();
    ui::Button *payBtn();

private:
    ui::TextField *makeCodeField(const QString &placeholder);

    qint64 _payType = 0;
    std::shared_ptr<ZQPPayCardModel> _currCardModel;
    std::vector<ui::layout::ConstraintPtr> _payConstraints;
    QPointer<ui::View> _contentView;
    QPointer<ui::View> _cardBtnView;
    QPointer<ui::ImageView> _bankIcon;
    QPointer<ui::Label> _bankName;
    QPointer<ui::ImageView> _bankArror;
    QPointer<ui::Label> _titleLbl;
    QPointer<ZQPPasswordView> _passwordView;
    QPointer<ui::View> _inputBgView;
    QPointer<ui::TextField> _cvsTextField;
    QPointer<ui::TextField> _smsTextField;
    QPointer<ZQPTimeDownButton> _sendSMSBtn;
    QPointer<ui::Label> _tipsLbl;
    QPointer<ui::Button> _tipsHelpBtn;
    QPointer<ui::Button> _payBtn;
};
