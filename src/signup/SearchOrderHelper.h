// The results table of an orders search: one order row per result, or one blank empty-list row
// that says "没有找到该订单" once a search has finished without results.
#pragma once

#include "framework/SearchBaseHeper.h"

class SearchOrderHelper final : public SearchBaseHeper {
    Q_OBJECT
public:
    static inline const QString kNotFoundText = QStringLiteral("没有找到该订单");
    static constexpr double kResultHeight = 150;
    static constexpr double kEmptyHeight = 400;
    static constexpr double kResultHeaderHeight = 10;

    explicit SearchOrderHelper(ui::TableView *tableView = nullptr, QObject *parent = nullptr);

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
    bool _isSearchFinishLoading = false;
};
