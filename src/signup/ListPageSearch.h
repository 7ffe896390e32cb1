// The search of a paged list screen of sign-ups and orders: a search page (a list page of every
// type filtered by the text) runs it, and its list's event for the search in progress, picked
// out of the pages' "ORDER_FINISH" events, fills the results table, or shows why it failed. A
// picked result ends the search and opens as the search page opens its items.
#pragma once

#include "signup/OrderFinishSearchFilter.h"

#include "kit/PagedListViewController.h"

#include <QObject>
#include <QPointer>

#include <functional>

class FilteredListPageViewController;
class SearchResultsHelper;

class ListPageSearch final : public QObject, public PagedListSearch {
    Q_OBJECT
public:
    using PageMaker = std::function<FilteredListPageViewController *()>;

    // The page is made by `makePage` at the first search; its screens go on the screen's stack.
    ListPageSearch(SearchResultsHelper *helper, PageMaker makePage);
    ~ListPageSearch() override;

    SearchResultsHelper *helper() const { return _helper; }

    void searchDidBegin(PagedListViewController *screen, ui::TableView *results) override;
    ui::ViewController *searchPage() const override;
    void search(const QString &text) override;
    void searchDidEnd() override;

private:
    void searchFinished(const sys::Notification &note);
    void showResult(const sys::Value &item);

    QPointer<SearchResultsHelper> _helper;
    PageMaker _makePage;
    QPointer<FilteredListPageViewController> _page;
    QPointer<PagedListViewController> _screen;
    OrderFinishSearchFilter _filter;
};
