#include "signup/OrderListSearchViewController.h"

#include "signup/OrderList.h"

#include "framework/NoDataCell.h"

OrderListSearchViewController::OrderListSearchViewController(QObject *parent)
    : OrderListViewController(parent)
{
    // Before the status is set: setting it would load the all-orders page's file.
    if (auto *list = qobject_cast<OrderList *>(listData()))
        list->setKeepsCache(false);
    setOrderType(QStringLiteral(""));
}

void OrderListSearchViewController::setSearchStr(const QString &text)
{
    _searchStr = text.isNull() ? QString("") : text;
    if (auto *list = qobject_cast<OrderList *>(listData()))
        list->setSearchKey(_searchStr);
}

void OrderListSearchViewController::startSearch()
{
    ZQListData *list = listData();
    list->cancelOperation(kZQDataOpeRefresh);
    if (refreshHeader() && refreshHeader()->isRefreshing())
        refreshHeader()->endRefreshing();
    beginRefresh();
    // Without a header on screen the animation starts nothing: the search goes out anyway.
    if (!list->isOperation(kZQDataOpeRefresh))
        refresh();
}

void OrderListSearchViewController::viewWillAppear(bool animated)
{
    OrderListViewController::viewWillAppear(animated);
    if (_searchStr.isNull())
        return;
    if (NoDataCell *row = noDataTableViewCell()) {
        row->setHidden(true);
        row->setNodataText(QStringLiteral(""));
    }
}
