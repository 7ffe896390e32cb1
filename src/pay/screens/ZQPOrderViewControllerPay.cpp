// The checkout's payments: the balance and the study coins with the pay password, the vendor
// apps, and the confirmation of a payment whose answer was lost.
#include "pay/screens/ZQPOrderViewController.h"

#include "kit/UIAlertViewZQCKBlock.h"
#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPLog.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayInfoModel.h"
#include "pay/core/ZQPPayResultModel.h"
#include "pay/core/ZQPPayWrapper.h"
#include "pay/core/ZQPPendingPayments.h"
#include "pay/core/ZQPVendorPayManager.h"
#include "pay/core/ZQPVendorPayModel.h"
#include "pay/screens/ProgressHUDzqp.h"
#include "pay/screens/ZQPAlertViewController.h"
#include "pay/screens/ZQPOrderTableViewStudyCoinHelper.h"
#include "pay/screens/ZQPViewControllerManager.h"
#include "sys/Clock.h"
#include "sys/Dispatch.h"

#include "ui/AlertView.h"
#include "ui/NavigationController.h"

#include <iterator>
#include <memory>

namespace {

const QString kPayingText = QStringLiteral("正在支付");
// Goes into the pending record as its vendor when the answer is lost, as kCoinPayMethod does for
// coins.
const QString kBalancePayMethod = QStringLiteral("balancepay");
// Shown when the server has decided against a payment whose answer was lost, since that path has
// no error text of its own.
const QString kPayFailedText = QStringLiteral("支付失败");

}  // namespace

void ZQPOrderViewController::pushPwdSetting()
{
    ZQPViewControllerManager::toPwdSettingViewWithNavi(navigationController());
}

void ZQPOrderViewController::balancePay()
{
    const ZQPAccountManager *account = ZQPAccountManager::shareInstance();
    // An account that needs a password but has none is sent to set one. The payment is not resumed
    // afterwards; the user taps the method again.
    if (account->needPayPwd() && !account->hasPayPwd()) {
        pushPwdSetting();
        return;
    }
    // The password is asked for even when the account needs none.
    QPointer<ZQPOrderViewController> self(this);
    ZQPViewControllerManager::toVerifyPwdViewWithNavi(
        navigationController(), [self](const QString &password, ZQPAlertViewController *alert) {
            // This runs when the password has been typed, long after the tap, so everything is
            // checked anew: the screen may be gone, another payment may be on its way, or there
            // may be no order to take the price from.
            if (!self || password.isEmpty() || self->_paying || !self->_payInfo
                || !self->_payInfo->orderInfoModel)
                return;
            // Set before the request goes out and cleared in payAnswered, so a second password
            // entered in between sends nothing.
            self->_paying = true;
            ProgressHUDzqp::zqp_showLoading(kPayingText, alert ? alert->view() : nullptr);
            // The alert is held weakly in PayEnd because it may be closed before the answer comes.
            // The true asks for the pause before the success screen.
            const PayEnd end{kBalancePayMethod, alert, true};
            ZQPPayWrapper::balancePayByOrderId(
                self->_orderId, self->_payInfo->orderInfoModel->productPrice(), password,
                [self, end](const std::shared_ptr<ZQPVendorPayWXModel> &,
                    const std::optional<ZQPError> &error) {
                    if (self)
                        self->payAnswered(error, end);
                },
                self);
        });
}

// Handles the two action strings of the coin table and ignores others. Paying takes one of three
// ways: set a password first, ask for the password, or, where the account needs none, a plain
// yes-or-no question. The last two meet in coinPay.
void ZQPOrderViewController::studyCoinAction(const QString &action)
{
    if (action == ZQPOrderTableViewStudyCoinHelper::kRechargeAction) {
        QPointer<ZQPOrderViewController> self(this);
        // The balance row and the button follow the coins bought; the order itself is loaded
        // again when this screen appears.
        ZQPViewControllerManager::toStudyCoinRechargeViewWithNavi(
            navigationController(), _orderId, [self](bool) {
                if (self)
                    self->studyCoinHelper()->reloadData();
            });
        return;
    }
    if (action != ZQPOrderTableViewStudyCoinHelper::kPayAction)
        return;
    const ZQPAccountManager *account = ZQPAccountManager::shareInstance();
    if (account->needPayPwd() && !account->hasPayPwd()) {
        pushPwdSetting();
        return;
    }
    QPointer<ZQPOrderViewController> self(this);
    if (account->needPayPwd()) {
        ZQPViewControllerManager::toVerifyPwdViewWithNavi(
            navigationController(), [self](const QString &password, ZQPAlertViewController *alert) {
                if (!self || password.isEmpty() || self->_paying)
                    return;
                // _paying is not set here as it is in balancePay: coinPay sets it, and would
                // return at once if it found it set already.
                ProgressHUDzqp::zqp_showLoading(kPayingText, alert ? alert->view() : nullptr);
                self->coinPay(password, alert);
            });
        return;
    }
    auto *confirm = new ui::AlertView(QString(), QStringLiteral("你确定支付吗"), nullptr,
        QStringLiteral("取消"), {QStringLiteral("立即支付")});
    UIAlertViewZQCKBlock::zqck_showAlertViewWithCompleteBlock(confirm, [self](qint64 index) {
        // Index 0 is the cancel button and 1 the pay button. _paying is checked again because a
        // payment may have begun while the question was open.
        if (!self || index != 1 || self->_paying)
            return;
        ProgressHUDzqp::zqp_showLoading(kPayingText, self->view());
        // The empty password makes coinPay choose the request without one.
        self->coinPay(QString(), nullptr);
    });
}

void ZQPOrderViewController::coinPay(const QString &password, ZQPAlertViewController *alert)
{
    if (_paying || !_payInfo || !_payInfo->orderInfoModel)
        return;
    _paying = true;
    // No pause here: a coin payment goes to the success screen as soon as it is answered.
    const PayEnd end{kCoinPayMethod, alert, false};
    QPointer<ZQPOrderViewController> self(this);
    const auto answered = [self, end](const sys::ModelPtr &, const std::optional<ZQPError> &error) {
        if (self)
            self->payAnswered(error, end);
    };
    const QString price = _payInfo->orderInfoModel->productPrice();
    // The two calls differ only in the password. The 0 is the number of periods, as coins are not
    // paid in instalments.
    if (password.isEmpty())
        ZQPPayWrapper::thirdPayByOrderId(_orderId, price, kCoinPayMethod, 0, answered, this);
    else
        ZQPPayWrapper::thirdPayByOrderId(
            _orderId, price, kCoinPayMethod, password, 0, answered, this);
}

// Both password payments end here, in one of three ways: no error is a success, an error that
// settles the matter is a refusal, and one that leaves the outcome open starts the confirmation.
// _paying is cleared first, so it does not stay set on any of them.
void ZQPOrderViewController::payAnswered(const std::optional<ZQPError> &error, const PayEnd &end)
{
    _paying = false;
    if (end.alert)
        end.alert->dismiss();
    if (!error) {
        paySucceeded(end);
        return;
    }
    if (!ZQPPendingPayments::needsServersWord(error)) {
        payRefused(*error, end);
        return;
    }
    // The server may have taken the money: only its word on the order decides what to show.
    _confirming = true;
    // The earlier overlay may have sat on the password alert, which is dismissed by now, so one
    // goes up on this screen. _confirming is already set, which keeps a reload from closing it and
    // lets stopConfirming do its work.
    ProgressHUDzqp::zqp_showLoading(kPayingText, view());
    confirmPayment(end);
}

void ZQPOrderViewController::paySucceeded(const PayEnd &end)
{
    auto result = ZQPPayResultModel::payResultWithZQPError(std::nullopt);
    result->orderInfo = _payInfo ? _payInfo->orderInfoModel : nullptr;
    if (!end.delayedSuccess) {
        ProgressHUDzqp::zqp_closeLoadingView(view());
        ZQPViewControllerManager::toPaySucViewWithResulModel(result, navigationController());
        return;
    }
    // The result is built before the wait, so the success screen gets the order as it was when the
    // payment was answered, even if a reload replaces _payInfo meanwhile.
    sys::dispatchAfter(kSuccessCloseDelay, this, [this, result] {
        ProgressHUDzqp::zqp_closeLoadingView(view());
        ZQPViewControllerManager::toPaySucViewWithResulModel(result, navigationController());
    });
}

// Needs no clean-up of its own: the callers have already cleared _paying or _confirming, so the
// user can try again from the same table.
void ZQPOrderViewController::payRefused(const ZQPError &error, const PayEnd &)
{
    ProgressHUDzqp::zqp_showErrorThenHide(error.reason(), view(), [] {});
}

// Records the payment, marks the order as in flow and watches it until the server decides or the
// tries run out. The overlay stays up meanwhile. The record is what thirdPayAction finds if the
// user later turns to a vendor app for the same order.
void ZQPOrderViewController::confirmPayment(const PayEnd &end)
{
    ZQPPendingPayment payment;
    payment.orderId = _orderId;
    payment.vendor = end.method;
    payment.userId = ZQPCustomData::shareInstance()->userId();
    payment.startTime = sys::Clock::now();
    ZQPPendingPayments *pending = ZQPPendingPayments::shareInstance();
    pending->add(payment);
    pending->setInFlow(_orderId, true);
    // Shared because the count has to last from one answer to the next, and a lambda's copied int
    // could not be changed in its const call.
    auto answers = std::make_shared<int>(0);
    pending->watch(_orderId, this, [this, end, answers](const ZQPPendingPayments::Answer &answer) {
        // Gives up one answer after the number of re-query delays: with three delays, three
        // undecided answers are waited through and the fourth ends the confirmation.
        const bool last = ++*answers > int(std::size(ZQPPendingPayments::kRequeryDelays));
        if (!answer.decided() && !last)
            return;
        // Comes before any outcome is shown, so that the overlay is no longer protected and the
        // order no longer counts as in flow.
        stopConfirming();
        if (answer.decided() && answer.status == ZQPPendingPayments::kStatusPaid)
            paySucceeded(end);
        else if (answer.decided())
            payRefused(ZQPError::errorWithCode(ZQPError::kCodeDefault, kPayFailedText), end);
        else
            // Still unknown: the user is told; the record stays and is asked about again.
            ProgressHUDzqp::zqp_showMessageThenHide(kConfirmingMessage, view(), nullptr);
    });
}

void ZQPOrderViewController::stopConfirming()
{
    // Without this check, closing a checkout that was confirming nothing would clear a mark that
    // another screen had set for the same order.
    if (!_confirming)
        return;
    _confirming = false;
    ZQPPendingPayments::shareInstance()->setInFlow(_orderId, false);
}

// Goes through four gates in order: the vendor app can be used, the order is loaded, no earlier
// try is undecided, and then a new vendor order is requested. Each gate that fails either ends
// with a message or picks the payment up again in a callback.
void ZQPOrderViewController::thirdPayAction(
    ZQPPayAction action, qint64 periods, const QString &huabaiPayMoney)
{
    // Kept for the whole payment and handed on to the callbacks, so the object that passed the
    // check is also the one that starts the app.
    const std::shared_ptr<VendorPay> vendor = vendorPay();
    const std::optional<ZQPError> refusal = vendor
        ? vendor->checkVendorPayCanUse(action)
        : std::optional(
            ZQPError::errorWithCode(ZQPError::kCodeUnsupportedPayType, kUnsupportedMessage));
    if (refusal) {
        ProgressHUDzqp::zqp_showErrorThenHide(refusal->reason(), view(), nullptr);
        return;
    }
    // One payment can wait at a time, and a later one replaces it. refreshAction takes it out of
    // _afterOrderLoaded before running it, so it runs once at most, and drops it when the load
    // fails.
    if (!_payInfo || !_payInfo->orderInfoModel) {
        // Not loaded yet: the payment waits for the order instead of being dropped unseen.
        _afterOrderLoaded = [this, action, periods, huabaiPayMoney] {
            thirdPayAction(action, periods, huabaiPayMoney);
        };
        // A load already running will pick up the waiting payment; starting another would only
        // throw its answer away.
        if (!_orderRequest)
            refreshAction();
        return;
    }
    ProgressHUDzqp::zqp_showLoading(QStringLiteral("正在获取支付信息"), view());
    // An instalment plan carries its own sum: if the plan says 105.00 for an order priced 100.00,
    // Huabai is sent 105.00 and the other vendors 100.00.
    const QString amount = action == ZQPPayMethodBankModel::kActionHuabai
        ? huabaiPayMoney
        : _payInfo->orderInfoModel->productPrice();
    ZQPPendingPayments *pending = ZQPPendingPayments::shareInstance();
    // Without a record no earlier try is open, so the extra question to the server is skipped.
    if (!pending->record(_orderId)) {
        issueVendorOrder(action, periods, amount, vendor);
        return;
    }
    // An earlier try of this order is undecided (a vendor app that never came back, a lost
    // answer): the server's word on it comes first, so a payment it took is shown, not made
    // again. A new vendor order then supersedes the earlier one, which the server still takes.
    QPointer<ZQPOrderViewController> self(this);
    pending->query(_orderId, this,
        [self, action, periods, amount, vendor](const ZQPPendingPayments::Answer &answer) {
            if (!self)
                return;
            // Without an answer the earlier try might still have been paid, so no new vendor order
            // is requested.
            if (answer.error) {
                ProgressHUDzqp::zqp_showErrorThenHide(
                    answer.error->reason(), self->view(), nullptr);
                return;
            }
            // Ends like a payment just made: the success screen opens and no vendor app is
            // started.
            if (answer.status == ZQPPendingPayments::kStatusPaid) {
                ProgressHUDzqp::zqp_closeLoadingView(self->view());
                self->vendorPayEnded(ZQPVendorPayManager::kOutcomePaid, std::nullopt);
                return;
            }
            self->issueVendorOrder(action, periods, amount, vendor);
        });
}

// Requests the vendor order and, when it comes, starts the vendor app with it. The app's outcome
// arrives in vendorPayEnded, as does an order found to be paid already.
void ZQPOrderViewController::issueVendorOrder(ZQPPayAction action, qint64 periods,
    const QString &amount, const std::shared_ptr<VendorPay> &vendor)
{
    QPointer<ZQPOrderViewController> self(this);
    ZQPPayWrapper::thirdPayByOrderId(
        _orderId, amount, ZQPPayMethodBankModel::actionString(action), periods,
        [self, vendor](const sys::ModelPtr &vendorOrder, const std::optional<ZQPError> &error) {
            if (!self)
                return;
            // Asked before the plain error check below, which would show these errors as refusals
            // although the order may have been paid.
            if (ZQPPendingPayments::needsServersWord(error)) {
                // "Already paid", or an answer lost: the order's state says which.
                ZQPPendingPayments::shareInstance()->query(
                    self->_orderId, self, [self, error](const ZQPPendingPayments::Answer &answer) {
                        if (!self)
                            return;
                        // Only a decided, paid order counts. Otherwise the first error is shown,
                        // not the one from this query, since it says why the vendor order failed.
                        if (answer.decided() && answer.status == ZQPPendingPayments::kStatusPaid) {
                            ProgressHUDzqp::zqp_closeLoadingView(self->view());
                            self->vendorPayEnded(ZQPVendorPayManager::kOutcomePaid, std::nullopt);
                            return;
                        }
                        ProgressHUDzqp::zqp_showErrorThenHide(
                            error->reason(), self->view(), nullptr);
                    });
                return;
            }
            if (error) {
                // The overlay turns into the reason, so a refused order is not a silent one.
                ProgressHUDzqp::zqp_showErrorThenHide(error->reason(), self->view(), nullptr);
                return;
            }
            // Passes this screen as the view controller; the default VendorPay finds by a cast
            // that it is a presenter too.
            vendor->starVendorPay(vendorOrder, self->_orderId, self,
                [self](qint64 status, const std::optional<ZQPError> &outcome) {
                    if (self)
                        self->vendorPayEnded(status, outcome);
                });
            ProgressHUDzqp::zqp_closeLoadingView(self->view());
        },
        this);
}

void ZQPOrderViewController::openHuabai(qint64 periods)
{
    QPointer<ZQPOrderViewController> self(this);
    ZQPViewControllerManager::toHuaBaiViewWithOrderId(_orderId, periods, navigationController(),
        [self](bool chosen, qint64 chosenPeriods, const QString &money) {
            if (!self)
                return;
            if (chosen)
                self->thirdPayAction(ZQPPayMethodBankModel::kActionHuabai, chosenPeriods, money);
            if (ui::NavigationController *navi = self->navigationController())
                navi->popViewController(true);
        });
}

void ZQPOrderViewController::vendorPayEnded(qint64 status, const std::optional<ZQPError> &error)
{
    auto result = ZQPPayResultModel::payResultWithZQPError(error);
    result->orderInfo = _payInfo ? _payInfo->orderInfoModel : nullptr;
    // Status 0 opens the success screen and 2 the failure screen. A cancelled payment, status 1,
    // opens neither, so the user stays at the checkout and can choose again.
    if (status == 0)
        ZQPViewControllerManager::toPaySucViewWithResulModel(result, navigationController());
    else if (status == 2)
        ZQPViewControllerManager::toPayFailViewWithResulModel(result, navigationController());
}
