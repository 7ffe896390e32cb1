// The pull-refresh table screen in both styles, the drop control under a real drag, and the two
// data-source bases serving real tables.
#include "framework/BaseViewModel.h"
#include "framework/SearchBaseHeper.h"
#include "framework/TableViewBaseHelper.h"
#include "framework/ZQTableViewController.h"

#include "ui/DropRefreshControl.h"
#include "ui/Label.h"
#include "ui/RefreshView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// A list screen that counts its refreshes and can place the table itself.
class TableScreenCounting : public ZQTableViewController {
public:
    explicit TableScreenCounting(bool header, bool placeOwnTable = false)
        : _header(header), _placeOwn(placeOwnTable)
    { }
    // Notes how many appearances there had been when the refresh ran; -1 in lastRefreshBy means
    // none has run.
    void needStartRefresh() override
    {
        ++refreshes;
        lastRefreshBy = generation;
    }
    int numberOfRowsInSection(ui::TableView *, int) override { return rows; }
    // Takes a cell from the reuse queue first and makes one when the queue is empty. The cells
    // stay blank because the tests look at row counts and frames.
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &) override
    {
        auto *cell = table->dequeueReusableCellWithIdentifier("row");
        return cell ? cell : new ui::TableViewCell(ui::TableViewCell::Style::Default, "row");
    }
    int refreshes = 0;
    int generation = 0;
    int lastRefreshBy = -1;
    int rows = 0;

protected:
    void viewDidLoad() override
    {
        // The table is placed and added before the base's step runs, so a base that placed it
        // regardless would overwrite this frame and fail the placement test.
        if (_placeOwn) {
            // Placed before the base's step, which must then leave it alone.
            tableView()->setFrame(ui::Rect(0, 100, 200, 300));
            view()->addSubview(tableView());
        }
        ZQTableViewController::viewDidLoad();
        // Comes after the base's step, so the style chosen by the constructor argument is the one
        // in force when the screen appears.
        setUsesHeaderRefresh(_header);
    }
    void viewDidAppear(bool animated) override
    {
        // Raised before the base's step, so whatever the base sets up on appearing already belongs
        // to the new number.
        ++generation;
        ZQTableViewController::viewDidAppear(animated);
    }

private:
    bool _header;
    bool _placeOwn;
};

// Sends the screen away and brings it back without touching the window. Each call therefore adds
// one appearance and raises generation by one.
void tableScreenCycle(ui::ViewController *vc)
{
    vc->beginAppearanceTransition(false, false);
    vc->endAppearanceTransition();
    vc->beginAppearanceTransition(true, false);
    vc->endAppearanceTransition();
}

// Counts the direct subviews that are refresh headers; qobject_cast gives null for other views,
// which then add 0.
int tableScreenHeaders(ui::TableView *table)
{
    int n = 0;
    for (ui::View *v : table->subviews())
        n += qobject_cast<ui::RefreshHeader *>(v) ? 1 : 0;
    return n;
}

class TableScreen : public ::testing::Test {
protected:
    void SetUp() override { window.makeKeyAndVisible(); }
    // Animations are finished first, since their end may queue deletes, and those are then sent by
    // hand because no event loop runs here.
    void TearDown() override
    {
        ui::test::finishAnimations();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ui::Window window;
};

}  // namespace

TEST_F(TableScreen, HeaderStyleKeepsOneHeaderWithTheLastCallback)
{
    auto *screen = new TableScreenCounting(true);
    screen->installAsRootOf(&window);
    for (int i = 0; i < 4; ++i)
        tableScreenCycle(screen);
    // Installing the screen as root gives the first appearance and the four cycles add four more,
    // 1 + 4 = 5.
    ASSERT_EQ(screen->generation, 5);
    ui::TableView *table = screen->tableView();
    // Five appearances must not leave five headers stacked in the table.
    EXPECT_EQ(tableScreenHeaders(table), 1);
    EXPECT_EQ(screen->refreshControl()->superview(), table) << "made on request only";
    EXPECT_TRUE(screen->refreshControl()->isHidden()) << "never shown in header style";

    ASSERT_NE(screen->refreshHeader(), nullptr);
    // Starts the refresh from code, with no drag. One call must reach the screen once, however
    // many times it has appeared.
    screen->refreshHeader()->beginRefreshing();
    EXPECT_EQ(screen->refreshes, 1);
    EXPECT_EQ(screen->lastRefreshBy, 5) << "the callback of the last appearance runs";
    EXPECT_TRUE(screen->refreshHeader()->isRefreshing());
    screen->refreshFinish();
    EXPECT_FALSE(screen->refreshHeader()->isRefreshing());

    // The header's callback holds the screen weakly: the screen can go first.
    QPointer<ui::RefreshHeader> header = screen->refreshHeader();
    ui::TableView *kept = screen->tableView();
    // Taken out of the screen's view first, so that deleting the screen does not delete the table
    // with it. From here the test owns the table and deletes it at the end.
    kept->removeFromSuperview();
    delete screen;
    ASSERT_TRUE(header);
    // The screen is gone, so the callback must find that out and do nothing instead of calling
    // into freed memory.
    header->beginRefreshing();
    // The screen was both data source and delegate. Its going must clear the two pointers, or the
    // next layout of the table would call a deleted object.
    EXPECT_EQ(kept->dataSource(), nullptr);
    EXPECT_EQ(kept->delegate(), nullptr);
    delete kept;
}

TEST_F(TableScreen, DropStyleEndsAtOnceWhenThePullStartsARefresh)
{
    auto *screen = new TableScreenCounting(false);
    // Set before the screen is installed, so the table's first load already finds three rows.
    screen->rows = 3;
    screen->installAsRootOf(&window);
    // Frames and row counts are settled by layout, so it has to run before they are compared.
    ui::test::layoutAll();
    ui::TableView *table = screen->tableView();
    EXPECT_EQ(table->frame(), screen->view()->bounds()) << "pinned to the view's edges";
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    ui::DropRefreshControl *drop = screen->refreshControl();
    ASSERT_EQ(drop->superview(), table);
    EXPECT_EQ(drop->delegate(), screen);
    EXPECT_EQ(drop->bodyColor(), ui::Color::gray());
    EXPECT_DOUBLE_EQ(drop->outlineWidth(), 1);
    EXPECT_DOUBLE_EQ(drop->shadowBlur(), 4);
    EXPECT_EQ(tableScreenHeaders(table), 0);

    // A short pull stretches the drop and starts nothing.
    const double x = table->width() / 2;
    // The drag is done step by step here, because the stretch has to be read while the finger is
    // still down. It goes from y 100 to 160, a pull of 60 points.
    ui::test::press(ui::test::screenPoint(table, ui::Point(x, 100)));
    for (int y = 110; y <= 160; y += 10)
        ui::test::moveTo(ui::test::screenPoint(table, ui::Point(x, y)));
    EXPECT_GT(drop->stretch(), 0);
    EXPECT_FALSE(drop->isHidden());
    ui::test::release(ui::test::screenPoint(table, ui::Point(x, 160)));
    ui::test::finishAnimations();
    EXPECT_EQ(screen->refreshes, 0);
    // Letting go of a short pull takes the drop back to no stretch once the animations are over.
    EXPECT_DOUBLE_EQ(drop->stretch(), 0);

    // A long pull starts the refresh, which ends at once: no room stays reserved.
    ui::test::drag(table, ui::Point(x, 60), ui::Point(x, 600), 30, 0.5);
    ui::test::finishAnimations();
    EXPECT_EQ(screen->refreshes, 1);
    EXPECT_FALSE(drop->isRefreshing());
    EXPECT_DOUBLE_EQ(table->contentInset().top, 0);
    // The refresh has already ended, so this call finds nothing to end. The inset must not be
    // reduced a second time and fall below 0.
    screen->refreshFinish();
    EXPECT_FALSE(drop->isRefreshing());
    EXPECT_DOUBLE_EQ(table->contentInset().top, 0) << "a late finish changes nothing";
    delete screen;
}

TEST_F(TableScreen, DropControlRefreshingReservesRoomOnce)
{
    ui::TableView table(ui::Rect(0, 0, 320, 400));
    table.setContentInset(ui::EdgeInsets{64, 0, 0, 0});
    auto *drop = new ui::DropRefreshControl(&table);
    // Matches the 64 points the table already has at its top, the inset to which it must return.
    drop->setTopInset(64);
    drop->beginRefreshing();
    drop->beginRefreshing();
    EXPECT_TRUE(drop->isRefreshing());
    // The second begin must change nothing: the room is added once to the 64 already there. Adding
    // it on each call would leave the rows too low after the refresh.
    EXPECT_DOUBLE_EQ(table.contentInset().top, 64 + ui::DropRefreshControl::kRefreshingHeight);
    drop->endRefreshing();
    drop->endRefreshing();
    // The second end must not take the room away again, which would bring the inset below 64.
    EXPECT_DOUBLE_EQ(table.contentInset().top, 64);
    EXPECT_TRUE(drop->isHidden());
}

TEST_F(TableScreen, DerivedPlacementIsKeptAndEmptyBaseShowsNoRows)
{
    // The second argument makes viewDidLoad place the table itself before the base's step.
    auto *screen = new TableScreenCounting(false, true);
    screen->installAsRootOf(&window);
    ui::test::layoutAll();
    EXPECT_EQ(screen->tableView()->frame(), ui::Rect(0, 100, 200, 300));
    delete screen;

    // A screen that serves nothing shows an empty table.
    auto *plain = new ZQTableViewController;
    plain->installAsRootOf(&window);
    ui::test::layoutAll();
    // The base answers with one section of no rows, so a screen that overrides nothing can still
    // be laid out.
    EXPECT_EQ(plain->tableView()->numberOfSections(), 1);
    EXPECT_EQ(plain->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(plain->tableView()->visibleCells().isEmpty());
    delete plain;
}

TEST_F(TableScreen, ViewModelSignalsItsRequestStateAndError)
{
    BaseViewModel model;
    QList<quint64> states;
    int errors = 0;
    // The context object of both connections. It is declared after the list and the counter, so it
    // is destroyed first and the connections end before the variables their lambdas refer to.
    QObject watcher;
    QObject::connect(&model, &BaseViewModel::requestStateChanged, &watcher,
        [&states](quint64 state) { states << state; });
    QObject::connect(&model, &BaseViewModel::errorChanged, &watcher, [&errors] { ++errors; });
    model.setRequestState(BaseViewModel::kRequestStarted);
    model.setError(sys::Error("test", 7, "bad"));
    model.setRequestState(BaseViewModel::kRequestEnded);
    model.setHasMore(true);
    // The started and ended states have the values 100 and 101. Setting the error and the has-more
    // flag between and after them adds no entry to the list.
    EXPECT_EQ(states, (QList<quint64>{100, 101}));
    EXPECT_EQ(errors, 1);
    ASSERT_TRUE(model.error().has_value());
    EXPECT_EQ(model.error()->code, 7);
    EXPECT_TRUE(model.hasMore());
}

namespace {

// A search that shows each result's text and reloads after the base.
class SearchBaseHeperNames final : public SearchBaseHeper {
public:
    using SearchBaseHeper::SearchBaseHeper;
    // The row count and the row texts come from the same list, so an index the table asks for lies
    // inside it, provided the table is reloaded when the list changes.
    int numberOfRowsInSection(ui::TableView *, int) override { return int(searchList().size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override
    {
        auto *cell = table->dequeueReusableCellWithIdentifier("name");
        if (!cell)
            cell = new ui::TableViewCell(ui::TableViewCell::Style::Default, "name");
        cell->textLabel()->setText(searchList().at(ip.row).toString());
        return cell;
    }
    void didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &ip) override
    {
        // The callback is optional, so a tap before one is set does nothing.
        if (selectedCallback())
            selectedCallback()(searchList().at(ip.row));
    }
    void reloadWithSearchList(const QList<sys::Value> &list) override
    {
        // The base goes first, so that the list is already the new one when the reload asks for
        // its rows. In the other order the table would be filled from the old results.
        SearchBaseHeper::reloadWithSearchList(list);
        // The table may have been deleted while the search lives on, and tableView() is then null.
        if (tableView())
            tableView()->reloadData();
    }
};

}  // namespace

TEST_F(TableScreen, SearchSourceServesEachNewResultsTable)
{
    auto *first = new ui::TableView(ui::Rect(0, 0, 375, 600), ui::TableView::Style::Plain, nullptr);
    window.addSubview(first);
    SearchBaseHeperNames search(first);
    EXPECT_EQ(first->dataSource(), &search);
    EXPECT_EQ(first->delegate(), &search);
    ASSERT_NE(first->tableFooterView(), nullptr);
    // The footer exists but has no height, so it takes up no room under the rows.
    EXPECT_DOUBLE_EQ(first->tableFooterView()->height(), 0);

    // An empty result: no rows, nothing drawn below.
    search.reloadWithSearchList({});
    ui::test::layoutAll();
    EXPECT_EQ(first->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(first->visibleCells().isEmpty());
    // A missing footer is counted as 1.0, so the check holds both for no section footer and for
    // one that is 1 point high.
    EXPECT_EQ(first->footerViewForSection(0) ? first->footerViewForSection(0)->height() : 1.0, 1.0);

    search.reloadWithSearchList({sys::Value("张伟"), sys::Value("李娜")});
    ui::test::layoutAll();
    ASSERT_EQ(first->visibleCells().size(), 2);
    // The fixture class sets no row height, so the 54 points come from the base.
    EXPECT_DOUBLE_EQ(first->rectForRowAtIndexPath(ui::IndexPath{0, 1}).height(), 54);
    sys::Value picked;
    search.setSelectedCallback([&picked](const sys::Value &item) { picked = item; });
    // Row 1 is the second result, so the callback must receive 李娜 and not the first item.
    ASSERT_TRUE(ui::test::tap(first->cellForRowAtIndexPath(ui::IndexPath{0, 1})));
    EXPECT_EQ(picked.toString(), QStringLiteral("李娜"));

    // The search bar opened again with a new results table.
    auto *second = new ui::TableView(ui::Rect(0, 0, 375, 600));
    window.addSubview(second);
    // Wires the new table to the same source without unwiring the old one, so both can ask it for
    // rows until they are deleted.
    search.setTableView(second);
    EXPECT_EQ(search.tableView(), second);
    EXPECT_EQ(second->dataSource(), &search);
    EXPECT_EQ(first->dataSource(), &search) << "the old table keeps pointing at it";
    delete first;
    delete second;
    // The source follows its table without owning it: once the table is deleted the pointer reads
    // null, and the source can be destroyed afterwards without reaching for it.
    EXPECT_EQ(search.tableView(), nullptr);
}

namespace {

class TableViewBaseHelperRows final : public TableViewBaseHelper {
public:
    using TableViewBaseHelper::TableViewBaseHelper;
    // A virtual call made from the base's constructor would not reach this override, so the set-up
    // has to run once the object is complete. The row height follows the base's step so that the
    // base cannot overwrite it.
    void initBase() override
    {
        TableViewBaseHelper::initBase();
        tableView()->setRowHeight(60);
        ++setUps;
    }
    int setUps = 0;
};

}  // namespace

TEST_F(TableScreen, TableSourceWiresOnceAndLetsGoOfItsTable)
{
    auto *table = new ui::TableView(ui::Rect(0, 0, 375, 600));
    // The template argument names the class to create. The count of 1 and the height of 60 show
    // that its own initBase ran, and ran once.
    auto *helper = TableViewBaseHelper::initWithTableView<TableViewBaseHelperRows>(table);
    EXPECT_EQ(helper->setUps, 1);
    EXPECT_EQ(table->dataSource(), helper);
    EXPECT_EQ(table->delegate(), helper);
    EXPECT_DOUBLE_EQ(table->rowHeight(), 60);

    // Another table is only remembered.
    ui::TableView other(ui::Rect(0, 0, 375, 600));
    // The new table gets no data source: wiring belongs to the set-up, which is not run again
    // here.
    helper->setTableView(&other);
    EXPECT_EQ(other.dataSource(), nullptr);
    // The remembered table is put back before the helper is deleted, so that the clearing checked
    // below concerns the table it was wired to.
    helper->setTableView(table);
    delete helper;
    // The table outlives the helper and must not keep pointing at it.
    EXPECT_EQ(table->dataSource(), nullptr);
    EXPECT_EQ(table->delegate(), nullptr);

    // One that outlives its table does nothing when it goes.
    auto *orphan = TableViewBaseHelper::initWithTableView<TableViewBaseHelper>(table);
    // Now the table goes first. The helper's pointer must become null by itself, or deleting the
    // helper would write to a freed table.
    delete table;
    EXPECT_EQ(orphan->tableView(), nullptr);
    delete orphan;
}
