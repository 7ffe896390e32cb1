/*
 * Listens to the bar's text and cancel signals and turns them into a search session over the
 * contents view. Starting a session lays the cover, the table and the bar's strip in that order,
 * then shows results if the bar holds text; ending it undoes this and clears the bar. Delegate
 * calls may destroy the controller, replace its delegate or both, so the code checks a weak self
 * pointer after them and fetches the delegate anew.
 */
#include "ui/SearchDisplayController.h"

#include "ui/Animation.h"
#include "ui/Gesture.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

namespace ui {

SearchDisplayController::SearchDisplayController(
    SearchBar *searchBar, ViewController *contentsController, QObject *parent)
    : QObject(parent), _bar(searchBar), _contents(contentsController)
{
    if (_bar) {
        connect(_bar, &SearchBar::textChanged, this,
            [this](const QString &text) { textChanged(text); });
        connect(_bar, &SearchBar::cancelButtonClicked, this, [this] { setActive(false, true); });
    }
}

SearchDisplayController::~SearchDisplayController()
{
    // The cover and the table belong to this search, wherever they were put.
    delete _cover.data();
    delete _results.data();
}

// The table starts hidden and without a superview. If it was destroyed elsewhere, the weak pointer
// is null and a new one is made.
TableView *SearchDisplayController::searchResultsTableView()
{
    if (!_results) {
        _results = new TableView(Rect(), TableView::Style::Plain);
        _results->setHidden(true);
    }
    return _results;
}

// Only a delegate that is also a QObject can be watched. _guarded tells a watched delegate that
// has died from one that could never be watched, as the guard is null in both cases; an unwatched
// delegate must be cleared by its owner before it dies.
void SearchDisplayController::setDelegate(SearchDisplayDelegate *delegate)
{
    _delegate = delegate;
    _delegateGuard = dynamic_cast<QObject *>(delegate);
    _guarded = _delegateGuard != nullptr;
}

void SearchDisplayController::placeOverContents()
{
    View *host = _contents ? _contents->view() : nullptr;
    if (!host)
        return;
    // With a top of 64 and a host 568 high, the area is 504 high; a top beyond the host gives
    // height 0. The area is worked out at each start, so a new top counts from the next search.
    const Rect area(0, _resultsTop, host->width(), std::max(0.0, host->height() - _resultsTop));
    if (!_cover) {
        _cover = new View(area);
        _cover->setBackgroundColor(Color::black().withAlpha(0.4));
        // A tap on the cover ends the search, as it does on the platform.
        auto *tap = new TapGesture(_cover);
        tap->addTarget(this, [this](GestureRecognizer *) { setActive(false, true); });
        _cover->addGestureRecognizer(tap);
    }
    _cover->setFrame(area);
    host->addSubview(_cover);
    TableView *table = searchResultsTableView();
    table->setFrame(area);
    host->addSubview(table);
    if (_bar && _bar->superview() && _bar->window() == host->window()) {
        // The bar's strip stays above what the search lays over the contents.
        View *top = _bar;
        // Only a direct child of the host can be raised within it, so this climbs from the bar to
        // the ancestor just below the host. If the bar lies outside the host, nothing is raised.
        while (top->superview() && top->superview() != host)
            top = top->superview();
        if (top->superview() == host)
            host->bringSubviewToFront(top);
    }
}

void SearchDisplayController::setActive(bool active, bool animated)
{
    if (active == _active)
        return;
    QPointer<SearchDisplayController> self(this);
    if (active) {
        if (SearchDisplayDelegate *d = liveDelegate())
            d->searchDisplayControllerWillBeginSearch(this);
        if (!self)
            return;
        // Set before the bar gets focus, because text changes are ignored while the search is
        // inactive.
        _active = true;
        placeOverContents();
        if (_bar) {
            _bar->setShowsCancelButton(true);
            if (!_bar->isFirstResponder())
                _bar->becomeFirstResponder();
        }
        if (_cover && animated) {
            _cover->setAlpha(0);
            QPointer<View> cover = _cover;
            animate(_cover, 0.25, [cover] {
                if (cover)
                    cover->setAlpha(1);
            });
        }
        // The bar may already hold text when the search starts, and then no text change would come
        // to reveal the table.
        showResults(_bar && !_bar->text().isEmpty());
        if (!self)
            return;
        if (SearchDisplayDelegate *d = liveDelegate())
            d->searchDisplayControllerDidBeginSearch(this);
        return;
    }
    if (SearchDisplayDelegate *d = liveDelegate())
        d->searchDisplayControllerWillEndSearch(this);
    if (!self)
        return;
    // Cleared before the results are hidden, so the delegate's hide calls already find the search
    // inactive.
    _active = false;
    showResults(false);
    if (!self)
        return;
    if (_bar) {
        _bar->resignFirstResponder();
        _bar->setText(QString());
    }
    if (_cover)
        _cover->removeFromSuperview();
    if (_results)
        _results->removeFromSuperview();
    if (SearchDisplayDelegate *d = liveDelegate())
        d->searchDisplayControllerDidEndSearch(this);
}

// The delegate is asked before the table is shown, so it can refresh its data first. Without a
// delegate the table reloads on each change.
void SearchDisplayController::textChanged(const QString &text)
{
    if (!_active)
        return;
    QPointer<SearchDisplayController> self(this);
    bool reload = true;
    if (SearchDisplayDelegate *d = liveDelegate())
        reload = d->shouldReloadTableForSearchString(this, text);
    if (!self)
        return;
    showResults(!text.isEmpty());
    if (self && reload && _results)
        _results->reloadData();
}

// Acts only on a change of state: typing a second letter sends no further show calls.
void SearchDisplayController::showResults(bool show)
{
    if (show == _resultsShown)
        return;
    TableView *table = searchResultsTableView();
    QPointer<SearchDisplayController> self(this);
    SearchDisplayDelegate *d = liveDelegate();
    if (show) {
        if (d)
            d->willShowSearchResultsTableView(this, table);
        if (!self)
            return;
        _resultsShown = true;
        // A table that was never laid over a view stays hidden rather than becoming a window.
        table->setHidden(table->superview() == nullptr);
        if ((d = liveDelegate()))
            d->didShowSearchResultsTableView(this, table);
        return;
    }
    if (d)
        d->willHideSearchResultsTableView(this, table);
    if (!self)
        return;
    _resultsShown = false;
    table->setHidden(true);
    if ((d = liveDelegate()))
        d->didHideSearchResultsTableView(this, table);
}

}  // namespace ui
