/*
 * Supplies the order side of the search list: the constructor hands the base class the tabs, the
 * request and the texts, takeRows turns a reply into order models, and the table methods draw,
 * measure and open those models by row number. _orderList is the state they share, so a row's
 * cell, height and detail come from the same model. A row number past its end yields a null model.
 */
#include "signup/ZQSeacherOrderListViewController.h"

#include "signup/ZQOrderDetailViewController.h"
#include "signup/ZQOrderListTableViewCell.h"

#include "api/APIInstitutionWrapper.h"
#include "shell/ZQNavigationController.h"
#include "ui/NavigationController.h"

namespace {

// The platform's standard orange under the selected tab.
const ui::Color kOrderTabBarColor = ui::Color::rgb(255, 127, 0);

}  // namespace

ZQSeacherOrderListViewController::ZQSeacherOrderListViewController(QObject *parent)
    : SearchListViewController(
        Setup{.tabs = statusTabs(),
            .request = &APIInstitutionWrapper::netWorkSearchOrderListWithpageNum,
            .placeholder = kPlaceholder,
            .emptyText = kEmptyText,
            .tabBarColor = kOrderTabBarColor,
            .searchType = 0,
            .historyType = 0},
        parent)
{
    // Built from tabs(), so the dictionaries keep the tabs' order and an index into one fits the
    // other.
    _catagreyArrray = sys::Array::create();
    for (const Tab &tab : tabs())
        _catagreyArrray->append(
            sys::Dictionary::create({{"id", tab.status}, {"value", tab.title}}));
}

QList<SearchListViewController::Tab> ZQSeacherOrderListViewController::statusTabs()
{
    // A tab's position and its status differ: the fifth tab, index 4, stands for status 5.
    return {{QStringLiteral("全部"), kAllStatuses}, {QStringLiteral("待付款"), 0},
        {QStringLiteral("已付款"), 1}, {QStringLiteral("已关闭"), 3}, {QStringLiteral("退款"), 5}};
}

void ZQSeacherOrderListViewController::registerRows(ui::TableView *table)
{
    table->registerCell(ZQOrderListTableViewCell::kReuseIdentifier,
        [] { return new ZQOrderListTableViewCell(ZQOrderListTableViewCell::kReuseIdentifier); });
}

void ZQSeacherOrderListViewController::takeRows(const sys::Value &result, bool replace)
{
    // Without `replace` the rows are added behind those already held, as a further page needs.
    if (replace)
        _orderList.clear();
    _orderList.append(ZQOrderModel::initWithNSArrayDic(result["items"]));
}

ui::ViewController *ZQSeacherOrderListViewController::historyNavigation(ui::ViewController *history)
{
    return new ZQNavigationController(history);
}

ui::TableViewCell *ZQSeacherOrderListViewController::cellForRowAtIndexPath(
    ui::TableView *tableView, const ui::IndexPath &ip)
{
    // The cast is unchecked and relies on registerRows having registered this cell type under the
    // same identifier.
    auto *cell = static_cast<ZQOrderListTableViewCell *>(
        tableView->dequeueReusableCell(ZQOrderListTableViewCell::kReuseIdentifier, ip));
    cell->setModel(_orderList.value(ip.row));
    return cell;
}

double ZQSeacherOrderListViewController::heightForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &ip)
{
    return ZQOrderListTableViewCell::heightForData(_orderList.value(ip.row));
}

void ZQSeacherOrderListViewController::didSelectRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &ip)
{
    const ZQOrderModelPtr model = _orderList.value(ip.row);
    // Checked before the detail is made, so that no controller is created without a stack to go
    // on.
    if (!model || !navigationController())
        return;
    auto *detail = new ZQOrderDetailViewController;
    detail->setModel(model);
    navigationController()->pushViewController(detail, true);
}
