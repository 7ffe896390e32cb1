// The institution orders screen against a scripted server: the pages by status with their
// requests, caches and empty texts, the counts in the segment titles, paging by tap and swipe,
// the order-centre page, and the search with its own results only.
#include "signup/SignUpTestSupport.h"

#include "api/ZQFileManager.h"
#include "framework/NoDataCell.h"
#include "framework/ZQAnalyticsHelper.h"
#include "kit/ZQSearchDisplayController.h"
#include "kit/ZQSegmentedControl.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "signup/LessonsNodataCell.h"
#include "signup/OrderFinishSearchFilter.h"
#include "signup/OrderList.h"
#include "signup/OrderListSearchViewController.h"
#include "signup/OrderListViewController.h"
#include "signup/OrderTableViewCell.h"
#include "signup/OrderViewController.h"
#include "signup/SearchOrderHelper.h"
#include "support/DeployHosts.h"
#include "support/LogCapture.h"
#include "sys/FileWriteQueue.h"
#include "sys/Json.h"
#include "sys/Logger.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/SearchBar.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include <QFile>
#include <QUrlQuery>

namespace {

using namespace signuptest;
using testsupport::RecordedRequest;
using testsupport::Reply;

// Runs the institution's orders screen against a scripted server that filters and pages twelve
// made-up orders. Each test opens the screen, taps, swipes or searches through the fixture's
// helpers, waits for the answer, and then looks at three things: the requests the server recorded,
// the lists and cells on the screen, and the analytics events. The answers are worked out when a
// request arrives, so the fixture's settings have to be in place before the screen asks. Several
// tests count requests, which makes an extra or missing reload show up as a wrong number.
const QString kOrdersPath = QStringLiteral("/service/getOrgOrder.do");
const QString kCountsPath = QStringLiteral("/service/getOrgOrderInfo.do");
// Picked by (n - 1) % 6, so orders n and n + 6 share a status and each status has two orders:
// status 0 belongs to orders 1 and 7.
const int kStatuses[] = {0, 10, -1, 20, 3, 40};

// Twelve orders: the six statuses in turn, kinds 1 to 4 and one without a kind.
QByteArray orderJson(int n)
{
    const int status = kStatuses[(n - 1) % 6];
    // Orders 5 and 10 carry no courseType at all. The others count 1 to 4 and start again, so
    // order 6 is of kind 1.
    const QString kind
        = n % 5 == 0 ? QString() : QStringLiteral("\"courseType\": %1, ").arg((n - 1) % 5 + 1);
    // The numbered placeholder %1 fills four places from one argument, so number, teacher, student
    // and course all show the same n. Odd orders have 2.5 hours and even ones 0.
    return QStringLiteral(R"({"purchaseId": "SO%1", "teacherId": %2, "teacherName": "老师%1",
        "studentName": "学生%1", "courseName": "课程%1", "totalHours": %3, %4"status": %5,
        "createTime": "1765432100000", "total": %6, "payType": "微信支付"})")
        .arg(n)
        .arg(3000 + n)
        .arg(n % 2 ? QStringLiteral("2.5") : QStringLiteral("0"))
        .arg(kind)
        .arg(status)
        .arg(n == 1 ? QStringLiteral("0.125") : QStringLiteral("1280"))
        .toUtf8();
}

// Puts the sign-up fixture's navigation stack into a tab bar controller, records analytics events
// and scripts the two order requests.
class InstitutionOrdersTest : public SignUpFixture {
protected:
    void SetUp() override
    {
        SignUpFixture::SetUp();
        // The fake is installed before analytics is switched on, so the events of the test land in
        // it.
        analytics = vendor::testing::installFakeAnalytics();
        ZQAnalyticsHelper::startWithEnableAnalyze(true);
        // The stack sits in a shown tab bar controller, as in the app: its screens appear (the
        // pages refresh as they do), and the search strip lies over the navigation bar.
        tabs = new ui::TabBarController();
        tabs->setViewControllers({nav.data()});
        window->setRootViewController(tabs, tabs->view());
        tabs->beginAppearanceTransition(true, false);
        tabs->endAppearanceTransition();
        settle();
        // validCount is missing and unCommentCount is a string, so the screen has to show "(0)"
        // for the one and "(3)" for the other.
        server.routeReply("POST", kCountsPath,
            Reply::json(okAnswer(R"({"unPayCount": 12, "unCommentCount": "3"})")));
        server.route("POST", kOrdersPath, [this](const RecordedRequest &r) { return page(r); });
    }

    // The tab bar controller is deleted after the base has taken its part down. The QPointer is
    // null if the controller is already gone, and deleting null does nothing. The fakes go last,
    // so they are still there while the screens are destroyed.
    void TearDown() override
    {
        SignUpFixture::TearDown();
        delete tabs.data();
        vendor::testing::uninstallFakes();
    }

    // Plays the order service: filters the twelve orders by status and query, then cuts out the
    // page asked for. An order must pass both filters, and an empty filter lets everything
    // through.
    Reply page(const RecordedRequest &r)
    {
        const QString status = paramOf(r, QStringLiteral("status"));
        const QString query = paramOf(r, QStringLiteral("query"));
        // This search word stands for a server failure, checked before the filters so that it
        // fails under any status.
        if (query == u"boom")
            return Reply::json(failAnswer(500, QStringLiteral("服务暂不可用")));
        if (emptyStatuses.contains(status))
            return Reply::json(okAnswer(R"({"list": [], "has_more": false})"));
        QList<QByteArray> rows;
        for (int n = 1; n <= 12; ++n) {
            const bool ofStatus = status.isEmpty() || status.toInt() == kStatuses[(n - 1) % 6];
            // The surrounding quotes make this a match of a whole JSON string. "7" finds "SO7" but
            // would not find "SO17", and "课程1" finds order 1 but not orders 10 to 12.
            const bool found = query.isEmpty()
                || orderJson(n).contains(("\"SO" + query.toUtf8() + "\""))
                || orderJson(n).contains(("\"" + query.toUtf8() + "\""));
            if (ofStatus && found)
                rows << orderJson(n);
        }
        // A missing or unreadable cursor converts to 0 and is raised to 1, the first page.
        const int cursor = std::max(1, paramOf(r, QStringLiteral("next_cursor")).toInt());
        QByteArray list;
        // Ten rows a page: of twelve, cursor 1 takes rows 0 to 9 and cursor 2 the remaining two.
        for (const QByteArray &row : rows.mid((cursor - 1) * 10, 10))
            list += (list.isEmpty() ? "" : ",") + row;
        // With twelve rows, 1 * 10 < 12 promises another page and 2 * 10 < 12 does not.
        const bool more = cursor * 10 < rows.size();
        // next_cursor repeats the page just served, and the app adds one itself: after an answer
        // with 1 its next request carries 2.
        return Reply::json(
            okAnswer("{\"list\": [" + list + "], \"has_more\": " + (more ? "true" : "false")
                + ", \"next_cursor\": " + QByteArray::number(cursor) + "}"));
    }

    // Makes the screen by its registered class name and returns once its first page has an answer.
    // The counts come from a request of their own and may still be under way, so tests that need
    // them wait again.
    OrderViewController *openOrders()
    {
        auto *orders = qobject_cast<OrderViewController *>(
            ViewControllerManager::makeScreen(OrderViewController::kClassName));
        EXPECT_TRUE(orders);
        open(orders);
        EXPECT_TRUE(until([orders] { return orders->pages().at(0)->listData()->status() >= 2; }));
        return orders;
    }
    // Keeps the order of arrival, so back() on the result is the latest request to that path.
    std::vector<RecordedRequest> requestsTo(const QString &path) const
    {
        std::vector<RecordedRequest> out;
        for (const RecordedRequest &r : server.requests())
            if (r.path == path)
                out.push_back(r);
        return out;
    }
    // Taps the segment and waits for that page's first answer.
    void tapSegment(OrderViewController *orders, int index)
    {
        // Selecting the segment in code is followed by calling the action by hand, which together
        // stand for the user's tap.
        orders->segmentedControl()->setSelectedSegmentIndex(index);
        orders->changeSegmentControl(orders->segmentedControl());
        OrderListViewController *page = orders->pages().at(index);
        // A page that was loaded earlier already meets this condition, so for a second visit the
        // wait ends at once and says nothing about a new answer.
        ASSERT_TRUE(until([page] { return page->listData()->status() >= 2; }));
    }
    // Asks the data source directly, so the row need not be scrolled into view or laid out to be
    // examined.
    ui::TableViewCell *rowOf(ui::TableView *table, int row)
    {
        return keep(
            table->dataSource()->cellForRowAtIndexPath(table, ui::IndexPath::forRow(row, 0)));
    }
    void back()
    {
        nav->popViewController(false);
        settle();
    }
    // Opens the search and sends the text with the keyboard's search key.
    void search(OrderViewController *orders, const QString &text)
    {
        // Opened only when it is not showing yet, so a test can run several searches in one
        // session.
        if (!orders->isShowSearchBar())
            orders->searchOrderAction(nullptr);
        settle();
        ui::SearchBar *bar = orders->searchController()->searchBar();
        // The old text is cleared and the screen told so, otherwise the new text would be typed
        // after it: "7" after "999" would search for "9997".
        bar->setText(QStringLiteral(""));
        orders->textDidChange(bar, QStringLiteral(""));
        ui::test::activate();
        bar->becomeFirstResponder();
        ui::test::typeText(text);
        // Shows that the typed characters reached the screen through the bar, before the search
        // key uses them.
        EXPECT_EQ(orders->searchString(), text);
        orders->searchBarSearchButtonClicked(bar);
    }
    // Null when the first row is a real order, so callers assert on it before looking at its
    // labels.
    LessonsNodataCell *emptyResult(OrderViewController *orders)
    {
        ui::TableView *table = orders->searchHelper()->tableView();
        return qobject_cast<LessonsNodataCell *>(rowOf(table, 0));
    }
    QStringList labelsOf(const QString &eventId) const
    {
        QStringList labels;
        for (const auto &event : analytics->events())
            if (event.id == eventId)
                labels << event.label.value_or(QStringLiteral("<none>"));
        return labels;
    }

    // Statuses the server answers with an empty list; the empty string stands for the page of all
    // orders. Read at each request, so set it before opening the screen.
    QStringList emptyStatuses;
    QPointer<ui::TabBarController> tabs;
    vendor::testing::FakeAnalytics *analytics = nullptr;
};

TEST_F(InstitutionOrdersTest, PagesAskTheirStatusPageByPageAndKeepTheirCaches)
{
    OrderViewController *orders = openOrders();
    EXPECT_EQ(orders->title(), QStringLiteral("订单管理"));
    EXPECT_EQ(orders->segmentedControl()->selectedSegmentIndex(), 0);
    EXPECT_EQ(orders->currentSelectedIndex(), 0u);
    // The status each segment asks for, from left to right; the first one is empty and means all
    // orders.
    const QStringList statuses = {"", "0", "10", "-1"};
    const QStringList names = {"all", "unpaid", "in_progress", "unreviewed"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The first page has loaded with the screen, so only the other three are tapped.
        if (i > 0)
            tapSegment(orders, i);
        EXPECT_EQ(orders->currentSelectedIndex(), quint64(i));
        const RecordedRequest r = requestsTo(kOrdersPath).back();
        EXPECT_EQ(paramOf(r, QStringLiteral("status")), statuses.at(i));
        EXPECT_EQ(paramOf(r, QStringLiteral("query")), QStringLiteral(""));
        EXPECT_EQ(paramOf(r, QStringLiteral("next_cursor")), QStringLiteral("1"));
        // The page of all orders stops at the ten rows of its first answer. Each of the other
        // statuses has two orders, for example 2 and 8 for status 10.
        EXPECT_EQ(orders->pages().at(i)->listData()->list()->count(), i == 0 ? 10 : 2);
        screenshot(QStringLiteral("orders_page_") + names.at(i));
    }
    // Each tap reported its segment's label.
    EXPECT_EQ(labelsOf(ZQAnalyticsHelper::kSyDingdanguanliClick),
        QStringList({"待支付", "进行中", "待评价"}));

    // The second page of all orders: cursor 2, same status and query.
    OrderListViewController *all = orders->pages().at(0);
    all->listData()->getMore();
    ASSERT_TRUE(until([all] { return all->listData()->list()->count() == 12; }));
    const RecordedRequest more = requestsTo(kOrdersPath).back();
    EXPECT_EQ(paramOf(more, QStringLiteral("query")), QStringLiteral(""));
    EXPECT_EQ(paramOf(more, QStringLiteral("next_cursor")), QStringLiteral("2"));
    EXPECT_EQ(paramOf(more, QStringLiteral("status")), QStringLiteral(""));
    EXPECT_FALSE(all->listData()->hasMore());

    // Each status left its first page in a file of its own; a new page shows it at once.
    sys::FileWriteQueue::shared().drain();
    for (const QString &status : statuses) {
        SCOPED_TRACE(qPrintable(status));
        EXPECT_TRUE(QFile::exists(ZQFileManager::getAccountCacheFilePath("OrderList_" + status)));
        OrderListViewController page;
        // Setting the type is enough to fill the list from the file: the checks follow directly,
        // with no wait for a request. The page of all orders comes back with 12 rows, so the rows
        // fetched by getMore() were cached too.
        page.setOrderType(status);
        EXPECT_EQ(page.listData()->status(), ZQListData::kStatusHasItems);
        EXPECT_EQ(page.listData()->list()->count(), status.isEmpty() ? 12 : 2);
    }
    // The counts were asked once.
    EXPECT_EQ(requestsTo(kCountsPath).size(), 1u);
}

TEST_F(InstitutionOrdersTest, SegmentTitlesCarryTheCounts)
{
    // The titles of a counts answer: printed as they come, "(0)" for a missing key.
    struct Counts {
        const char *json;
        QStringList titles;
    };
    // The values are printed, not computed with: the string "07" keeps its zero, and null counts
    // as missing.
    const Counts table[] = {
        {R"({"unPayCount": 12, "validCount": 4, "unCommentCount": 0})",
            {"全部", "待支付(12)", "进行中(4)", "待评价(0)"}},
        {R"({"unPayCount": 12, "unCommentCount": "3"})",
            {"全部", "待支付(12)", "进行中(0)", "待评价(3)"}},
        {R"({"unPayCount": null, "validCount": "07"})",
            {"全部", "待支付(0)", "进行中(07)", "待评价(0)"}},
        {"{}", {"全部", "待支付(0)", "进行中(0)", "待评价(0)"}},
    };
    for (const Counts &c : table) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(OrderViewController::segmentTitlesFromCounts(sys::Json::parse(c.json)), c.titles);
    }

    // Normal: the status word and "(" orange, the count blue, ")" orange; selected: all white;
    // "全部" always one colour.
    const ui::Color orange = ui::Color::rgba(1, 0.5, 0, 1);
    const ui::Color blue = ui::Color::hex(0x427EC0);
    const ui::AttributedString normal
        = OrderViewController::attributedFromSegmentTitle("待支付(12)", orange, true);
    // In "待支付(12)" the word is at 0 to 2, the bracket at 3, the digits at 4 and 5 and the closing
    // bracket at 6, so only 4 and 5 are blue.
    for (int i = 0; i < normal.length(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(*normal.attributesAt(i).color, i == 4 || i == 5 ? blue : orange);
        EXPECT_EQ(normal.attributesAt(i).font->pointSize(), 28);
    }
    const ui::AttributedString selected = OrderViewController::attributedFromSegmentTitle(
        "待支付(12)", ui::Color::whiteColor(), false);
    for (int i = 0; i < selected.length(); ++i)
        EXPECT_EQ(*selected.attributesAt(i).color, ui::Color::whiteColor());
    const ui::AttributedString allTitle
        = OrderViewController::attributedFromSegmentTitle("全部", orange, true);
    for (int i = 0; i < allTitle.length(); ++i)
        EXPECT_EQ(*allTitle.attributesAt(i).color, orange);

    // On the screen: the answer's titles, drawn as images, the selected one from its white title.
    OrderViewController *orders = openOrders();
    ZQSegmentedControl *control = orders->segmentedControl();
    // The counts have their own request, so the titles can arrive after the first page of orders
    // that openOrders() waits for.
    ASSERT_TRUE(until([control] { return control->attributedTitles().size() == 4; }));
    QStringList shown;
    for (const ui::AttributedString &title : control->attributedTitles())
        shown << title.text();
    EXPECT_EQ(shown, QStringList({"全部", "待支付(12)", "进行中(0)", "待评价(3)"}));
    // Index 5 is the "2" of "(12)": blue in the normal title but white in the selected one, which
    // the control keeps as a separate list.
    EXPECT_EQ(
        *control->selectedAttributedTitles().at(1).attributesAt(5).color, ui::Color::whiteColor());
    EXPECT_EQ(*control->attributedTitles().at(1).attributesAt(5).color, blue);
    tapSegment(orders, 1);
    screenshot(QStringLiteral("orders_segment_counts"));

    // A failed counts request keeps the titles and says why.
    server.routeReply(
        "POST", kCountsPath, Reply::json(failAnswer(500, QStringLiteral("统计失败"))));
    back();
    OrderViewController *again = openOrders();
    ASSERT_TRUE(until([again] { return toastOn(again->view()) == u"统计失败"; }));
    // The plain titles stay without brackets, so a failure is not mistaken for a count of zero.
    EXPECT_EQ(again->segmentedControl()->titleForSegmentAtIndex(1), QStringLiteral("待支付"));
    EXPECT_TRUE(again->segmentedControl()->attributedTitles().isEmpty());
}

TEST_F(InstitutionOrdersTest, TapsAndSwipesKeepControlAndPageInStep)
{
    OrderViewController *orders = openOrders();
    ui::ScrollView *container = orders->container();
    const double width = container->width();
    // With a width of 0 the offsets below would be 0 for any page and the checks would prove
    // nothing.
    ASSERT_GT(width, 0);

    // A tap scrolls the container to its page.
    tapSegment(orders, 2);
    EXPECT_EQ(container->contentOffset().x(), 2 * width);
    EXPECT_EQ(orders->pages().at(2)->appearance(), ui::ViewController::Appearance::Appeared);
    EXPECT_EQ(orders->pages().at(0)->appearance(), ui::ViewController::Appearance::Disappeared);

    // A swipe that stops on page 3 moves the control, and that page appears.
    container->setContentOffset(ui::Point(3 * width, 0));
    // The offset is set in code, so the end of the swipe is reported by hand to make the screen
    // read the new position. At 3 widths it has to arrive at index 3.
    orders->scrollViewDidEndDecelerating(container);
    OrderListViewController *third = orders->pages().at(3);
    ASSERT_TRUE(until([third] { return third->listData()->status() >= 2; }));
    EXPECT_EQ(orders->segmentedControl()->selectedSegmentIndex(), 3);
    EXPECT_EQ(orders->currentSelectedIndex(), 3u);
    EXPECT_EQ(third->appearance(), ui::ViewController::Appearance::Appeared);
    EXPECT_EQ(orders->pages().at(2)->appearance(), ui::ViewController::Appearance::Disappeared);

    // Only taps report, and an index outside the segments reports nothing.
    EXPECT_EQ(labelsOf(ZQAnalyticsHelper::kSyDingdanguanliClick), QStringList({"进行中"}));
    // -1 means no segment is selected, so there is no title to report and the list of labels must
    // stay as it was.
    orders->segmentedControl()->setSelectedSegmentIndex(-1);
    orders->changeSegmentControl(orders->segmentedControl());
    settle();
    EXPECT_EQ(labelsOf(ZQAnalyticsHelper::kSyDingdanguanliClick), QStringList({"进行中"}));
}

TEST_F(InstitutionOrdersTest, AnOrderOpensTheOrderCentreOverHttpsOnly)
{
    OrderViewController *orders = openOrders();
    OrderListViewController *all = orders->pages().at(0);

    // The test server speaks http: the address with the token is not opened, and its log line
    // hides the token.
    auto capture = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(capture);
    all->didSelectRowAtIndexPath(all->tableView(), ui::IndexPath::forRow(0, 0));
    // Flushed before the sink is taken away, so that a line still waiting in the logger reaches
    // the capture.
    sys::Logger::shared().flush();
    sys::Logger::shared().removeSink(capture);
    settle();
    EXPECT_EQ(top(), orders);
    // Nothing was opened, so the page still counts as due for a reload; only a detail that really
    // opens clears this.
    EXPECT_TRUE(all->needRefresh());
    const QString logged = capture->lines().join(u'\n');
    EXPECT_TRUE(logged.contains(QStringLiteral("jumpOrderCenter.do"))) << qPrintable(logged);
    EXPECT_FALSE(logged.contains(QStringLiteral("token-1001"))) << qPrintable(logged);

    // Over https the order centre opens in the app's web page with the order and its teacher.
    testsupport::pointDeployHostsAt(QUrl(QStringLiteral("https://127.0.0.1:9")));
    all->didSelectRowAtIndexPath(all->tableView(), ui::IndexPath::forRow(1, 0));
    // The hosts go back to the scripted server at once. Only building the address needs https, and
    // the later requests of this test have to be recorded.
    testsupport::pointDeployHostsAt(server.url());
    auto *web = qobject_cast<WebPageViewController *>(top());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->title(), QStringLiteral("订单详情"));
    const QUrl address(web->urlPath());
    EXPECT_EQ(address.path(), QStringLiteral("/service/jumpOrderCenter.do"));
    const QUrlQuery query(address);
    // Row 1 is order 2, whose teacher number is 3000 + 2.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("purchaseId")), QStringLiteral("SO2"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("tid")), QStringLiteral("3002"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("auth_token")), QStringLiteral("token-1001"));
    EXPECT_FALSE(query.queryItemValue(QStringLiteral("uuid")).isEmpty());

    // The page that opened a detail keeps its rows on return; a page that did not still reloads
    // when shown.
    EXPECT_FALSE(all->needRefresh());
    // A baseline for the counts below: returning to the first page adds 0, the first visit to page
    // 1 adds 1, going back to page 0 adds none, and the second visit to page 1 adds another.
    const size_t asked = requestsTo(kOrdersPath).size();
    back();
    settle();
    EXPECT_EQ(requestsTo(kOrdersPath).size(), asked);
    tapSegment(orders, 1);
    EXPECT_EQ(requestsTo(kOrdersPath).size(), asked + 1);
    orders->segmentedControl()->setSelectedSegmentIndex(0);
    orders->changeSegmentControl(orders->segmentedControl());
    settle();
    EXPECT_EQ(requestsTo(kOrdersPath).size(), asked + 1);
    tapSegment(orders, 1);
    // The page was loaded before, so tapSegment() returned without waiting; the new request has to
    // be awaited here.
    ASSERT_TRUE(until([this, asked] { return requestsTo(kOrdersPath).size() == asked + 2; }));
}

TEST_F(InstitutionOrdersTest, EmptyPagesSayWhatTheyLack)
{
    // Set before the screen opens, since its first page sends its request at once.
    emptyStatuses = QStringList{"", "0", "10", "-1"};
    OrderViewController *orders = openOrders();
    const QStringList texts = {QStringLiteral("当前还没有人买你的课，赶快完善主页分享自己吧"),
        QStringLiteral("当前还没有待付款订单"), QStringLiteral("当前还没有进行中订单"),
        QStringLiteral("当前还没有待评价订单")};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        if (i > 0)
            tapSegment(orders, i);
        OrderListViewController *page = orders->pages().at(i);
        // An empty list still has one row, which carries the text. The cast gives null if an order
        // row turns up instead.
        auto *row = qobject_cast<NoDataCell *>(rowOf(page->tableView(), 0));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->infoLableView()->text(), texts.at(i));
    }
    screenshot(QStringLiteral("orders_page_empty"));
    // Another status keeps the page's text.
    EXPECT_TRUE(OrderListViewController::emptyTextForType(QStringLiteral("20")).isNull());
}

TEST_F(InstitutionOrdersTest, SearchShowsOnlyItsOwnAnswer)
{
    OrderViewController *orders = openOrders();
    orders->searchOrderAction(nullptr);
    settle();
    EXPECT_EQ(labelsOf(ZQAnalyticsHelper::kSyDingdanguanliClick), QStringList({"搜索"}));
    OrderListSearchViewController *page = orders->vcSearchOrderList();
    ASSERT_TRUE(page);
    // The result page is a child of the screen for as long as the search lasts, and it covers the
    // whole view. The end of this test checks that it is taken out again.
    EXPECT_EQ(page->parentViewController(), orders);
    EXPECT_EQ(page->view()->frame(), orders->view()->bounds());
    // Off for the search page, so that appearing does not load all orders before anything has been
    // searched for.
    EXPECT_FALSE(page->needRefresh());
    EXPECT_EQ(orders->searchController()->searchBar()->placeholder(),
        QStringLiteral("订单号/课程名/老师姓名"));

    // The search key with nothing typed sends nothing.
    const size_t asked = requestsTo(kOrdersPath).size();
    search(orders, QString(""));
    settle();
    EXPECT_EQ(requestsTo(kOrdersPath).size(), asked);

    // Before the answer the row is blank, whatever other lists finish meanwhile (a page of this
    // screen, the sign-up records posting without an object); no match then says so.
    search(orders, QStringLiteral("999"));
    // No waiting between sending the search and these posts: the answer must still be outstanding,
    // so that a finish belonging to another list is all the helper hears.
    OrderFinishSearchFilter::postFinish(orders->pages().at(1));
    sys::NotificationCenter::defaultCenter().post(
        OrderFinishSearchFilter::kOrderFinishNotification);
    EXPECT_FALSE(orders->searchHelper()->isSearchFinishLoading());
    LessonsNodataCell *blank = emptyResult(orders);
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->tipImageView()->isHidden());
    EXPECT_EQ(blank->infoLableView()->text(), QStringLiteral(""));
    ASSERT_TRUE(until([orders] { return orders->searchHelper()->isSearchFinishLoading(); }));
    const RecordedRequest r = requestsTo(kOrdersPath).back();
    // The status is empty, so a search covers all orders whatever segment is selected.
    EXPECT_EQ(paramOf(r, QStringLiteral("status")), QStringLiteral(""));
    EXPECT_EQ(paramOf(r, QStringLiteral("query")), QStringLiteral("999"));
    LessonsNodataCell *none = emptyResult(orders);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->tipImageView()->isHidden());
    EXPECT_EQ(none->infoLableView()->text(), QStringLiteral("没有找到该订单"));
    // The row that says nothing was found is 400 high, against 150 for an order in the results
    // further down.
    EXPECT_EQ(orders->searchHelper()->heightForRowAtIndexPath(
                  orders->searchHelper()->tableView(), ui::IndexPath::forRow(0, 0)),
        400);
    screenshot(QStringLiteral("orders_search_none"));

    // An order number matches; then a page refreshing leaves the results alone.
    search(orders, QStringLiteral("7"));
    ASSERT_TRUE(until([orders] { return orders->searchHelper()->searchList().size() == 1; }));
    EXPECT_TRUE(qobject_cast<OrderTableViewCell *>(rowOf(orders->searchHelper()->tableView(), 0)));
    EXPECT_EQ(orders->searchHelper()->heightForRowAtIndexPath(
                  orders->searchHelper()->tableView(), ui::IndexPath::forRow(0, 0)),
        150);
    screenshot(QStringLiteral("orders_search_results"));
    OrderListViewController *unpaid = orders->pages().at(1);
    const size_t before = requestsTo(kOrdersPath).size();
    // This page holds orders 1 and 7. Had its refresh reached the search results, they would have
    // two rows instead of one.
    unpaid->refresh();
    ASSERT_TRUE(until([this, before] { return requestsTo(kOrdersPath).size() > before; }));
    // Seeing the request is not enough: the refresh must be over before the results are compared,
    // or the check would run before it could do any harm.
    ASSERT_TRUE(until([unpaid] { return !unpaid->listData()->isOperation(kZQDataOpeRefresh); }));
    ASSERT_EQ(orders->searchHelper()->searchList().size(), 1);
    EXPECT_EQ(
        orders->searchHelper()->searchList().at(0)["purchaseId"].toString(), QStringLiteral("SO7"));

    // The search keeps no file, and the all-orders page's file is not the search's.
    auto *searchList = qobject_cast<OrderList *>(page->listData());
    // A null path means no cache. With one, the single row found would be stored under the same
    // empty status as the page of all orders.
    EXPECT_TRUE(searchList->cacheFilePath().isNull());
    OrderListViewController fresh;
    fresh.setOrderType(QStringLiteral(""));
    // The ten rows of the first answer come from the file; one row would mean that the search had
    // overwritten it.
    EXPECT_EQ(fresh.listData()->list()->count(), 10);

    // A failed search says why, and is no "not found".
    search(orders, QStringLiteral("boom"));
    ASSERT_TRUE(until([orders] { return toastOn(orders->view()->window()) == u"服务暂不可用"; }));
    // The row of the previous search stays, so a failure does not empty the results.
    EXPECT_EQ(orders->searchHelper()->searchList().size(), 1);

    // A result opens its order-centre page on the screen's stack and ends the search.
    testsupport::pointDeployHostsAt(QUrl(QStringLiteral("https://127.0.0.1:9")));
    // Opening a result also ends the search. The checks below go through what has to be undone:
    // the strip, its controller, the rows, the search text and the child page.
    orders->searchHelper()->didSelectRowAtIndexPath(
        orders->searchHelper()->tableView(), ui::IndexPath::forRow(0, 0));
    testsupport::pointDeployHostsAt(server.url());
    auto *web = qobject_cast<WebPageViewController *>(top());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->navigationController(), orders->navigationController());
    EXPECT_EQ(QUrlQuery(QUrl(web->urlPath())).queryItemValue(QStringLiteral("purchaseId")),
        QStringLiteral("SO7"));
    EXPECT_FALSE(orders->isShowSearchBar());
    EXPECT_EQ(orders->searchController(), nullptr);
    EXPECT_TRUE(orders->searchHelper()->searchList().isEmpty());
    EXPECT_EQ(page->searchStr(), QStringLiteral(""));
    EXPECT_EQ(page->parentViewController(), nullptr);
    EXPECT_EQ(page->view()->superview(), nullptr);
}

TEST_F(InstitutionOrdersTest, CancellingTheSearchClearsIt)
{
    OrderViewController *orders = openOrders();
    // The server compares whole strings, so this finds order 1 and not orders 10 to 12.
    search(orders, QStringLiteral("课程1"));
    ASSERT_TRUE(until([orders] { return !orders->searchHelper()->searchList().isEmpty(); }));
    // What the bar's cancel button does.
    orders->searchController()->setActive(false, true);
    ASSERT_TRUE(until([orders] { return !orders->isShowSearchBar(); }));
    OrderListSearchViewController *page = orders->vcSearchOrderList();
    EXPECT_TRUE(orders->searchHelper()->searchList().isEmpty());
    EXPECT_FALSE(orders->searchHelper()->isSearchFinishLoading());
    // The list's own key is cleared as well as the visible rows, so the old text cannot go out
    // with a later request.
    EXPECT_EQ(qobject_cast<OrderList *>(page->listData())->searchKey(), QStringLiteral(""));
    EXPECT_EQ(page->parentViewController(), nullptr);
    EXPECT_TRUE(page->listData()->list()->isEmpty());
    // The next search starts blank, and its search key sends nothing until something is typed.
    orders->searchOrderAction(nullptr);
    settle();
    EXPECT_TRUE(orders->isShowSearchBar());
    // The same page object taken out on cancelling is put back, so anything left in it would show
    // up in the new search.
    EXPECT_EQ(page->parentViewController(), orders);
    const size_t asked = requestsTo(kOrdersPath).size();
    // The key is pressed directly, since the search() helper would type a text first.
    orders->searchBarSearchButtonClicked(orders->searchController()->searchBar());
    settle();
    EXPECT_EQ(requestsTo(kOrdersPath).size(), asked);
}

}  // namespace
