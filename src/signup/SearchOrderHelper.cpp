/*
 * Sets up the shared results table with order cells, which need no preparation before their item.
 */
#include "signup/SearchOrderHelper.h"

#include "signup/OrderTableViewCell.h"

SearchOrderHelper::SearchOrderHelper(ui::TableView *tableView, QObject *parent)
    : SearchResultsHelper(
        {OrderTableViewCell::kNibName, [] { return new OrderTableViewCell(); }, nullptr}, tableView,
        parent)
{ }
