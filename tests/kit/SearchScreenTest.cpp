// The searchable list screen base: the placeholder header, the live search over the tab bar
// controller's view, the matches handed to the screen's search helper, a fresh search controller
// for each search and the analytics event on every change of the search text.
#include "kit/SearchBaseViewController.h"
#include "kit/ZQSearchDisplayController.h"

#include "framework/SearchBaseHeper.h"
#include "framework/ZQAnalyticsHelper.h"

#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/SearchBar.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Rows of names for the results table.
class NameSearchHelper final : public SearchBaseHeper {
public:
    using SearchBaseHeper::SearchBaseHeper;
    // The section is ignored: the row count is the size of the helper's current match list, which
    // is also where the cells take their text from.
    int numberOfRowsInSection(ui::TableView *, int) override { return int(searchList().size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override
    {
        auto *cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, QStringLiteral("n"));
        cell->textLabel()->setText(searchList().value(ip.row).toString());
        return cell;
    }
};

// A concrete screen on top of the searchable base. The flag picks between its own name matching
// and the unchanged base result, so the same screen serves the tests with and without matches.
class ContactsScreen : public SearchBaseViewController {
public:
    explicit ContactsScreen(bool matches) : _matches(matches)
    {
        setTitle(QStringLiteral("联系人"));
    }
    QList<sys::Value> searchListWithStr(const QString &text) override
    {
        // The base version runs in both modes, and with matching on only its result is dropped.
        // Skipping the call would also skip whatever else the base does on a text change.
        QList<sys::Value> base = SearchBaseViewController::searchListWithStr(text);
        if (!_matches)
            return base;
        QList<sys::Value> found;
        // Matching is by substring and an empty text matches nothing. 张 finds 张伟 and 张敏, and 李
        // finds only 李静.
        for (const QString &name : names())
            if (!text.isEmpty() && name.contains(text))
                found << sys::Value(name);
        return found;
    }
    static QStringList names()
    {
        return {QStringLiteral("张伟"), QStringLiteral("张敏"), QStringLiteral("李静"),
            QStringLiteral("王芳")};
    }

protected:
    void viewDidLoad() override
    {
        // The base goes first because the lines below already use the search controller and the
        // header view.
        SearchBaseViewController::viewDidLoad();
        auto *table = new ui::TableView(view()->bounds(), ui::TableView::Style::Plain, view());
        table->setAutoresizingMask(ui::View::kFlexibleWidth | ui::View::kFlexibleHeight);
        setTableView(table);
        // The helper starts out bound to the results table of the controller that exists at load
        // time. Later searches use new controllers, so the tests check that the helper's table
        // moves along with them.
        auto *helper = new NameSearchHelper(searchController()->searchResultsTableView(), this);
        helper->setSelectedCallback([this](const sys::Value &item) { picked << item.toString(); });
        setSearchHelper(helper);
        table->setTableHeaderView(searchHeaderView());
    }

public:
    QStringList picked;

private:
    bool _matches;
};

// Each test gets a key window, a fake analytics recorder and a clock it moves by hand. install()
// puts the screen inside a navigation controller inside a tab bar controller, since the live
// search bar is placed on the tab bar controller's view.
class SearchScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake goes in before a screen is built, so its count covers the whole life of the
        // screen.
        analytics = vendor::testing::installFakeAnalytics();
        window.makeKeyAndVisible();
        ui::test::activate();
    }
    void TearDown() override
    {
        // The order matters: editing ends and the window lets go of its root before the
        // controllers are deleted, and the fakes are removed last, when code that could still
        // report to them has run.
        window.endEditing(true);
        window.setRootViewController(nullptr);
        delete tabs.data();
        ui::test::advance(1);
        // No event loop runs here, so objects waiting on deleteLater() are destroyed only when
        // these events are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        vendor::testing::uninstallFakes();
    }
    ContactsScreen *install(bool matches)
    {
        auto *screen = new ContactsScreen(matches);
        auto *nav = new ui::NavigationController(screen);
        tabs = new ui::TabBarController();
        tabs->setViewControllers({nav});
        window.setRootViewController(tabs, tabs->view());
        // Frames have to be in place before a test can tap a view at its real position.
        ui::test::layoutAll();
        return screen;
    }
    static void type(ContactsScreen *screen, const QString &text)
    {
        // The field is looked up on each call because every search has its own controller.
        // insertText adds to what is there, so typing a, b and c in turn makes the text a, ab and
        // abc.
        ui::TextField *field = screen->searchController()->searchBar()->searchField();
        field->insertText(text);
    }
    int searches() const
    {
        return int(analytics->eventIds().count(ZQAnalyticsHelper::kContactSearch));
    }
    // Declared first and so destroyed last, after the window that may still use simulated time.
    testsupport::VirtualClockScope clock;
    ui::Window window;
    // Clears itself when the controller is destroyed, and stays null if a test never calls
    // install(). Deleting it in TearDown is harmless in both cases.
    QPointer<ui::TabBarController> tabs;
    vendor::testing::FakeAnalytics *analytics = nullptr;
};

}  // namespace

TEST_F(SearchScreen, HeaderHoldsThePlaceholderBar)
{
    ContactsScreen *screen = install(true);
    ui::TableViewHeaderFooterView *header = screen->searchHeaderView();
    EXPECT_EQ(header->reuseIdentifier(), QStringLiteral("searchBar"));
    EXPECT_EQ(header->frame(), ui::Rect(0, 0, 375, 45));
    EXPECT_EQ(screen->tableView()->tableHeaderView(), header);
    ui::SearchBar *bar = screen->searchBar();
    EXPECT_EQ(bar->placeholder(), QStringLiteral("搜索"));
    EXPECT_EQ(bar->tintColor(), ui::Color::rgb(252, 126, 35));
    EXPECT_FALSE(bar->searchFieldBackgroundImage().isNull());
    // The bar is 15 points narrower than its 375 point header.
    EXPECT_EQ(bar->frame(), ui::Rect(0, 0, 360, 45));
    EXPECT_FALSE(screen->isShowSearchBar());
    ASSERT_TRUE(
        ui::test::savePng(nullptr, testsupport::screenshotPath("search-placeholder@2x.png")));
}

TEST_F(SearchScreen, EachSearchRunsOnAFreshControllerThatTheHelperFills)
{
    ContactsScreen *screen = install(true);
    // Taken before the search starts, to show further down that searching leaves the status bar
    // style as it was.
    const ui::ViewController::StatusBarStyle idle = screen->preferredStatusBarStyle();
    ASSERT_TRUE(ui::test::tap(screen->searchHeaderView()));
    ui::test::advance(0.3);
    // Held in a QPointer so that the test can later see the controller destroyed without touching
    // a dangling pointer.
    QPointer<ZQSearchDisplayController> first = screen->searchController();
    EXPECT_TRUE(screen->isShowSearchBar());
    EXPECT_TRUE(first->isActive());
    EXPECT_TRUE(screen->searchBar()->isHidden());
    // The strip hangs on the tab bar controller's view rather than on the screen's own view,
    // across the full 375 points.
    EXPECT_EQ(first->searchBarBGView()->superview(), tabs->view());
    EXPECT_EQ(first->searchBarBGView()->frame(), ui::Rect(0, 0, 375, 64));
    EXPECT_EQ(first->searchBar()->placeholder(), QStringLiteral("搜索"));
    EXPECT_TRUE(first->searchBar()->showsCancelButton());
    EXPECT_TRUE(first->searchBar()->isFirstResponder());
    EXPECT_EQ(screen->preferredStatusBarStyle(), idle);

    type(screen, QStringLiteral("张"));
    ui::test::layoutAll();
    ui::TableView *results = first->searchResultsTableView();
    EXPECT_EQ(screen->searchHelper()->tableView(), results);
    EXPECT_EQ(results->numberOfRowsInSection(0), 2);
    EXPECT_FALSE(results->isHidden());
    EXPECT_EQ(searches(), 1);
    ASSERT_TRUE(ui::test::savePng(nullptr, testsupport::screenshotPath("search-searching@2x.png")));

    // Cancel ends the search and drops the controller.
    ASSERT_TRUE(ui::test::tap(first->searchBar()->cancelButton()));
    ui::test::advance(0.3);
    // Cancel leaves the controller to a deferred delete, so it has to be flushed before the null
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(screen->isShowSearchBar());
    EXPECT_FALSE(screen->searchBar()->isHidden());
    EXPECT_TRUE(first.isNull());

    ASSERT_TRUE(ui::test::tap(screen->searchHeaderView()));
    ui::test::advance(0.3);
    ZQSearchDisplayController *second = screen->searchController();
    // Checked before anything is typed: opening the search is enough to bind the helper to the new
    // results table.
    EXPECT_EQ(screen->searchHelper()->tableView(), second->searchResultsTableView());
    type(screen, QStringLiteral("李"));
    EXPECT_EQ(second->searchResultsTableView()->numberOfRowsInSection(0), 1);
    // The count runs across controllers: one change in the first search and one in the second.
    EXPECT_EQ(searches(), 2);
}

TEST_F(SearchScreen, ScreenWithoutMatchesStillRecordsEveryChange)
{
    ContactsScreen *screen = install(false);
    // Starts the search through the action itself, without a tap on the header.
    screen->showSearchBarAction();
    ui::test::advance(0.3);
    for (const QString &t : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        type(screen, t);
    // Three insertions are three text changes, and each is recorded although none of them finds a
    // row.
    EXPECT_EQ(searches(), 3);
    EXPECT_EQ(screen->searchController()->searchResultsTableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(screen->searchHelper()->searchList().isEmpty());
}

TEST_F(SearchScreen, DestroyingTheScreenWhileSearchingTakesTheStripAway)
{
    ContactsScreen *screen = install(true);
    screen->showSearchBarAction();
    ui::test::advance(0.3);
    // The strip's parent view belongs to the tab bar controller, which outlives the screen.
    // Deleting the screen would leave the strip on display unless the search takes it down.
    QPointer<ui::View> strip = screen->searchController()->searchBarBGView();
    ASSERT_EQ(strip->superview(), tabs->view());
    QPointer<ContactsScreen> gone = screen;
    delete screen;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    // Both endings are accepted, destroyed or merely detached. The null test comes first so that
    // superview() is not called on a dead view.
    EXPECT_TRUE(strip.isNull() || strip->superview() != tabs->view());
}
