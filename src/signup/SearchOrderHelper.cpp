#include "signup/SearchOrderHelper.h"

#include "signup/LessonsNodataCell.h"
#include "signup/OrderTableViewCell.h"

#include "ui/Button.h"
#include "ui/ImageView.h"

SearchOrderHelper::SearchOrderHelper(ui::TableView *tableView, QObject *parent)
    : SearchBaseHeper(nullptr, parent)
{
    if (tableView)
        bindTableView(tableView);
}

void SearchOrderHelper::bindTableView(ui::TableView *tableView)
{
    setTableView(tableView);
    if (!tableView)
        return;
    tableView->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    tableView->registerCell(OrderTableViewCell::kNibName,
        [] { return static_cast<ui::TableViewCell *>(new OrderTableViewCell()); });
    tableView->registerCell(LessonsNodataCell::kNibName,
        [] { return static_cast<ui::TableViewCell *>(new LessonsNodataCell()); });
}

void SearchOrderHelper::reloadWithSearchList(const QList<sys::Value> &list)
{
    SearchBaseHeper::reloadWithSearchList(list);
    if (ui::TableView *table = tableView())
        table->reloadData();
}

int SearchOrderHelper::numberOfRowsInSection(ui::TableView *, int)
{
    return searchList().isEmpty() ? 1 : int(searchList().size());
}

ui::TableViewCell *SearchOrderHelper::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (searchList().isEmpty()) {
        auto *empty = qobject_cast<LessonsNodataCell *>(
            table->dequeueReusableCellWithIdentifier(LessonsNodataCell::kNibName));
        if (!empty)
            empty = new LessonsNodataCell();
        empty->setUserInteractionEnabled(false);
        empty->tipImageView()->setHidden(!_isSearchFinishLoading);
        empty->setNodataText(_isSearchFinishLoading ? kNotFoundText : QString(""));
        if (empty->button()->superview())
            empty->button()->removeFromSuperview();
        return empty;
    }
    auto *row = qobject_cast<OrderTableViewCell *>(
        table->dequeueReusableCellWithIdentifier(OrderTableViewCell::kNibName));
    if (!row)
        row = new OrderTableViewCell();
    row->setCellInfo(searchList().at(ip.row));
    return row;
}

double SearchOrderHelper::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return searchList().isEmpty() ? kEmptyHeight : kResultHeight;
}

double SearchOrderHelper::heightForHeaderInSection(ui::TableView *, int)
{
    return searchList().isEmpty() ? 0 : kResultHeaderHeight;
}

void SearchOrderHelper::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    if (searchList().isEmpty() || ip.row < 0 || ip.row >= searchList().size())
        return;
    // Copies: opening the order ends the search, which empties the list under this call.
    const sys::Value order = searchList().at(ip.row);
    if (const SelectedCallback callback = selectedCallback())
        callback(order);
}
