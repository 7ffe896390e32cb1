// The results table of an orders search: an order row per result.
#pragma once

#include "signup/SearchResultsHelper.h"

class SearchOrderHelper final : public SearchResultsHelper {
    Q_OBJECT
public:
    explicit SearchOrderHelper(ui::TableView *tableView = nullptr, QObject *parent = nullptr);
};
