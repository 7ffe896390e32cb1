/*
 * Attaches itself to the table on construction and detaches on destruction. Its own data source
 * answers describe an empty table, so a subclass that shows rows overrides both.
 */
#include "pay/screens/ZQPTableViewBaseHelper.h"

ZQPTableViewBaseHelper::ZQPTableViewBaseHelper(ui::TableView *tableView, QObject *parent)
    : QObject(parent), _tableView(tableView)
{
    initBase();
}

ZQPTableViewBaseHelper::~ZQPTableViewBaseHelper()
{
    // Null when the table was deleted first.
    if (_tableView) {
        _tableView->setDelegate(nullptr);
        _tableView->setDataSource(nullptr);
    }
}

void ZQPTableViewBaseHelper::initBase()
{
    if (_tableView) {
        _tableView->setDelegate(this);
        _tableView->setDataSource(this);
    }
}

int ZQPTableViewBaseHelper::numberOfRowsInSection(ui::TableView *, int section)
{
    Q_UNUSED(section);
    return 0;
}

ui::TableViewCell *ZQPTableViewBaseHelper::cellForRowAtIndexPath(
    ui::TableView *, const ui::IndexPath &ip)
{
    Q_UNUSED(ip);
    return nullptr;
}
