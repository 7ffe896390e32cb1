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

OrderListViewController::OrderListViewController(QObject *parent) : ZQListDataViewController(parent)
{
    if (!ZQClassRegistry::hasListData(OrderList::kClassName)
        || !ZQClassRegistry::hasCell(OrderTableViewCell::kNibName))
        registerClasses();
}

OrderListViewController::~OrderListViewController() = default;

void OrderListViewController::registerClasses()
{
    ZQClassRegistry::registerListData(OrderList::kClassName, [] { return new OrderList(); });
    ZQClassRegistry::registerCell<OrderTableViewCell>(OrderTableViewCell::kNibName);
}

QString OrderListViewController::emptyTextForType(const QString &type)
{
    if (type.isEmpty())
        return QStringLiteral("当前还没有人买你的课，赶快完善主页分享自己吧");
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

void OrderListViewController::setOrderType(const QString &type)
{
    _orderType = type.isNull() ? QString("") : type;
    if (auto *list = qobject_cast<OrderList *>(listData()))
        list->setType(_orderType);
}

void OrderListViewController::viewDidLoad()
{
    ZQListDataViewController::viewDidLoad();
    tableView()->registerCell(OrderTableViewCell::kNibName,
        [] { return static_cast<ui::TableViewCell *>(new OrderTableViewCell()); });
}

void OrderListViewController::viewWillAppear(bool animated)
{
    ZQListDataViewController::viewWillAppear(animated);
    const QString text = emptyTextForType(_orderType);
    if (!text.isNull() && noDataTableViewCell())
        noDataTableViewCell()->setNodataText(text);
}

void OrderListViewController::dataEvent(
    ZQData *data, qint64 error, qint64 ope, const QString &error_message, const sys::Value &params)
{
    _lastError = error;
    _lastErrorMessage = error_message;
    ZQListDataViewController::dataEvent(data, error, ope, error_message, params);
}

void OrderListViewController::finishLoading()
{
    OrderFinishSearchFilter::postFinish(this);
}

ui::TableViewCell::SelectionStyle OrderListViewController::cellSelectionStyle(const ui::IndexPath &)
{
    return ui::TableViewCell::SelectionStyle::Gray;
}

void OrderListViewController::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    if (listData()->list()->isEmpty())
        return;
    const sys::Value order = getItem(ip.row);
    if (order.isDictionary())
        showOrderDetail(order);
}

void OrderListViewController::showOrderDetail(const sys::Value &order)
{
    ui::ViewController *screen = _controller ? _controller.data() : this;
    ui::NavigationController *nav = screen->navigationController();
    if (!nav)
        return;
    const QString address = APIInstitutionWrapper::getOrderDetailUrl(
        NSDictionaryJsonObject::stringValueForKey(order, QStringLiteral("purchaseId"), QString("")),
        NSDictionaryJsonObject::integerValueForKey(order, QStringLiteral("teacherId"), 0));
    // The address carries the session token: it is opened only over https, and only in the
    // app's own web page. The logger masks the token's value in any line.
    if (QUrl(address).scheme() != QLatin1String("https")) {
        sys::logError(kOrderListLog, "order page not opened, not https: %@", address);
        return;
    }
    auto *page = new WebPageViewController();
    page->setTitle(kDetailTitle);
    page->setUrlPath(address);
    nav->pushViewController(page, true);
    setNeedRefresh(false);
}
