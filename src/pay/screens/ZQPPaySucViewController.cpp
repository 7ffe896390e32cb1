#include "pay/screens/ZQPPaySucViewController.h"

#include "kit/UIColorZQCKUtil.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayResultModel.h"
#include "pay/screens/UIImagezqp.h"
#include "pay/screens/UIViewControllerzqp.h"
#include "pay/screens/ZQPKeyboardTableView.h"
#include "pay/screens/ZQPPayResultPwdFooterView.h"
#include "pay/screens/ZQPPayResultTableViewCell.h"
#include "pay/screens/ZQPTableViewButtonFooterView.h"
#include "pay/screens/ZQPUIApperance.h"
#include "pay/screens/ZQPViewControllerManager.h"

#include "ui/Button.h"
#include "ui/Label.h"

#include <QPointer>

namespace {

const QString kSucResultCellId = QStringLiteral("resultCell");
const QString kSucPriceCellId = QStringLiteral("priceCell");
const QString kSucPwdFooterId = QStringLiteral("resultPwdFooterView");
const QString kSucButtonFooterId = QStringLiteral("buttonFooterView");

}  // namespace

ZQPPaySucViewController::ZQPPaySucViewController(std::shared_ptr<ZQPPayResultModel> result)
    : ZQPTableViewController(ui::TableView::Style::Plain), _resultModel(std::move(result))
{ }

ZQPPaySucViewController::~ZQPPaySucViewController() = default;

void ZQPPaySucViewController::viewDidLoad()
{
    ZQPTableViewController::viewDidLoad();
    setEdgesForExtendedLayout(kEdgeNone);
    setTitle(QStringLiteral("支付结果"));
    UIViewControllerzqp::zqp_setBack(this);
    tableView()->registerClass<ZQPPayResultTableViewCell>(kSucResultCellId);
    tableView()->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
}

void ZQPPaySucViewController::zqp_onBack()
{
    ZQPViewControllerManager::finishPayWithNavi(navigationController(), 0, std::nullopt);
}

int ZQPPaySucViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    return section == 0 || section == 1 ? 1 : 0;
}

void ZQPPaySucViewController::fillResultCell(ZQPPayResultTableViewCell *cell) const
{
    const std::shared_ptr<ZQPOrderInfoModel> &order = _resultModel->orderInfo;
    const QString description
        = QStringLiteral("订单号：%1 \n购买课程：%2\n上课老师：%3")
              .arg(order ? order->orderId() : QString(), order ? order->productName : QString(),
                  order ? order->sellerName : QString());
    cell->setResult(UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_ic_app_correct")),
        QStringLiteral("支付成功"),
        UIColorZQCKUtil::zqck_colorWithHexString(QStringLiteral("#1db954")), description);
}

ui::TableViewCell *ZQPPaySucViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (ip.section == 0) {
        auto *cell = static_cast<ZQPPayResultTableViewCell *>(
            table->dequeueReusableCell(kSucResultCellId, ip));
        fillResultCell(cell);
        return cell;
    }
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    ui::TableViewCell *cell = ZQPPayResultTableViewCell::plainRowCell(table, kSucPriceCellId);
    const QString price
        = _resultModel->orderInfo ? _resultModel->orderInfo->productPrice() : QString();
    ui::TextAttributes plain;
    plain.font = look->midFont();
    plain.color = look->darkTextColor();
    ui::AttributedString text(QStringLiteral("支付总额：￥%1").arg(price), plain);
    const int sign = int(QStringLiteral("支付总额：").size());
    ui::TextAttributes signLook;
    signLook.font = look->bigFont();
    signLook.color = look->mainColor();
    text.addAttributes(sign, 1, signLook);
    ui::TextAttributes amountLook;
    amountLook.color = look->mainColor();
    text.addAttributes(sign + 1, int(price.size()), amountLook);
    cell->textLabel()->setAttributedText(text);
    return cell;
}

double ZQPPaySucViewController::heightForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (ip.section != 0)
        return 44;
    return ZQPPayResultTableViewCell::measuredRowHeight(_sizingCell, table->width(),
        [this](ZQPPayResultTableViewCell *cell) { fillResultCell(cell); });
}

double ZQPPaySucViewController::heightForFooterInSection(ui::TableView *, int section)
{
    if (section == 0)
        return 1;
    return _resultModel->needPayPwd() ? ZQPPayResultPwdFooterView::kZQPFooterHeight
                                      : ZQPTableViewButtonFooterView::kZQPFooterHeight;
}

ui::View *ZQPPaySucViewController::viewForFooterInSection(ui::TableView *table, int section)
{
    if (section == 0)
        return ZQPPayResultTableViewCell::resultSectionFooter();
    const ui::Color background = ZQPUIApperance::shareInstance()->backgroundColor();
    QPointer<ZQPPaySucViewController> self(this);
    const auto toOrderDetail = [self](ui::Control *) {
        if (self)
            ZQPViewControllerManager::toOrderDetailViewWithNavi(
                self->navigationController(), QString());
    };
    ui::TableViewHeaderFooterView *footer = nullptr;
    if (_resultModel->needPayPwd()) {
        footer = table->dequeueReusableHeaderFooterView(kSucPwdFooterId);
        if (footer == nullptr) {
            auto *made = new ZQPPayResultPwdFooterView(kSucPwdFooterId);
            made->orderDetailButton()->addTarget(this, toOrderDetail, ui::Control::kTouchUpInside);
            made->pwdButton()->addTarget(
                this,
                [self](ui::Control *) {
                    if (self)
                        ZQPViewControllerManager::toPwdSettingViewWithNavi(
                            self->navigationController());
                },
                ui::Control::kTouchUpInside);
            made->pwdHelpButton()->addTarget(
                this,
                [self](ui::Control *) {
                    if (self)
                        ZQPViewControllerManager::toPayHelpViewWithNavi(
                            self->navigationController());
                },
                ui::Control::kTouchUpInside);
            footer = made;
        }
    } else {
        footer = table->dequeueReusableHeaderFooterView(kSucButtonFooterId);
        if (footer == nullptr) {
            auto *made = new ZQPTableViewButtonFooterView(kSucButtonFooterId);
            made->button()->setTitle(QStringLiteral("查看订单"));
            made->button()->addTarget(this, toOrderDetail, ui::Control::kTouchUpInside);
            footer = made;
        }
    }
    footer->setBackgroundColor(background);
    footer->contentView()->setBackgroundColor(background);
    return footer;
}
