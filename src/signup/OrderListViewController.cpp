/*
 * Supplies what an orders page adds to the filtered list page: its list and row classes, its empty
 * texts, the finish event and the opening of an order. The class names are registered in the
 * constructor, while the table learns the row class in viewDidLoad. Each finished load is posted
 * with the page itself as sender, which is how a search tells its own page from the others.
 */
#include "signup/OrderListViewController.h"

#include "signup/OrderFinishSearchFilter.h"
#include "signup/OrderList.h"
#include "signup/OrderTableViewCell.h"

#include "framework/NoDataCell.h"
#include "framework/ZQClassRegistry.h"
#include "shell/WebPageViewController.h"

#include "api/APIInstitutionWrapper.h"
#include "api/NSDictionaryJsonObject.h"
#include "sys/Logger.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

#include <QUrl>

namespace {

const char *const kOrderListLog = "signup";

}  // namespace

OrderListViewController::OrderListViewController(QObject *parent)
    : FilteredListPageViewController(parent)
{
    // The registry is shared, so later pages find both names and skip this; if either is missing,
    // both are registered again.
    if (!ZQClassRegistry::hasListData(OrderList::kClassName)
        || !ZQClassRegistry::hasCell(OrderTableViewCell::kNibName))
        registerClasses();
}

void OrderListViewController::registerClasses()
{
    ZQClassRegistry::registerListData(OrderList::kClassName, [] { return new OrderList(); });
    ZQClassRegistry::registerCell<OrderTableViewCell>(OrderTableViewCell::kNibName);
}

QString OrderListViewController::emptyTextForType(const QString &type)
{
    if (type.isEmpty())
        return QStringLiteral("当前还没有人买你的课，赶快完善主页分享自己吧");
    // Text that is no whole number, such as "abc", gives a null string, and so does a number
    // without a case, such as "20".
    bool numeric = false;
    const qint64 status = type.toLongLong(&numeric);
    if (!numeric)
        return QString();
    switch (status) {
    case 0:
        return QStringLiteral("当前还没有待付款订单");
    case 10:
        return QStringLiteral("当前还没有进行中订单");
    case -1:
        return QStringLiteral("当前还没有待评价订单");
    default:
        return QString();
    }
}

QString OrderListViewController::listDataClassName() const
{
    return OrderList::kClassName;
}

void OrderListViewController::viewDidLoad()
{
    FilteredListPageViewController::viewDidLoad();
    tableView()->registerCell(OrderTableViewCell::kNibName,
        [] { return static_cast<ui::TableViewCell *>(new OrderTableViewCell()); });
}

void OrderListViewController::finishLoading()
{
    // The sender must be this page: OrderFinishSearchFilter compares it with the search page's
    // address.
    OrderFinishSearchFilter::postFinish(this);
}

void OrderListViewController::showOrderDetail(const sys::Value &order)
{
    // The page is pushed on the hosting screen's stack; without a navigation controller the tap
    // does nothing.
    ui::NavigationController *nav = hostScreen()->navigationController();
    if (!nav)
        return;
    // An order lacking these keys still yields an address, built from an empty purchaseId and
    // teacherId 0.
    const QString address = APIInstitutionWrapper::getOrderDetailUrl(
        NSDictionaryJsonObject::stringValueForKey(order, QStringLiteral("purchaseId"), QString("")),
        NSDictionaryJsonObject::integerValueForKey(order, QStringLiteral("teacherId"), 0));
    // The address carries the session token: it is opened only over https, and only in the
    // app's own web page. The logger masks the token's value in any line.
    if (QUrl(address).scheme() != QLatin1String("https")) {
        // An empty or relative address has no scheme, so it ends here as well.
        sys::logError(kOrderListLog, "order page not opened, not https: %@", address);
        return;
    }
    auto *page = new WebPageViewController();
    page->setTitle(kDetailTitle);
    page->setUrlPath(address);
    nav->pushViewController(page, true);
    // Reached only after a push; the early returns above leave the flag as it was.
    setNeedRefresh(false);
}
