/*
 * Runs a list screen's search on a separate list page, which is made at the first search and then
 * reused. searchDidBegin ties the screen, the results table and the page together and has to come
 * before search, which does nothing without a page. The page's finish notification leads to
 * searchFinished, which copies the rows to the helper. searchDidEnd empties both the results and
 * the page but keeps the page for the next search.
 */
#include "signup/ListPageSearch.h"

#include "signup/SearchResultsHelper.h"

#include "framework/FilteredListPageViewController.h"
#include "kit/ZQSearchDisplayController.h"

#include "ui/TableView.h"
#include "ui/Window.h"

ListPageSearch::ListPageSearch(SearchResultsHelper *helper, PageMaker makePage)
    : _helper(helper), _makePage(std::move(makePage))
{
    // The helper and the notification centre hold these callbacks, so they go through a guarded
    // pointer that turns null once this object is gone.
    QPointer<ListPageSearch> self(this);
    _helper->setSelectedCallback([self](const sys::Value &item) {
        if (self)
            self->showResult(item);
    });
    // The search page does not exist yet, so no sender can be named here; searchFinished sorts the
    // events instead.
    sys::NotificationCenter::defaultCenter().addObserver(this,
        OrderFinishSearchFilter::kOrderFinishNotification, nullptr,
        [self](const sys::Notification &note) {
            if (self)
                self->searchFinished(note);
        });
}

ListPageSearch::~ListPageSearch()
{
    sys::NotificationCenter::defaultCenter().removeObserver(
        this, OrderFinishSearchFilter::kOrderFinishNotification);
}

ui::ViewController *ListPageSearch::searchPage() const
{
    return _page;
}

void ListPageSearch::searchDidBegin(PagedListViewController *screen, ui::TableView *results)
{
    _screen = screen;
    _helper->setIsSearchFinishLoading(false);
    _helper->bindTableView(results);
    if (!_page) {
        _page = _makePage();
        _page->setController(screen);
    }
    _page->setNeedRefresh(false);
    _filter.setSearchPage(_page);
}

void ListPageSearch::search(const QString &text)
{
    if (!_page)
        return;
    _page->setSearchStr(text);
    // Switched on before the page starts, so that even an event posted from within startSearch
    // counts as an answer.
    _filter.beginSearch();
    _page->startSearch();
}

void ListPageSearch::searchFinished(const sys::Notification &note)
{
    // Other lists post the same name (the screen's own pages, the other feature's lists): only
    // the search page's own event for the search in progress is its answer.
    if (!_screen || !_screen->isShowSearchBar() || !_filter.isSearchResult(note) || !_page)
        return;
    if (_page->lastError() != 0) {
        OrderFinishSearchFilter::showFailure(
            _page->lastErrorMessage(), _screen->view()->window(), _screen);
        return;
    }
    // Set only on a successful answer, and before the rows are handed over; a failure returns
    // above without touching it.
    _helper->setIsSearchFinishLoading(true);
    QList<sys::Value> items;
    for (const sys::Value &item : _page->listData()->list()->items())
        items << item;
    _helper->reloadWithSearchList(items);
}

void ListPageSearch::showResult(const sys::Value &item)
{
    if (_screen && _screen->searchController())
        _screen->searchController()->setActive(false, false);
    // Ending the search clears the page's text and rows but does not delete it, so it can still
    // open the item.
    if (_page)
        _page->showOrderDetail(item);
}

void ListPageSearch::searchDidEnd()
{
    _helper->setIsSearchFinishLoading(false);
    // From here on a late answer is ignored and cannot refill the table emptied below.
    _filter.endSearch();
    _helper->reloadWithSearchList({});
    if (FilteredListPageViewController *page = _page) {
        page->setSearchStr(QStringLiteral(""));
        // The last search's rows go with it, not into the next search's view.
        page->listData()->cleanList();
        if (page->tableView())
            page->tableView()->reloadData();
    }
}
