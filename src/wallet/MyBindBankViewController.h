// "我的银行卡": the bound card (bank logo, name and the number in groups of four) with the way
// to unbind it.
#pragma once

#include "framework/BaseViewController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <QPointer>

// Holds the data of one card, fixed at construction: there is no setter, so showing another card
// takes a new controller.
class MyBindBankViewController final : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("我的银行卡");
    static inline const QString kUnbindTitle = QStringLiteral("解除绑定");

    // The logo is loaded from bankUrl; bankNo is not shown, it just travels on to the unbinding
    // screen.
    MyBindBankViewController(const QString &bankName, const QString &cardNum,
        const QString &bankUrl, const QString &bankNo, QObject *parent = nullptr);
    ~MyBindBankViewController() override;

    void unBindAction(QObject *sender);

    // These four are null until viewDidLoad has run.
    ui::ImageView *bankImageView() const { return _bankImageView; }
    ui::Label *bankNameLabel() const { return _bankNameLabel; }
    ui::Label *cardNumLabel() const { return _cardNumLabel; }
    ui::Button *unBindButton() const { return _unBindButton; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString _bankName;
    QString _cardNum;
    QString _bankUrl;
    QString _bankNo;
    // These pointers do not own the views; each turns null when its view is destroyed.
    QPointer<ui::View> _cardView;
    QPointer<ui::ImageView> _bankImageView;
    QPointer<ui::Label> _bankNameLabel;
    QPointer<ui::Label> _cardNumLabel;
    QPointer<ui::Button> _unBindButton;
};
