// The checkout "支付订单": loads an order with the ways it may be paid, shows them in the
// ordinary or the study-coin table, and starts the payment the user taps. A balance or coin
// payment whose answer was lost goes to the pending payments and is shown only once the server
// decided it.
#pragma once

#include "pay/core/ZQPPayMethodModel.h"
#include "pay/screens/ZQPBaseViewController.h"
#include "pay/screens/ZQPViewControllerBackProtocol.h"
#include "sys/Model.h"
#include "ui/IndexPath.h"
#include "vendor/PayApps.h"

#include <QPointer>

#include <functional>
#include <memory>

class ZQPAlertViewController;
class ZQPOrderTableViewHelper;
class ZQPOrderTableViewStudyCoinHelper;
class ZQPPayInfoModel;
namespace ui {
class TableView;
}

class ZQPOrderViewController final : public ZQPBaseViewController,
                                     public ZQPViewControllerBackProtocol,
                                     public vendor::UPPayPresenter {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("支付订单");
    static inline const QString kUnsupportedMessage = QStringLiteral("不支持的支付方式");
    static inline const QString kConfirmingMessage
        = QStringLiteral("支付结果确认中，请稍后查看订单");
    static inline const QString kCoinPayMethod = QStringLiteral("coinpay");
    // The wait before the success screen of a balance payment.
    static constexpr double kSuccessCloseDelay = 1.0;

    // The vendor apps as the checkout reaches them: whether one can be used now, and starting
    // its payment with the vendor order the server issued (status 0 paid, 1 cancelled, 2
    // failed). The vendor payment manager unless another is set.
    class VendorPay {
    public:
        using Result = std::function<void(qint64 status, const std::optional<ZQPError> &error)>;
        virtual ~VendorPay() = default;
        [[nodiscard]] virtual std::optional<ZQPError> checkVendorPayCanUse(ZQPPayAction action) = 0;
        virtual void starVendorPay(const sys::ModelPtr &vendorOrder, const QString &orderId,
            ui::ViewController *viewController, Result result)
            = 0;
    };
    // The vendor payments every checkout uses; none goes back to the vendor payment manager.
    static void setVendorPay(std::shared_ptr<VendorPay> vendorPay);
    static std::shared_ptr<VendorPay> vendorPay();

    explicit ZQPOrderViewController(const QString &orderId, qint64 selectedPeriods = 0);
    ~ZQPOrderViewController() override;

    const QString &orderId() const { return _orderId; }
    qint64 selectedPeriods() const { return _selectedPeriods; }
    bool tryStudyCoinPay() const { return _tryStudyCoinPay; }
    void setTryStudyCoinPay(bool allowed) { _tryStudyCoinPay = allowed; }
    BackCallback zqp_backCallback() const override { return _backCallback; }
    void setZqp_backCallback(BackCallback callback) override
    {
        _backCallback = std::move(callback);
    }
    const std::shared_ptr<ZQPPayInfoModel> &payInfo() const { return _payInfo; }

    // Made on first use.
    ui::TableView *tableView();
    ui::TableView *studyTableView();
    ZQPOrderTableViewHelper *tableHelper();
    ZQPOrderTableViewStudyCoinHelper *studyCoinHelper();
    // Whether the study-coin table is the one on screen.
    [[nodiscard]] bool showsStudyCoinVariant() const;

    // Loads the order again; the newer request drops the answer of one still running.
    void refreshAction() override;
    void didSelectedCellAtIndexPath(const ui::IndexPath &ip, const sys::ModelPtr &method);
    void studyCoinAction(const QString &action);
    void balancePay();
    void thirdPayAction(ZQPPayAction action, qint64 periods, const QString &huabaiPayMoney);

    // The UnionPay plug-in shows over this screen.
    QWidget *presentingWidget() const override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    // The ways a balance or coin payment ends once its outcome is known.
    struct PayEnd {
        QString method;  // "balancepay" or "coinpay"
        QPointer<ZQPAlertViewController> alert;
        // Waits the balance payment's second before the success screen.
        bool delayedSuccess = false;
    };
    void showTable(ui::TableView *table);
    void pushPwdSetting();
    void coinPay(const QString &password, ZQPAlertViewController *alert);
    // The answer of a balance or coin payment: success, a refusal, or a lost answer.
    void payAnswered(const std::optional<ZQPError> &error, const PayEnd &end);
    void paySucceeded(const PayEnd &end);
    void payRefused(const ZQPError &error, const PayEnd &end);
    // Keeps the payment among the pending ones and waits for the server's word on it.
    void confirmPayment(const PayEnd &end);
    void stopConfirming();
    // Asks the server for a vendor order and hands it to the vendor app.
    void issueVendorOrder(ZQPPayAction action, qint64 periods, const QString &amount,
        const std::shared_ptr<VendorPay> &vendor);
    void vendorPayEnded(qint64 status, const std::optional<ZQPError> &error);
    // "花呗分期" for this order; a plan chosen there is paid through Huabai and the screen popped.
    void openHuabai(qint64 periods);

    QString _orderId;
    qint64 _selectedPeriods = 0;
    bool _tryStudyCoinPay = false;
    BackCallback _backCallback;
    std::shared_ptr<ZQPPayInfoModel> _payInfo;
    // Weak: a container may delete the view that holds one first.
    QPointer<ui::TableView> _tableView;
    QPointer<ui::TableView> _studyTableView;
    ZQPOrderTableViewHelper *_tableHelper = nullptr;
    ZQPOrderTableViewStudyCoinHelper *_studyCoinHelper = nullptr;
    // The context of the order request in flight: replacing it drops the older answer.
    QPointer<QObject> _orderRequest;
    // A balance or coin payment is on its way: a second password typed meanwhile pays nothing.
    bool _paying = false;
    // A payment whose answer was lost is being confirmed (its overlay stays up).
    bool _confirming = false;
    // A vendor payment asked for before the order was loaded (a plan chosen on the instalment
    // screen the checkout opened at once): it goes ahead when the order arrives.
    std::function<void()> _afterOrderLoaded;
};
