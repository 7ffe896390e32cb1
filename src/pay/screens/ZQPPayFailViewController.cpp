#include "pay/screens/ZQPPayFailViewController.h"

#include "kit/UIColorZQCKUtil.h"
#include "kit/UIImageZQCKUitls.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayResultModel.h"
#include "pay/screens/UIImagezqp.h"
#include "pay/screens/UIViewControllerzqp.h"
#include "pay/screens/ZQPKeyboardTableView.h"
#include "pay/screens/ZQPPayResultTableViewCell.h"
#include "pay/screens/ZQPTableViewButtonFooterView.h"
#include "pay/screens/ZQPTwoButtonTableViewFooterView.h"
#include "pay/screens/ZQPUIApperance.h"
#include "pay/screens/ZQPViewControllerManager.h"

#include "ui/Button.h"
#include "ui/Label.h"

#include <QPointer>

namespace {

const QString kFailResultCellId = QStringLiteral("payResultCell");
const QString kFailReasonCellId = QStringLiteral("reasonCell");

}  // namespace

ZQPPayFailViewController::ZQPPayFailViewController(std::shared_ptr<ZQPPayResultModel> result)
    : ZQPTableViewController(ui::TableView::Style::Plain), _resultModel(std::move(result))
{ }

ZQPPayFailViewController::~ZQPPayFailViewController() = default;

void ZQPPayFailViewController::viewDidLoad()
{
    ZQPTableViewController::viewDidLoad();
    setEdgesForExtendedLayout(kEdgeNone);
    setTitle(QStringLiteral("支付失败"));
    UIViewControllerzqp::zqp_setBack(this);
    tableView()->registerClass<ZQPPayResultTableViewCell>(kFailResultCellId);
    tableView()->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
}

void ZQPPayFailViewController::zqp_onBack()
{
    ZQPViewControllerManager::finishPayWithNavi(navigationController(), 2, _resultModel->error());
}

int ZQPPayFailViewController::numberOfRowsInSection(ui::TableView *, int section)
{
    return section == 0 || section == 1 ? 1 : 0;
}

void ZQPPayFailViewController::fillResultCell(ZQPPayResultTableViewCell *cell) const
{
    const std::shared_ptr<ZQPOrderInfoModel> &order = _resultModel->orderInfo;
    cell->setResult(UIImagezqp::zqp_imageNamed(QStringLiteral("zqp_ic_app_error")),
        QStringLiteral("支付失败"),
        UIColorZQCKUtil::zqck_colorWithHexString(QStringLiteral("#ff5850")),
        QStringLiteral("订单号：%1").arg(order ? order->orderId() : QString()));
}

ui::TableViewCell *ZQPPayFailViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (ip.section == 0) {
        auto *cell = static_cast<ZQPPayResultTableViewCell *>(
            table->dequeueReusableCell(kFailResultCellId, ip));
        fillResultCell(cell);
        return cell;
    }
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    ui::TableViewCell *cell = ZQPPayResultTableViewCell::plainRowCell(table, kFailReasonCellId);
    const std::optional<ZQPError> &error = _resultModel->error();
    cell->textLabel()->setText(
        QStringLiteral("支付失败：%1").arg(error ? error->reason() : QString()));
    cell->textLabel()->setFont(look->midFont());
    cell->textLabel()->setTextColor(look->darkTextColor());
    return cell;
}

double ZQPPayFailViewController::heightForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (ip.section != 0)
        return 44;
    return ZQPPayResultTableViewCell::measuredRowHeight(_sizingCell, table->width(),
        [this](ZQPPayResultTableViewCell *cell) { fillResultCell(cell); });
}

double ZQPPayFailViewController::heightForFooterInSection(ui::TableView *, int section)
{
    return section == 0 ? 1 : ZQPTableViewButtonFooterView::kZQPFooterHeight;
}

ui::View *ZQPPayFailViewController::viewForFooterInSection(ui::TableView *, int section)
{
    if (section == 0)
        return ZQPPayResultTableViewCell::resultSectionFooter();
    const ZQPUIApperance *look = ZQPUIApperance::shareInstance();
    const ui::Size swatch(10, 10);
    auto *footer = new ZQPTwoButtonTableViewFooterView();
    footer->contentView()->setBackgroundColor(ui::Color::whiteColor());

    ui::Button *cancel = footer->leftButton();
    cancel->setTitle(QStringLiteral("取消支付"));
    cancel->setTitleColor(look->darkTextColor(), ui::Control::kNormal);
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

    QPointer<ZQPPayFailViewController> self(this);
    cancel->addTarget(
        this,
        [self](ui::Control *) {
            if (self)
                ZQPViewControllerManager::cancelPayWithNavi(self->navigationController());
        },
        ui::Control::kTouchUpInside);
    retry->addTarget(
        this,
        [self](ui::Control *) {
            if (self)
                ZQPViewControllerManager::toPayHomeViewWithNavi(self->navigationController());
        },
        ui::Control::kTouchUpInside);
    return footer;
}
