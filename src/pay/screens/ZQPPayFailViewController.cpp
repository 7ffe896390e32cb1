/*
 * Sets up the common result screen for a failed payment. The constructor hands the base class the
 * texts, the icon name, the colour and four functions that supply the description, the reason
 * cell, the footer height and the footer. Those functions work from their arguments and keep no
 * state here. The two footer buttons and the back action all leave through
 * ZQPViewControllerManager.
 */
#include "pay/screens/ZQPPayFailViewController.h"

#include "kit/UIImageZQCKUitls.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayResultModel.h"
#include "pay/screens/ZQPTableViewButtonFooterView.h"
#include "pay/screens/ZQPTwoButtonTableViewFooterView.h"
#include "pay/screens/ZQPUIApperance.h"
#include "pay/screens/ZQPViewControllerManager.h"

#include "ui/Button.h"
#include "ui/Label.h"

namespace {

QString failedOrderDescription(const ZQPPayResultModel &result)
{
    // A result without order info still gives the label, with nothing after the colon.
    return QStringLiteral("订单号：%1")
        .arg(result.orderInfo ? result.orderInfo->orderId() : QString());
}

void fillFailureReason(const ZQPPayResultModel &result, ui::TableViewCell *cell)
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    const std::optional<ZQPError> &error = result.error();
    cell->textLabel()->setText(
        QStringLiteral("支付失败：%1").arg(error ? error->reason() : QString()));
    cell->textLabel()->setFont(look->midFont());
    cell->textLabel()->setTextColor(look->darkTextColor());
}

double failureFooterHeight(const ZQPPayResultModel &)
{
    // The constant comes from ZQPTableViewButtonFooterView while failureFooter builds a
    // ZQPTwoButtonTableViewFooterView, so a change to either layout has to be checked against the
    // other.
    return ZQPTableViewButtonFooterView::kZQPFooterHeight;
}

// "取消支付" (white, framed) beside "重新支付" (the main colour).
ui::View *failureFooter(ZQPPayResultViewController *screen, ui::TableView *)
{
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    const ui::Size swatch(10, 10);
    auto *footer = new ZQPTwoButtonTableViewFooterView();
    footer->contentView()->setBackgroundColor(ui::Color::whiteColor());

    ui::Button *cancel = footer->leftButton();
    cancel->setTitle(QStringLiteral("取消支付"));
    cancel->setTitleColor(look->darkTextColor(), ui::Control::kNormal);
    // The image is one flat colour, so it looks the same at whatever size it is drawn; clipping
    // below keeps it inside the rounded corners.
    cancel->setBackgroundImage(
        UIImageZQCKUitls::zqck_imageWithColor(ui::Color::whiteColor(), swatch));
    cancel->setBorderWidth(1);
    cancel->setBorderColor(look->heavyLineColor());
    cancel->setCornerRadius(2);
    cancel->setClipsToBounds(true);

    ui::Button *retry = footer->rightButton();
    retry->setTitle(QStringLiteral("重新支付"));
    retry->setTitleColor(ui::Color::whiteColor(), ui::Control::kNormal);
    retry->setBackgroundImage(UIImageZQCKUitls::zqck_imageWithColor(look->mainColor(), swatch));

    // Plain function pointers are passed, so neither action captures the footer or its buttons.
    screen->onTapOpen(cancel, &ZQPViewControllerManager::cancelPayWithNavi);
    screen->onTapOpen(retry, &ZQPViewControllerManager::toPayHomeViewWithNavi);
    return footer;
}

}  // namespace

// The braces are matched by position, and several entries are strings, so a swapped pair would
// still compile. `result` is moved into the base; later code reads it through resultModel().
ZQPPayFailViewController::ZQPPayFailViewController(std::shared_ptr<ZQPPayResultModel> result)
    : ZQPPayResultViewController(std::move(result),
        {QStringLiteral("支付失败"), QStringLiteral("zqp_ic_app_error"), QStringLiteral("支付失败"),
            QStringLiteral("#ff5850"), failedOrderDescription, fillFailureReason,
            failureFooterHeight, failureFooter})
{ }

void ZQPPayFailViewController::zqp_onBack()
{
    // Reads the error from the model unchecked, so the screen must be given a non-null result.
    ZQPViewControllerManager::finishPayWithNavi(navigationController(), 2, resultModel()->error());
}
