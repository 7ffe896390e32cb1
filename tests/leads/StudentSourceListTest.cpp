/*
 * Runs the lead list screen, its cells, its model and the store of read marks against a scripted
 * server that answers by page number. A test sets the pages first, then shows the list or works
 * its refresh controls, and compares the rows with the order of the pages asked for. Two pieces of
 * stored state run through it: the read marks in the database and a flag in the user defaults that
 * tells whether an unread lead is left. The cell and model tests need no server, and the last two
 * tests work on the read marks directly.
 */
#include "leads/CoreDataManager.h"
#include "leads/LeadsSetup.h"
#include "leads/LeadsTestSupport.h"
#include "leads/StudentSourceModel.h"
#include "leads/ZQStudentSourceCell.h"
#include "leads/ZQStudentSourceDetailViewController.h"
#include "leads/ZQStudentSourceListViewController.h"

#include "api/Common.h"
#include "api/ObjectGraphStore.h"
#include "api/ZQStudentSourceManager.h"
#include "api/ZQUserAccount.h"
#include "chat/MessageListViewController.h"
#include "chat/MessageSourceSelectView.h"
#include "chat/core/StudentSourceListInterface.h"
#include "framework/UIColorQMConstant.h"
#include "framework/ZQClassRegistry.h"
#include "shell/ZQNavigationController.h"
#include "sys/Database.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/UserDefaults.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/RefreshView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

#include <optional>

using namespace leadstest;

namespace {

// A history lead never counts as unread, so `history` decides whether a lead can light the flag or
// show its dot.
QJsonObject lead(const QString &key, const QString &name, qint64 type, const QString &typeName,
    bool history = false)
{
    return QJsonObject{{"key", key}, {"time", 1765180000000.0}, {"name", name},
        {"mobile", "13800001111"}, {"status", 0}, {"statusName", "待跟进"}, {"history", history},
        {"type", type}, {"typeName", typeName}};
}

// `count` fresh leads "<prefix>1", "<prefix>2", ...
QJsonArray leads(const QString &prefix, int count)
{
    QJsonArray list;
    // Counting starts at 1, so ten leads with prefix A run from A1 at index 0 to A10 at index 9,
    // which the order checks rely on.
    for (int i = 1; i <= count; ++i)
        list.append(lead(prefix + QString::number(i), QStringLiteral("学生%1").arg(i), 1,
            QStringLiteral("400电话")));
    return list;
}

// A page's "data"; a null nextPage leaves the key out.
QByteArray leadPage(const QJsonArray &list, std::optional<qint64> nextPage, bool hasMore)
{
    QJsonObject data{{"list", list}, {"has_more", hasMore}};
    // A missing key and a 0 are different replies, and the list has to cope with both, hence the
    // optional.
    if (nextPage)
        data.insert("next_page", *nextPage);
    return okAnswer(QJsonDocument(data).toJson(QJsonDocument::Compact));
}

// Despite its name this is true while an unread fresh lead is left, and false once all are read or
// only history leads remain.
bool readFlag()
{
    return sys::UserDefaults::standard().boolForKey(
        StudentSourceListInterface::kSourceOfStudentKey);
}

// The server hands out `pages` by the asked number, show() puts the list on screen, and the
// gesture helpers return only when their requests are answered. A test may change a page between
// two gestures.
class StudentSourceListTest : public LeadsFixture {
protected:
    void SetUp() override
    {
        LeadsFixture::SetUp();
        ASSERT_TRUE(ObjectGraphStore::setupCoreDataStackWithStoreNamed(
            ObjectGraphStore::kDefaultStoreName));
        // The lead list answers by the asked page; everything else as the shared fixture does.
        server.setFallback([this](const testsupport::RecordedRequest &request) {
            // The last part of the path is the name of the call, so the rest of the address plays
            // no part.
            const QString name = request.path.section(QLatin1Char('/'), -1);
            // The handler and the test may touch the pages at the same time, so both go through
            // this lock.
            QMutexLocker lock(&pagesLock);
            if (name == QLatin1String("opportunityList.do")) {
                const qint64 page = request.formField(QStringLiteral("page")).toLongLong();
                // A page nobody scripted is an empty one with no more to come, not an error.
                testsupport::Reply reply
                    = testsupport::Reply::json(pages.value(page, leadPage({}, 2, false)));
                // The delay belongs to the page, so a single page can be held back while others
                // answer at once.
                reply.delayMs = delays.value(page, 0);
                return reply;
            }
            return testsupport::Reply::json(answers.value(name, okAnswer()));
        });
    }

    void TearDown() override
    {
        // This only drops the reference; the list is not deleted by it.
        list.clear();
        LeadsFixture::TearDown();
    }

    void setPage(qint64 page, const QByteArray &answer, int delayMs = 0)
    {
        QMutexLocker lock(&pagesLock);
        pages[page] = answer;
        // Written on every call, so scripting a page again without a delay also removes its
        // earlier one.
        delays[page] = delayMs;
    }

    // The list as the conversation list shows it: a child screen laid over its host, inside
    // the tab's navigation stack.
    void show()
    {
        host = new ui::ViewController;
        host->setEdgesForExtendedLayout(ui::ViewController::kEdgeNone);
        nav = new ui::NavigationController(host);
        host->loadViewIfNeeded();
        // A test may make the list beforehand, for example to set a block that has to be there for
        // the first load; that one is then used.
        if (!list)
            list = new ZQStudentSourceListViewController;
        host->addChildViewController(list);
        list->view()->setFrame(ui::Rect(0, 0, 375, 667 - 64 - 49));
        host->view()->addSubview(list->view());
        // The window gets the stack only after the list is in its host, so the list appears
        // together with the host and sends its first request then.
        nav->installAsRootOf(window.get());
        ui::test::layoutAll();
        ui::test::activate();
        settle();
        waitForRequests();
        settle();
    }

    // Pages are returned as text in the order they were asked for, repeats included, so a needless
    // request shows up as an extra entry.
    QStringList askedPages() const
    {
        QStringList asked;
        for (const testsupport::RecordedRequest &r : requestsTo("opportunityList.do"))
            asked << r.formField(QStringLiteral("page"));
        return asked;
    }

    ZQStudentSourceCell *cellAt(int row) const
    {
        // A row out of view has no cell, so it is scrolled into view and laid out first.
        list->tableView()->scrollToRowAtIndexPath(
            ui::IndexPath::forRow(row, 0), ui::TableView::ScrollPosition::None, false);
        ui::test::layoutAll();
        // The cast is unchecked and holds only while the rows of section 0 are all lead cells. A
        // null cell stays null, which tapRow() tests for.
        return static_cast<ZQStudentSourceCell *>(
            list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    }

    void pullDown()
    {
        list->refreshHeader()->beginRefreshing();
        waitForRequests();
        settle();
    }

    void pullUp()
    {
        list->refreshFooter()->beginRefreshing();
        waitForRequests();
        settle();
    }

    void tapRow(int row)
    {
        ZQStudentSourceCell *cell = cellAt(row);
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(cell);
        ASSERT_TRUE(ui::test::tap(cell));
        settle();
    }

    QMutex pagesLock;
    QHash<qint64, QByteArray> pages;
    QHash<qint64, int> delays;
    // The three screens are watched, not owned: each pointer turns null when its screen is
    // destroyed.
    QPointer<ui::ViewController> host;
    QPointer<ui::NavigationController> nav;
    QPointer<ZQStudentSourceListViewController> list;
};

TEST_F(StudentSourceListTest, AnEmptyFirstPageShowsTheHintUntilLeadsArrive)
{
    setPage(1, leadPage({}, 2, false));
    show();
    EXPECT_EQ(askedPages(), QStringList{"1"});
    ASSERT_TRUE(list->noDataView());
    EXPECT_TRUE(ui::test::findByText(ZQStudentSourceListViewController::kNoDataTitle));
    EXPECT_TRUE(ui::test::findByText(ZQStudentSourceListViewController::kNoDataHint));
    // No lead means nothing unread, so the flag stays off.
    EXPECT_FALSE(readFlag());
    // The reply came while the header was still sliding in: it must not stay half shown.
    EXPECT_GE(list->tableView()->contentOffset().y(), 0);
    screenshot("leads_empty");

    // The same page now answers with three fresh leads that have no read mark, so the pull has to
    // remove the hint and turn the flag on.
    setPage(1, leadPage(leads("K", 3), 2, false));
    pullDown();
    EXPECT_FALSE(list->noDataView());
    EXPECT_FALSE(ui::test::findByText(ZQStudentSourceListViewController::kNoDataHint));
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_TRUE(readFlag());
}

TEST_F(StudentSourceListTest, PagesAppendInOrderAndHasMoreDrivesThePullUp)
{
    setPage(1, leadPage(leads("A", 10), 2, true));
    setPage(2, leadPage(leads("B", 3), 3, false));
    show();
    EXPECT_FALSE(list->refreshFooter()->isHidden());
    // page() is the page to ask for next, not the last one loaded.
    EXPECT_EQ(list->page(), 2);

    pullUp();
    EXPECT_EQ(askedPages(), (QStringList{"1", "2"}));
    // Ten rows of page 1 and three of page 2; the two checks below look at the seam between them,
    // indexes 9 and 10.
    ASSERT_EQ(list->dataSource().size(), 13);
    EXPECT_EQ(list->dataSource().at(9)->key, QStringLiteral("A10"));
    EXPECT_EQ(list->dataSource().at(10)->key, QStringLiteral("B1"));
    EXPECT_TRUE(list->refreshFooter()->isHidden());

    // A pull-down starts over from the first page and shows the pull-up again.
    pullDown();
    EXPECT_EQ(askedPages(), (QStringList{"1", "2", "1"}));
    // The first page replaces all thirteen rows instead of joining them.
    EXPECT_EQ(list->dataSource().size(), 10);
    EXPECT_FALSE(list->refreshFooter()->isHidden());
}

// The three passes send no next_page, then 0, then -3. Each time the list has to count on by
// itself, from 2 to 3 to 4, or it would ask for the same page again and show its rows twice.
TEST_F(StudentSourceListTest, AReplyWithoutAUsableNextPageStillMovesOnByOnePage)
{
    for (const std::optional<qint64> next :
        {std::optional<qint64>(), std::optional<qint64>(0), std::optional<qint64>(-3)}) {
        SCOPED_TRACE(next ? QString::number(*next).toStdString() : "absent");
        // The asked pages are compared from the start in each pass, so the requests of the pass
        // before have to go.
        server.clearRequests();
        setPage(1, leadPage(leads("A", 10), next, true));
        setPage(2, leadPage(leads("B", 10), next, true));
        setPage(3, leadPage({}, next, false));
        // The first pass opens the list, and the later ones restart the same list by a pull-down,
        // which has to bring the page back from 4 to 2.
        if (!list)
            show();
        else
            pullDown();
        EXPECT_EQ(list->page(), 2);
        pullUp();
        pullUp();
        EXPECT_EQ(askedPages(), (QStringList{"1", "2", "3"}));
        ASSERT_EQ(list->dataSource().size(), 20);
        EXPECT_EQ(list->dataSource().at(10)->key, QStringLiteral("B1"));
        // Page 3 has an empty list and still moves the page on, unlike the reply without any list
        // in the next test.
        EXPECT_EQ(list->page(), 4);
    }
}

TEST_F(StudentSourceListTest, AFailedOrEmptyReplyKeepsRowsAndPage)
{
    setPage(1, leadPage(leads("A", 10), 2, true));
    show();
    setPage(2, errorAnswer(500, QStringLiteral("服务器开小差了")));
    pullUp();
    EXPECT_EQ(list->dataSource().size(), 10);
    // The page stays at 2, so the next pull-up asks for the failed page again instead of leaving a
    // hole in the list.
    EXPECT_EQ(list->page(), 2);
    EXPECT_EQ(toastOn(list->view()), QStringLiteral("服务器开小差了"));
    EXPECT_FALSE(list->refreshFooter()->isRefreshing());

    // A success with neither list nor next page: it must change nothing, yet still end the
    // refreshing.
    setPage(2, okAnswer("{}"));
    pullUp();
    EXPECT_EQ(list->dataSource().size(), 10);
    EXPECT_EQ(list->page(), 2);
    EXPECT_FALSE(list->refreshFooter()->isRefreshing());
}

// Page 2 is held back for 400 ms while a pull-down loads page 1 again. If its late answer were
// taken, the list would hold twenty rows and the page would stand at 3.
TEST_F(StudentSourceListTest, AnOlderPageArrivingAfterAPullDownIsDropped)
{
    setPage(1, leadPage(leads("A", 10), 2, true));
    show();
    setPage(2, leadPage(leads("B", 10), 3, true), 400);
    list->refreshFooter()->beginRefreshing();
    // Makes sure the request for page 2 has reached the server before the pull-down starts;
    // otherwise the order below would be left to chance.
    ASSERT_TRUE(testsupport::waitUntil([this] { return askedPages().size() == 2; }));
    pullDown();
    EXPECT_EQ(askedPages(), (QStringList{"1", "2", "1"}));
    ASSERT_EQ(list->dataSource().size(), 10);
    EXPECT_EQ(list->dataSource().at(0)->key, QStringLiteral("A1"));
    EXPECT_EQ(list->page(), 2);
    EXPECT_FALSE(list->refreshFooter()->isRefreshing());
}

TEST_F(StudentSourceListTest, OpeningALeadMarksItReadWithoutAnotherRequest)
{
    // Two fresh leads and one from history, so the flag has to go off after the second opening
    // although three rows are shown.
    setPage(1,
        leadPage({lead("L1", "王小明", 1, "400电话"), lead("L2", "李华", 2, "预约试听"),
                     lead("H1", "赵老", 3, "黄金商机", true)},
            2, false));
    LeadsSetup::install();
    show();
    EXPECT_TRUE(readFlag());
    EXPECT_FALSE(cellAt(0)->noticeIcon()->isHidden());
    EXPECT_FALSE(cellAt(1)->noticeIcon()->isHidden());
    EXPECT_TRUE(cellAt(2)->noticeIcon()->isHidden());
    // A history lead has no dot, but its text is not drawn as read: it is gray 500, while a read
    // lead turns gray 400 below.
    EXPECT_EQ(cellAt(2)->typeLabel()->textColor(), UIColorQMConstant::zq_gray_500());

    for (int row : {0, 1}) {
        // Read before the tap, to compare with the key the detail screen receives.
        const QString key = list->dataSource().at(row)->key;
        tapRow(row);
        // Opening a lead must not ask for a reload, so the return only redraws the row from its
        // new mark.
        EXPECT_FALSE(list->isNeedRefresh());
        // The real detail screen, which marks the lead read as it loads.
        auto *detail
            = qobject_cast<ZQStudentSourceDetailViewController *>(nav->topViewController());
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->key(), key);
        EXPECT_TRUE(CoreDataManager::isReaded(key));
        nav->popViewController(false);
        settle();
        EXPECT_TRUE(cellAt(row)->noticeIcon()->isHidden());
        EXPECT_EQ(cellAt(row)->typeLabel()->textColor(), UIColorQMConstant::zq_gray_400());
        // The last unread fresh lead turns the flag off; the history lead never counts.
        EXPECT_EQ(readFlag(), row == 0);
        if (row == 0)
            screenshot("leads_list");  // one read, one unread, one history lead
    }
    EXPECT_EQ(askedPages(), QStringList{"1"});
}

// A lead announced over IM ("new_opportunity_action" becomes ZQStudentSourceChangedNoti): the
// list on show takes it in at once; behind a lead's detail it reloads when it shows again.
TEST_F(StudentSourceListTest, ALeadAnnouncedByThePlatformShowsWithoutAPull)
{
    setPage(1, leadPage({lead("L1", "王小明", 1, "400电话")}, 2, false));
    LeadsSetup::install();
    show();
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 1);

    // The new answer is set before the announcement, since the list asks for page 1 as soon as it
    // hears of it.
    setPage(1,
        leadPage(
            {lead("N1", "贺雨桐", 3, "黄金商机"), lead("L1", "王小明", 1, "400电话")}, 2, false));
    sys::NotificationCenter::defaultCenter().post(
        ZQStudentSourceManager::kStudentSourceChangedNoti);
    waitForRequests();
    settle();
    EXPECT_EQ(askedPages(), (QStringList{"1", "1"}));
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(list->dataSource().first()->key, QStringLiteral("N1"));

    tapRow(1);
    // The detail now covers the list, so the next announcement finds it out of sight.
    ASSERT_NE(nav->topViewController(), host.data());
    setPage(1,
        leadPage({lead("N2", "周子涵", 2, "预约试听"), lead("N1", "贺雨桐", 3, "黄金商机"),
                     lead("L1", "王小明", 1, "400电话")},
            2, false));
    sys::NotificationCenter::defaultCenter().post(
        ZQStudentSourceManager::kStudentSourceChangedNoti);
    settle();
    EXPECT_EQ(askedPages().size(), 2) << "nothing is asked for out of sight";
    // The announcement is kept as this mark, and the pop below turns it into exactly one request.
    EXPECT_TRUE(list->isNeedRefresh());
    nav->popViewController(false);
    waitForRequests();
    settle();
    EXPECT_EQ(askedPages().size(), 3);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
}

TEST_F(StudentSourceListTest, TheNoticeBlockRunsAfterTheFlagIsStored)
{
    setPage(1, leadPage({lead("H1", "赵老", 3, "黄金商机", true)}, 2, false));
    // The flag starts on, left from an earlier state. A block that ran before the new value was
    // stored would read true here.
    sys::UserDefaults::standard().setBool(true, StudentSourceListInterface::kSourceOfStudentKey);
    std::optional<bool> seen;
    list = new ZQStudentSourceListViewController;
    list->setUpdateNoticeIconBlock([&seen] { seen = readFlag(); });
    show();
    // History leads, read or not, never light the flag.
    ASSERT_TRUE(seen.has_value());
    EXPECT_FALSE(*seen);
}

TEST_F(StudentSourceListTest, TheListIsMadeByNameAndJudgesAPageForTheEmbeddingScreen)
{
    LeadsSetup::install();
    // The screen comes back as a plain view controller, so the dynamic_cast crosses over to the
    // interface and gives null if the registered screen does not have it.
    ui::ViewController *screen
        = ZQClassRegistry::makeScreen(QString::fromLatin1(StudentSourceListInterface::kScreenName));
    auto *listInterface = dynamic_cast<StudentSourceListInterface *>(screen);
    ASSERT_TRUE(listInterface);
    EXPECT_TRUE(listInterface->isNeedRefresh());
    listInterface->setIsNeedRefresh(false);
    EXPECT_FALSE(listInterface->isNeedRefresh());

    // R1 is marked read beforehand, so a page with R1 and a history lead has nothing unread, while
    // adding the unmarked N1 in place of the history lead does.
    CoreDataManager::addReadedArticleWithId(QStringLiteral("R1"), QStringLiteral("1"));
    auto data = [](const QJsonArray &list) {
        return sys::Json::parse(QJsonDocument(QJsonObject{{"list", list}}).toJson());
    };
    EXPECT_FALSE(listInterface->hasUnreadLeadInData(
        data({lead("R1", "甲", 1, ""), lead("H1", "乙", 2, "", true)})));
    EXPECT_TRUE(listInterface->hasUnreadLeadInData(
        data({lead("R1", "甲", 1, ""), lead("N1", "丙", 2, "")})));
    EXPECT_FALSE(listInterface->hasUnreadLeadInData(sys::Value()));
    // This screen was never put into a window or under a parent, so the test has to delete it.
    delete screen;
}

// The customer-management tab makes the list by name and shows it as its 生源 half.
TEST_F(StudentSourceListTest, TheTabShowsTheListOnItsLeadHalfAndReloadsItOnARoute)
{
    LeadsSetup::install();
    setPage(1, leadPage(leads("A", 10), 2, true));
    setPage(2, leadPage(leads("B", 3), 3, false));
    auto *tab = new MessageListViewController;
    auto *tabNav = new ZQNavigationController(tab);
    tabNav->installAsRootOf(window.get());
    ui::test::layoutAll();
    ui::test::activate();
    waitForRequests();
    settle();
    // The tab's own check of the first page lights its dot.
    EXPECT_TRUE(readFlag());
    EXPECT_FALSE(tab->selectView()->noticeIcon()->isHidden());
    // The tab has already asked for page 1 on its own, so the later counts start from here and not
    // from 0.
    const qsizetype checks = askedPages().size();

    ASSERT_TRUE(ui::test::tap(tab->selectView()->sourceButton()));
    waitForRequests();
    settle();
    list = qobject_cast<ZQStudentSourceListViewController *>(tab->sourceListVC());
    ASSERT_TRUE(list);
    EXPECT_TRUE(tab->isSourceListShown());
    EXPECT_EQ(askedPages().size(), checks + 1);
    EXPECT_EQ(list->dataSource().size(), 10);
    // The leads are still unread, but the dot is hidden while their half is on show; it comes back
    // below when the message half is chosen.
    EXPECT_TRUE(tab->selectView()->noticeIcon()->isHidden());
    screenshot("leads_in_tab");

    pullUp();
    EXPECT_EQ(list->dataSource().size(), 13);
    // The home page's new-lead counter routes here: the list starts over from page 1.
    tab->setType(MessageListViewController::kTypeSources);
    waitForRequests();
    settle();
    // One request for showing the list, one for the pull-up and one for the route make three.
    EXPECT_EQ(askedPages().size(), checks + 3);
    EXPECT_EQ(askedPages().last(), QStringLiteral("1"));
    EXPECT_EQ(list->dataSource().size(), 10);

    ASSERT_TRUE(ui::test::tap(tab->selectView()->messageButton()));
    settle();
    EXPECT_FALSE(tab->isSourceListShown());
    EXPECT_FALSE(tab->selectView()->noticeIcon()->isHidden());
}

// The row's texts, by what the server sent.
TEST(StudentSourceCellTest, KindNameAndTimeTexts)
{
    struct Case {
        qint64 type;
        QString typeName;
        QString name;
        QString kind;
        QString shownName;
    };
    // A type name that is not blank is shown as sent. A blank one gives way to a fixed text for
    // kinds 1 to 3 and to nothing for kind 4, and a blank name, white space included, becomes
    // 未知姓名.
    const QList<Case> cases = {
        {1, "", "王小明", "400电话", "王小明"},
        {2, "", "王小明", "预约试听", "王小明"},
        {3, "", "王小明", "黄金商机", "王小明"},
        {4, "", "王小明", "", "王小明"},
        {4, "地推活动", "王小明", "地推活动", "王小明"},
        {1, " ", "", "400电话", "未知姓名"},
        {2, "预约试听", "  \n", "预约试听", "未知姓名"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.toStdString() + "/" + c.shownName.toStdString());
        auto model = std::make_shared<StudentSourceModel>();
        model->key = QString();
        model->type = c.type;
        model->typeName = c.typeName;
        model->name = c.name;
        model->mobile = QStringLiteral("13800001111");
        // Built as local time, so the expected 03-07 09:05 holds without pinning a zone.
        model->time = QDateTime(QDate(2026, 3, 7), QTime(9, 5)).toMSecsSinceEpoch();
        ZQStudentSourceCell cell(ui::TableViewCell::Style::Default, QStringLiteral("cell"));
        cell.setFrame(ui::Rect(0, 0, 375, ZQStudentSourceCell::kRowHeight));
        cell.setModel(model);
        // The cell is in no table or window, so its layout is run by hand.
        cell.layoutSubviews();
        EXPECT_EQ(cell.typeLabel()->text(), c.kind);
        EXPECT_EQ(cell.nameLabel()->text(), c.shownName);
        EXPECT_EQ(cell.phoneLabel()->text(), QStringLiteral("13800001111"));
        EXPECT_EQ(cell.timeLabel()->text(), QStringLiteral("03-07 09:05"));
        // Without a key the lead counts as unread.
        EXPECT_FALSE(cell.noticeIcon()->isHidden());
    }
}

TEST(StudentSourceModelTest, ReadsALeadAndIgnoresUnknownKeys)
{
    const StudentSourceModelPtr model = StudentSourceModel::modelWithJson(sys::Json::parse(
        R"({"key":"L9","time":1765180000000,"name":"张三","mobile":"139","status":2,
            "statusName":"已到访","history":true,"type":3,"typeName":"黄金商机","extra":{"a":1}})"));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->key, QStringLiteral("L9"));
    // The time is a double, which holds milliseconds of this size exactly.
    EXPECT_DOUBLE_EQ(model->time, 1765180000000.0);
    EXPECT_EQ(model->status, 2);
    EXPECT_TRUE(model->history);
    EXPECT_EQ(model->type, 3);
    EXPECT_EQ(model->toJson()->value("key").toString(), QStringLiteral("L9"));
    // An empty object still gives a model with default values, not null, so callers need not treat
    // it as a failure.
    const StudentSourceModelPtr bare = StudentSourceModel::modelWithJson(sys::Json::parse("{}"));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->key.isEmpty());
    EXPECT_FALSE(bare->history);
}

// Needs the store alone; no screen is opened, and the marks are written and read directly.
class ReadMarkTest : public LeadsFixture {
protected:
    void SetUp() override
    {
        LeadsFixture::SetUp();
        ASSERT_TRUE(ObjectGraphStore::setupCoreDataStackWithStoreNamed(
            ObjectGraphStore::kDefaultStoreName));
    }
};

TEST_F(ReadMarkTest, OneRecordPerKeySharedByEveryAccount)
{
    EXPECT_FALSE(CoreDataManager::isReaded(QStringLiteral("L1")));
    CoreDataManager::addReadedArticleWithId(QStringLiteral("L1"), QStringLiteral("2"));
    // The second call for the same key is ignored: there is still one record, and it keeps the
    // first kind, 2, not 3.
    CoreDataManager::addReadedArticleWithId(QStringLiteral("L1"), QStringLiteral("3"));
    const QList<CustomerPhone> found = CoreDataManager::findArticle(QStringLiteral("L1"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().c_id, QStringLiteral("L1"));
    EXPECT_EQ(found.first().c_type, QStringLiteral("2"));

    // Blank keys mark nothing.
    CoreDataManager::addReadedArticleWithId(QString(), QStringLiteral("1"));
    CoreDataManager::addReadedArticleWithId(QStringLiteral(" \n\t"), QStringLiteral("1"));
    // Counted in the table itself, because a lookup by key might miss a record stored under a
    // blank one.
    EXPECT_EQ(ObjectGraphStore::defaultDatabase()
                  ->scalar(QStringLiteral("SELECT COUNT(*) FROM CustomerPhone"))
                  .toInt(),
        1);

    // Another account signing in on this phone sees the same marks.
    Common::shareInstance()->mainAccount()->loginWithPerson(2002, QStringLiteral("token-2002"),
        ZQUserAccount::kAccountTypeMaster, nullptr, QStringLiteral("另一家"), 4);
    EXPECT_TRUE(CoreDataManager::isReaded(QStringLiteral("L1")));
}

TEST_F(ReadMarkTest, AKeyFromTheServerIsDataNeverSql)
{
    // Pasted into a condition in quotes, this text would read 'x' OR '1'='1' and match every
    // record.
    const QString hostile = QStringLiteral("x' OR '1'='1");
    EXPECT_FALSE(CoreDataManager::isReaded(hostile));
    CoreDataManager::addReadedArticleWithId(QStringLiteral("L1"), QStringLiteral("1"));
    // Asked again now that a record exists; in the empty table above, even a condition that is
    // true for all records would have found nothing.
    EXPECT_FALSE(CoreDataManager::isReaded(hostile));
    // Pasted into a statement, this would close it and drop the table. It has to be stored as a
    // key like any other, and L1 must still be found, which shows the table is still there.
    const QString dropper = QStringLiteral("k'); DROP TABLE CustomerPhone; --");
    CoreDataManager::addReadedArticleWithId(dropper, QStringLiteral("1"));
    EXPECT_TRUE(CoreDataManager::isReaded(dropper));
    EXPECT_TRUE(CoreDataManager::isReaded(QStringLiteral("L1")));
}

}  // namespace
