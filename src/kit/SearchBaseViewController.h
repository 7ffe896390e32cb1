// The base of searchable list screens: a 45-point header with a placeholder search bar at the
// top of the screen's table; a tap brings up the live search over the navigation bar, and every
// change of its text asks searchListWithStr for the matches, which the screen's search helper
// shows in the results table. A search that ends drops its search controller, so the next one
// runs on a fresh one.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/SearchBaseHeper.h"

#include "ui/SearchDisplayController.h"

#include <QPointer>

namespace ui {
class SearchBar;
class TableView;
class TableViewHeaderFooterView;
}  // namespace ui
class ZQSearchDisplayController;

class SearchBaseViewController : public BaseViewController, public ui::SearchDisplayDelegate {
    Q_OBJECT
public:
    static constexpr double kHeaderHeight = 45;
    static inline const QString kHeaderIdentifier = QStringLiteral("searchBar");
    static inline const QString kBarImageName = QStringLiteral("bg_search");

    explicit SearchBaseViewController(QObject *parent = nullptr);
    ~SearchBaseViewController() override;

    bool isShowSearchBar() const { return _isShowSearchBar; }
    ui::TableView *tableView() const { return _tableView; }
    void setTableView(ui::TableView *table) { _tableView = table; }
    // Made on first use (with the tab bar controller as contents); dropped when a search ends.
    ZQSearchDisplayController *searchController();
    // The placeholder bar of the header, made on first use.
    ui::SearchBar *searchBar();
    SearchBaseHeper *searchHelper() const { return _searchHelper; }
    // Not owned: subclasses give it a parent (usually the screen).
    void setSearchHelper(SearchBaseHeper *helper) { _searchHelper = helper; }
    // The header holding the placeholder bar, made on first use.
    ui::TableViewHeaderFooterView *searchHeaderView();

    // The matches of a search text. This one records "contact_search" and has none; subclasses
    // call it first and answer their own.
    virtual QList<sys::Value> searchListWithStr(const QString &text);
    void showSearchBarAction();

    bool shouldReloadTableForSearchString(
        ui::SearchDisplayController *controller, const QString &text) override;
    bool shouldReloadTableForSearchScope(
        ui::SearchDisplayController *controller, int scope) override;
    void searchDisplayControllerDidEndSearch(ui::SearchDisplayController *controller) override;

    StatusBarStyle preferredStatusBarStyle() const override;

private:
    bool _isShowSearchBar = false;
    QPointer<ui::TableView> _tableView;
    QPointer<ZQSearchDisplayController> _searchController;
    QPointer<ui::SearchBar> _searchBar;
    QPointer<SearchBaseHeper> _searchHelper;
    QPointer<ui::TableViewHeaderFooterView> _searchHeaderView;
};
