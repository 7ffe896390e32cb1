/*
 * Configures the shared result screen for a completed payment and decides where its buttons lead.
 * The constructor passes free functions that read the order from the result model, so the class
 * adds no state of its own. needPayPwd selects between two footers and is asked twice, once for
 * the height and once for the view. The back action goes through ZQPViewControllerManager, which
 * is handed the navigation controller to end the payment.
 */
#include "pay/screens/ZQPPaySucViewController.h"

#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayResultModel.h"
#include "pay/screens/ZQPPayResultPwdFooterView.h"
#include "pay/screens/ZQPTableViewButtonFooterView.h"
#include "pay/screens/ZQPUIApperance.h"
#include "pay/screens/ZQPViewControllerManager.h"

#include "ui/Button.h"
#include "ui/Label.h"

namespace {

const QString kPwdFooterId = QStringLiteral("resultPwdFooterView");
const QString kButtonFooterId = QStringLiteral("buttonFooterView");

QString paidOrderDescription(const ZQPPayResultModel &result)
{
    const std::shared_ptr<ZQPOrderInfoModel> &order = result.orderInfo;
    // The three-argument arg fills the places in one pass, so a product name containing "%3" is
    // not itself replaced; a missing order leaves the values blank after their labels.
    return QStringLiteral("订单号：%1 \n购买课程：%2\n上课老师：%3")
        .arg(order ? order->orderId() : QString(), order ? order->productName : QString(),
            order ? order->sellerName : QString());
}

// "支付总额：￥<price>", the sign larger and sign and amount in the module's main colour.
void fillPaidTotal(const ZQPPayResultModel &result, ui::TableViewCell *cell)
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    const QString price = result.orderInfo ? result.orderInfo->productPrice() : QString();
    ui::TextAttributes plain;
    plain.font = look->midFont();
    plain.color = look->darkTextColor();
    ui::AttributedString text(QStringLiteral("支付总额：￥%1").arg(price), plain);
    // The label is 5 characters long, so the sign sits at 5 and the amount starts at 6. A price of
    // "99.00" colours 5 characters from there, and a missing order gives an empty range.
    const int sign = int(QStringLiteral("支付总额：").size());
    ui::TextAttributes signLook;
    signLook.font = look->bigFont();
    signLook.color = look->mainColor();
    text.addAttributes(sign, 1, signLook);
    ui::TextAttributes amountLook;
    amountLook.color = look->mainColor();
    text.addAttributes(sign + 1, int(price.size()), amountLook);
    cell->textLabel()->setAttributedText(text);
}

double paidFooterHeight(const ZQPPayResultModel &result)
{
    return result.needPayPwd() ? ZQPPayResultPwdFooterView::kZQPFooterHeight
                               : ZQPTableViewButtonFooterView::kZQPFooterHeight;
}

// "查看订单", and with a card that could pay at once the pay-password offer and its help.
ui::View *paidFooter(ZQPPayResultViewController *screen, ui::TableView *table)
{
    // It captures nothing, so it converts to the plain function pointer onTapOpen expects.
    const auto toOrderDetail = [](ui::NavigationController *navi) {
        return ZQPViewControllerManager::toOrderDetailViewWithNavi(navi, QString());
    };
    ui::TableViewHeaderFooterView *footer = nullptr;
    if (screen->resultModel()->needPayPwd()) {
        footer = table->dequeueReusableHeaderFooterView(kPwdFooterId);
        // Targets are added only when a footer is made; adding them to a dequeued one would open
        // the screen again for the same tap.
        if (footer == nullptr) {
            auto *made = new ZQPPayResultPwdFooterView(kPwdFooterId);
            screen->onTapOpen(made->orderDetailButton(), toOrderDetail);
            screen->onTapOpen(
                made->pwdButton(), &ZQPViewControllerManager::toPwdSettingViewWithNavi);
            screen->onTapOpen(
                made->pwdHelpButton(), &ZQPViewControllerManager::toPayHelpViewWithNavi);
            footer = made;
        }
    } else {
        footer = table->dequeueReusableHeaderFooterView(kButtonFooterId);
        if (footer == nullptr) {
            auto *made = new ZQPTableViewButtonFooterView(kButtonFooterId);
            made->button()->setTitle(QStringLiteral("查看订单"));
            screen->onTapOpen(made->button(), toOrderDetail);
            footer = made;
        }
    }
    const ui::Color background = ZQPUIApperance::shareInstance()->backgroundColor();
    footer->setBackgroundColor(background);
    footer->contentView()->setBackgroundColor(background);
    return footer;
}

}  // namespace

// The values follow the order of Outcome's fields; the four strings share a type, so the compiler
// would not notice two of them swapped.
ZQPPaySucViewController::ZQPPaySucViewController(std::shared_ptr<ZQPPayResultModel> result)
    : ZQPPayResultViewController(std::move(result),
        {QStringLiteral("支付结果"), QStringLiteral("zqp_ic_app_correct"),
            QStringLiteral("支付成功"), QStringLiteral("#1db954"), paidOrderDescription,
            fillPaidTotal, paidFooterHeight, paidFooter})
{ }

void ZQPPaySucViewController::zqp_onBack()
{
    ZQPViewControllerManager::finishPayWithNavi(navigationController(), 0, std::nullopt);
}
