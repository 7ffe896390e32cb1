/*
 * Serves as a table's delegate and data source, attached by initBase and detached on destruction;
 * without overrides the table gets no rows.
 */
#include "framework/TableViewBaseHelper.h"

TableViewBaseHelper::TableViewBaseHelper(ui::TableView *tableView, QObject *parent)
    : QObject(parent), _tableView(tableView)
{ }

TableViewBaseHelper::~TableViewBaseHelper()
{
    if (!_tableView)
        return;
    // Another object may have taken the role since, so only a role still held here is cleared.
    if (_tableView->delegate() == this)
        _tableView->setDelegate(nullptr);
    if (_tableView->dataSource() == this)
        _tableView->setDataSource(nullptr);
}

void TableViewBaseHelper::initBase()
{
    if (!_tableView)
        return;
    _tableView->setDelegate(this);
    _tableView->setDataSource(this);
}

int TableViewBaseHelper::numberOfRowsInSection(ui::TableView *, int)
{
    return 0;
}

ui::TableViewCell *TableViewBaseHelper::cellForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &)
{
    return nullptr;
}
