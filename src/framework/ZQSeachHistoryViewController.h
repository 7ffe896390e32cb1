// The search history screen: the search bar in history mode over the recent words of the search
// type. Picking a word, or typing one and pressing Search (which stores it), hands the word and
// the chosen type key to the opener's select block and closes the screen; "取消" only closes it.
// Openers wrap it in the app's navigation controller and present it without animation.
#pragma once

#include "framework/BaseViewController.h"
#include "framework/SearchBar.h"
#include "framework/SearchHistoryModel.h"

#include "ui/TableView.h"

#include <QList>
#include <QPointer>

#include <functional>

namespace sys {
struct Notification;
}

class ZQSeachHistoryViewController final : public BaseViewController,
                                           public SearchBarDelegate,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate {
    Q_OBJECT
public:
    // The word, the type key and a flag that is always true.
    using SelectBlock = std::function<void(const QString &, unsigned int, bool)>;

    static constexpr const char *kHistoryTitle = "历史搜索";
    static constexpr const char *kClearTitle = "清空搜索记录";
    static constexpr const char *kCoursePlaceholder = "课程名称/课型名称/课型ID";
    static constexpr const char *kOrderPlaceholder = "课程名称/订单号/学生姓名/手机号";
    static constexpr double kSearchBarLeftInset = 30;
    static constexpr double kTableBottomGap = 30;
    static constexpr double kHeaderHeight = 40;
    static constexpr double kFooterHeight = 0.1;
    static constexpr double kClearButtonHeight = 40;

    explicit ZQSeachHistoryViewController(QObject *parent = nullptr);
    ~ZQSeachHistoryViewController() override;

    QString keyword() const { return _keyword; }
    // Also put into the bar.
    void setKeyword(const QString &keyword);
    unsigned int searchStyle() const { return _searchStyle; }
    // Also passed to the bar.
    void setSearchStyle(unsigned int searchStyle);
    unsigned int searchType() const { return _searchType; }
    void setSearchType(unsigned int searchType) { _searchType = searchType; }
    SelectBlock selectBlock() const { return _selectBlock; }
    void setSelectBlock(SelectBlock block) { _selectBlock = std::move(block); }

    SearchBar *searchBar() const { return _searchBar; }
    ui::TableView *tableView() const { return _tableView; }
    ui::View *footView() const { return _footView; }
    // The heading the table asked for last.
    ui::View *headerView() const { return _headerView; }
    // Newest first.
    QList<SearchHistoryModelPtr> hisKeyArray() const { return _hisKeyArray; }

    // The clear button's tap: empties the history of `searchType`.
    void clearHistory();

    // SearchBarDelegate
    bool searchBarSearchButtonClicked(SearchBar *searchBar) override;
    void searchBarCancelButtonClicked(SearchBar *searchBar) override;
    void selectedScopeDidChange(SearchBar *searchBar, unsigned int searchStyle) override;

    // ui::TableViewDataSource, ui::TableViewDelegate
    int numberOfRowsInSection(ui::TableView *, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;
    double heightForHeaderInSection(ui::TableView *, int section) override;
    double heightForFooterInSection(ui::TableView *, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView *, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setUpSearchBar();
    void setUpTableView();
    ui::View *makeFootView();
    ui::Rect searchBarFrame();
    void keyboardWillShow(const sys::Notification &notification);
    // Hands the word to the opener, then closes without animation.
    void finishWithKeyword(const QString &keyword);

    QString _keyword;
    unsigned int _searchStyle = 0;
    unsigned int _searchType = 0;
    SelectBlock _selectBlock;
    QPointer<SearchBar> _searchBar;
    QPointer<ui::TableView> _tableView;
    QPointer<ui::View> _headerView;
    QPointer<ui::View> _footView;
    QList<SearchHistoryModelPtr> _hisKeyArray;
};
