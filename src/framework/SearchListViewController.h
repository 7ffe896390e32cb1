// The app's search list: status tabs under the navigation bar's search bar (a type from its
// drop-down, a keyword from the history screen), the results twenty a page with pull-down
// refresh and pull-up paging, and a centred text when nothing is found. A feature derives from
// it and gives only what differs: its request, its rows, its tabs, its history and its texts.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/SearchBar.h"

#include "api/APIWrapperFrame.h"
#include "sys/Error.h"
#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/RefreshView.h"
#include "ui/TableView.h"

#include <QList>
#include <QPointer>

#include <functional>

class SearchListViewController : public BaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public SearchBarDelegate {
    Q_OBJECT
public:
    static constexpr qint64 kPageSize = 20;
    static constexpr double kHeaderHeight = 44;
    static constexpr double kSearchBarLeftInset = 30;

    struct Tab {
        QString title;
        // What the request sends for the tab.
        qint64 status;
    };
    // The feature's search call, shaped as the API's search calls are.
    using Request = std::function<void(qint64 pageNum, qint64 status, qint64 pageSize, qint64 type,
        const QString &keyword, APISuccessBlock success, APIFailureBlock failure,
        QObject *context)>;

    struct Setup {
        QList<Tab> tabs;
        Request request;
        QString placeholder;
        // Shown over the table while a search finds nothing.
        QString emptyText;
        ui::Color tabBarColor;
        // The bar's drop-down (`SearchBar::searchType`) and the history kept for the words
        // (`ZQSeachHistoryViewController::searchType`).
        unsigned int searchType = 0;
        unsigned int historyType = 0;
    };

    explicit SearchListViewController(Setup setup, QObject *parent = nullptr);
    ~SearchListViewController() override;

    const QList<Tab> &tabs() const { return _setup.tabs; }
    int selectedTab() const { return _selectIndex; }
    qint64 nextPage() const { return _nextPage; }
    // The last answer taken.
    sys::Value result() const { return _result; }

    QString keyword() const;
    void setKeyword(const QString &keyword);
    // Sets the keyword only; nothing is asked.
    void searchForKeyword(const QString &keyword);
    unsigned int searchStyle() const;
    void setSearchStyle(unsigned int searchStyle);
    // Takes effect on the bar made when the view loads.
    unsigned int searchType() const { return _setup.searchType; }
    void setSearchType(unsigned int searchType) { _setup.searchType = searchType; }

    SearchBar *searchBar() const { return _searchBar; }
    ui::View *headerView();
    ui::TableView *tableView() const { return _tableView; }
    ui::RefreshFooter *footer() const { return _footer; }
    ui::RefreshHeader *refreshHeader() const { return _refreshHeader; }
    // The tab buttons, in order.
    QList<ui::Button *> tabButtons() const;

    // Asks for `nextPage`; with `showLoading` under the loading overlay.
    void requestServer(bool showLoading);
    // Takes `result` as the page asked for last: it replaces the rows when that was the first.
    void updateServerDataInfo();
    void buttonAction(ui::Button *sender);

    // SearchBarDelegate
    bool searchBarShouldBeginEditing(SearchBar *searchBar) override;
    void selectedScopeDidChange(SearchBar *searchBar, unsigned int searchStyle) override;

    // ui::TableViewDataSource: the rows are the feature's.
    int numberOfRowsInSection(ui::TableView *, int section) override;

protected:
    // The feature's rows: registered with the table, taken from an answer (after the old ones,
    // or in their place), counted.
    virtual void registerRows(ui::TableView *table) = 0;
    virtual void takeRows(const sys::Value &result, bool replace) = 0;
    virtual int rowCount() const = 0;
    // A failed search; an error toast unless the feature shows it its own way.
    virtual void showFailure(const sys::Error &error);
    // The stack the history screen is presented in.
    virtual ui::ViewController *historyNavigation(ui::ViewController *history);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setUpSearchBar();
    void selectTab(int index);
    void endRefreshing();
    void searchAgain();

    Setup _setup;
    int _selectIndex = 0;
    qint64 _nextPage = 1;
    // The page the request in flight asked for, and its turn: an answer of an earlier turn
    // (a load-more overtaken by a new search) is dropped.
    qint64 _requestedPage = 1;
    quint64 _requestTurn = 0;
    sys::Value _result;
    QPointer<SearchBar> _searchBar;
    QPointer<ui::View> _headerView;
    QList<QPointer<ui::Button>> _tabButtons;
    QList<QPointer<ui::View>> _tabBars;
    QPointer<ui::TableView> _tableView;
    QPointer<ui::RefreshHeader> _refreshHeader;
    QPointer<ui::RefreshFooter> _footer;
};
