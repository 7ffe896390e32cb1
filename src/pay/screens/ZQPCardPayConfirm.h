// How a bank-card payment ends once its request answered: a result the server (or the module's
// own check) decided opens its result screen; an answer lost in the transport, or "already
// paid", leaves the outcome to the server's word on the order, so the payment joins the pending
// payments and a result screen shows only once the server has said what became of the order.
#pragma once

#include "pay/core/ZQPError.h"

#include <QString>

#include <memory>
#include <optional>

class QObject;
class ZQPOrderInfoModel;
class ZQPPayResultModel;
namespace ui {
class NavigationController;
class View;
}  // namespace ui

namespace ZQPCardPayConfirm {

inline const QString kPayingText = QStringLiteral("正在支付");
inline const QString kConfirmingMessage = QStringLiteral("支付结果确认中，请稍后查看订单");
inline const QString kPayFailedText = QStringLiteral("支付失败");

// Gives the result the order and opens the success or failure screen on `navi`; for a lost
// answer or "already paid" first asks the server about the order (the spinner "正在支付" on
// `hudView` meanwhile) while `context` lives. `method` names the way paid in the pending record
// ("bankpay", ...).
void finishCardPay(const std::shared_ptr<ZQPPayResultModel> &result,
    const std::shared_ptr<ZQPOrderInfoModel> &order, const QString &method, ui::View *hudView,
    ui::NavigationController *navi, QObject *context);

}  // namespace ZQPCardPayConfirm
