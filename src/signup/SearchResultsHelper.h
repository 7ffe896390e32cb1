// The results table of a list search: one result row per item, or one blank empty-list row
// that says "没有找到该订单" once a search has finished without results. A feature gives its
// result row (a list row that takes its item through setCellInfo): the reuse name, how to make
// one and, where it needs it, what to do to a row before it takes an item.
#pragma once

#include "framework/SearchBaseHeper.h"

#include <functional>

class SearchResultsHelper : public SearchBaseHeper {
    Q_OBJECT
public:
    struct ResultRow {
        QString identifier;
        std::function<ui::TableViewCell *()> make;
        std::function<void(ui::TableViewCell *row)> prepare;
    };
    static inline const QString kNotFoundText = QStringLiteral("没有找到该订单");
    static constexpr double kResultHeight = 150;
    static constexpr double kEmptyHeight = 400;
    static constexpr double kResultHeaderHeight = 10;

    SearchResultsHelper(ResultRow resultRow, ui::TableView *tableView, QObject *parent);

    bool isSearchFinishLoading() const { return _isSearchFinishLoading; }
    void setIsSearchFinishLoading(bool finished) { _isSearchFinishLoading = finished; }

    // Also styles the table.
    void bindTableView(ui::TableView *tableView);
    // Stores the results and reloads the table.
    void reloadWithSearchList(const QList<sys::Value> &list) override;

    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override;

private:
    ResultRow _resultRow;
    bool _isSearchFinishLoading = false;
};
