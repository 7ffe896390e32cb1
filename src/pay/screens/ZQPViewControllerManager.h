// Where the payment module opens its screens for a payment and where every payment flow ends:
// the flow state, the ends of a flow through the caller's block, the way back to the checkout
// screen and the module's two simple alerts. Every opener refuses a missing navigation
// controller (an error-level log line and false).
#pragma once

#include "pay/core/ZQPError.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ZQPAlertViewController;
class ZQPBankInfoModel;
class ZQPOrderInfoModel;
class ZQPPayCardModel;
class ZQPPayInfoModel;
class ZQPPayResultModel;

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

class ZQPViewControllerManager final {
public:
    // Checkout screens are recognised by this class name (of the class or a base, without its
    // namespace).
    static constexpr const char *kOrderViewControllerClassName = "ZQPOrderViewController";

    static ZQPViewControllerManager &sharedInstance();

    // A success then ends the flow at once with "toResultSuc" instead of showing its screen.
    bool notShowResultSucView = false;
    // The screen the stack pops back to when a flow ends; it may be gone by then.
    QPointer<ui::ViewController> finishPayPopVC;

    // Pops to the lowest checkout screen in the stack; without one (or without a navigation
    // controller) ends the flow with back type 2.
    static bool toPayHomeViewWithNavi(ui::NavigationController *navi);
    // Ends the flow with back type 1; the navigation controller is not used.
    static bool cancelPayWithNavi(ui::NavigationController *navi);
    static bool finishPayWithNavi(
        ui::NavigationController *navi, qint64 backType, const std::optional<ZQPError> &error);
    // Ends the flow with back type 0 and "toOrderDetail"; neither argument is used.
    static bool toOrderDetailViewWithNavi(ui::NavigationController *navi, const QString &url);
    // Calls the stored block, then pops to finishPayPopVC when it is still in a stack. False,
    // and nothing else, without a block. Nothing is cleared.
    static bool finishPayResult(
        qint64 backType, const std::optional<ZQPError> &error, const QString &action);

    // The result screens. The failure screen needs the model that carries the error.
    static bool toPaySucViewWithResulModel(
        const std::shared_ptr<ZQPPayResultModel> &resultModel, ui::NavigationController *navi);
    static bool toPayFailViewWithResulModel(
        const std::shared_ptr<ZQPPayResultModel> &resultModel, ui::NavigationController *navi);

    // The pay password's entry in the module alert "请输入支付密码": the block hears each
    // password handed over and the alert (none once it is gone). Without a navigation
    // controller the block hears (null, none) at once.
    using VerifyPwdCallback
        = std::function<void(const QString &password, ZQPAlertViewController *alert)>;
    static void toVerifyPwdViewWithNavi(
        ui::NavigationController *navi, const VerifyPwdCallback &callback);
    // Pushes "设置支付密码" without a back block: a saved password pops back past it.
    static bool toPwdSettingViewWithNavi(ui::NavigationController *navi);

    // The service agreement ("服务协议") and the one-key pay explanation ("一键支付说明") of the
    // pay account, on the module's web page.
    static bool toUserProtocolViewWithNavi(ui::NavigationController *navi);
    static bool toPayHelpViewWithNavi(ui::NavigationController *navi);

    // One-button alert; the button reads "确定" without a title.
    static void showAlertWithTitle(
        const QString &title, const QString &message, const QString &cancelButtonTitle);
    // Two-button alert ("取消" and "确定" without titles); the block hears true when the action
    // button is tapped.
    static void showAlertWithTitle(const QString &title, const QString &message,
        const QString &cancelButtonTitle, const QString &actionButtonTitle,
        const std::function<void(bool)> &callback);

    // The bank-card screens. Each refuses a missing navigation controller first, then what it
    // needs in the order given (an error-level line and false).
    // "银行列表" for viewing only.
    static bool toBankListViewWithNavi(
        ui::NavigationController *navi, const std::shared_ptr<ZQPOrderInfoModel> &orderInfo);
    // "银行列表" for choosing: a picked bank pops the list, then reaches the block.
    using BankCallback = std::function<void(const std::shared_ptr<ZQPBankInfoModel> &)>;
    static bool toBankListViewWithNavi(ui::NavigationController *navi,
        const std::shared_ptr<ZQPOrderInfoModel> &orderInfo, const BankCallback &callback);
    // The card form in rebind mode for a saved card (the card, then the order).
    static bool toRebindBankViewWithNavi(ui::NavigationController *navi,
        const std::shared_ptr<ZQPOrderInfoModel> &orderInfo,
        const std::shared_ptr<ZQPPayCardModel> &payCard);
    // The card form for a typed number (the number, then the order).
    static bool toAddBankInfoViewWithNavi(ui::NavigationController *navi,
        const std::shared_ptr<ZQPOrderInfoModel> &orderInfo, const QString &bankNum);
    // "添加银行卡", the card-number entry (the order).
    static bool toAddBankNumWithNavi(
        ui::NavigationController *navi, const std::shared_ptr<ZQPOrderInfoModel> &orderInfo);
    // The saved-card payment panel in a module alert titled with the amount due.
    static bool toBankPayViewWithPay(const std::shared_ptr<ZQPPayInfoModel> &payInfo,
        qint64 payCardId, ui::NavigationController *navi);

    // "POS刷卡支付" for the order.
    static bool toPosPayViewControllerWithOrderId(
        const QString &orderId, ui::NavigationController *navi);
    // "花呗分期" for the order; pushed without animation when periods were preselected (not 0).
    // The block hears the plan chosen there (true, periods, amount); without a navigation
    // controller it hears (false, 0, null) at once.
    using HuabaiCallback = std::function<void(bool chosen, qint64 periods, const QString &money)>;
    static void toHuaBaiViewWithOrderId(const QString &orderId, qint64 periods,
        ui::NavigationController *navi, const HuabaiCallback &callback);
    // "学币充值" for the order (or none). Whenever that screen reports (a purchase, or its back
    // button), it is popped and the block hears true; without a navigation controller the block
    // hears false at once.
    using RechargeCallback = std::function<void(bool)>;
    static void toStudyCoinRechargeViewWithNavi(
        ui::NavigationController *navi, const QString &orderId, const RechargeCallback &callback);

private:
    ZQPViewControllerManager() = default;
};
