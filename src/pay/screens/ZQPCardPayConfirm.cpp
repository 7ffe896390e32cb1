/*
 * Ends a card payment at once or after watching its order. When the error needs no word from the
 * server, or there is no order to ask about, the result screen opens directly. Otherwise the
 * payment is recorded as pending, and the answers from the watch decide when to stop; showResult
 * is the way out to a screen in both cases.
 */
#include "pay/screens/ZQPCardPayConfirm.h"

#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayResultModel.h"
#include "pay/core/ZQPPendingPayments.h"
#include "pay/screens/ProgressHUDzqp.h"
#include "pay/screens/ZQPViewControllerManager.h"
#include "sys/Clock.h"

#include "ui/NavigationController.h"
#include "ui/View.h"

#include <QPointer>

#include <iterator>

namespace ZQPCardPayConfirm {

namespace {

void showResult(const std::shared_ptr<ZQPPayResultModel> &result, ui::NavigationController *navi)
{
    if (result->error())
        ZQPViewControllerManager::toPayFailViewWithResulModel(result, navi);
    else
        ZQPViewControllerManager::toPaySucViewWithResulModel(result, navi);
}

}  // namespace

void finishCardPay(const std::shared_ptr<ZQPPayResultModel> &result,
    const std::shared_ptr<ZQPOrderInfoModel> &order, const QString &method, ui::View *hudView,
    ui::NavigationController *navi, QObject *context)
{
    result->orderInfo = order;
    if (!ZQPPendingPayments::needsServersWord(result->error()) || !order) {
        ProgressHUDzqp::zqp_closeLoadingView(hudView);
        showResult(result, navi);
        return;
    }
    // The server may have taken the money: only its word on the order decides what to show.
    const QString orderId = order->orderId();
    ZQPPendingPayment payment;
    payment.orderId = orderId;
    payment.vendor = method;
    payment.userId = ZQPCustomData::shareInstance()->userId();
    payment.startTime = sys::Clock::now();
    ZQPPendingPayments *pending = ZQPPendingPayments::shareInstance();
    pending->add(payment);
    // Marks the order as being handled here; the watch block takes the mark off on both of its
    // endings.
    pending->setInFlow(orderId, true);
    ProgressHUDzqp::zqp_showLoading(kPayingText, hudView);
    QPointer<ui::View> hud(hudView);
    QPointer<ui::NavigationController> stack(navi);
    // Held by shared pointer so that the count carries on from one answer to the next, though the
    // block can't change its own captures.
    auto answers = std::make_shared<int>(0);
    pending->watch(orderId, context,
        [hud, stack, order, orderId, answers](const ZQPPendingPayments::Answer &answer) {
            // One answer more than there are delays: with three delays, answers one to three may
            // be undecided and waiting goes on, while the fourth ends it.
            const bool last = ++*answers > int(std::size(ZQPPendingPayments::kRequeryDelays));
            if (!answer.decided() && !last)
                return;
            ZQPPendingPayments::shareInstance()->setInFlow(orderId, false);
            if (!answer.decided()) {
                // Still unknown: the user is told; the record stays and is asked about again.
                ProgressHUDzqp::zqp_showMessageThenHide(kConfirmingMessage, hud, nullptr);
                return;
            }
            ProgressHUDzqp::zqp_closeLoadingView(hud);
            // A new result replaces the undecided one, whose error would open the failure screen
            // even for a paid order.
            auto decided = ZQPPayResultModel::payResultWithZQPError(
                answer.status == ZQPPendingPayments::kStatusPaid
                    ? std::nullopt
                    : std::optional(
                        ZQPError::errorWithCode(ZQPError::kCodeDefault, kPayFailedText)));
            decided->orderInfo = order;
            showResult(decided, stack);
        });
}

}  // namespace ZQPCardPayConfirm
