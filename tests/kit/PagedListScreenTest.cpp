// The paged list screen as a feature uses it, with a small fake feature on a local server: a
// page per type of a filtered cursor list, paging by tap and swipe (with the appearance handed
// over, so the page shown reloads), counts drawn in the segment titles, the empty page's text,
// and the search hook: the bar, the search page under it and the feature's search calls.
#include "kit/PagedListViewController.h"
#include "kit/ZQSearchDisplayController.h"
#include "kit/ZQSegmentedControl.h"

#include "framework/FilteredListPageViewController.h"
#include "framework/NoDataCell.h"
#include "framework/ZQClassRegistry.h"
#include "framework/ZQListDataCellProtocol.h"

#include "api/APISetup.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/FilteredCursorList.h"
#include "api/ZQUserAccount.h"
#include "sys/Bundle.h"
#include "sys/PropertyList.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/SearchBar.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/AppStateReset.h"
#include "support/DeployHosts.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Appearance = ui::ViewController::Appearance;

// Drives a paged list screen against a local HTTP server, from a tap or swipe down to the request
// it causes. The fixture registers the fake list and row classes by name, writes the settings that
// name the row class, and hosts the screen in a tab and navigation controller. A shown page posts
// its kind, search text and cursor; the route logs them in `asked` and answers with rows. The
// tests then compare `asked`, `searchCalls` and `taps` with what the screen shows, so the classes,
// settings and login must be in place before open() runs.
const QString kFakeListClass = QStringLiteral("PagedFakeList");
const QString kFakeRowClass = QStringLiteral("PagedFakeRow");
const QString kFakeSettings = QStringLiteral("假列表");

// The last two strings are the form fields that carry the type and the search text. The server
// route reads the same "kind" and "q", so a rename here needs one there too.
class PagedFakeList final : public FilteredCursorList {
public:
    PagedFakeList()
        : FilteredCursorList({kFakeListClass, QStringLiteral("/fake/list.do"),
            QStringLiteral("kind"), QStringLiteral("q")})
    { }
};

class PagedFakeRow final : public ui::TableViewCell, public ZQListDataCellProtocol {
public:
    explicit PagedFakeRow(const QString &identifier) : ui::TableViewCell(Style::Default, identifier)
    { }
    static double cellHeightWithInfo(const sys::Value &, const ui::IndexPath &) { return 60; }
    void setCellInfo(const sys::Value &info) override
    {
        // pagedFakeAnswer writes this "name" key and showOrderDetail reads it as well; the three
        // have to agree.
        textLabel()->setText(info["name"].toString());
    }
};

// A page says which kind it lacks; it records what a tap opens.
class PagedFakePage final : public FilteredListPageViewController {
public:
    QString listDataClassName() const override { return kFakeListClass; }
    QString viewSettingsPlistName() const override { return kFakeSettings; }
    void showOrderDetail(const sys::Value &item) override { opened << item["name"].toString(); }
    QStringList opened;

protected:
    // For the type "none" this gives 还没有none类, which the empty row shows in place of the settings'
    // own 暂无%@ text.
    QString emptyText() const override { return QStringLiteral("还没有%1类").arg(orderType()); }
};

// The feature's side of the search, as the screen calls it.
class PagedFakeSearch final : public PagedListSearch {
public:
    // The list is borrowed from the fixture and has to outlive the screen. TearDown keeps to that
    // by closing the screen while the fixture's members still exist.
    explicit PagedFakeSearch(QStringList *calls) : _calls(calls) { }
    void searchDidBegin(PagedListViewController *screen, ui::TableView *table) override
    {
        results = table;
        // Built at the first search and reused as long as it lives. The QPointer turns null if the
        // page is deleted, so a later search would then build a new one.
        if (!page) {
            page = new PagedFakePage();
            page->setParent(screen);
        }
        *_calls << QStringLiteral("begin");
    }
    ui::ViewController *searchPage() const override { return page; }
    void search(const QString &text) override
    {
        *_calls << QStringLiteral("search ") + text;
        // The text goes in before the search starts, because the request is built from it. No type
        // is set on this page, so the server logs an empty kind.
        page->setSearchStr(text);
        page->startSearch();
    }
    void searchDidEnd() override { *_calls << QStringLiteral("end"); }

    QPointer<PagedFakePage> page;
    QPointer<ui::TableView> results;

private:
    QStringList *_calls;
};

// Three kinds; the counts start after "甲(" and the like; taps are recorded.
class PagedFakeScreen final : public PagedListViewController {
public:
    explicit PagedFakeScreen(QStringList *searchCalls)
    {
        setTitle(QStringLiteral("假的"));
        // Types and segment titles match by position: index 2 is the type "none" under the title
        // 丙, the page that gets no rows.
        setPagesOfTypes({"a", "b", "none"}, [this] { return new PagedFakePage(); });
        setSegments({"甲", "乙", "丙"}, 300, {2, 2, 2});
        setRightButtonImage(kSearchImage);
        search = new PagedFakeSearch(searchCalls);
        setListSearch(search, QStringLiteral("找找"));
    }
    // An index outside the pages gives a null pointer here, not an assertion.
    PagedFakePage *page(int index) const { return pagesAs<PagedFakePage>().value(index); }
    PagedFakeSearch *search = nullptr;
    QList<int> taps;

protected:
    void segmentTapped(int index) override { taps << index; }
};

// Builds the answer from what was asked, so a row's name tells which request brought it: kind "a"
// without a query gives a1, a2, a3, and an empty kind with the query "x" gives x1, x2, x3. The
// kind "none" gets an empty list. Names go into the JSON unescaped, so kinds and queries must hold
// no quotes or backslashes.
QByteArray pagedFakeAnswer(const QString &kind, const QString &query)
{
    QByteArray items;
    if (kind != u"none") {
        for (int i = 1; i <= 3; ++i) {
            // The two-argument arg() fills %1 and %2 in one pass and leaves %3 for the number.
            const QString name = QStringLiteral("%1%2%3").arg(kind, query).arg(i);
            items += (i > 1 ? "," : "") + QByteArray("{\"name\": \"") + name.toUtf8() + "\"}";
        }
    }
    return R"({"code": 0, "msg": "", "data": {"list": [)" + items
        + R"(], "has_more": false, "next_cursor": "1"}})";
}

class PagedListScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::resetAppState();
        ASSERT_TRUE(server.start());
        testsupport::pointDeployHostsAt(server.url());
        APISetup::install();
        Common::shareInstance()->mainAccount()->loginWithPerson(42, QStringLiteral("tok"),
            ZQUserAccount::kAccountTypeEmployee, nullptr, QStringLiteral("Sun"), 4);
        server.route("POST", "/fake/list.do", [this](const testsupport::RecordedRequest &r) {
            // Logged before the answer goes out, so the entry is there once a page has loaded.
            // "a||1" reads as kind a, no search text, cursor 1.
            asked << r.formField("kind") + "|" + r.formField("q") + "|"
                    + r.formField("next_cursor");
            return testsupport::Reply::json(pagedFakeAnswer(r.formField("kind"), r.formField("q")));
        });
        ZQClassRegistry::registerListData(kFakeListClass, [] { return new PagedFakeList(); });
        ZQClassRegistry::registerCell<PagedFakeRow>(kFakeRowClass);
        // The entry sits under the name that viewSettingsPlistName() returns, and "class_cell"
        // holds the name the row class was registered with. If either differs, the page cannot
        // find its row class.
        auto entry = sys::Dictionary::create({{"name", "记录"}, {"has_error_cell", true},
            {"empty_data", "暂无%@"}, {"class_cell", kFakeRowClass}});
        auto settings = sys::Dictionary::create({{kFakeSettings, sys::Value(entry)}});
        ASSERT_TRUE(sys::PropertyList::writeFile(
            resources.filePath(QStringLiteral("ListDataAdapter.plist")), sys::Value(settings)));
        sys::Bundle::setResourcePath(resources.path());
        window.makeKeyAndVisible();
        ui::test::activate();
    }
    // The screen goes first, while the classes, settings and hosts it may still use are in place.
    // After that the global state is undone, so the next test starts without this one's
    // registrations.
    void TearDown() override
    {
        close();
        sys::Bundle::setResourcePath(QString());
        ZQClassRegistry::unregister(kFakeListClass);
        ZQClassRegistry::unregister(kFakeRowClass);
        APISetup::uninstall();
        DeployConfig::setOverridesForTesting(nullptr);
        testsupport::resetAppState();
    }
    // The window lets go of the root before it is deleted. Calling this twice is fine, as the
    // first test does: the QPointer is null by then, and deleting null does nothing.
    void close()
    {
        window.setRootViewController(nullptr);
        delete tabs.data();
        settle();
    }
    static void settle()
    {
        ui::test::finishAnimations();
        ui::test::layoutAll();
        // Objects released with deleteLater() wait for an event loop. Sending their events here,
        // for all receivers, makes them go before the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The screen in a shown tab, as the app hosts it, with its first page answered.
    PagedFakeScreen *open(qint64 toSelected = -1)
    {
        auto *screen = new PagedFakeScreen(&searchCalls);
        // Has to be set before the screen appears, since that is when the wish is carried out; -1
        // means no wish and leaves page 0 shown.
        screen->setToSelectedSegmentIndex(toSelected);
        tabs = new ui::TabBarController();
        tabs->setViewControllers({new ui::NavigationController(screen)});
        window.setRootViewController(tabs, tabs->view());
        // No parent container hosts the tab controller, so its appearance is reported by hand.
        tabs->beginAppearanceTransition(true, false);
        tabs->endAppearanceTransition();
        settle();
        const int shown = toSelected < 0 ? 0 : int(toSelected);
        EXPECT_TRUE(loaded(screen->page(shown)));
        return screen;
    }
    // Waits for a final status and for the refresh to end. The status alone would not do for a
    // reload, because the page still has the final status of its earlier load. False means the
    // wait ran out.
    static bool loaded(PagedFakePage *page)
    {
        const bool done = testsupport::waitUntil([page] {
            return page->listData()->status() >= ZQListData::kStatusEmpty
                && !page->listData()->isOperation(kZQDataOpeRefresh);
        });
        settle();
        return done;
    }
    // Selecting in code and then calling the handler stands in for a touch. The tests expect one
    // recorded tap for each call, so the setter must not notify by itself.
    static void tap(PagedFakeScreen *screen, int index)
    {
        screen->segmentedControl()->setSelectedSegmentIndex(index);
        screen->changeSegmentControl(screen->segmentedControl());
    }
    static QList<Appearance> appearances(PagedFakeScreen *screen)
    {
        QList<Appearance> out;
        for (int i = 0; i < 3; ++i)
            out << screen->page(i)->appearance();
        return out;
    }

    QTemporaryDir resources;
    testsupport::HttpTestServer server;
    QStringList asked;
    QStringList searchCalls;
    ui::Window window;
    QPointer<ui::TabBarController> tabs;
};

}  // namespace

TEST_F(PagedListScreen, TapsAndSwipesShowOnePageAtATimeAndItReloads)
{
    PagedFakeScreen *screen = open();
    // Only the first page has asked; the other two send nothing until they are shown.
    EXPECT_EQ(asked, QStringList({"a||1"}));
    EXPECT_EQ(screen->page(0)->listData()->list()->count(), 3);
    const double width = screen->container()->width();
    ASSERT_GT(width, 0);
    EXPECT_EQ(screen->segmentedControl()->frame().width(), 300);

    // Each step: where the page goes, which page is shown, and the first request of that page.
    struct Step {
        bool swipe;
        int index;
        const char *request;
    };
    // Each step leaves the page now shown, and the last returns to a page already loaded, which
    // proves a reload and not just a first load.
    const Step steps[] = {{false, 2, "none||1"}, {true, 1, "b||1"}, {false, 0, "a||1"}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.index);
        const qsizetype before = asked.size();
        if (step.swipe) {
            // Page n starts at n times the width, so page 1 lies at one full width. Moving the
            // offset is not enough: the screen picks the page when the scrolling comes to rest,
            // reported here by hand.
            screen->container()->setContentOffset(ui::Point(step.index * width, 0));
            screen->scrollViewDidEndDecelerating(screen->container());
        } else {
            tap(screen, step.index);
        }
        ASSERT_TRUE(loaded(screen->page(step.index)));
        EXPECT_EQ(screen->currentSelectedIndex(), quint64(step.index));
        EXPECT_EQ(screen->segmentedControl()->selectedSegmentIndex(), step.index);
        EXPECT_EQ(screen->container()->contentOffset().x(), step.index * width);
        QList<Appearance> expected(3, Appearance::Disappeared);
        expected[step.index] = Appearance::Appeared;
        EXPECT_EQ(appearances(screen), expected);
        ASSERT_EQ(asked.size(), before + 1) << "the page shown reloads, and only it";
        EXPECT_EQ(asked.last(), QString::fromUtf8(step.request));
    }
    // Only taps reach the feature.
    EXPECT_EQ(screen->taps, QList<int>({2, 0}));

    // A page asked for before the screen appeared is shown once it has.
    close();
    // The first screen asked for "b||1" too, so the log is emptied to make sure the entry found
    // below is the second screen's.
    asked.clear();
    PagedFakeScreen *second = open(1);
    EXPECT_EQ(second->segmentedControl()->selectedSegmentIndex(), 1);
    // The wish is used up once carried out, so a later appearance does not jump back to that page.
    EXPECT_EQ(second->toSelectedSegmentIndex(), -1);
    EXPECT_EQ(appearances(second),
        QList<Appearance>(
            {Appearance::Disappeared, Appearance::Appeared, Appearance::Disappeared}));
    EXPECT_TRUE(asked.contains("b||1"));
}

TEST_F(PagedListScreen, CountsAreDrawnInTheTitlesInSegmentOrder)
{
    PagedFakeScreen *screen = open();
    ZQSegmentedControl *control = screen->segmentedControl();
    EXPECT_TRUE(control->attributedTitles().isEmpty());

    // A count for the second segment first: the first is drawn from its plain title.
    screen->setSegmentTitle(1, QStringLiteral("乙(128)"));
    // The titles reach only as far as the highest segment given a count: setting index 1 makes two
    // entries, and the third segment has none yet.
    ASSERT_EQ(control->attributedTitles().size(), 2);
    EXPECT_EQ(control->attributedTitles().at(0).text(), QStringLiteral("甲"));
    const ui::AttributedString normal = control->attributedTitles().at(1);
    ASSERT_EQ(normal.text(), QStringLiteral("乙(128)"));
    const ui::Color orange = PagedListViewController::segmentTintColor();
    for (int i = 0; i < normal.length(); ++i) {
        SCOPED_TRACE(i);
        // In 乙(128) the count starts at index 2, as given to setSegments, and its three digits end
        // before index 5. The bracket there goes back to the tint colour.
        const bool count = i >= 2 && i < 5;
        EXPECT_EQ(*normal.attributesAt(i).color, count ? ui::Color::hex(0x427EC0) : orange);
        EXPECT_EQ(normal.attributesAt(i).font->pointSize(), 28);
    }
    const ui::AttributedString selected = control->selectedAttributedTitles().at(1);
    for (int i = 0; i < selected.length(); ++i)
        EXPECT_EQ(*selected.attributesAt(i).color, ui::Color::whiteColor()) << i;
    // A second answer replaces the title.
    screen->setSegmentTitle(1, QStringLiteral("乙(7)"));
    EXPECT_EQ(control->attributedTitles().at(1).text(), QStringLiteral("乙(7)"));
    EXPECT_EQ(control->attributedTitles().size(), 2);
}

TEST_F(PagedListScreen, AnEmptyPageSaysWhatItsKindLacks)
{
    PagedFakeScreen *screen = open();
    tap(screen, 2);
    PagedFakePage *none = screen->page(2);
    ASSERT_TRUE(loaded(none));
    EXPECT_EQ(none->listData()->status(), ZQListData::kStatusEmpty);
    // An empty list still has a row 0, the one that shows the text. The cast gives null if the
    // data source returns another kind of cell.
    auto *row = qobject_cast<NoDataCell *>(none->tableView()->dataSource()->cellForRowAtIndexPath(
        none->tableView(), ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->infoLableView()->text(), QStringLiteral("还没有none类"));
    EXPECT_FALSE(row->isHidden());

    // A row tapped opens its item; a tap where there is none opens nothing.
    PagedFakePage *first = screen->page(0);
    // Rows count from 0, so row 1 is the second item, a2. On the empty page row 0 is only the
    // text's cell and must not be opened as an item.
    first->didSelectRowAtIndexPath(first->tableView(), ui::IndexPath::forRow(1, 0));
    none->didSelectRowAtIndexPath(none->tableView(), ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(first->opened, QStringList({"a2"}));
    EXPECT_TRUE(none->opened.isEmpty());
}

TEST_F(PagedListScreen, SearchBarBringsTheSearchPageAndSendsOnlyText)
{
    PagedFakeScreen *screen = open();
    screen->searchOrderAction(nullptr);
    settle();
    ASSERT_TRUE(screen->isShowSearchBar());
    ASSERT_TRUE(screen->searchController());
    EXPECT_EQ(screen->searchController()->searchBar()->placeholder(), QStringLiteral("找找"));
    EXPECT_EQ(screen->search->results, screen->searchController()->searchResultsTableView());
    PagedFakePage *page = screen->search->page;
    ASSERT_TRUE(page);
    EXPECT_EQ(screen->searchPage(), page);
    EXPECT_EQ(page->parentViewController(), screen);
    EXPECT_EQ(page->view()->frame(), screen->view()->bounds());
    EXPECT_EQ(page->appearance(), Appearance::Appeared);
    // A second tap while searching does nothing.
    screen->searchOrderAction(nullptr);
    EXPECT_EQ(searchCalls, QStringList({"begin"}));

    // The search key sends the typed text, never an empty one; the page asks every kind.
    ui::SearchBar *bar = screen->searchController()->searchBar();
    // Nothing has been typed yet, so this first press must reach the feature with no call; the
    // second one, after "x", sends a single search.
    screen->searchBarSearchButtonClicked(bar);
    screen->textDidChange(bar, QStringLiteral("x"));
    screen->searchBarSearchButtonClicked(bar);
    EXPECT_EQ(searchCalls, QStringList({"begin", "search x"}));
    ASSERT_TRUE(testsupport::waitUntil([this] { return asked.contains("|x|1"); }));
    ASSERT_TRUE(loaded(page));
    EXPECT_EQ(page->listData()->list()->count(), 3);

    // Closing the bar ends the search: the page leaves, the next search starts blank.
    screen->searchController()->setActive(false, true);
    // The bar closes with an animation, so the end of the search is waited for and not checked at
    // once.
    ASSERT_TRUE(testsupport::waitUntil([screen] { return !screen->isShowSearchBar(); }));
    settle();
    EXPECT_EQ(searchCalls, QStringList({"begin", "search x", "end"}));
    EXPECT_EQ(screen->searchController(), nullptr);
    EXPECT_EQ(screen->searchString(), QStringLiteral(""));
    // The raw pointer is still read here, after settle() has run the deferred deletes. Ending the
    // search must therefore detach the page without deleting it.
    EXPECT_EQ(page->parentViewController(), nullptr);
    EXPECT_EQ(page->view()->superview(), nullptr);
    EXPECT_EQ(page->appearance(), Appearance::Disappeared);
}
