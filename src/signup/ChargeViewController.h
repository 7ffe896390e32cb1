// The "收款" screen of a sign-up that waits for its fee: cash after a confirmation, the
// quick-charge web page face to face, or a payment text message from the next screen.
#pragma once

#include "framework/BaseViewController.h"
#include "sys/Decimal.h"
#include "ui/TableView.h"

#include <QPointer>

#include <functional>

class ChargeViewController final : public BaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("ChargeViewController");
    static inline const QString kTitle = QStringLiteral("收款");
    static inline const QString kCashTitle = QStringLiteral("现金收款");
    static inline const QString kFaceTitle = QStringLiteral("当面收款");
    static inline const QString kOnlineTitle = QStringLiteral("在线收款");
    static inline const QString kCashAlertTitle = QStringLiteral("现金收费");
    static inline const QString kCashAlertMessage
        = QStringLiteral("确认已收取用户现金？确认后将无法更改");
    static inline const QString kPaidToast = QStringLiteral("付款成功");
    static inline const QString kPayFailed = QStringLiteral("付款失败: %@");
    // The cash charge failed and the sign-up could not be asked whether it was booked.
    static inline const QString kCashOutcomeUnknown
        = QStringLiteral("网络异常，收款结果请以报名记录为准");
    static inline const QString kFastPayQuery
        = QStringLiteral("&amount=%.2f&purchase_id=%@&tradeNo=%@");
    static constexpr double kRowHeight = 45;
    static constexpr double kHeaderHeight = 10;

    explicit ChargeViewController(QObject *parent = nullptr);
    ~ChargeViewController() override;

    // The screen that the face-to-face and online flows return to.
    ui::ViewController *controller() const { return _controller; }
    void setController(ui::ViewController *controller) { _controller = controller; }
    // An opener by name hands the way back to its screen as an action instead; it runs in
    // place of the pop to `controller`.
    const std::function<void()> &finishAction() const { return _finishAction; }
    void setFinishAction(std::function<void()> action) { _finishAction = std::move(action); }
    QString signupPurchaseId() const { return _signupPurchaseId; }
    void setSignupPurchaseId(const QString &id) { _signupPurchaseId = id; }
    QString tradeNo() const { return _tradeNo; }
    void setTradeNo(const QString &tradeNo) { _tradeNo = tradeNo; }
    // None when the opener's amount could not be read: the face-to-face charge is then refused.
    std::optional<sys::Decimal> totalPrice() const { return _totalPrice; }
    void setTotalPrice(const std::optional<sys::Decimal> &price) { _totalPrice = price; }
    QString fastPayUrl() const { return _fastPayUrl; }
    void setFastPayUrl(const QString &url) { _fastPayUrl = url; }
    ui::TableView *tableView() const { return _tableView; }

    // The quick-charge address: the server's address as given, then the amount with two
    // decimals and the two numbers, percent-encoded so that neither can add a parameter.
    [[nodiscard]] static QString facePayAddress(const QString &fastPayUrl,
        const sys::Decimal &amount, const QString &purchaseId, const QString &tradeNo);
    // Back to `controller` (or the opener's way back); false when neither is known any more.
    static bool returnTo(ui::ViewController *from, const QPointer<ui::ViewController> &controller,
        const std::function<void()> &finishAction);

    int numberOfRowsInSection(ui::TableView *, int) override { return 3; }
    ui::TableViewCell *cellForRowAtIndexPath(
        ui::TableView *table, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override
    {
        return kRowHeight;
    }
    double heightForHeaderInSection(ui::TableView *, int) override { return kHeaderHeight; }
    double heightForFooterInSection(ui::TableView *, int) override { return 0.1; }
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void payByCash();
    // After a failed cash charge: the sign-up's state decides what the user is told.
    void confirmCashCharge(const QString &failure);
    void cashCharged();
    void chargeFaceToFace();
    void chargeOnline();

    QPointer<ui::ViewController> _controller;
    std::function<void()> _finishAction;
    QString _signupPurchaseId;
    QString _tradeNo;
    std::optional<sys::Decimal> _totalPrice = sys::Decimal();
    QString _fastPayUrl;
    QPointer<ui::TableView> _tableView;
};
