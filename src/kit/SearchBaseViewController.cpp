/*
 * Gives a list screen a search header that opens a separate search display. The header, its bar
 * and the display controller are made on first use. A tap on the header runs
 * showSearchBarAction(), which brings up the live bar and hides the header's own; text changes
 * then pass through searchListWithStr() to the search helper. Ending the search discards the
 * controller and shows the header's bar again, so the next search starts with a new one.
 */
#include "kit/SearchBaseViewController.h"

#include "kit/ZQSearchDisplayController.h"

#include "framework/UIImagenuvo.h"
#include "framework/UIViewBorders.h"
#include "framework/ZQAnalyticsHelper.h"

#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/SearchBar.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "vendor/Analytics.h"

namespace {

// Shared by the header, its content view and the bar's background image, so that they blend into
// one surface.
const ui::Color kSearchBaseGround = ui::Color::rgb(247, 247, 250);

}  // namespace

SearchBaseViewController::SearchBaseViewController(QObject *parent) : BaseViewController(parent) { }

SearchBaseViewController::~SearchBaseViewController()
{
    // The table's sources are cut first, so it cannot call into a screen that is being destroyed;
    // the table may be null here.
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
    if (ZQSearchDisplayController *controller = _searchController) {
        ui::TableView *results = controller->searchResultsTableView();
        results->setDataSource(nullptr);
        results->setDelegate(nullptr);
        // Cleared before closing, so that the close cannot report the end of the search to this
        // half-destroyed screen.
        controller->setDelegate(nullptr);
        controller->closeSearchBar();
        // The controller's strip and table lie in the tab bar controller's view, which outlives
        // this screen; the controller takes them with it.
        delete controller;
    }
}

ui::SearchBar *SearchBaseViewController::searchBar()
{
    // Built once and kept; later calls return the same bar. Code that must not create it tests
    // `_searchBar` directly.
    if (!_searchBar) {
        const double w = ui::Screen::bounds().width();
        _searchBar = new ui::SearchBar(ui::Rect(0, 0, w - 20, 44));
        _searchBar->setPlaceholder(QStringLiteral("搜索"));
        _searchBar->setTintColor(ui::Color::rgb(252, 126, 35));
        _searchBar->setBarTintColor(ui::Color::rgb(252, 126, 35));
        _searchBar->setSearchFieldBackgroundImage(ui::Image::named(kBarImageName), 0);
        _searchBar->setBackgroundImage(
            UIImagenuvo::imageWithColor(kSearchBaseGround, _searchBar->bounds().size()));
    }
    return _searchBar;
}

ui::TableViewHeaderFooterView *SearchBaseViewController::searchHeaderView()
{
    if (!_searchHeaderView) {
        const double w = ui::Screen::bounds().width();
        auto *header = new ui::TableViewHeaderFooterView(kHeaderIdentifier);
        header->setBackgroundColor(kSearchBaseGround);
        header->contentView()->setBackgroundColor(kSearchBaseGround);
        header->setFrame(ui::Rect(0, 0, w, kHeaderHeight));
        ui::SearchBar *bar = searchBar();
        header->addSubview(bar);
        // The constraints decide the bar's place in the header: flush left, 15 short of the right
        // edge and as high as the header.
        bar->makeConstraints([header](ui::layout::ConstraintMaker &m) {
            m.leading().equalTo(header);
            m.trailing().equalTo(header).offset(-15);
            m.top().equalTo(header);
            m.height().equalTo(kHeaderHeight);
        });
        // Added after the bar and stretched over the whole header, this clear button takes the
        // taps, so the bar beneath serves as a picture of a search field and typing happens in the
        // live one.
        auto *button = new ui::Button(ui::Button::Type::Custom, header);
        button->setBackgroundColor(ui::Color::clear());
        button->makeConstraints(
            [header](ui::layout::ConstraintMaker &m) { m.edges().equalTo(header); });
        button->addTarget(
            this, [this](ui::Control *) { showSearchBarAction(); }, ui::Control::kTouchUpInside);
        UIViewBorders::addBottomBorderWithHeight(header, 0.5, ui::Color::rgb(221, 221, 221));
        _searchHeaderView = header;
    }
    return _searchHeaderView;
}

ZQSearchDisplayController *SearchBaseViewController::searchController()
{
    // Null again after each search, so the first call of the next search makes a new controller
    // with this screen as its delegate.
    if (!_searchController) {
        _searchController = ZQSearchDisplayController::forScreen(this, this);
    }
    return _searchController;
}

QList<sys::Value> SearchBaseViewController::searchListWithStr(const QString &text)
{
    Q_UNUSED(text);
    // Logged on every call, and shouldReloadTableForSearchString() calls once per reported text.
    // This implementation finds nothing: its list is always empty.
    vendor::Analytics::shared().event(ZQAnalyticsHelper::kContactSearch);
    return {};
}

void SearchBaseViewController::showSearchBarAction()
{
    ZQSearchDisplayController *controller = searchController();
    controller->showSearchBar();
    // Repeated for each search because the results table belongs to that search's controller.
    if (_searchHelper)
        _searchHelper->setTableView(controller->searchResultsTableView());
    _isShowSearchBar = true;
    setNeedsStatusBarAppearanceUpdate();
    // Hidden while the live bar is up; searchDisplayControllerDidEndSearch() shows it again.
    if (_searchBar)
        _searchBar->setHidden(true);
}

bool SearchBaseViewController::shouldReloadTableForSearchString(
    ui::SearchDisplayController *, const QString &text)
{
    // The helper receives the new list before true is returned, so the table reloads with rows
    // that match the text.
    const QList<sys::Value> list = searchListWithStr(text);
    if (_searchHelper)
        _searchHelper->reloadWithSearchList(list);
    return true;
}

bool SearchBaseViewController::shouldReloadTableForSearchScope(ui::SearchDisplayController *, int)
{
    // A change of scope asks for a reload but fetches no new list.
    return true;
}

void SearchBaseViewController::searchDisplayControllerDidEndSearch(ui::SearchDisplayController *)
{
    _isShowSearchBar = false;
    if (ZQSearchDisplayController *controller = _searchController) {
        // Cleared before closing, so a repeated end notice during closeSearchBar() finds nothing
        // left to close.
        _searchController = nullptr;
        controller->closeSearchBar();
        // Dropped after this call returns: the controller is still telling us about it.
        controller->deleteLater();
    }
    if (_searchBar)
        _searchBar->setHidden(false);
}

ui::ViewController::StatusBarStyle SearchBaseViewController::preferredStatusBarStyle() const
{
    // The same with and without the live search.
    return BaseViewController::preferredStatusBarStyle();
}
