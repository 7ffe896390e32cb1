// The list screen base as its feature screens use it: a paged list on a local server, its
// settings from a fixture "ListDataAdapter", the table by the list's status, the footer, swipe
// removal, opening the configured screen, and events while the screen is hidden.
#include "framework/BaseViewController.h"
#include "framework/ErrorCell.h"
#include "framework/NoDataCell.h"
#include "framework/ZQClassRegistry.h"
#include "framework/ZQListDataCellProtocol.h"
#include "framework/ZQListDataViewController.h"

#include "api/APISetup.h"
#include "api/APITask.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQListData.h"
#include "api/ZQUserAccount.h"
#include "sys/AppHome.h"
#include "sys/Bundle.h"
#include "sys/FileWriteQueue.h"
#include "sys/PropertyList.h"
#include "sys/Singleton.h"
#include "sys/UserDefaults.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/RefreshView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/DeployHosts.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A feature list: pages and removals go to the local server.
class ListScreenTestList final : public ZQListData {
protected:
    // The first page is asked for with the fixed cursor "1". The host is read at call time, so the
    // deploy hosts must point at the local server before a list refreshes.
    void doRefreshOperation(TaskQueue *queue) override
    {
        queue->addTaskItem(APITask::initWithAPI(
            ZQDeployEnv::sharedInstance()->hostOrgApi() + QStringLiteral("/list.do"),
            sys::Dictionary::create({{"next_cursor", "1"}})));
    }
    // Uses the same path as a refresh. The server handler does not look at the cursor, so it
    // answers both with the current pageReply and counts both in pageRequests.
    void doGetMoreOperation(TaskQueue *queue, const QString &cursor) override
    {
        queue->addTaskItem(APITask::initWithAPI(
            ZQDeployEnv::sharedInstance()->hostOrgApi() + QStringLiteral("/list.do"),
            sys::Dictionary::create({{"next_cursor", cursor}})));
    }
    // The index is sent along, but the test server ignores it and answers each removal with
    // removeReply.
    void doRemoveItemOperation(TaskQueue *queue, qint64 index) override
    {
        queue->addTaskItem(APITask::initWithAPI(
            ZQDeployEnv::sharedInstance()->hostOrgApi() + QStringLiteral("/remove.do"),
            sys::Dictionary::create({{"index", index}})));
    }
};

// An item row: its item's id as text, 60 points high.
class ListScreenTestCell final : public ui::TableViewCell, public ZQListDataCellProtocol {
public:
    explicit ListScreenTestCell(const QString &identifier)
        : ui::TableViewCell(Style::Default, identifier)
    { }
    // Static, so the height can be asked for without a cell. The value 60 differs from the
    // 50-point minimum of the special rows, which lets a test tell the two apart.
    static double cellHeightWithInfo(const sys::Value &, const ui::IndexPath &) { return 60; }
    void setCellInfo(const sys::Value &info) override
    {
        // Ids in the test pages start at 1, so row 0 shows id 1 and row 1 shows id 2.
        textLabel()->setText(QStringLiteral("学员 %1").arg(info["id"].toInt()));
    }
    // Answers that this cell wants a delegate; the status test then expects the screen itself in
    // that role.
    bool takesDelegate() const override { return true; }
    ZQListDataCellActionProtocol *delegate() const override { return _delegate; }
    void setDelegate(ZQListDataCellActionProtocol *d) override { _delegate = d; }

private:
    // Borrowed: the cell never deletes it, and it is null until setDelegate is called.
    ZQListDataCellActionProtocol *_delegate = nullptr;
};

// Adds nothing to its base, because the tap test only needs a distinct type to recognise and the
// data handed to it.
class ListScreenTestDetail final : public BaseViewController { };

class ListScreenTestScreen final : public ZQListDataViewController {
public:
    explicit ListScreenTestScreen(const QString &entry) : _entry(entry) { }
    // Must equal the name registered in SetUp, since the screen gets its list from the factory
    // stored under it.
    QString listDataClassName() const override { return QStringLiteral("ListScreenTestList"); }
    // The key of one entry in the fixture's settings file. An empty name finds no entry, which one
    // test uses for a screen without settings.
    QString viewSettingsPlistName() const override { return _entry; }
    // Counts each finished list operation, failed and refused ones included. eventsReach waits on
    // this number, so tests must know how many events each action brings.
    void finishLoading() override { ++events; }
    int events = 0;

private:
    QString _entry;
};

// Builds a successful page reply with ids 1 to count. A count of 2 gives {"id":1},{"id":2} in the
// list, and 0 gives an empty array, which puts the list into its empty status. The next cursor is
// "1" whatever hasMore says.
QByteArray listScreenPage(int count, bool hasMore)
{
    QByteArray items;
    for (int i = 0; i < count; ++i)
        items += (i ? ",{\"id\":" : "{\"id\":") + QByteArray::number(i + 1) + "}";
    return R"({"code": 0, "msg": "", "data": {"list": [)" + items
        + "], \"has_more\": " + (hasMore ? "true" : "false") + R"(, "next_cursor": "1"}})";
}

class ListScreen : public ::testing::Test {
protected:
    // The order matters. The reset comes first so that it cannot undo the later steps, the server
    // must run before its URL is read, and the settings file must exist before a test shows a
    // screen that reads it.
    void SetUp() override
    {
        freshInstall();
        ASSERT_TRUE(_server.start());
        testsupport::pointDeployHostsAt(_server.url());
        APISetup::install();
        Common::shareInstance()->mainAccount()->loginWithPerson(42, QStringLiteral("tok"),
            ZQUserAccount::kAccountTypeEmployee, nullptr, QStringLiteral("Sun"), 4);

        // The reply is looked up at each request, so a test can change pageReply between two
        // refreshes without registering the route again. It must do so before the request goes
        // out.
        _server.route("POST", "/list.do", [this](const testsupport::RecordedRequest &) {
            ++pageRequests;
            return testsupport::Reply::json(pageReply);
        });
        _server.route("POST", "/remove.do", [this](const testsupport::RecordedRequest &) {
            return testsupport::Reply::json(removeReply);
        });

        // These names are plain strings that must match listDataClassName and the class_cell and
        // selected_class settings. TearDown takes the same three out again, so they do not leak
        // into other tests.
        ZQClassRegistry::registerListData(
            QStringLiteral("ListScreenTestList"), [] { return new ListScreenTestList(); });
        ZQClassRegistry::registerCell<ListScreenTestCell>(QStringLiteral("ListScreenTestCell"));
        ZQClassRegistry::registerScreen(
            QStringLiteral("ListScreenTestDetail"), [] { return new ListScreenTestDetail(); });

        writeSettings();
        sys::Bundle::setResourcePath(_resources.path());
        window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        // The screens go before the registry entries and singletons they use. A test may have
        // deleted the controller already; the pointer is then null and the delete does nothing.
        delete nav.data();
        settle();
        sys::Bundle::setResourcePath(QString());
        ZQClassRegistry::unregister(QStringLiteral("ListScreenTestList"));
        ZQClassRegistry::unregister(QStringLiteral("ListScreenTestCell"));
        ZQClassRegistry::unregister(QStringLiteral("ListScreenTestDetail"));
        APISetup::uninstall();
        freshInstall();
    }
    static void freshInstall()
    {
        // Pending writes are finished first; one that ran later could put a file back into the
        // folder emptied below.
        sys::FileWriteQueue::shared().drain();
        sys::Singletons::resetAll();
        sys::UserDefaults::resetForTesting();
        DeployConfig::setOverridesForTesting(nullptr);
        QDir(sys::AppHome::documents()).removeRecursively();
        QDir().mkpath(sys::AppHome::documents());
    }
    void writeSettings()
    {
        auto entry = [](std::initializer_list<std::pair<const char *, sys::Value>> pairs) {
            auto d = sys::Dictionary::create();
            for (const auto &[key, value] : pairs)
                d->set(QString::fromUtf8(key), value);
            return sys::Value(d);
        };
        auto settings = sys::Dictionary::create();
        // The full entry, with a row class, a screen to open and the special rows. The name takes
        // the place of %@, so the empty row reads 暂无订单.
        settings->set(QStringLiteral("订单列表"),
            entry({{"name", "订单"}, {"has_error_cell", true}, {"get_more", "正在加载更多订单..."},
                {"empty_data", "暂无%@"}, {"class_cell", "ListScreenTestCell"},
                {"selected_class", "ListScreenTestDetail"}, {"selected_title", "订单详情"},
                {"is_edit", true}}));
        // Has no name, so the placeholder is filled with nothing and 暂无%@数据 becomes 暂无数据.
        settings->set(QStringLiteral("无名"),
            entry({{"has_error_cell", true}, {"empty_data", "暂无%@数据"}}));
        // Leaves out has_error_cell, so the screen makes neither the error row nor the empty row.
        settings->set(QStringLiteral("无特殊行"), entry({{"class_cell", "ListScreenTestCell"}}));
        // Keeps the special rows but turns off pull-to-refresh and the refresh on appearing, so a
        // test can set the list's status by hand with no request interfering.
        settings->set(
            QStringLiteral("不下拉"), entry({{"no_push_refresh", true}, {"has_error_cell", true}}));
        ASSERT_TRUE(sys::PropertyList::writeFile(
            _resources.filePath(QStringLiteral("ListDataAdapter.plist")), sys::Value(settings)));
    }
    void settle()
    {
        // Animations end first and layout follows, so rows have their final cells and frames.
        // Objects marked with deleteLater are then destroyed explicitly, because processing posted
        // events in general does not promise that outside an event loop.
        ui::test::finishAnimations();
        ui::test::layoutAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Makes the screen the root of a new navigation controller. With the usual settings this also
    // starts the first refresh, so pageReply must be set before the call. The returned pointer is
    // borrowed and must not be used once nav is deleted.
    ListScreenTestScreen *show(const QString &entry)
    {
        auto *screen = new ListScreenTestScreen(entry);
        nav = new ui::NavigationController(screen);
        nav->installAsRootOf(&window);
        settle();
        return screen;
    }
    // Waits until the screen has seen `count` more events than `before`.
    bool eventsReach(ListScreenTestScreen *screen, int count)
    {
        // The count is the total since the screen was made, not an increase: after a first
        // refresh, the second is awaited with 2. The result is false if the wait runs out, and the
        // views are settled in both cases.
        const bool reached = testsupport::waitUntil([&] { return screen->events >= count; });
        settle();
        return reached;
    }
    static int rows(ListScreenTestScreen *screen)
    {
        // Gives -1 for a table without sections, to keep it apart from a section with no rows,
        // which gives 0.
        ui::TableView *table = screen->tableView();
        return table->numberOfSections() ? table->numberOfRowsInSection(0) : -1;
    }

    QTemporaryDir _resources;
    testsupport::HttpTestServer _server;
    // The default page has three items and says more follow; tests that need another first page
    // replace it before show.
    QByteArray pageReply = listScreenPage(3, true);
    QByteArray removeReply = R"({"code": 0, "msg": "", "data": {}})";
    int pageRequests = 0;
    ui::Window window;
    // Becomes null by itself when the controller is destroyed, so a test can delete it midway and
    // TearDown can still delete it again.
    QPointer<ui::NavigationController> nav;
};

}  // namespace

TEST_F(ListScreen, TableFollowsTheListStatus)
{
    // Status 0 before anything arrives: no sections.
    pageReply = listScreenPage(0, false);
    ListScreenTestScreen *screen = show(QStringLiteral("订单列表"));
    EXPECT_EQ(screen->name(), QStringLiteral("订单"));
    ZQListData *list = screen->listData();
    EXPECT_NE(dynamic_cast<ListScreenTestList *>(list), nullptr)
        << "the list comes from the factory registered under its class name";
    // The automatic first refresh has to end here; otherwise its result could overwrite the
    // statuses set by hand below.
    ASSERT_TRUE(eventsReach(screen, 1));

    struct Case {
        qint32 status;
        int sections;
        int rows;
        const char *rowClass;
    };
    const Case cases[] = {
        {ZQListData::kStatusNone, 0, -1, nullptr},
        {ZQListData::kStatusFailed, 1, 1, "ErrorCell"},
        {ZQListData::kStatusEmpty, 1, 1, "NoDataCell"},
    };
    ui::TableView *table = screen->tableView();
    for (const Case &c : cases) {
        list->setStatus(c.status);
        // Needed because the status was set directly on the list; the table is not relied on to
        // notice that.
        table->reloadData();
        settle();
        SCOPED_TRACE(c.status);
        EXPECT_EQ(table->numberOfSections(), c.sections);
        EXPECT_EQ(rows(screen), c.rows);
        if (c.rowClass) {
            ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath{0, 0});
            ASSERT_NE(cell, nullptr);
            // The QByteArray makes this a comparison of text; two plain char pointers would
            // compare addresses.
            EXPECT_EQ(cell->metaObject()->className(), QByteArray(c.rowClass));
            EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(ui::IndexPath{0, 0}).height(),
                screen->specialview_height());
            // A special row fills what the table shows below its top inset.
            EXPECT_DOUBLE_EQ(
                screen->specialview_height(), table->height() - table->contentInset().top);
        }
    }
    // Items: rows of the configured class, as high as it says, tagged with their row.
    pageReply = listScreenPage(3, true);
    // A real refresh replaces the status left by the last table case and brings the second event.
    screen->refresh();
    ASSERT_TRUE(eventsReach(screen, 2));
    ASSERT_EQ(rows(screen), 3);
    auto *second
        = dynamic_cast<ListScreenTestCell *>(table->cellForRowAtIndexPath(ui::IndexPath{0, 1}));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->textLabel()->text(), QStringLiteral("学员 2"));
    // The tag is the row index, one less than the id shown in the text.
    EXPECT_EQ(second->tag(), 1);
    EXPECT_EQ(second->delegate(), screen);
    EXPECT_EQ(second->selectionStyle(), ui::TableViewCell::SelectionStyle::Gray);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(ui::IndexPath{0, 1}).height(), 60);
}

TEST_F(ListScreen, EmptyRowTextAndNoErrorCell)
{
    pageReply = listScreenPage(0, false);
    ListScreenTestScreen *named = show(QStringLiteral("订单列表"));
    ASSERT_TRUE(eventsReach(named, 1));
    ASSERT_EQ(named->listData()->status(), ZQListData::kStatusEmpty);
    EXPECT_EQ(named->noDataTableViewCell()->infoLableView()->text(), QStringLiteral("暂无订单"));
    EXPECT_EQ(named->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0}),
        named->noDataTableViewCell());
    // The first screen and its pending deletions are cleared before another one is installed in
    // the same window.
    delete nav.data();
    settle();

    ListScreenTestScreen *unnamed = show(QStringLiteral("无名"));
    EXPECT_EQ(unnamed->noDataTableViewCell()->infoLableView()->text(), QStringLiteral("暂无数据"))
        << "no name fills the format with the empty text";
    delete nav.data();
    settle();

    // A failed refresh without the special rows: one empty section.
    pageReply = R"({"code": 500, "msg": "服务器错误"})";
    ListScreenTestScreen *plain = show(QStringLiteral("无特殊行"));
    ASSERT_TRUE(eventsReach(plain, 1));
    // A refresh that fails still reports an event, so the wait above ends. With has_error_cell
    // this status would show one error row.
    EXPECT_EQ(plain->listData()->status(), ZQListData::kStatusFailed);
    EXPECT_EQ(plain->tableView()->numberOfSections(), 1);
    EXPECT_EQ(rows(plain), 0);
    EXPECT_EQ(plain->noDataTableViewCell(), nullptr);
    EXPECT_EQ(plain->networkErrorTableViewCell(), nullptr);
}

TEST_F(ListScreen, ShortTableGivesFiftyPointRows)
{
    pageReply = listScreenPage(0, false);
    ListScreenTestScreen *screen = show(QStringLiteral("不下拉"));
    // Only 30 points high, so filling the table would give a row under the minimum, and 50 is used
    // instead.
    screen->tableView()->setFrame(ui::Rect(0, 0, 375, 30));
    screen->listData()->setStatus(ZQListData::kStatusEmpty);
    screen->tableView()->reloadData();
    settle();
    EXPECT_DOUBLE_EQ(screen->specialview_height(), 50);
    EXPECT_DOUBLE_EQ(screen->tableView()->rectForRowAtIndexPath(ui::IndexPath{0, 0}).height(), 50);
}

TEST_F(ListScreen, FooterFollowsHasMore)
{
    ListScreenTestScreen *screen = show(QStringLiteral("订单列表"));
    ASSERT_TRUE(eventsReach(screen, 1));
    ASSERT_NE(screen->refreshFooter(), nullptr);
    EXPECT_EQ(rows(screen), 3);
    EXPECT_FALSE(screen->refreshFooter()->isHidden());
    // The get_more setting is the footer's title while it loads.
    EXPECT_EQ(screen->refreshFooter()->title(ui::RefreshView::State::Refreshing),
        QStringLiteral("正在加载更多订单..."));

    // The item count stays at three, so only has_more can be what hides the footer.
    pageReply = listScreenPage(3, false);
    screen->refresh();
    ASSERT_TRUE(eventsReach(screen, 2));
    EXPECT_TRUE(screen->refreshFooter()->isHidden());
}

TEST_F(ListScreen, WithoutSettingsOrWithNoPushRefreshNothingRefreshesByItself)
{
    ListScreenTestScreen *bare = show(QString());
    EXPECT_EQ(bare->refreshHeader(), nullptr);
    EXPECT_EQ(bare->refreshFooter(), nullptr);
    EXPECT_EQ(bare->noDataTableViewCell(), nullptr);
    delete nav.data();
    settle();

    ListScreenTestScreen *noPush = show(QStringLiteral("不下拉"));
    EXPECT_EQ(noPush->refreshHeader(), nullptr);
    ASSERT_NE(noPush->noDataTableViewCell(), nullptr);
    // A request would take a moment: give it the chance.
    testsupport::waitUntil([&] { return pageRequests > 0; }, 300);
    // The wait above is expected to run out, so its result is ignored. It ends early only if a
    // request does arrive, and this check then fails.
    EXPECT_EQ(pageRequests, 0);
    EXPECT_FALSE(noPush->listData()->isOperation(kZQDataOpeRefresh));
}

TEST_F(ListScreen, RemovalDeletesARowOrReloads)
{
    ListScreenTestScreen *screen = show(QStringLiteral("订单列表"));
    ASSERT_TRUE(eventsReach(screen, 1));
    ui::TableView *table = screen->tableView();
    ASSERT_EQ(rows(screen), 3);
    // These pointers are kept to show afterwards that the remaining rows were moved and not built
    // again.
    ui::TableViewCell *first = table->cellForRowAtIndexPath(ui::IndexPath{0, 0});
    ui::TableViewCell *third = table->cellForRowAtIndexPath(ui::IndexPath{0, 2});

    // The second of three: that row goes, the others keep their cells.
    screen->commitEditingStyle(table, ui::TableViewCell::EditingStyle::Delete, ui::IndexPath{0, 1});
    ASSERT_TRUE(eventsReach(screen, 2));
    EXPECT_EQ(rows(screen), 2);
    EXPECT_TRUE(table->lastUpdateWasConsistent());
    EXPECT_EQ(table->cellForRowAtIndexPath(ui::IndexPath{0, 0}), first);
    // The former row 2 is now row 1 and still has its cell; a full reload would not promise that.
    EXPECT_EQ(table->cellForRowAtIndexPath(ui::IndexPath{0, 1}), third);

    // Refused while another removal runs (-2): the table reloads and keeps its rows.
    screen->listData()->removeItem(0);
    // The first call is still running, so this one is refused at once and reports event 3. The
    // first removal ends as event 4, which is why the wait below goes from 2 straight to 4.
    screen->listData()->removeItem(1);
    EXPECT_EQ(rows(screen), 2);
    ASSERT_TRUE(eventsReach(screen, 4));
    EXPECT_EQ(rows(screen), 1);

    // The only item: the table reloads into the empty-list row.
    screen->commitEditingStyle(table, ui::TableViewCell::EditingStyle::Delete, ui::IndexPath{0, 0});
    ASSERT_TRUE(eventsReach(screen, 5));
    EXPECT_EQ(screen->listData()->status(), ZQListData::kStatusEmpty);
    // Still one row, but it is no longer an item: the next check finds the empty-list cell in it.
    EXPECT_EQ(rows(screen), 1);
    EXPECT_EQ(table->cellForRowAtIndexPath(ui::IndexPath{0, 0}), screen->noDataTableViewCell());
}

TEST_F(ListScreen, TappingAnItemOpensTheConfiguredScreenWithItsData)
{
    ListScreenTestScreen *screen = show(QStringLiteral("订单列表"));
    ASSERT_TRUE(eventsReach(screen, 1));
    ASSERT_TRUE(ui::test::tap(screen->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 2})));
    settle();
    ASSERT_EQ(nav->viewControllers().size(), 2);
    auto *detail = dynamic_cast<ListScreenTestDetail *>(nav->topViewController());
    ASSERT_NE(detail, nullptr);
    const sys::Value data = detail->data();
    EXPECT_EQ(data["title"].toString(), QStringLiteral("订单详情"));
    EXPECT_EQ(ZQIndexPathValue::fromValue(data["index_path"]), (ui::IndexPath{0, 2}));
    // The detail screen gets a reference to the same list object, so together with the index path
    // it can find the tapped item.
    EXPECT_EQ(ZQListDataRef::fromValue(data["list_data"]), screen->listData());
    // The tapped row must not stay selected once the other screen has opened.
    EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow().isValid());

    // A special row opens nothing.
    nav->popViewController(false);
    settle();
    screen->listData()->setStatus(ZQListData::kStatusEmpty);
    screen->tableView()->reloadData();
    settle();
    ASSERT_TRUE(ui::test::tap(screen->noDataTableViewCell()));
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

TEST_F(ListScreen, EventsWhileHiddenAreSeenOnlyAfterTheNextOne)
{
    ListScreenTestScreen *screen = show(QStringLiteral("订单列表"));
    ASSERT_TRUE(eventsReach(screen, 1));
    ASSERT_EQ(rows(screen), 3);
    // Cleared so that coming back later shows what appearing does when no refresh has been asked
    // for.
    screen->setNeedRefresh(false);
    nav->pushViewController(new ListScreenTestDetail(), false);
    settle();

    // The list changes while the screen is covered: the screen hears nothing.
    pageReply = listScreenPage(5, false);
    std::vector<qint64> errors;
    QObject context;
    // The refresh goes to the list with the test's own callback, past the screen. The list then
    // holds five items while the covered table still shows three.
    screen->listData()->refresh(&context,
        [&](ZQListData *, qint64 error, qint64, const sys::Value &) { errors.push_back(error); });
    // Waits on the callback's record, because the screen's event count is expected to stand still.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !errors.empty(); }));
    settle();
    EXPECT_EQ(screen->events, 1);
    EXPECT_EQ(rows(screen), 3);

    nav->popViewController(false);
    settle();
    EXPECT_EQ(rows(screen), 3) << "appearing alone does not reload";
    screen->refresh();
    // The list has refreshed three times by now, but the screen counts two events, as it missed
    // the one while covered.
    ASSERT_TRUE(eventsReach(screen, 2));
    EXPECT_EQ(rows(screen), 5);
}

TEST_F(ListScreen, Screenshots)
{
    pageReply = R"({"code": 500, "msg": "服务器错误"})";
    // The error reply is set before this call because showing the screen starts the refresh that
    // fetches it.
    ListScreenTestScreen *screen = show(QStringLiteral("订单列表"));
    screen->setTitle(QStringLiteral("订单"));
    ASSERT_TRUE(eventsReach(screen, 1));
    ASSERT_TRUE(ui::test::grab(nav->view())
                    .savePng(testsupport::screenshotPath("list-screen-error@2x.png")));

    pageReply = listScreenPage(0, false);
    screen->refresh();
    ASSERT_TRUE(eventsReach(screen, 2));
    ASSERT_TRUE(ui::test::grab(nav->view())
                    .savePng(testsupport::screenshotPath("list-screen-empty@2x.png")));

    pageReply = listScreenPage(3, true);
    screen->refresh();
    ASSERT_TRUE(eventsReach(screen, 3));
    ASSERT_TRUE(ui::test::grab(nav->view())
                    .savePng(testsupport::screenshotPath("list-screen-items@2x.png")));
}

TEST(ListScreenSettings, TheBundleListHasAnEntryForEveryListScreen)
{
    // Read outside the fixture, so this checks the application's own settings and not the ones
    // writeSettings makes.
    const sys::DictionaryPtr settings
        = sys::Bundle::propertyList(ZQListDataViewController::kSettingsPlist);
    const QStringList keys
        = {"报名列表", "全部课程", "推荐老师", "我的积分", "课程分类", "订单列表", "已抢生源",
            "新生源", "资金中心", "推荐课程", "编辑分类", "发优惠券", "班课详情", "查课表"};
    for (const QString &key : keys) {
        const sys::Value entry = settings->value(key);
        ASSERT_TRUE(entry.isDictionary()) << key.toStdString();
        EXPECT_FALSE(entry["name"].toString().isEmpty()) << key.toStdString();
        const QString emptyData = entry["empty_data"].toString();
        // Exactly one placeholder, since the screen has one name to put into the text.
        EXPECT_EQ(emptyData.count(QStringLiteral("%@")), 1) << key.toStdString();
    }
}
