#include "signup/OrderListSearchViewController.h"

#include "api/FilteredCursorList.h"

OrderListSearchViewController::OrderListSearchViewController(QObject *parent)
    : OrderListViewController(parent)
{
    // Before the status is set: setting it would load the all-orders page's file.
    if (auto *list = qobject_cast<FilteredCursorList *>(listData()))
        list->setKeepsCache(false);
    setOrderType(QStringLiteral(""));
}
