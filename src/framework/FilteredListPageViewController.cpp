/*
 * Ties a list page to its type and search text. Both are kept here and passed on to the list when
 * it is a FilteredCursorList, and startSearch then asks the list for a fresh first answer. Events
 * of the list pass through dataEvent, which notes the error before the base handles it, and a tap
 * on a row ends in showOrderDetail.
 */
#include "framework/FilteredListPageViewController.h"

#include "framework/NoDataCell.h"

#include "api/FilteredCursorList.h"
#include "ui/TableView.h"

FilteredListPageViewController::FilteredListPageViewController(QObject *parent)
    : ZQListDataViewController(parent)
{ }

FilteredListPageViewController::~FilteredListPageViewController() = default;

void FilteredListPageViewController::setOrderType(const QString &type)
{
    _orderType = type.isNull() ? QString("") : type;
    if (auto *list = qobject_cast<FilteredCursorList *>(listData()))
        list->setType(_orderType);
}

void FilteredListPageViewController::setSearchStr(const QString &text)
{
    // A null text is stored as empty, because null marks a page that was never given a search,
    // which viewWillAppear tests.
    _searchStr = text.isNull() ? QString("") : text;
    if (auto *list = qobject_cast<FilteredCursorList *>(listData()))
        list->setSearchKey(_searchStr);
}

void FilteredListPageViewController::startSearch()
{
    ZQListData *list = listData();
    // Done before the new refresh begins, so that the isOperation test below speaks of the new one
    // and not of an earlier one.
    list->cancelOperation(kZQDataOpeRefresh);
    if (refreshHeader() && refreshHeader()->isRefreshing())
        refreshHeader()->endRefreshing();
    beginRefresh();
    // Without a header on screen the animation starts nothing: the search goes out anyway.
    if (!list->isOperation(kZQDataOpeRefresh))
        refresh();
}

ui::ViewController *FilteredListPageViewController::hostScreen() const
{
    // The cast is needed because this const method hands out a screen that callers may change.
    return _controller ? _controller.data() : const_cast<FilteredListPageViewController *>(this);
}

void FilteredListPageViewController::viewWillAppear(bool animated)
{
    ZQListDataViewController::viewWillAppear(animated);
    NoDataCell *row = noDataTableViewCell();
    const QString text = emptyText();
    if (!text.isNull() && row)
        row->setNodataText(text);
    // Before a search's answer the page says nothing: it is no empty answer yet.
    if (!_searchStr.isNull() && row) {
        // Comes after the type's empty text is set, so on a search page the blank text wins.
        row->setHidden(true);
        row->setNodataText(QStringLiteral(""));
    }
}

void FilteredListPageViewController::dataEvent(
    ZQData *data, qint64 error, qint64 ope, const QString &error_message, const sys::Value &params)
{
    // Stored before the base runs, so whatever the base calls while handling the event already
    // reads this event's error.
    _lastError = error;
    _lastErrorMessage = error_message;
    ZQListDataViewController::dataEvent(data, error, ope, error_message, params);
}

ui::TableViewCell::SelectionStyle FilteredListPageViewController::cellSelectionStyle(
    const ui::IndexPath &)
{
    return ui::TableViewCell::SelectionStyle::Gray;
}

void FilteredListPageViewController::didSelectRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    // A row without a dictionary behind it is deselected and opens nothing.
    const sys::Value item = getItem(ip.row);
    if (item.isDictionary())
        showOrderDetail(item);
}
