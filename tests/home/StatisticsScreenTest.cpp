// The statistics screens as real offscreen windows over scripted answers: the menu and its
// analytics label, conversion in both periods, the traffic summary for a member and a
// non-member, a trend with data, with its placeholder and with nothing, the sources with seven
// entries and none, and the page-view detail's paging with its footer and a late answer.
#include "home/HomeTestSupport.h"

#include "framework/KTLineChartView.h"
#include "framework/PieChartContentView.h"
#include "framework/UIColorQMConstant.h"
#include "home/AnalysisContentView.h"
#include "home/FlowAnalysisLineNoParamView.h"
#include "home/ZQAllDetailDataTableViewCell.h"
#include "home/ZQAllDetailDataViewController.h"
#include "home/ZQDataSummaryViewController.h"
#include "home/ZQFlowAnalysisViewController.h"
#include "home/ZQFlowLinetableViewCell.h"
#include "home/ZQIPAnalysisViewController.h"
#include "home/ZQLineImagetableViewCell.h"
#include "home/ZQLocationAnaylsisViewController.h"
#include "home/ZQOtherAnalysisTableViewCell.h"
#include "home/ZQStreamAnalysisViewController.h"
#include "home/ZQTransformStatisticsViewController.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "shell/ZQNavigationController.h"
#include "sys/Json.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Popup.h"
#include "ui/RefreshView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

#include <QUrl>

namespace {

using namespace hometest;

// Each path already starts with a slash. The fixture's helpers add a second spelling with one more
// slash in front, because a request may be built by joining a base that ends in a slash with one
// of these.
const QString kTransPath = QStringLiteral("/service/orgTransRate.do");
const QString kSummaryPath = QStringLiteral("/service/orgDataCenter.do");
const QString kPvPath = QStringLiteral("/service/orgPv.do");
const QString kUvPath = QStringLiteral("/service/orgUv.do");
const QString kSourcePath = QStringLiteral("/service/orgSourceUv.do");
const QString kDetailPath = QStringLiteral("/service/orgDetailPv.do");

// Seven days whose last value, 202, is both the maximum and yesterday's figure. "yesterday" is a
// number and "daily" a string, so both JSON forms reach the screens. The limits 120 and 202 decide
// the chart axis in the trend test.
const char *const kWeek = R"({"date": ["12-09", "12-10", "12-11", "12-12", "12-13", "12-14",
    "12-15"], "value": [120, 150, 156, 183, 185, 184, 202], "min": 120, "max": 202,
    "yesterday": 202, "daily": "171"})";
// The rates mix decimals, a string, a whole number and a zero, because the screens have to take
// each form. The three lists run in parallel, so all of them must keep seven entries.
const char *const kSevenSources = R"({"origin": ["微信", "朋友圈", "搜索", "机构主页", "课程推荐",
    "QQ空间", "其他"], "value": [420, 265, 198, 150, 96, 48, 21], "order_rate": [12.5, "8.75",
    33.333333, 6, 4.2, 0, 1.5]})";

// Each test scripts its replies with answer(), puts a screen in the window with show(), waits with
// until() or quiet(), and then reads the widgets. Replies have to be scripted before the request
// they are meant for.
class StatisticsScreenTest : public HomeFixture {
protected:
    void SetUp() override
    {
        // The base goes first because answer() below needs its server.
        HomeFixture::SetUp();
        analytics = vendor::testing::installFakeAnalytics();
        vendor::testing::installFakeShareKit();
        // Every statistics path fails by default. A test that scripts nothing for a path therefore
        // exercises the failure branch, and a later answer() for the same path takes over from
        // this one.
        for (const QString &path :
            {kTransPath, kSummaryPath, kPvPath, kUvPath, kSourcePath, kDetailPath})
            answer(path, failAnswer(500, QStringLiteral("未设置")));
    }
    void TearDown() override
    {
        // An alert left open by a test would otherwise be found by alert() in the next one, which
        // takes whatever is visible.
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        // Teardown runs in the reverse order of SetUp: the fakes go while the base fixture is
        // still in place.
        vendor::testing::uninstallFakes();
        HomeFixture::TearDown();
    }
    // The answer of a path, however the request joins its slashes.
    void answer(const QString &path, const QByteArray &body, int delayMs = 0)
    {
        // delayMs holds the reply back, which lets a test act while the request is still under
        // way. The same reply is set for both spellings of the path.
        testsupport::Reply reply = testsupport::Reply::json(body);
        reply.delayMs = delayMs;
        server.routeReply("POST", path, reply);
        server.routeReply("POST", QStringLiteral("/") + path, reply);
    }
    // Adds up both spellings, so the count is right whichever one the screen uses.
    int asked(const QString &path) const
    {
        return server.requestCount(path) + server.requestCount(QStringLiteral("/") + path);
    }
    // Gives null when neither spelling was requested, so dereference it only once a request is
    // known to have been made. If both were used, the one without the extra slash is returned,
    // even if it is the older.
    const testsupport::RecordedRequest *lastAsked(const QString &path) const
    {
        const testsupport::RecordedRequest *a = lastTo(path);
        const testsupport::RecordedRequest *b = lastTo(QStringLiteral("/") + path);
        return a ? a : b;
    }
    // Shows the screen as the root of a new navigation stack.
    template <typename T> T *show(T *screen)
    {
        // Every call builds a new stack and points nav at it, so nav refers to the screen shown
        // last. The screen is handed back to allow creating and showing it in one expression.
        auto *stack = new ZQNavigationController(screen);
        nav = stack;
        stack->installAsRootOf(window.get());
        settle();
        return screen;
    }
    // Yields false if requests are still running when until() gives up, so callers wrap it in
    // ASSERT_TRUE. It says nothing about layout, which is why settle() usually follows.
    bool quiet()
    {
        return until([] { return requestsIdle(); });
    }
    // The text must match exactly, and only the label's own hidden flag is checked, not those of
    // the views around it.
    static QList<ui::Label *> visibleLabels(ui::View *root, const QString &text)
    {
        QList<ui::Label *> found;
        for (ui::View *v : ui::test::allViews(root)) {
            auto *label = qobject_cast<ui::Label *>(v);
            if (label && label->text() == text && !label->isHidden())
                found << label;
        }
        return found;
    }
    // The alert showing, or null.
    static ui::AlertView *alert()
    {
        // With several alerts visible, the last in the list is taken.
        const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }

    vendor::testing::FakeAnalytics *analytics = nullptr;
};

TEST_F(StatisticsScreenTest, MenuIsRegisteredAndOpensBothScreensWithTheRowTitle)
{
    // The menu is made through the registry by class name instead of with new, so the cast fails
    // if the name is not registered or leads to some other screen.
    ui::ViewController *made
        = ViewControllerManager::makeScreen(ZQDataSummaryViewController::kClassName);
    auto *menu = qobject_cast<ZQDataSummaryViewController *>(made);
    ASSERT_TRUE(menu) << "the home grid still gets the placeholder";
    show(menu);
    EXPECT_EQ(menu->title(), "数据统计");
    screenshot(QStringLiteral("statistics_menu"));

    // Row 0 is listed twice on purpose: going back to it must build a second screen. That is where
    // the two summary requests against one conversion request at the end come from.
    const struct {
        int row;
        const char *title;
        const char *screen;
    } rows[] = {{0, "流量分析", "ZQIPAnalysisViewController"},
        {1, "转化统计", "ZQTransformStatisticsViewController"},
        {0, "流量分析", "ZQIPAnalysisViewController"}};
    for (const auto &r : rows) {
        menu->didSelectRowAtIndexPath(menu->tableView(), ui::IndexPath::forRow(r.row, 0));
        settle();
        EXPECT_EQ(topScreenClass(), QString::fromLatin1(r.screen));
        ASSERT_FALSE(analytics->events().isEmpty());
        // The event id is the same for every row; only the label, which must equal the row's
        // title, tells them apart.
        EXPECT_EQ(analytics->events().last().id, "sy_shujuzhongxin_click");
        EXPECT_EQ(analytics->events().last().label.value_or(QString()), QString::fromUtf8(r.title));
        // Requests have to finish before the screen is popped, or the request counts after the
        // loop could be taken too early.
        ASSERT_TRUE(quiet());
        nav->popToViewController(menu, false);
        settle();
    }
    // Every selection pushed a fresh screen that loaded anew.
    EXPECT_EQ(asked(kSummaryPath), 2);
    EXPECT_EQ(asked(kTransPath), 1);
}

TEST_F(StatisticsScreenTest, ConversionSwitchesPeriodsWithoutAskingAgain)
{
    // Strings and numbers are mixed, and the total period has no order_rate. That gap is what
    // later shows as "0%".
    answer(kTransPath, okAnswer(R"({"14": {"pv": "3268", "order_count": "23", "order_rate": 12.5,
        "income": "28650.5"}, "total": {"pv": 186420, "order_count": "1342", "income": 2500000}})"));
    auto *screen = show(new ZQTransformStatisticsViewController);
    ASSERT_TRUE(until([&] { return !screen->figureLabels()[0]->text().isEmpty(); }));
    // Reads the labels anew on each call, so the same helper serves before and after a period
    // switch.
    const auto texts = [&] {
        QStringList out;
        for (ui::Label *label : screen->figureLabels())
            out << label->text();
        return out;
    };
    EXPECT_TRUE(screen->button1()->isSelected());
    EXPECT_EQ(texts(), (QStringList{"3268人次", "23单", "12.5%", "28650.5元"}));
    // Four rows of 80 make 320. The total period folds the chengdanCountView row to 0, which
    // leaves 3 × 80 = 240.
    EXPECT_EQ(screen->contentView()->height(), 320);
    EXPECT_EQ(screen->chengdanCountView()->height(), 80);
    screenshot(QStringLiteral("statistics_conversion_two_weeks"));

    ASSERT_TRUE(ui::test::tap(screen->button2()));
    settle();
    EXPECT_FALSE(screen->type());
    EXPECT_EQ(texts(), (QStringList{"186420人次", "1342单", "0%", "2500000元"}));
    EXPECT_EQ(screen->contentView()->height(), 240);
    EXPECT_EQ(screen->chengdanCountView()->height(), 0);
    // With that row folded, two rows of 80 remain above the price row, so it moves up to 160. Its
    // background changes along with its place and has to change back when the two-week period
    // returns.
    EXPECT_EQ(screen->chengjiaoPriceView()->frame().y(), 160);
    EXPECT_EQ(
        screen->chengjiaoPriceView()->backgroundColor(), ui::Color::hex(QStringLiteral("#278EF6")));
    // The part below follows the shrunken content: a top margin of 10, the 240 of content and a
    // gap of 30 put it at 280.
    EXPECT_EQ(screen->bottomView()->frame().y(), 10 + 240 + 30);
    EXPECT_EQ(screen->bottomView()->height(), 120);
    screenshot(QStringLiteral("statistics_conversion_total"));

    // The selected tab again changes nothing and asks nothing.
    ASSERT_TRUE(ui::test::tap(screen->button2()));
    settle();
    EXPECT_FALSE(screen->type());
    ASSERT_TRUE(ui::test::tap(screen->button1()));
    settle();
    EXPECT_EQ(screen->chengdanCountView()->height(), 80);
    EXPECT_EQ(
        screen->chengjiaoPriceView()->backgroundColor(), ui::Color::hex(QStringLiteral("#0D6DE6")));
    // Both periods came in the first answer, so every switch so far must have been served from it.
    EXPECT_EQ(asked(kTransPath), 1);

    screen->toIntroduce();
    settle();
    ui::AlertView *help = alert();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->title(), "名词解释");
    // Only the number of lines is checked, so the wording can change, but each explanation must
    // stay on a line of its own.
    EXPECT_EQ(help->message().split(u'\n').size(), 4);
    EXPECT_EQ(help->messageLabel()->textAlignment(), ui::TextAlignment::Left);
    EXPECT_EQ(help->buttonTitleAtIndex(0), "我知道了");
    EXPECT_EQ(help->buttonAtIndex(0)->titleColor(), UIColorQMConstant::zq_orange());
    screenshot(QStringLiteral("statistics_conversion_help"));
}

TEST_F(StatisticsScreenTest, ConversionWithAMissingPeriodShowsUnitsOnly)
{
    // The "14" block is missing, yet the screen opens on that period. Amounts then show their bare
    // unit, while the rate falls back to "0%" and not to a lone percent sign.
    answer(kTransPath, okAnswer(R"({"total": {"pv": "9", "order_count": "1", "income": "3000"}})"));
    auto *screen = show(new ZQTransformStatisticsViewController);
    // No figure will appear that could be waited for, so the test waits for the request to end.
    ASSERT_TRUE(quiet());
    settle();
    EXPECT_EQ(screen->figureLabels()[0]->text(), "人次");
    EXPECT_EQ(screen->figureLabels()[2]->text(), "0%");
    EXPECT_EQ(screen->figureLabels()[3]->text(), "元");
    // Called directly instead of tapped, and read without settle(): the labels must be updated by
    // the time the call returns.
    screen->button2Action();
    EXPECT_EQ(screen->figureLabels()[3]->text(), "3000元");
}

// Builds the summary answer piece by piece; the outer object stays open until the closing brace in
// the return. A non-member's answer leaves out isVip and the sources altogether instead of sending
// false. The visitor block has a single date, for the chart with one point.
QByteArray summaryAnswer(bool member, bool area)
{
    QByteArray data = R"({"pv": {"data": )" + QByteArray(kWeek)
        + R"(, "units": {"7": true, "30": false, "90": false}}, "uv": {"data": {"date": ["12-15"],
        "value": [8], "min": 8, "max": 8, "yesterday": 8, "daily": "6"}, "units": {"7": true}})";
    if (member) {
        data += R"(, "isVip": true, "origin_analysis": {"data": )" + QByteArray(kSevenSources)
            + R"(, "units": {"30": true}})";
    }
    if (area)
        data += R"(, "area": {"list": [{"province": "浙江"}]})";
    return okAnswer(data + "}");
}

TEST_F(StatisticsScreenTest, SummaryShowsMemberRowsOnlyToMembers)
{
    // A member with sources but no region block, so that the two tiles of one row must end up in
    // different styles.
    answer(kSummaryPath, summaryAnswer(true, false));
    auto *screen = show(new ZQIPAnalysisViewController);
    // isVip turns true only through the summary answer, so it marks its arrival; quiet() then
    // waits out whatever else is still loading.
    ASSERT_TRUE(until([&] { return screen->isVip(); }));
    ASSERT_TRUE(quiet());
    settle();
    ui::TableView *table = screen->tableView();
    EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath::forRow(0, 2)).height(), 131);
    EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath::forRow(0, 3)).height(), 54);
    EXPECT_EQ(screen->heightForFooterInSection(table, 2), 10);
    EXPECT_EQ(screen->heightForFooterInSection(table, 3), 10);
    auto *tiles = qobject_cast<ZQOtherAnalysisTableViewCell *>(
        table->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 2)));
    ASSERT_TRUE(tiles);
    // Sources without a region: the source half coloured, the region half grey.
    EXPECT_EQ(tiles->leftContentView()->dataStyle(), 1u);
    EXPECT_EQ(tiles->rightContentView()->dataStyle(), 0u);
    // The cards: yesterday and the 30-day average of each block.
    auto *card = qobject_cast<ZQLineImagetableViewCell *>(
        table->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->flowView()->title()->text(), "浏览量");
    // The 202 comes from a JSON number and the 171 from a JSON string; both must print the same
    // way.
    EXPECT_EQ(card->flowView()->yestoday()->text(), "昨日202");
    EXPECT_EQ(card->flowView()->lastLabel()->text(), "近30日日均 171");
    auto *single = qobject_cast<ZQLineImagetableViewCell *>(
        table->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 1)));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->flowView()->title()->text(), "访客量");
    // One date: nothing to spread, the point sits at the left edge.
    EXPECT_EQ(single->flowView()->lineChartView()->pointGap(), 0);
    EXPECT_FALSE(single->flowView()->lineChartView()->isUserInteractionEnabled());
    screenshot(QStringLiteral("statistics_summary_member"));
    // Content height minus visible height is the largest offset, so the second picture shows the
    // end of the table.
    table->setContentOffset(ui::Point(0, table->contentSize().height() - table->height()));
    screenshot(QStringLiteral("statistics_summary_member_bottom"));

    // Goes through the control's own action, so the link from the tile through the cell to the
    // screen is tested too.
    tiles->leftContentView()->sendActions(ui::Control::kTouchUpInside);
    settle();
    auto *sources = qobject_cast<ZQStreamAnalysisViewController *>(top());
    ASSERT_TRUE(sources);
    // The range comes from the source block's units, where only "30" is marked.
    EXPECT_EQ(sources->dateString(), "近30天");
    nav->popToViewController(screen, false);
    settle();
    screen->toPVLine();
    settle();
    auto *trend = qobject_cast<ZQFlowAnalysisViewController *>(top());
    ASSERT_TRUE(trend);
    EXPECT_EQ(trend->type(), 1);
    // The trend path still has its failing reply, so the seven points can only be those handed
    // over from the summary.
    EXPECT_EQ(trend->dataSource().size(), 7);
    nav->popToViewController(screen, false);
    screen->toStationAnalysis();
    settle();
    EXPECT_TRUE(qobject_cast<ZQAllDetailDataViewController *>(top()));
    ASSERT_TRUE(quiet());
    nav->popToViewController(screen, false);
    screen->toLocationAnalysis();
    settle();
    auto *region = qobject_cast<ZQLocationAnaylsisViewController *>(top());
    ASSERT_TRUE(region);
    EXPECT_EQ(region->title(), "地域分析");
    // The address is compared part by part: the host must be the one of the test server, while the
    // scheme has to be https whatever the server itself uses. Port and query are left open.
    const QUrl page(region->urlPath());
    EXPECT_EQ(page.scheme(), "https");
    EXPECT_EQ(page.host(), server.url().host());
    EXPECT_EQ(page.path(), "/mobileapp/highmap.html");
    region->toIntroduce();
    settle();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message().split(u'\n').size(), 2);
}

TEST_F(StatisticsScreenTest, NonMemberSeesTheGateAndTheMembershipPageOverHttps)
{
    // The region block is present although the user is no member. The rows must stay closed all
    // the same, which shows that membership decides and not the data.
    answer(kSummaryPath, summaryAnswer(false, true));
    auto *screen = show(new ZQIPAnalysisViewController);
    // Being idle is also true before the first request goes out, so the count is needed as well.
    // There is no flag to wait for, since isVip stays false.
    ASSERT_TRUE(until([&] { return asked(kSummaryPath) > 0 && requestsIdle(); }));
    settle();
    ui::TableView *table = screen->tableView();
    EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath::forRow(0, 2)).height(), 0);
    EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath::forRow(0, 3)).height(), 0);
    // The closed rows keep a footer of 0.1, not 0, while section 4, which is open to everyone,
    // keeps its 10.
    EXPECT_DOUBLE_EQ(screen->heightForFooterInSection(table, 2), 0.1);
    EXPECT_DOUBLE_EQ(screen->heightForFooterInSection(table, 3), 0.1);
    EXPECT_EQ(screen->heightForFooterInSection(table, 4), 10);
    screenshot(QStringLiteral("statistics_summary_non_member"));

    // Member pointers let the same steps run for all three entries. Each alert has to be dismissed
    // before the next round, or alert() could return the old one.
    for (const auto &gate : {&ZQIPAnalysisViewController::toSourceAnalysis,
             &ZQIPAnalysisViewController::toLocationAnalysis,
             &ZQIPAnalysisViewController::toStationAnalysis}) {
        (screen->*gate)();
        settle();
        ui::AlertView *vip = alert();
        ASSERT_TRUE(vip);
        EXPECT_EQ(vip->message(), ZQIPAnalysisViewController::kVipAlertMessage);
        EXPECT_EQ(vip->buttonTitleAtIndex(0), "暂不开通");
        EXPECT_EQ(vip->buttonTitleAtIndex(1), "马上开通");
        EXPECT_EQ(vip->buttonAtIndex(1)->titleColor(), UIColorQMConstant::zq_orange());
        EXPECT_EQ(top(), screen);
        ASSERT_TRUE(ui::test::tap(vip->buttonAtIndex(0)));
        settle();
        EXPECT_EQ(top(), screen);
    }
    // Accepting is tried apart from the loop because it leaves the summary for the web page.
    screen->showVipAlert();
    settle();
    ASSERT_TRUE(alert());
    ASSERT_TRUE(ui::test::tap(alert()->buttonAtIndex(1)));
    settle();
    auto *web = qobject_cast<WebPageViewController *>(top());
    ASSERT_TRUE(web);
    const QUrl page(web->urlPath());
    EXPECT_EQ(page.scheme(), "https");
    EXPECT_EQ(page.host(), server.url().host());
    EXPECT_EQ(page.path(), "/mobilevip/main.html");
    nav->popToViewController(screen, false);
    settle();
}

TEST_F(StatisticsScreenTest, SummaryPassesVisitorsAsReceivedAndSharesBeforeTheTexts)
{
    // The visitor list is another screen's; what it is handed is what counts here.
    std::optional<sys::DictionaryPtr> handed;
    ViewControllerManager::setScreenFactory(ZQIPAnalysisViewController::kVisitorScreen,
        [&handed](const ViewControllerManager::ScreenArguments &arguments) {
            handed = arguments.options;
            return new ui::ViewController;
        });
    answer(kSummaryPath, summaryAnswer(true, true));
    // The delay of 1500 ms leaves time to open the visitor list before its data has arrived.
    answer(kVisitorPath, okAnswer(R"({"days": 7, "total_number": 12})"), 1500);
    // The lambda is called on the spot, only to set the delay on the reply before it is
    // registered.
    server.routeReply("POST", kSharePath, [] {
        testsupport::Reply r = testsupport::Reply::json(okAnswer(R"({"weixin_friend": {
                "content": "课程与评价", "title": "晓林艺术的机构主页"}})"));
        r.delayMs = 1500;
        return r;
    }());
    auto *screen = show(new ZQIPAnalysisViewController);
    screen->toLastUV();
    settle();
    ASSERT_TRUE(handed.has_value());
    // The list must open at once with nothing handed over, instead of waiting for the answer.
    EXPECT_FALSE(*handed);
    screen->toShare();
    settle();
    ASSERT_FALSE(analytics->events().isEmpty());
    // The event is recorded although the share texts are still on their way, as the next check
    // confirms.
    EXPECT_EQ(analytics->events().last().id, "share_action");
    EXPECT_TRUE(screen->dicShareInfo().isNothing());
    // Sharing may have opened a popup over the window; it is closed before the stack is used
    // again.
    for (ui::PopupWindow *popup : ui::PopupWindow::showing())
        popup->close();
    nav->popToViewController(screen, false);
    settle();

    ASSERT_TRUE(until([&] { return !screen->dicVisitorInfo().isNothing(); }));
    ASSERT_TRUE(until([&] { return !screen->dicShareInfo().isNothing(); }));
    screen->toLastUV();
    settle();
    // The same call now hands over the dictionary, with both values as the server sent them.
    ASSERT_TRUE(*handed);
    EXPECT_EQ((*handed)->value("total_number").toInt(), 12);
    EXPECT_EQ((*handed)->value("days").toInt(), 7);
}

TEST_F(StatisticsScreenTest, TrendOpensOnTheMarkedRangeNewestFirst)
{
    auto *screen = new ZQFlowAnalysisViewController;
    // Type, series and ranges are set before show(), because the screen decides on opening whether
    // it has data or must ask for it. Type 2 leads to the visitor title and to kUvPath.
    screen->setType(2);
    screen->setDefaultDic(sys::Json::parse(QByteArray(kWeek), {true, false}));
    screen->setCycleDic(
        sys::Json::parse(R"({"7": false, "30": true, "90": false})", {true, false}));
    show(screen);
    EXPECT_EQ(screen->title(), "访客数");
    EXPECT_EQ(screen->dateString(), "近30天");
    EXPECT_EQ(screen->cycleArray(), (QStringList{"近7天", "近30天", "近90天"}));
    EXPECT_EQ(screen->selectDateBtn()->title(), "近30天");
    // A series was handed over, so opening must not cost a request.
    EXPECT_EQ(asked(kUvPath), 0);
    KTLineChartView *chart = screen->lineChartView();
    // The axis leaves 20 free on either side of the data: 120 to 202 becomes 100 to 222.
    EXPECT_EQ(chart->yAxisMinValue(), 120 - 20);
    EXPECT_EQ(chart->yAxisMaxValue(), 202 + 20);
    EXPECT_TRUE(chart->pointUserInteractionEnabled());
    ASSERT_EQ(screen->numberOfRowsInSection(screen->tableView(), 0), 7);
    auto *first = qobject_cast<ZQFlowLinetableViewCell *>(
        screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(first);
    // Row 0 shows the last entry of the series, 12-15 with 202: the table runs against the order
    // of the answer.
    EXPECT_EQ(first->dataString(), "12-15");
    EXPECT_EQ(first->valueString(), "202");
    EXPECT_FALSE(screen->noDataView() && screen->noDataView()->superview());
    screenshot(QStringLiteral("statistics_trend"));

    // The drop-down opens on the current range; choosing a row asks for it.
    screen->click();
    settle();
    ASSERT_TRUE(screen->dropDown() && screen->dropDown()->isopen());
    EXPECT_EQ(screen->dropDown()->list(), screen->cycleArray());
    // The index is passed as text; "1" is the place of 近30天 in cycleArray.
    EXPECT_EQ(screen->dropDown()->defaultIndex(), "1");
    screenshot(QStringLiteral("statistics_trend_range"));
    // Row 2 is 近90天, so the request must carry range 90. This path still answers with a failure.
    screen->dropDown()->didSelectRowAtIndexPath(
        screen->dropDown()->table(), ui::IndexPath::forRow(2, 0));
    ASSERT_TRUE(quiet());
    settle();
    EXPECT_EQ(screen->selectDateBtn()->title(), "近90天");
    EXPECT_EQ(paramOf(*lastAsked(kUvPath), QStringLiteral("range")), "90");

    // A failed request keeps the series while the button already shows the new range; the
    // same range chosen again still asks.
    screen->chooseRange(0);
    ASSERT_TRUE(quiet());
    settle();
    EXPECT_EQ(screen->selectDateBtn()->title(), "近7天");
    EXPECT_EQ(screen->dataSource().size(), 7);
    EXPECT_EQ(asked(kUvPath), 2);
    const testsupport::RecordedRequest *asking = lastAsked(kUvPath);
    ASSERT_TRUE(asking);
    EXPECT_EQ(paramOf(*asking, QStringLiteral("range")), "7");
    EXPECT_EQ(paramOf(*asking, QStringLiteral("unit")), "day");
    // A flat series, with minimum and maximum both 10. The axis must still have some height, so
    // its top becomes 11.
    answer(kUvPath, okAnswer(R"({"date": ["12-14", "12-15"], "value": [10, 10], "min": 10,
        "max": 10})"));
    screen->chooseRange(0);
    ASSERT_TRUE(until([&] { return screen->dataSource().size() == 2; }));
    EXPECT_EQ(asked(kUvPath), 3);
    EXPECT_EQ(chart->yAxisMinValue(), 10);
    EXPECT_EQ(chart->yAxisMaxValue(), 11);
}

TEST_F(StatisticsScreenTest, TrendPlaceholderAndNoData)
{
    auto *placeholder = new ZQFlowAnalysisViewController;
    // Values without dates cannot be drawn as a trend. The screen shows its six placeholder rows
    // instead of these two values, and touching the points is turned off.
    placeholder->setDefaultDic(sys::Json::parse(R"({"value": [3, 4]})", {true, false}));
    show(placeholder);
    EXPECT_EQ(placeholder->numberOfRowsInSection(placeholder->tableView(), 0), 6);
    EXPECT_FALSE(placeholder->lineChartView()->pointUserInteractionEnabled());
    EXPECT_FALSE(placeholder->noDataView() && placeholder->noDataView()->superview());
    screenshot(QStringLiteral("statistics_trend_placeholder"));

    // Nothing handed over and a failed request: the no-data view under the header.
    auto *empty = show(new ZQFlowAnalysisViewController);
    ASSERT_TRUE(quiet());
    settle();
    // No type was set, so the default one asks kPvPath. The single request also shows that the
    // placeholder screen before it asked for nothing.
    EXPECT_EQ(asked(kPvPath), 1);
    ASSERT_TRUE(empty->noDataView());
    EXPECT_TRUE(empty->noDataView()->superview());
    // Starting right below the table header keeps the header in view and usable.
    EXPECT_EQ(empty->noDataView()->frame().y(), empty->tableView()->tableHeaderView()->height());
    EXPECT_EQ(visibleLabels(empty->view(), QStringLiteral("暂无数据")).size(), 1);
    screenshot(QStringLiteral("statistics_trend_no_data"));
}

TEST_F(StatisticsScreenTest, SourcesShowSevenEntriesAndNoneAsNoData)
{
    auto *screen = new ZQStreamAnalysisViewController;
    screen->setDefaultDic(sys::Json::parse(QByteArray(kSevenSources), {true, false}));
    show(screen);
    EXPECT_EQ(screen->title(), "来源分析");
    EXPECT_EQ(screen->cycleArray(), (QStringList{"近30天"}));
    EXPECT_EQ(screen->numberOfRowsInSection(screen->tableView(), 0), 7);
    EXPECT_EQ(screen->pieChartView()->tipTitleArray().size(), 7);
    // The expected height is computed from the same dictionary, so it follows the number of
    // entries instead of a fixed figure.
    EXPECT_EQ(screen->chartView()->height(),
        PieChartContentView::heightWithPieChartContentView(screen->defaultDic()));
    EXPECT_FALSE(screen->noDataView() && screen->noDataView()->superview());
    screenshot(QStringLiteral("statistics_sources"));

    // An answer whose lists were all empty arrives as an empty object and changes nothing.
    answer(kSourcePath, okAnswer("{}"));
    screen->chooseRange(0);
    // Waiting for a change in the rows would never end, as none is expected; the end of the
    // request is what counts.
    ASSERT_TRUE(quiet());
    settle();
    // This screen has only one range, so index 0 stands for 30 days, whereas on the trend it
    // stands for 7.
    EXPECT_EQ(paramOf(*lastAsked(kSourcePath), QStringLiteral("range")), "30");
    EXPECT_EQ(screen->numberOfRowsInSection(screen->tableView(), 0), 7);

    auto *none = show(new ZQStreamAnalysisViewController);
    ASSERT_TRUE(quiet());
    settle();
    EXPECT_EQ(none->chartView()->height(), 254);
    ASSERT_TRUE(none->noDataView());
    EXPECT_TRUE(none->noDataView()->superview());
    screenshot(QStringLiteral("statistics_sources_none"));
}

// Makes one page of the detail list. For page 1, row 0 is named prefix plus 100, with pv 900,
// "12.5%" and "30.0%"; row 1 is 101, with 890, "11.5%" and "31.0%". Names carry the page number,
// so a row shows which answer it came from.
QByteArray detailAnswer(qint64 page, qint64 total, int rows, const char *prefix, const char *units)
{
    QByteArray list;
    for (int i = 0; i < rows; ++i) {
        if (i)
            list += ",";
        // Each arg() call also scans the text already filled in. A prefix must therefore not
        // contain a percent sign followed by a digit, or a later value would land inside the name.
        list += QStringLiteral(R"({"name": "%1%2", "pv": %3, "proportion": "%4.5%",
            "wastage_rate": "3%5.0%"})")
                    .arg(QString::fromUtf8(prefix))
                    .arg(page * 100 + i)
                    .arg(900 - i * 10)
                    .arg(12 - i % 10)
                    .arg(i % 10)
                    .toUtf8();
    }
    return okAnswer(QStringLiteral(R"({"rows": [%1], "page": %2, "total_page": %3, "units": %4})")
                        .arg(QString::fromUtf8(list))
                        .arg(page)
                        .arg(total)
                        .arg(QString::fromUtf8(units))
                        .toUtf8());
}

TEST_F(StatisticsScreenTest, DetailPagesWithTheFooterAndDropsALateAnswer)
{
    const char *units = R"({"7": false, "30": true, "90": false})";
    // Page 1 of 3, so there is more to load. The name is long enough to need the limit of two
    // lines checked below.
    answer(kDetailPath, detailAnswer(1, 3, 8, "机构介绍与教学环境的实景照片页面", units));
    auto *screen = show(new ZQAllDetailDataViewController);
    ASSERT_TRUE(until([&] { return screen->dataSource().size() == 8; }));
    settle();
    EXPECT_EQ(screen->title(), "站内细分");
    // page() is the page to ask for next, not the one shown, so it is 2 after the first answer.
    EXPECT_EQ(screen->page(), 2);
    EXPECT_FALSE(screen->footer()->isHidden());
    EXPECT_EQ(screen->cycleArray(), (QStringList{"近7天", "近30天", "近90天"}));
    auto *cell = qobject_cast<ZQAllDetailDataTableViewCell *>(
        screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_LE(cell->nameLabel()->height(), ZQAllDetailDataTableViewCell::kNameMaxHeight);
    EXPECT_EQ(cell->nameLabel()->numberOfLines(), 2);
    // max() keeps the offset at 0 when the rows are shorter than the table.
    screen->tableView()->setContentOffset(ui::Point(0,
        std::max(
            0.0, screen->tableView()->contentSize().height() - screen->tableView()->height())));
    screenshot(QStringLiteral("statistics_detail_footer"));

    answer(kDetailPath, detailAnswer(2, 3, 2, "第二页", units));
    screen->requestSerV();
    // A further page is appended: 8 rows and 2 more make 10.
    ASSERT_TRUE(until([&] { return screen->dataSource().size() == 10; }));
    EXPECT_EQ(paramOf(*lastAsked(kDetailPath), QStringLiteral("page")), "2");
    // Page 3 is slow; meanwhile 近7天 is chosen and answered first.
    answer(kDetailPath, detailAnswer(3, 3, 2, "旧的第三页", units), 1500);
    screen->requestSerV();
    // Lets the page 3 request go out while the slow reply is still the scripted one; the next line
    // replaces it.
    settle();
    answer(kDetailPath, detailAnswer(1, 1, 3, "近七天", R"({"7": true, "30": false})"));
    screen->chooseRange(0);
    EXPECT_EQ(screen->selectDateBtn()->title(), "近7天");
    // Choosing a range starts over: the 3 rows replace the 10 instead of joining them, and the
    // request is for page 1 again.
    ASSERT_TRUE(until([&] { return screen->dataSource().size() == 3; }));
    EXPECT_EQ(paramOf(*lastAsked(kDetailPath), QStringLiteral("range")), "7");
    EXPECT_EQ(paramOf(*lastAsked(kDetailPath), QStringLiteral("page")), "1");
    // The new range has a single page, so there is nothing left for the footer to load.
    EXPECT_TRUE(screen->footer()->isHidden());
    // Waits beyond the slow page 3. Had its two rows been accepted, the list would now hold 5
    // instead of 3.
    ASSERT_TRUE(quiet());
    settle();
    EXPECT_EQ(screen->dataSource().size(), 3);
    EXPECT_TRUE(
        screen->dataSource().first()["name"].toString().startsWith(QStringLiteral("近七天")));
    EXPECT_EQ(screen->dateString(), "近7天");

    // The "no data" view shown before the first answer left the table when rows came; it is
    // freed with the screen all the same.
    const QPointer<ui::View> placeholder(screen->noDataView());
    ASSERT_TRUE(placeholder);
    EXPECT_FALSE(placeholder->superview());
    // Deleting the stack takes the screen along, so screen must not be used from here on. The view
    // may be freed a little later, hence the wait.
    delete nav.data();
    EXPECT_TRUE(until([&] { return placeholder.isNull(); }));
}

TEST_F(StatisticsScreenTest, TilesRedrawOnlyOnAChangeAndIgnoreTapsWithoutBlocks)
{
    ZQOtherAnalysisTableViewCell cell;
    AnalysisContentView *left = cell.leftContentView();
    EXPECT_EQ(left->dataStyle(), 0u);
    EXPECT_EQ(left->titleLabel()->text(), "来源分析");
    EXPECT_EQ(cell.rightContentView()->titleLabel()->text(), "地域分析");
    // The count is compared with this starting value, because building the cell may already have
    // drawn the tile.
    const int before = left->setupCount();
    cell.setLeftDataStyle(0);
    EXPECT_EQ(left->setupCount(), before);
    cell.setLeftDataStyle(1);
    EXPECT_EQ(left->setupCount(), before + 1);
    // No block is set for the left side, so this tap must simply pass without effect. The right
    // side then gets a block and must call it exactly once.
    left->sendActions(ui::Control::kTouchUpInside);
    int taps = 0;
    cell.setRightSectionSelectedBlock([&taps] { ++taps; });
    cell.rightContentView()->sendActions(ui::Control::kTouchUpInside);
    EXPECT_EQ(taps, 1);
}

}  // namespace
