// "短信充值": buys SMS messages for the institution's account. The quantity stepper, the price
// of one message and the total on the pay button; paying creates the purchase order and hands
// it to the payment module's checkout, then returns to the screen below (the SMS centre).
#pragma once

#include "framework/BaseViewController.h"
#include "sys/Decimal.h"
#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "wallet/ZQCustomTextField.h"

#include <QPointer>

#include <optional>

namespace ui {
class NavigationController;
}

class ZQSMSPayViewController final : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("短信充值");
    static inline const QString kCountLabel = QStringLiteral("充值数量:");
    static inline const QString kPriceFormat = QStringLiteral("%@元／条");
    static inline const QString kDefaultPrice = QStringLiteral("0.1");
    static inline const QString kTipText
        = QStringLiteral("请根据您的订单量或开课规模合理购买短信数量，短信充值成功后不予退购");
    static inline const QString kPayFormat = QStringLiteral("立即支付%.1f元");
    static inline const QString kPaidText = QStringLiteral("购买成功");
    static inline const QString kPurchaseIdKey = QStringLiteral("purchaseId");
    static inline const QString kResultSucAction = QStringLiteral("toResultSuc");
    static inline const QString kHelpPathFormat = QStringLiteral("%@/sms/introduce");
    static constexpr double kContainerHeight = 100;
    static constexpr double kMargin = 15;
    static constexpr double kButtonHeight = 40;

    explicit ZQSMSPayViewController(QObject *parent = nullptr);
    ~ZQSMSPayViewController() override;

    // The price of one message as the server sent it; null or empty prices at "0.1". Set
    // before the screen is shown: the price label is written when the view loads.
    QString unitPirce() const { return _unitPirce; }
    void setUnitPirce(const QString &price) { _unitPirce = price; }

    ui::View *containerView() const { return _containerView; }
    ui::Label *label() const { return _label; }
    ZQCustomTextField *customTextField() const { return _customTextField; }
    ui::Label *label2() const { return _label2; }
    ui::Label *tipLabel() const { return _tipLabel; }
    ui::Button *payButton() const { return _payButton; }

    // Exactly the price times the quantity; none when the price is not an amount.
    [[nodiscard]] static std::optional<sys::Decimal> totalFor(
        const QString &unitPirce, qint64 count);
    // "立即支付%.1f元" with the total rounded half away from zero to one decimal ("--" for a price
    // that could not be read).
    [[nodiscard]] static QString payTitleFor(const QString &unitPirce, qint64 count);
    // The help page's address on the mobile web station, percent-escaped.
    [[nodiscard]] static QString helpUrl();
    static void pushHelpPage(ui::NavigationController *navigation);

    void countChangeAction();
    void payAction();
    // Asks for the order of `count` messages; a lost answer is asked again once when allowed.
    void requestPurchase(qint64 count, bool askAgainWhenLost);
    // The created order: the checkout for its "purchaseId"; an answer without one does nothing.
    void purchaseCreated(const sys::Value &data);
    void helpAction();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString priceText() const;
    void openCheckout(const QString &purchaseId);

    QString _unitPirce;
    QPointer<ui::View> _containerView;
    QPointer<ui::Label> _label;
    QPointer<ZQCustomTextField> _customTextField;
    QPointer<ui::Label> _label2;
    QPointer<ui::Label> _tipLabel;
    QPointer<ui::Button> _payButton;
    bool _unreadableShown = false;
};
