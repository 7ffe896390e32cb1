/*
 * Turns the pay info into table sections and answers the table's questions about them. setModel()
 * builds the section array and reloads; the count, cell, height and header methods then read that
 * array through groupOf(). The balance has two possible places, under the order while it can be
 * used and at the end of the other group while it cannot, and the row methods share one test to
 * tell them apart. A tap ends in didSelectRowAtIndexPath(), which hands the method to the
 * callback. The static functions hold no state, so another table can use them.
 */
#include "pay/screens/ZQPOrderTableViewHelper.h"

#include "kit/UIColorZQCKUtil.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayInfoModel.h"
#include "pay/core/ZQPPayMethodModel.h"
#include "pay/core/ZQPStudyCoinProductModel.h"
#include "pay/core/ZQPSystemInvokeManager.h"
#include "pay/screens/ZQPOrderOrderInfoCell.h"
#include "pay/screens/ZQPOrderPayMethodCell.h"
#include "pay/screens/ZQPOrderSectionView.h"
#include "pay/screens/ZQPServiceCallView.h"
#include "pay/screens/ZQPTableViewTitleHeaderFooterView.h"
#include "pay/screens/ZQPUIApperance.h"
#include "pay/screens/ZQPViewControllerManager.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

// A banner header is wired to its close action once, however often it is reused.
const char *const kNoticeWiredProperty = "zqpNoticeWired";

}  // namespace

ZQPOrderTableViewHelper::ZQPOrderTableViewHelper(ui::TableView *tableView, QObject *parent)
    : ZQPTableViewBaseHelper(tableView, parent)
{
    // Without a table nothing is registered; setModel() and setNoticeModel() test for it again and
    // then only update their data.
    if (tableView == nullptr)
        return;
    prepareTable(tableView);
    tableView->registerClass<ZQPOrderPayMethodCell>(ZQPOrderPayMethodCell::kReuseId);
    tableView->registerClass<ZQPOrderPayBalanceCell>(ZQPOrderPayBalanceCell::kReuseId);
}

void ZQPOrderTableViewHelper::prepareTable(ui::TableView *table)
{
    table->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
    table->setRowHeight(ui::kAutomaticDimension);
    table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    table->registerClass<ZQPOrderOrderInfoCell>(ZQPOrderOrderInfoCell::kReuseId);
    table->registerHeaderFooter(
        kTitleViewId, [] { return new ZQPTableViewTitleHeaderFooterView(kTitleViewId); });
}

ZQPOrderTableViewHelper::~ZQPOrderTableViewHelper() = default;

void ZQPOrderTableViewHelper::setModel(const std::shared_ptr<ZQPPayInfoModel> &payModel)
{
    _payModel = payModel;
    _modelArray.clear();
    // Array index and section number agree: the pay info is entry 0, and a group that is absent or
    // closed takes no section. With the master closed and the other group open, section 1 is the
    // other group.
    if (payModel) {
        _modelArray.push_back(payModel);
        for (const auto &group : {payModel->masterPayMethodModel, payModel->otherPayMethodModel}) {
            if (group && !group->isClose)
                _modelArray.push_back(group);
        }
    }
    ui::TableView *table = tableView();
    if (table == nullptr)
        return;
    // The array must be rebuilt before this, as the section and row counts are taken from it.
    table->reloadData();
    auto *footer = new ZQPServiceCallView();
    footer->callButton()->addTarget(
        this, [](ui::Control *) { callAction(); }, ui::Control::kTouchUpInside);
    table->setTableFooterView(footer);
}

void ZQPOrderTableViewHelper::setNoticeModel(const std::shared_ptr<ZQPSystemNoticeModel> &notice)
{
    _noticeModel = notice;
    if (tableView())
        tableView()->reloadData();
}

void ZQPOrderTableViewHelper::closeNoticeAction()
{
    // Dropping the notice reloads the table, and section 0 then gets an empty header of height 1.
    setNoticeModel(nullptr);
}

void ZQPOrderTableViewHelper::helpBtnPressed(const std::shared_ptr<ZQPPayMethodModel> &group)
{
    if (group)
        ZQPViewControllerManager::showAlertWithTitle(
            group->helpTitle, group->helpContent, QStringLiteral("我知道了"));
}

void ZQPOrderTableViewHelper::callAction()
{
    ZQPSystemInvokeManager::call(ZQPServiceCallView::customerServiceNumber());
}

ui::View *ZQPOrderTableViewHelper::noticeHeader(ui::TableView *table,
    const std::shared_ptr<ZQPSystemNoticeModel> &notice, QObject *context,
    const std::function<void()> &close)
{
    if (!notice || table == nullptr) {
        auto *empty = new ui::View();
        empty->setBackgroundColor(ui::Color::clear());
        return empty;
    }
    auto *banner = static_cast<ZQPTableViewTitleHeaderFooterView *>(
        table->dequeueReusableHeaderFooterView(kTitleViewId));
    if (banner == nullptr)
        banner = new ZQPTableViewTitleHeaderFooterView(kTitleViewId);
    banner->setBorderColor(UIColorZQCKUtil::zqck_colorWithHexString(QStringLiteral("ffb74d")));
    banner->setBorderWidth(0.5);
    // The mark is a dynamic property on the banner itself and reads as false until it is set.
    // Another target on a reused banner would run close again for the same tap, so the first
    // context and close given stay in use.
    if (!banner->property(kNoticeWiredProperty).toBool()) {
        banner->setProperty(kNoticeWiredProperty, true);
        banner->closeButton()->addTarget(
            context, [close](ui::Control *) { close(); }, ui::Control::kTouchUpInside);
    }
    banner->titleLabel()->setText(notice->content());
    return banner;
}

double ZQPOrderTableViewHelper::noticeHeaderHeight(
    const std::shared_ptr<ZQPSystemNoticeModel> &notice)
{
    return notice ? ZQPTableViewTitleHeaderFooterView::viewHeightWithTitle(notice->content()) : 1;
}

ui::View *ZQPOrderTableViewHelper::sectionFooter()
{
    auto *footer = new ui::View();
    footer->setBackgroundColor(ZQPUIApperance::shareInstance()->backgroundColor());
    return footer;
}

std::shared_ptr<ZQPPayMethodModel> ZQPOrderTableViewHelper::groupOf(int section) const
{
    // Section 0 holds the pay info, not a group, so it gives null like a section outside the
    // array.
    if (section <= 0 || section >= int(_modelArray.size()))
        return nullptr;
    return std::dynamic_pointer_cast<ZQPPayMethodModel>(_modelArray[std::size_t(section)]);
}

bool ZQPOrderTableViewHelper::showsUnusableBalance(
    const std::shared_ptr<ZQPPayMethodModel> &group) const
{
    // Comparing the pointers ties the unusable balance to the other group. While that group is
    // closed it has no section, and the balance is then not listed at all.
    return group && _payModel && group == _payModel->otherPayMethodModel
        && _payModel->balancePayModel && !_payModel->balancePayModel->canUseBalance;
}

bool ZQPOrderTableViewHelper::isUnusableBalanceRow(const ui::IndexPath &ip) const
{
    const std::shared_ptr<ZQPPayMethodModel> group = groupOf(ip.section);
    // The balance sits just past the bank methods: with 3 in the list it is row 3. The first test
    // is false for a null group, so the list is read only when there is one.
    return showsUnusableBalance(group) && ip.row == int(group->payMethodList.size());
}

int ZQPOrderTableViewHelper::numberOfSectionsInTableView(ui::TableView *)
{
    return int(_modelArray.size());
}

int ZQPOrderTableViewHelper::numberOfRowsInSection(ui::TableView *, int section)
{
    // Row 0 is the order and row 1 the balance, counted only while it can be used; an unusable one
    // is counted with the other group below, so it never shows twice.
    if (section == 0) {
        if (!_payModel)
            return 0;
        const auto &balance = _payModel->balancePayModel;
        return balance && balance->canUseBalance ? 2 : 1;
    }
    const std::shared_ptr<ZQPPayMethodModel> group = groupOf(section);
    if (!group)
        return 0;
    return int(group->payMethodList.size()) + (showsUnusableBalance(group) ? 1 : 0);
}

ui::TableViewCell *ZQPOrderTableViewHelper::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (ip.section == 0 && ip.row == 0) {
        auto *cell = static_cast<ZQPOrderOrderInfoCell *>(
            table->dequeueReusableCell(ZQPOrderOrderInfoCell::kReuseId, ip));
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::None);
        cell->setModel(_payModel ? _payModel->orderInfoModel : nullptr, false);
        return cell;
    }
    // In section 0 only row 1 gets here, which is counted for a usable balance, and the other case
    // has tested the balance as well, so its model is set in both. heightForRowAtIndexPath()
    // repeats this condition and must stay in step with it.
    if (ip.section == 0 || isUnusableBalanceRow(ip)) {
        auto *cell = static_cast<ZQPOrderPayBalanceCell *>(
            table->dequeueReusableCell(ZQPOrderPayBalanceCell::kReuseId, ip));
        cell->setModel(_payModel->balancePayModel);
        return cell;
    }
    auto *cell = static_cast<ZQPOrderPayMethodCell *>(
        table->dequeueReusableCell(ZQPOrderPayMethodCell::kReuseId, ip));
    cell->setModel(groupOf(ip.section)->payMethodList.at(std::size_t(ip.row)));
    return cell;
}

double ZQPOrderTableViewHelper::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip)
{
    if (ip.section == 0 && ip.row == 0)
        return ZQPOrderOrderInfoCell::cellHeightWithModel(
            _payModel ? _payModel->orderInfoModel : nullptr);
    if (ip.section == 0 || isUnusableBalanceRow(ip))
        return _payModel->balancePayModel->isClose ? 0 : ZQPOrderPayMethodCell::kRowHeight;
    const std::shared_ptr<ZQPPayMethodModel> group = groupOf(ip.section);
    // setModel() leaves closed groups out, so this matters for a group that closes afterwards: its
    // rows are still counted but get no height.
    return group && group->isClose ? 0 : ZQPOrderPayMethodCell::kRowHeight;
}

double ZQPOrderTableViewHelper::heightForHeaderInSection(ui::TableView *, int section)
{
    return section == 0 ? noticeHeaderHeight(_noticeModel) : kGroupHeaderHeight;
}

double ZQPOrderTableViewHelper::heightForFooterInSection(ui::TableView *, int)
{
    return kSectionFooterHeight;
}

ui::View *ZQPOrderTableViewHelper::viewForHeaderInSection(ui::TableView *table, int section)
{
    if (section == 0)
        return noticeHeader(table, _noticeModel, this, [this] { closeNoticeAction(); });
    auto *header
        = new ZQPOrderSectionView(ui::Rect(0, 0, ui::Screen::bounds().width(), kGroupHeaderHeight));
    const std::shared_ptr<ZQPPayMethodModel> group = groupOf(section);
    // The header is new each time, so its button needs no mark like the banner's. The lambda holds
    // the group itself, which keeps the help text available even if the sections are rebuilt.
    header->helpBtn()->addTarget(
        this, [this, group](ui::Control *) { helpBtnPressed(group); }, ui::Control::kTouchUpInside);
    header->setModel(group);
    return header;
}

ui::View *ZQPOrderTableViewHelper::viewForFooterInSection(ui::TableView *, int)
{
    return sectionFooter();
}

void ZQPOrderTableViewHelper::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    // The order row and the unusable balance report nothing, so what is left of section 0 below is
    // the usable balance.
    if (!_payModel || (ip.section == 0 && ip.row == 0) || isUnusableBalanceRow(ip))
        return;
    sys::ModelPtr method;
    if (ip.section == 0) {
        method = _payModel->balancePayModel;
    } else if (const std::shared_ptr<ZQPPayMethodModel> group = groupOf(ip.section)) {
        if (ip.row < int(group->payMethodList.size()))
            method = group->payMethodList.at(std::size_t(ip.row));
    }
    if (method && _selectCallbackWithModel)
        _selectCallbackWithModel(ip, method);
}
