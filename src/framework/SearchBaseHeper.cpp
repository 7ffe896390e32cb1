/*
 * Acts as both delegate and data source of a results table, with defaults of one empty section, a
 * fixed row height and a thin clear footer. Derived classes override the row methods and read the
 * stored list.
 */
#include "framework/SearchBaseHeper.h"

SearchBaseHeper::SearchBaseHeper(ui::TableView *tableView, QObject *parent) : QObject(parent)
{
    if (tableView)
        setTableView(tableView);
}

SearchBaseHeper::~SearchBaseHeper() = default;

void SearchBaseHeper::setTableView(ui::TableView *tableView)
{
    // A null table clears the stored pointer and wires nothing.
    _tableView = tableView;
    if (!tableView)
        return;
    tableView->setDelegate(this);
    tableView->setDataSource(this);
    // An empty footer keeps separator lines from being drawn below the last result.
    tableView->setTableFooterView(new ui::View(ui::Rect()));
}

void SearchBaseHeper::reloadWithSearchList(const QList<sys::Value> &list)
{
    _searchList = list;
}

int SearchBaseHeper::numberOfRowsInSection(ui::TableView *, int)
{
    // With no rows, the table has no cell to ask for; an override that returns more needs its own
    // cellForRowAtIndexPath too.
    return 0;
}

ui::TableViewCell *SearchBaseHeper::cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return nullptr;
}

double SearchBaseHeper::heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    return kRowHeight;
}

double SearchBaseHeper::heightForHeaderInSection(ui::TableView *, int)
{
    return 0;
}

double SearchBaseHeper::heightForFooterInSection(ui::TableView *, int)
{
    return kFooterHeight;
}

ui::View *SearchBaseHeper::viewForFooterInSection(ui::TableView *, int)
{
    auto *footer = new ui::View(ui::Rect());
    footer->setBackgroundColor(ui::Color::clear());
    return footer;
}
