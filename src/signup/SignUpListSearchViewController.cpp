#include "signup/SignUpListSearchViewController.h"

#include "signup/SignUpList.h"

#include "framework/NoDataCell.h"

SignUpListSearchViewController::SignUpListSearchViewController(QObject *parent)
    : SignUpListViewController(parent)
{
    setOrderType(QStringLiteral(""));
}

void SignUpListSearchViewController::setSearchStr(const QString &text)
{
    _searchStr = text.isNull() ? QString("") : text;
    if (auto *list = qobject_cast<SignUpList *>(listData()))
        list->setSearchKey(_searchStr);
}

void SignUpListSearchViewController::startSearch()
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

void SignUpListSearchViewController::viewWillAppear(bool animated)
{
    SignUpListViewController::viewWillAppear(animated);
    if (!_searchStr.isNull())
        hideEmptyRow();
}

void SignUpListSearchViewController::hideEmptyRow()
{
    if (NoDataCell *row = noDataTableViewCell()) {
        row->setHidden(true);
        row->setNodataText(QStringLiteral(""));
    }
}
