// The one-to-one payment QR "一对一收费": the payment page's QR code with the teacher, course and
// lesson way, and the payers of the page, asked for every 2 seconds while the screen exists.
// After the first payment an account with the wallet permission may go on to the wallet.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/CusAlertView.h"
#include "framework/PopTipView.h"
#include "kit/ZQPayPasswordView.h"
#include "sys/Decimal.h"
#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>

#include <memory>

class ZQTimer;

class FacePayResultViewController final : public BaseViewController,
                                          public PopTipViewDelegate,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("一对一收费");
    static inline const QString kPayPageFormat = QStringLiteral("%@/pay/facePayDetail?url=%@");
    static inline const QString kPaying = QStringLiteral("支付中…");
    static inline const QString kPaid = QStringLiteral("支付成功");
    static inline const QString kReviewed = QStringLiteral("已评价");
    static inline const QString kPasswordTitle = QStringLiteral("请输入支付密码");
    static inline const QString kBalanceTitle = QStringLiteral("查看余额");
    static constexpr double kPollSeconds = 2.0;
    static constexpr qint64 kWalletPermission = 28;
    static constexpr double kRowHeight = 53;
    static constexpr double kCodeSide = 200;

    FacePayResultViewController(const QString &url, const QString &teacherName,
        const QString &teacherUrl, const QString &courseName, const QString &lessonWay,
        const sys::Decimal &price, QObject *parent = nullptr);
    ~FacePayResultViewController() override;

    QString urlStr() const { return _urlStr; }
    QString tearcherName() const { return _tearcherName; }
    QString teacherUrl() const { return _teacherUrl; }
    QString courseName() const { return _courseName; }
    QString lessonWay() const { return _lessonWay; }
    sys::Decimal price() const { return _price; }
    sys::ArrayPtr resultList() const { return _resultList; }
    std::shared_ptr<ZQTimer> timer() const { return _timer; }
    ui::Label *nameLabel() const { return _nameLabel; }
    ui::Label *subTitle() const { return _subTitle; }
    ui::ImageView *imageView() const { return _imageView; }
    ui::ImageView *logoImageView() const { return _logoImageView; }
    ui::TableView *tableView() const { return _tableView; }
    ui::Button *balanceButton() const { return _balanceButton; }
    ui::Button *helpButton() const { return _helpButton; }
    PopTipView *tipView() const { return _tipView; }
    CusAlertView *passwordAlert() const { return _passwordAlert; }
    ZQPayPasswordView *passwordView() const { return _passwordView; }

    // The text of the QR code: the station's payment page with the payment URL as received.
    static QString payPageText(const QString &url);
    // One tick: asks for the payers, unless the previous ask still waits for its answer.
    Q_INVOKABLE void checkPayResult();
    void checkShouldShowMoneyButton();
    void showBalanceAction(QObject *sender);
    void sendPayPassword(const QString &password);
    void helpAction(QObject *sender);
    void panGestureAction();
    void popTipViewWasDismissedByUser(PopTipView *tip) override;
    // The state text of a payer: "已评价", "支付成功" or "支付中…".
    static QString stateTextOfPayer(const sys::Value &payer);

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return kRowHeight;
    }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void hideTip();

    QString _urlStr;
    QString _tearcherName;
    QString _teacherUrl;
    QString _courseName;
    QString _lessonWay;
    sys::Decimal _price;
    sys::ArrayPtr _resultList;
    std::shared_ptr<ZQTimer> _timer;
    QPointer<ui::Label> _nameLabel;
    QPointer<ui::Label> _subTitle;
    QPointer<ui::ImageView> _imageView;
    QPointer<ui::ImageView> _logoImageView;
    QPointer<ui::TableView> _tableView;
    QPointer<ui::Button> _balanceButton;
    QPointer<ui::Button> _helpButton;
    QPointer<PopTipView> _tipView;
    QPointer<CusAlertView> _passwordAlert;
    QPointer<ZQPayPasswordView> _passwordView;
};
