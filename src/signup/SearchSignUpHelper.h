// The results table of a records search: a record row per result, whose status button does
// nothing there.
#pragma once

#include "signup/SearchResultsHelper.h"

class SearchSignUpHelper final : public SearchResultsHelper {
    Q_OBJECT
public:
    explicit SearchSignUpHelper(ui::TableView *tableView = nullptr, QObject *parent = nullptr);
};
