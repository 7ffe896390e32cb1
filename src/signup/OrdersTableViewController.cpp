/*
 * Lists the unfinished orders of one teacher and leads from a tapped order to the screen that
 * consumes its lessons. The base class runs the load and keeps the rows, while this class supplies
 * the request, the cells and the tap. The teacher id must be set before the load starts, because
 * the request reads it at that moment.
 */
#include "signup/OrdersTableViewController.h"

#include "api/APIWrapper.h"
#include "framework/UIViewControllerBarButtonItem.h"
#include "signup/CanConsumeOrderCell.h"
#include "signup/ConsumeLessonViewController.h"
#include "ui/NavigationController.h"

OrdersTableViewController::OrdersTableViewController(QObject *parent)
    : ConsumeListViewController(parent)
{ }

void OrdersTableViewController::viewDidLoad()
{
    ConsumeListViewController::viewDidLoad();
    UIViewControllerBarButtonItem::zq_setBack(this);
    setTitle(kTitle);
    tableView()->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    tableView()->registerClass<CanConsumeOrderCell>(CanConsumeOrderCell::kReuseIdentifier);
}

void OrdersTableViewController::requestRows(APISuccessBlock success, APIFailureBlock failure)
{
    APIWrapper::teacherUnfinishedP2POrder(_teacherId, std::move(success), std::move(failure), this);
}

ui::TableViewCell *OrdersTableViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // The static cast relies on viewDidLoad having registered this cell class under the same
    // identifier.
    auto *cell = static_cast<CanConsumeOrderCell *>(
        table->dequeueReusableCell(CanConsumeOrderCell::kReuseIdentifier, ip));
    cell->setInfo(rowAt(ip.row));
    return cell;
}

void OrdersTableViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    const sys::Value order = rowAt(ip.row);
    // Checked before the new screen is made, so that nothing is allocated that could not be
    // pushed.
    if (!order.isDictionary() || !navigationController())
        return;
    auto *lesson = new ConsumeLessonViewController;
    lesson->setHidesBottomBarWhenPushed(true);
    lesson->setPurchaseId(order["purchase_id"].toString());
    // A missing flag counts as the guarantee being on.
    const sys::Value ensure = order["use_plat_ensure"];
    // A flag of 0 is passed on as 0; an absent one becomes 1.
    lesson->setUsePlatEnsure(ensure.isNothing() ? 1 : ensure.toInt());
    navigationController()->pushViewController(lesson, true);
}
