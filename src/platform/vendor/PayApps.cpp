/*
 * Plays the part of the payment apps on the desktop: it asks the user to confirm an order, reports
 * a confirmed one to the payment server and turns the outcome into the answer each vendor's
 * interface expects. Alipay orders and UnionPay calls both go through runDesktopPayment, which
 * also makes the application inactive for the time being; they differ in how they read the order
 * and word the result. The confirmation and the server notice can each be replaced by an installed
 * function. Answers come through callbacks, tied to a context object whose end silences them.
 */
#include "vendor/PayApps.h"

#include "sys/Dispatch.h"
#include "sys/Logger.h"
#include "sys/UserDefaults.h"
#include "ui/Application.h"
#include "vendor/ServiceSlot.h"
#include "vendor/ShareKit.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QUrlQuery>

namespace vendor {

namespace {

// These keys name stored settings: renaming one forgets the user's choice, and the app counts as
// installed again.
QString payAppSettingKey(PayAppVendor vendor)
{
    switch (vendor) {
    case PayAppVendor::WeChat:
        return QStringLiteral("vendorPayAppInstalled.weixin");
    case PayAppVendor::Alipay:
        return QStringLiteral("vendorPayAppInstalled.alipay");
    case PayAppVendor::UnionPay:
        return QStringLiteral("vendorPayAppInstalled.uppay");
    }
    return QString();
}

QString payAppTitle(PayAppVendor vendor)
{
    switch (vendor) {
    case PayAppVendor::WeChat:
        return QStringLiteral("微信支付");
    case PayAppVendor::Alipay:
        return QStringLiteral("支付宝");
    case PayAppVendor::UnionPay:
        return QStringLiteral("银联在线支付");
    }
    return QString();
}

// Empty until setPayNotifier fills it, and callers test for that: with no notifier the server
// counts as unreachable. The confirm slot below works alike, with the built-in window as its
// fallback.
PayNotifier &payNotifierSlot()
{
    static PayNotifier notifier;
    return notifier;
}

PayConfirm &payConfirmSlot()
{
    static PayConfirm confirm;
    return confirm;
}

// The vendor app's window.
void showPayWindow(const PayPrompt &prompt, QObject *context, std::function<void(bool)> answer)
{
    QString text = QStringLiteral("订单号：%1").arg(prompt.orderNo);
    // The amount line appears only when an amount is known; order 12 with 8.50 shows two lines,
    // without it one.
    if (!prompt.amount.isEmpty())
        text += QStringLiteral("\n金额：￥%1").arg(prompt.amount);
    auto *box = new QMessageBox(QMessageBox::Question, payAppTitle(prompt.vendor), text,
        QMessageBox::NoButton, prompt.parent);
    // The box frees itself after closing, which comes after finished, so the handler below can
    // still ask it for the clicked button.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *pay = box->addButton(QStringLiteral("确认支付"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    const QPointer<QObject> guard(context);
    QObject::connect(box, &QMessageBox::finished, box, [box, pay, guard, answer] {
        // Only the pay button means yes; cancelling or closing the window answers false. If the
        // context has gone meanwhile, no answer is given at all.
        if (guard)
            answer(box->clickedButton() == pay);
    });
    // Returns at once, so the answer arrives after this function has ended.
    box->open();
}

}  // namespace

// ---- services ------------------------------------------------------------------------------

WeChatApi *WeChatApi::shared()
{
    // An installed object wins; the slot is never filled from here, so an empty one leads to the
    // share kit on each call.
    if (std::unique_ptr<WeChatApi> &fake = serviceSlot<WeChatApi>())
        return fake.get();
    // Null when the installed share kit does not implement WeChatApi, so callers have to check the
    // pointer.
    return dynamic_cast<WeChatApi *>(&ShareKit::shared());
}

void WeChatApi::setShared(std::unique_ptr<WeChatApi> api)
{
    serviceSlot<WeChatApi>() = std::move(api);
}

AlipayService &AlipayService::defaultService()
{
    std::unique_ptr<AlipayService> &service = serviceSlot<AlipayService>();
    if (!service)
        service = std::make_unique<DesktopAlipayService>();
    return *service;
}

void AlipayService::setShared(std::unique_ptr<AlipayService> service)
{
    serviceSlot<AlipayService>() = std::move(service);
}

UPPayPlugin &UPPayPlugin::shared()
{
    std::unique_ptr<UPPayPlugin> &plugin = serviceSlot<UPPayPlugin>();
    if (!plugin)
        plugin = std::make_unique<DesktopUPPayPlugin>();
    return *plugin;
}

void UPPayPlugin::setShared(std::unique_ptr<UPPayPlugin> plugin)
{
    serviceSlot<UPPayPlugin>() = std::move(plugin);
}

bool isPayAppInstalled(PayAppVendor vendor)
{
    const sys::Value stored = sys::UserDefaults::standard().value(payAppSettingKey(vendor));
    // Nothing stored counts as installed; only an explicit false turns the app off.
    return stored.isNothing() || stored.toBool();
}

void setPayAppInstalled(PayAppVendor vendor, bool installed)
{
    sys::UserDefaults::standard().setBool(installed, payAppSettingKey(vendor));
}

void setPayNotifier(PayNotifier notifier)
{
    payNotifierSlot() = std::move(notifier);
}

void notifyPayServer(const QString &vendorNo, bool paid, QObject *context,
    std::function<void(PayNoticeAnswer)> answer)
{
    if (!payNotifierSlot()) {
        sys::logWarning("pay", "no payment server to notify");
        // Posted instead of called directly, so that the caller has returned before its answer
        // arrives, as it would with a real server.
        sys::dispatchMain(context, [answer] { answer(PayNoticeAnswer::Unreachable); });
        return;
    }
    // From here the installed notifier owns the answer and has to call it; nothing in this
    // function follows up.
    payNotifierSlot()(vendorNo, paid, context, std::move(answer));
}

void setPayConfirm(PayConfirm confirm)
{
    payConfirmSlot() = std::move(confirm);
}

void confirmPayment(const PayPrompt &prompt, QObject *context, std::function<void(bool)> answer)
{
    if (payConfirmSlot())
        payConfirmSlot()(prompt, context, std::move(answer));
    else
        showPayWindow(prompt, context, std::move(answer));
}

void runDesktopPayment(const PayPrompt &prompt, const QString &vendorNo, QObject *context,
    std::function<void(bool cancelled, PayNoticeAnswer answer)> done)
{
    // The app is inactive while the vendor app is in front, that is until the vendor's server
    // has heard of the payment, and becomes active again before the vendor's answer arrives.
    ui::Application &app = ui::Application::shared();
    // Remembered because only an application that was active may be made active again at the end.
    const bool wasActive = app.state() == ui::Application::State::Active;
    if (wasActive)
        app.setState(ui::Application::State::Inactive);
    auto back = [wasActive, done](bool cancelled, PayNoticeAnswer answer) {
        ui::Application &shared = ui::Application::shared();
        // The state is checked again, since it may have changed during the payment; anything but
        // Inactive was set by someone else and is left as it is. The switch comes before done, so
        // the receiver already runs in an active application.
        if (wasActive && shared.state() == ui::Application::State::Inactive)
            shared.setState(ui::Application::State::Active);
        done(cancelled, answer);
    };
    const QPointer<QObject> guard(context);
    confirmPayment(prompt, context, [guard, vendorNo, back](bool confirmed) {
        if (!guard)
            return;
        if (!confirmed) {
            // Refused only fills the second argument here. Receivers must look at cancelled first,
            // or a cancelled payment would read as a failed one.
            back(true, PayNoticeAnswer::Refused);
            return;
        }
        // Reached only after a confirmation, hence the fixed true; the server hears nothing of a
        // cancelled payment.
        notifyPayServer(
            vendorNo, true, guard.data(), [back](PayNoticeAnswer answer) { back(false, answer); });
    });
}

// ---- Alipay --------------------------------------------------------------------------------

sys::DictionaryPtr DesktopAlipayService::result(int status)
{
    QString memo;
    switch (status) {
    case 9000:
        memo = QStringLiteral("支付成功");
        break;
    case 6001:
        memo = QStringLiteral("用户中途取消");
        break;
    case 6002:
        memo = QStringLiteral("网络连接出错");
        break;
    default:
        // Any other status keeps its number and gets this text: 4000 gives "4000" with the general
        // failure memo.
        memo = QStringLiteral("订单支付失败");
        break;
    }
    return sys::Dictionary::create({{kResultStatusKey, QString::number(status)}, {kMemoKey, memo}});
}

void DesktopAlipayService::payOrder(
    const QString &orderString, const QString &scheme, QObject *context, Callback callback)
{
    // Without the app Alipay pays in its own web cashier; the desktop window stands for both.
    const QUrlQuery order(orderString);
    // The order string is read as a URL query: "out_trade_no=A1&total_amount=8.50" gives order A1
    // and amount 8.50. The number is both shown to the user and sent to the server.
    const QString tradeNo = order.queryItemValue(QStringLiteral("out_trade_no"));
    const QPointer<QObject> guard(context);
    if (tradeNo.isEmpty() || scheme.isEmpty()) {
        sys::logWarning("pay", "Alipay order without its number or return scheme");
        // Even this early failure comes through the callback on a later turn, so callers handle a
        // single path.
        sys::dispatchMain(guard, [callback] { callback(result(4000)); });
        return;
    }
    PayPrompt prompt;
    prompt.vendor = PayAppVendor::Alipay;
    prompt.orderNo = tradeNo;
    prompt.amount = order.queryItemValue(QStringLiteral("total_amount"));
    runDesktopPayment(prompt, tradeNo, context, [callback](bool cancelled, PayNoticeAnswer answer) {
        // Cancelled gives 6001, accepted 9000, an unreachable server 6002 and a refusal 4000.
        if (cancelled)
            callback(result(6001));
        else if (answer == PayNoticeAnswer::Accepted)
            callback(result(9000));
        else if (answer == PayNoticeAnswer::Unreachable)
            callback(result(6002));
        else
            callback(result(4000));
    });
}

sys::DictionaryPtr DesktopAlipayService::resultOfReturnUrl(const QUrl &url)
{
    bool numeric = false;
    const int status
        = QUrlQuery(url).queryItemValue(QStringLiteral("resultStatus")).toInt(&numeric);
    // A missing or non-numeric status makes toInt fail and becomes 4000; "resultStatus=6001" gives
    // the cancelled result.
    return result(numeric ? status : 4000);
}

void DesktopAlipayService::processOrderWithPaymentResult(
    const QUrl &url, QObject *context, Callback callback)
{
    // Worked out before posting, so the URL need not outlive this call.
    const sys::DictionaryPtr answer = resultOfReturnUrl(url);
    sys::dispatchMain(QPointer<QObject>(context), [callback, answer] { callback(answer); });
}

// ---- UnionPay ------------------------------------------------------------------------------

bool DesktopUPPayPlugin::startPay(const QString &tn, const QString &mode, UPPayPresenter *presenter,
    UPPayPluginDelegate *delegate, QObject *context, const QString &amount)
{
    // On false the delegate is never called, so the caller has to handle that case itself. True
    // means only that the payment was begun; its outcome comes through the delegate.
    if (tn.isEmpty() || !presenter || !delegate || !isPayAppInstalled(PayAppVendor::UnionPay)) {
        sys::logWarning("pay", "UnionPay plug-in not started");
        return false;
    }
    // An unknown mode is logged and the payment goes on; the mode has no other effect here.
    if (mode != u"00" && mode != u"01")
        sys::logWarning("pay", "UnionPay plug-in in an unknown mode");
    PayPrompt prompt;
    prompt.vendor = PayAppVendor::UnionPay;
    prompt.orderNo = tn;
    prompt.amount = amount;
    prompt.parent = presenter->presentingWidget();
    // The delegate is captured as a plain pointer and has to stay alive until the result has come.
    // Unlike Alipay's codes, "fail" covers both a refusal and an unreachable server.
    runDesktopPayment(prompt, tn, context, [delegate](bool cancelled, PayNoticeAnswer answer) {
        if (cancelled)
            delegate->UPPayPluginResult(QStringLiteral("cancel"));
        else
            delegate->UPPayPluginResult(answer == PayNoticeAnswer::Accepted
                    ? QStringLiteral("success")
                    : QStringLiteral("fail"));
    });
    return true;
}

}  // namespace vendor
