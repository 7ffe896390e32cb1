// Runs a live search over a screen: while active, a dimmed cover and, once the search bar holds
// text, a results table lie over the contents controller's view below the bar; every change of
// the bar's text asks the delegate whether to reload the results table. The bar's cancel button
// ends the search.
#pragma once

#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QObject>
#include <QPointer>

namespace ui {

class SearchBar;
class SearchDisplayController;
class TableView;
class View;
class ViewController;

// Optional answers of the search's owner.
class SearchDisplayDelegate {
public:
    virtual ~SearchDisplayDelegate() = default;
    virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController *) { }
    virtual void searchDisplayControllerDidBeginSearch(SearchDisplayController *) { }
    virtual void searchDisplayControllerWillEndSearch(SearchDisplayController *) { }
    virtual void searchDisplayControllerDidEndSearch(SearchDisplayController *) { }
    virtual bool shouldReloadTableForSearchString(SearchDisplayController *, const QString &text)
    {
        Q_UNUSED(text);
        return true;
    }
    virtual bool shouldReloadTableForSearchScope(SearchDisplayController *, int scope)
    {
        Q_UNUSED(scope);
        return true;
    }
    virtual void willShowSearchResultsTableView(SearchDisplayController *, TableView *) { }
    virtual void didShowSearchResultsTableView(SearchDisplayController *, TableView *) { }
    virtual void willHideSearchResultsTableView(SearchDisplayController *, TableView *) { }
    virtual void didHideSearchResultsTableView(SearchDisplayController *, TableView *) { }
};

class SearchDisplayController : public QObject {
    Q_OBJECT
public:
    // The bar is not owned (its superview or its maker keeps it); the contents controller is
    // kept weakly.
    SearchDisplayController(
        SearchBar *searchBar, ViewController *contentsController, QObject *parent = nullptr);
    ~SearchDisplayController() override;

    SearchBar *searchBar() const { return _bar; }
    ViewController *searchContentsController() const { return _contents; }
    // Made on first use; owned by the controller (not shown until a search holds text).
    TableView *searchResultsTableView();

    SearchDisplayDelegate *delegate() const { return _delegate; }
    void setDelegate(SearchDisplayDelegate *delegate);

    bool isActive() const { return _active; }
    void setActive(bool active, bool animated);

    // Where the cover and the results table start in the contents view (below the bar).
    double resultsTop() const { return _resultsTop; }
    void setResultsTop(double top) { _resultsTop = top; }

private:
    void textChanged(const QString &text);
    void showResults(bool show);
    void placeOverContents();

    QPointer<SearchBar> _bar;
    QPointer<ViewController> _contents;
    QPointer<View> _cover;
    QPointer<TableView> _results;
    QPointer<QObject> _delegateGuard;
    SearchDisplayDelegate *_delegate = nullptr;
    bool _guarded = false;
    bool _active = false;
    bool _resultsShown = false;
    double _resultsTop = 64;

    SearchDisplayDelegate *liveDelegate() const
    {
        return (_guarded && !_delegateGuard) ? nullptr : _delegate;
    }
};

}  // namespace ui
