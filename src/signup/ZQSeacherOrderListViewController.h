// The order search list: the institution's order-info orders twenty at a time, behind five
// status tabs and the navigation bar's search bar (course type and keyword); a row opens the
// order's detail.
#pragma once

#include "api/ZQOrderModel.h"
#include "framework/BaseViewController.h"
#include "framework/SearchBar.h"
#include "sys/Value.h"
#include "ui/Button.h"
#include "ui/RefreshView.h"
#include "ui/TableView.h"

#include <QList>
#include <QPointer>

class ZQSeacherOrderListViewController final : public BaseViewController,
                                               public ui::TableViewDataSource,
                                               public ui::TableViewDelegate,
                                               public SearchBarDelegate {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("ZQSeacherOrderListViewController");
    // The debug test panel's row.
    static inline const QString kTestPanelTitle = QStringLiteral("订单查询");
    static inline const QString kEmptyText = QStringLiteral("没有可以显示的订单");
    static inline const QString kPlaceholder = QStringLiteral("课程名称/订单号/学生姓名/手机号");
    static constexpr qint64 kPageSize = 20;
    // The "id" of the tab that asks for every status.
    static constexpr qint64 kAllStatuses = 200;
    static constexpr double kHeaderHeight = 44;
    static constexpr double kSearchBarLeftInset = 30;

    explicit ZQSeacherOrderListViewController(QObject *parent = nullptr);
    ~ZQSeacherOrderListViewController() override;

    // The tabs: dictionaries of "id" and "value".
    sys::ArrayPtr catagreyArrray() const { return _catagreyArrray; }
    int catagreySelectIndex() const { return _catagreySelectIndex; }
    qint64 nextPage() const { return _nextPage; }
    const QList<ZQOrderModelPtr> &orderList() const { return _orderList; }
    sys::Value result() const { return _result; }

    QString keyword() const;
    void setKeyword(const QString &keyword);
    // Sets the keyword only; nothing is asked.
    void searchForKeyword(const QString &keyword);
    unsigned int searchStyle() const;
    void setSearchStyle(unsigned int searchStyle);
    unsigned int searchType() const { return _searchType; }
    void setSearchType(unsigned int searchType) { _searchType = searchType; }

    SearchBar *searchBar() const { return _searchBar; }
    ui::View *headerView();
    ui::TableView *tableView() const { return _tableView; }
    ui::RefreshFooter *footer() const { return _footer; }
    ui::RefreshHeader *refreshHeader() const { return _refreshHeader; }
    // The tab buttons, in order.
    QList<ui::Button *> tabButtons() const;

    // Asks for `nextPage`; with `showLoading` under the loading overlay.
    void requestServer(bool showLoading);
    void updateServerDataInfo();
    void buttonAction(ui::Button *sender);

    // SearchBarDelegate
    bool searchBarShouldBeginEditing(SearchBar *searchBar) override;
    void selectedScopeDidChange(SearchBar *searchBar, unsigned int searchStyle) override;

    // ui::TableViewDataSource, ui::TableViewDelegate
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setUpSearchBar();
    void selectTab(int index);
    void endRefreshing();

    sys::ArrayPtr _catagreyArrray;
    int _catagreySelectIndex = 0;
    qint64 _nextPage = 1;
    // The page the request in flight asked for, and its turn: an answer of an earlier turn
    // (a load-more overtaken by a new search) is dropped.
    qint64 _requestedPage = 1;
    quint64 _requestTurn = 0;
    QList<ZQOrderModelPtr> _orderList;
    sys::Value _result;
    unsigned int _searchType = 0;
    QPointer<SearchBar> _searchBar;
    QPointer<ui::View> _headerView;
    QList<QPointer<ui::Button>> _tabButtons;
    QList<QPointer<ui::View>> _tabBars;
    QPointer<ui::TableView> _tableView;
    QPointer<ui::RefreshHeader> _refreshHeader;
    QPointer<ui::RefreshFooter> _footer;
};
