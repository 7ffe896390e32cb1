/*
 * Drives a results table for any kind of result row, described by a ResultRow. Binding registers
 * the cells, reloadWithSearchList stores the items, and the table methods then choose between
 * result rows and a single placeholder row by whether the list is empty. The finished flag only
 * affects what the placeholder shows, and reloading does not change it, so set it before the
 * reload that should reflect it.
 */
#include "signup/SearchResultsHelper.h"

#include "signup/LessonsNodataCell.h"

#include "framework/ZQListDataCellProtocol.h"

#include "ui/Button.h"
#include "ui/ImageView.h"

// The base gets no table at first, so that binding goes through bindTableView, which also
// registers the cells and needs _resultRow to be filled already.
SearchResultsHelper::SearchResultsHelper(
    ResultRow resultRow, ui::TableView *tableView, QObject *parent)
    : SearchBaseHeper(nullptr, parent), _resultRow(std::move(resultRow))
{
    if (tableView)
        bindTableView(tableView);
}

void SearchResultsHelper::bindTableView(ui::TableView *tableView)
{
    // Runs for null too, which unbinds the table; only styling and registration are skipped.
    setTableView(tableView);
    if (!tableView)
        return;
    tableView->setBackgroundColor(ui::Color::rgb(247, 247, 250));
    tableView->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
    tableView->registerCell(_resultRow.identifier, _resultRow.make);
    tableView->registerCell(LessonsNodataCell::kNibName,
        [] { return static_cast<ui::TableViewCell *>(new LessonsNodataCell()); });
}

void SearchResultsHelper::reloadWithSearchList(const QList<sys::Value> &list)
{
    // The list must be stored before the reload, because the row count and cells are read from it.
    SearchBaseHeper::reloadWithSearchList(list);
    if (ui::TableView *table = tableView())
        table->reloadData();
}

int SearchResultsHelper::numberOfRowsInSection(ui::TableView *, int)
{
    // An empty list still counts one row, the placeholder; three results give three rows.
    return searchList().isEmpty() ? 1 : int(searchList().size());
}

ui::TableViewCell *SearchResultsHelper::cellForRowAtIndexPath(
    ui::TableView *table, const ui::IndexPath &ip)
{
    if (searchList().isEmpty()) {
        auto *empty = qobject_cast<LessonsNodataCell *>(
            table->dequeueReusableCellWithIdentifier(LessonsNodataCell::kNibName));
        if (!empty)
            empty = new LessonsNodataCell();
        empty->setUserInteractionEnabled(false);
        // While a search is still running the row stays blank, so "not found" does not appear too
        // early.
        empty->tipImageView()->setHidden(!_isSearchFinishLoading);
        empty->setNodataText(_isSearchFinishLoading ? kNotFoundText : QString(""));
        if (empty->button()->superview())
            empty->button()->removeFromSuperview();
        return empty;
    }
    ui::TableViewCell *row = table->dequeueReusableCellWithIdentifier(_resultRow.identifier);
    if (!row)
        row = _resultRow.make();
    // Runs before the item is set, so a reused row is in a known state when it takes its item.
    if (_resultRow.prepare)
        _resultRow.prepare(row);
    // The protocol is a separate interface from the cell class, hence the dynamic cast; a row that
    // lacks it is shown unfilled.
    if (auto *cell = dynamic_cast<ZQListDataCellProtocol *>(row))
        cell->setCellInfo(searchList().at(ip.row));
    return row;
}

double SearchResultsHelper::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return searchList().isEmpty() ? kEmptyHeight : kResultHeight;
}

double SearchResultsHelper::heightForHeaderInSection(ui::TableView *, int)
{
    return searchList().isEmpty() ? 0 : kResultHeaderHeight;
}

void SearchResultsHelper::didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip)
{
    table->deselectRowAtIndexPath(ip, true);
    // With an empty list row 0 is the placeholder and has no item to report.
    if (searchList().isEmpty() || ip.row < 0 || ip.row >= searchList().size())
        return;
    // A copy: picking a result ends the search, which empties the list under this call.
    const sys::Value item = searchList().at(ip.row);
    if (const SelectedCallback callback = selectedCallback())
        callback(item);
}
