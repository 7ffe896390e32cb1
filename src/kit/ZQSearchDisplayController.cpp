/*
 * Adds a sliding strip and a default search bar to the stock search controller. showSearchBar
 * builds the strip on first use, moves the bar into it, slides it to the top of the contents
 * controller's view and activates the search; closeSearchBar deactivates the search and detaches
 * the strip, keeping it for the next showing. Keyboard notifications reset the results table's
 * insets for as long as the controller lives.
 */
#include "kit/ZQSearchDisplayController.h"

#include "framework/UIImagenuvo.h"

#include "sys/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/SearchBar.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

namespace {

// Shared by the bar's background image and the strip, so that the two look like one surface.
const ui::Color kZQSearchBarGround = ui::Color::rgb(247, 247, 250);

}  // namespace

ui::SearchBar *ZQSearchDisplayController::makeSearchBar()
{
    const double w = ui::Screen::bounds().width();
    // The 20-point offset leaves room for the status bar, and 20 + 44 fills kStripHeight exactly.
    auto *bar = new ui::SearchBar(ui::Rect(0, 20, w, 44));
    bar->setPlaceholder(QStringLiteral("搜索"));
    bar->setShowsCancelButton(true);
    bar->setTintColor(ui::Color::rgb(252, 126, 35));
    bar->setSearchFieldBackgroundImage(ui::Image::named(kFieldImageName), 0);
    bar->setBackgroundImage(UIImagenuvo::imageWithColor(kZQSearchBarGround, bar->bounds().size()));
    return bar;
}

ZQSearchDisplayController::ZQSearchDisplayController(
    ui::SearchBar *searchBar, ui::ViewController *contentsController, QObject *parent)
    : ui::SearchDisplayController(
        searchBar ? searchBar : makeSearchBar(), contentsController, parent)
{
    // The base class is built first and takes the new bar, so it is read back from there. _ownBar
    // stays null for a caller's bar, which is how the destructor tells the two apart.
    if (!searchBar)
        _ownBar = this->searchBar();
    auto &center = sys::NotificationCenter::defaultCenter();
    // The reset waits until the keyboard has finished showing or hiding, so it overwrites insets
    // applied during that change. The handler captures this, which is why the destructor removes
    // the observer.
    for (const char *name :
        {ui::Keyboard::kDidShowNotification, ui::Keyboard::kDidHideNotification})
        center.addObserver(this, QString::fromLatin1(name), nullptr,
            [this](const sys::Notification &) { zeroResultsInsets(); });
}

ZQSearchDisplayController *ZQSearchDisplayController::forScreen(
    ui::ViewController *screen, ui::SearchDisplayDelegate *delegate)
{
    // The strip covers the navigation bar from the tab bar controller's view; a screen shown
    // outside one lays it over whatever holds it.
    ui::ViewController *contents = screen->tabBarController();
    if (!contents)
        contents = screen->navigationController();
    if (!contents)
        contents = screen;
    // The screen becomes the parent and so deletes the controller along with itself.
    auto *controller = new ZQSearchDisplayController(nullptr, contents, screen);
    controller->setDelegate(delegate);
    controller->setNaviController(screen->navigationController());
    return controller;
}

ZQSearchDisplayController::~ZQSearchDisplayController()
{
    sys::NotificationCenter::defaultCenter().removeObserver(this);
    // The strip carries the bar this controller made; a bar given by a caller stays theirs.
    if (_searchBarBGView && searchBar() && searchBar() != _ownBar.data()
        && searchBar()->superview() == _searchBarBGView)
        searchBar()->removeFromSuperview();
    delete _searchBarBGView.data();
    // If the strip held the bar, deleting the strip has already cleared this guarded pointer and
    // nothing happens here. A bar that was never shown is deleted by this line.
    delete _ownBar.data();
}

void ZQSearchDisplayController::zeroResultsInsets()
{
    ui::TableView *table = searchResultsTableView();
    table->setContentInset(ui::EdgeInsets{});
    table->setScrollIndicatorInsets(ui::EdgeInsets{});
}

void ZQSearchDisplayController::showSearchBar()
{
    const double w = ui::Screen::bounds().width();
    if (!_searchBarBGView) {
        _searchBarBGView = new ui::View(ui::Rect(0, 0, w, kStripHeight));
        _searchBarBGView->setBackgroundColor(ui::Color::clear());
        if (searchBar())
            _searchBarBGView->addSubview(searchBar());
    }
    // Each showing starts 44 points down, the height of a navigation bar, and the animation below
    // brings the strip to 0.
    _searchBarBGView->setFrame(ui::Rect(0, 44, w, kStripHeight));
    if (ui::ViewController *contents = searchContentsController())
        contents->view()->addSubview(_searchBarBGView);
    // The block holds a guarded pointer rather than this, so it does nothing if the strip has been
    // deleted.
    QPointer<ui::View> strip = _searchBarBGView;
    ui::animate(this, 0.1, [strip, w] {
        if (!strip)
            return;
        strip->setBackgroundColor(kZQSearchBarGround);
        strip->setFrame(ui::Rect(0, 0, w, kStripHeight));
    });
    // Follows addSubview because a view can take the keyboard only once it is in a window.
    if (searchBar())
        searchBar()->becomeFirstResponder();
    setActive(true, true);
}

void ZQSearchDisplayController::closeSearchBar()
{
    setActive(false, true);
    if (_searchBarBGView)
        _searchBarBGView->removeFromSuperview();
}
