/*
 * Lists the teachers to choose from and hands the tapped teacher's id to the order list pushed
 * next. Loading and row storage sit in the base class, which gets its rows through requestRows and
 * gives them back through rowAt.
 */
#include "signup/PurchaseViewController.h"

#include "api/APIWrapper.h"
#include "signup/OrdersTableViewController.h"
#include "signup/TeacherCell.h"
#include "ui/NavigationController.h"

PurchaseViewController::PurchaseViewController(QObject *parent) : ConsumeListViewController(parent)
{ }

void PurchaseViewController::viewDidLoad()
{
    ConsumeListViewController::viewDidLoad();
    setBackArrow();
    setTitle(kTitle);
    tableView()->registerClass<TeacherCell>(TeacherCell::kReuseIdentifier);
}

void PurchaseViewController::requestRows(APISuccessBlock success, APIFailureBlock failure)
{
    APIWrapper::teacherListSuccess(std::move(success), std::move(failure), this);
}

ui::TableViewCell *PurchaseViewController::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    // Safe to cast statically only while the registration in viewDidLoad keeps this identifier
    // tied to TeacherCell.
    auto *cell
        = static_cast<TeacherCell *>(table->dequeueReusableCell(TeacherCell::kReuseIdentifier, ip));
    cell->setInfo(rowAt(ip.row));
    return cell;
}

void PurchaseViewController::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    const sys::Value teacher = rowAt(ip.row);
    if (!teacher.isDictionary() || !navigationController())
        return;
    auto *orders = new OrdersTableViewController;
    orders->setHidesBottomBarWhenPushed(true);
    // Set before the push, since the order list reads the id when it requests its rows.
    orders->setTeacherId(teacher["teacher_user_id"].toString());
    navigationController()->pushViewController(orders, true);
}
