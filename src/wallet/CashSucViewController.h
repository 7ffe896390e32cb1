// The confirmation after a withdrawal was accepted: the card and the amount, and a way back to
// the wallet (the form cannot be reopened by going back).
#pragma once

#include "framework/BaseViewController.h"
#include "sys/Decimal.h"
#include "ui/Button.h"
#include "ui/Label.h"

#include <QPointer>

class CashSucViewController final : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("提现申请已提交");
    static inline const QString kInfoFormat = QStringLiteral("%@（尾号%@）￥%@");
    static inline const QString kNotice = QStringLiteral("预计1-3个工作日到账，请注意查收");
    static inline const QString kFinishTitle = QStringLiteral("完成");

    // The text of the label: the last four characters of a card number of five or more.
    [[nodiscard]] static QString infoText(
        const QString &bankName, const QString &cardNum, const sys::Decimal &amount);
    // Pops to the first wallet screen from the bottom of the stack; false when there is none.
    static bool popToWalletScreen(ui::ViewController *screen);

    CashSucViewController(const QString &bankName, const QString &cardNum,
        const sys::Decimal &amount, QObject *parent = nullptr);
    ~CashSucViewController() override;

    void finishAction(QObject *sender);
    ui::Label *bankInfoLabel() const { return _bankInfoLabel; }
    ui::Button *finishButton() const { return _finishButton; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString _bankName;
    QString _cardNum;
    sys::Decimal _amount;
    QPointer<ui::Label> _titleLabel;
    QPointer<ui::Label> _bankInfoLabel;
    QPointer<ui::Label> _noticeLabel;
    QPointer<ui::Button> _finishButton;
};
