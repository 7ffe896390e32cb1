// The data overview: the overall figures (income exact to the cent), the day figures counted
// once from the answer with income summed exactly, each curve's own series on every configure,
// the ranges of short and small series, the share row, a failure, and its one entry (the home
// screen's action, the test panel in the app).
#include "home/HomeTestSupport.h"

#include "common/NSDateCategory.h"
#include "framework/KTXAxisView.h"
#include "home/BaseInfoViewController.h"
#include "home/CurveCell.h"
#include "home/HomeViewController.h"
#include "home/OverallCell.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQNavigationController.h"
#include "shell/ZQShareController.h"
#include "sys/Clock.h"
#include "sys/Json.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/testing/Driver.h"
#include "vendor/ShareKit.h"
#include "vendor/testing/Fakes.h"

namespace {

using namespace hometest;

// Tests that open a screen route this path first, because the screen asks for its figures as soon
// as it is shown.
const QString kBaseInfoPath = QStringLiteral("/app/index/getBaseInfo.do");

// Runs the screen on a plain navigation stack whose root is an empty controller. The day strings
// are worked out in SetUp and put into the answers by answer(), so the fixtures hold no fixed
// dates for today or yesterday.
class BaseInfoTest : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        shareKit = vendor::testing::installFakeShareKit();
        today = NSDateCategory::dayString(sys::Clock::now());
        // The clock counts seconds, so 86400 is one day back. The screen's own yesterday() and
        // today() are later compared with these two strings, so both sides have to read the same
        // clock.
        yesterday = NSDateCategory::dayString(sys::Clock::now() - 86400);
        root = new ui::ViewController;
        auto *stack = new ZQNavigationController(root);
        nav = stack;
        stack->installAsRootOf(window.get());
        settle();
    }
    void TearDown() override
    {
        vendor::testing::uninstallFakes();
        HomeFixture::TearDown();
    }
    // An answer with the day strings filled in: "Y" is yesterday, "T" today.
    QByteArray answer(QByteArray json) const
    {
        // The quotes are part of the match, so a value that is exactly "Y" or "T" is replaced and
        // a longer string holding the letter stays as it is. The day strings go in before
        // okAnswer() wraps the data.
        json.replace("\"Y\"", "\"" + yesterday.toUtf8() + "\"");
        json.replace("\"T\"", "\"" + today.toUtf8() + "\"");
        return okAnswer(json);
    }
    BaseInfoViewController *open(const sys::DictionaryPtr &share)
    {
        // The share data travels as the screen's options, and null means a screen opened without
        // any. The screen is made by class name through the manager instead of being constructed
        // here, so the registration of the name is tested too.
        ViewControllerManager::ScreenArguments arguments;
        arguments.options = share;
        auto *screen = qobject_cast<BaseInfoViewController *>(
            ViewControllerManager::makeScreen(BaseInfoViewController::kClassName, arguments));
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. On a wrong class nothing is pushed and null is returned, which callers
        // have to check.
        EXPECT_TRUE(screen);
        if (screen)
            nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    ui::TableViewCell *cellOf(BaseInfoViewController *screen, int section)
    {
        const ui::IndexPath ip = ui::IndexPath::forRow(0, section);
        // The row is scrolled into place without animation and the layout settled before the cell
        // is asked for, so the cell returned is the one on screen. Every call moves the table,
        // which is why toTop() is needed before a picture.
        screen->tableView()->scrollToRowAtIndexPath(ip, ui::TableView::ScrollPosition::Top, false);
        settle();
        return screen->tableView()->cellForRowAtIndexPath(ip);
    }
    // Back to the top, for a picture of the whole first screen.
    void toTop(BaseInfoViewController *screen)
    {
        ui::TableView *table = screen->tableView();
        // The resting position lies above zero by the top inset: with an inset of 64 the offset is
        // -64, and the first row then starts right under the inset.
        table->setContentOffset(ui::Point(0, -table->contentInset().top));
        settle();
    }
    CurveCell *curve(BaseInfoViewController *screen, int section)
    {
        // Null when the section's row is of another cell class, such as the overall figures in
        // section 0.
        return qobject_cast<CurveCell *>(cellOf(screen, section));
    }
    static QList<double> series(CurveCell *cell)
    {
        // Plain doubles make the plotted values comparable with a literal list in one EXPECT_EQ,
        // including their order and count.
        QList<double> out;
        for (const sys::Value &v : cell->dataArray())
            out << v.toDouble();
        return out;
    }

    vendor::testing::FakeShareKit *shareKit = nullptr;
    QString today;
    QString yesterday;
    // A guarded pointer: it turns null when the controller is destroyed together with its stack,
    // and it owns nothing.
    QPointer<ui::ViewController> root;
};

// Calls the static counting and range functions directly, without a screen or a request, so a
// wrong figure here cannot come from the cells or from loading.
TEST_F(BaseInfoTest, DayFiguresAddUpEachDayOnceWithIncomeExact)
{
    struct Case {
        const char *name;
        QByteArray data;
        quint64 yesterdayPv, todayPv, yesterdayOrders, todayOrders;
        QString yesterdayIncome, todayIncome;
    };
    // In the first case yesterday gets 3 + 4 = 7, today gets 9, and the 50 of 2001-01-01 goes to
    // neither. In the third, 2.9 and the string "3" have to give 5, not 6, so the fraction is cut
    // and numbers sent as text still count.
    const QList<Case> cases{
        {"two points of one day, one of neither", R"({"pvs": [{"time": "Y", "number": 3},
            {"time": "Y", "number": 4}, {"time": "2001-01-01", "number": 50},
            {"time": "T", "number": 9}]})",
            7, 9, 0, 0, "0.00", "0.00"},
        {"missing lists", R"({})", 0, 0, 0, 0, "0.00", "0.00"},
        {"counts drop their fraction", R"({"order": [{"time": "T", "number": 2.9},
            {"time": "T", "number": "3"}]})",
            0, 0, 0, 5, "0.00", "0.00"},
        // 12.5 shows as 12.50: the day figure keeps the cents its curve plots.
        {"income keeps its cents", R"({"incomes": [{"time": "Y", "number": 12.5},
            {"time": "T", "number": 0.1}, {"time": "T", "number": 0.2}]})",
            0, 0, 0, 0, "12.50", "0.30"},
    };
    for (const Case &c : cases) {
        // The case goes through the full answer and is unwrapped again, so the day strings are
        // filled in and dayFiguresOf() receives just the part under "data".
        const sys::Value data = sys::Json::parse(answer(c.data))["data"];
        const BaseInfoViewController::DayFigures f
            = BaseInfoViewController::dayFiguresOf(data, yesterday, today);
        EXPECT_EQ(f.yesterdayPvCount, c.yesterdayPv) << c.name;
        EXPECT_EQ(f.todayPvCount, c.todayPv) << c.name;
        EXPECT_EQ(f.yesterdayOrderCount, c.yesterdayOrders) << c.name;
        EXPECT_EQ(f.todayOrderCount, c.todayOrders) << c.name;
        // Income is compared as text with two decimals, so a figure that lost its cents would show
        // up as "12.00" instead of "12.50".
        EXPECT_EQ(f.yesterdayIncome.toFixed(2), c.yesterdayIncome) << c.name;
        EXPECT_EQ(f.todayIncome.toFixed(2), c.todayIncome) << c.name;
    }
    // The largest value rounded toward zero; nothing gives 0.
    EXPECT_EQ(CurveCell::yRangeOf({}), 0);
    // Values below 1 leave a range of length 0, which the curve must be able to draw; the order
    // section of the next test does so.
    EXPECT_EQ(CurveCell::yRangeOf({sys::Value(0.4), sys::Value(0.9)}), 0);
    // The largest value stands in the middle, so taking the first or the last point would give 3
    // or 7 instead of 12.
    EXPECT_EQ(CurveCell::yRangeOf({sys::Value(3), sys::Value(12.5), sys::Value(7)}), 12);
}

TEST_F(BaseInfoTest, ShowsTheFiguresAndEachSectionsOwnCurve)
{
    // Today has two points, 17 and 3: the curve keeps them apart while the day figure adds them to
    // 20. The point from 2001 is plotted but belongs to neither day.
    testsupport::Reply reply = testsupport::Reply::json(answer(R"({"totalPv": 3560,
        "totalIncome": 254.745, "orderCount": 48, "commentCount": 9,
        "pvs": [{"time": "2001-01-01", "number": 30}, {"time": "Y", "number": 42},
            {"time": "T", "number": 17}, {"time": "T", "number": 3}],
        "order": [{"time": "T", "number": 0.5}],
        "incomes": [{"time": "Y", "number": 12.5}, {"time": "T", "number": 99.9}]})"));
    // The delay leaves time to read the cells and take a picture in the state before the data; an
    // immediate answer could arrive while open() settles.
    reply.delayMs = 800;
    server.routeReply("POST", kBaseInfoPath, reply);
    BaseInfoViewController *screen = open(nullptr);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "查数据");
    EXPECT_EQ(screen->yesterday(), yesterday);
    EXPECT_EQ(screen->today(), today);

    // Before the data: the layout's figures, empty curves, day labels at 0.
    auto *overall = qobject_cast<OverallCell *>(cellOf(screen, 0));
    ASSERT_TRUE(overall);
    EXPECT_EQ(overall->totalIncomeLbl()->text(), OverallCell::kEmptyFigure);
    CurveCell *incomes = curve(screen, BaseInfoViewController::kIncomeSection);
    ASSERT_TRUE(incomes);
    EXPECT_TRUE(incomes->dataArray().isEmpty());
    EXPECT_EQ(incomes->leftLbl()->text(), "昨日收入 0.00");
    toTop(screen);
    screenshot(QStringLiteral("base_info_before_data"));

    // Waits for the stored answer and for idle requests together, so the cells are read after the
    // load has finished.
    ASSERT_TRUE(until([&] { return screen->dicBaseInfo() && requestsIdle(); }));
    settle();
    // The cell is looked up again because the answer reloads the table, and the pointer from
    // before need not be the cell now shown.
    overall = qobject_cast<OverallCell *>(cellOf(screen, 0));
    EXPECT_EQ(overall->pvLbl()->text(), "3560");
    EXPECT_EQ(overall->totalIncomeLbl()->text(), "254.75") << "decimal rounding, not binary";
    EXPECT_EQ(overall->orderCountLbl()->text(), "48");
    EXPECT_EQ(overall->commentLbl()->text(), "9");
    toTop(screen);
    screenshot(QStringLiteral("base_info_with_data"));

    struct Expected {
        int section;
        QList<double> values;
        qint64 yRange;
        QString left, right;
    };
    // The range is the section's largest value cut to a whole number: 42 stays 42, 0.5 becomes 0
    // and 99.9 becomes 99. The single order of 0.5 also counts as 0 in the day label.
    const QList<Expected> expected{
        {BaseInfoViewController::kPvSection, {30, 42, 17, 3}, 42, "昨日浏览 42", "今日浏览 20"},
        // One point below 1: x and y ranges of length 0.
        {BaseInfoViewController::kOrderSection, {0.5}, 0, "昨日订单 0", "今日订单 0"},
        {BaseInfoViewController::kIncomeSection, {12.5, 99.9}, 99, "昨日收入 12.50",
            "今日收入 99.90"},
    };
    // Down and up again, so cells are reused across sections.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Expected &e : expected) {
            CurveCell *cell = curve(screen, e.section);
            ASSERT_TRUE(cell) << e.section;
            // A reused cell that kept its former section's points would fail here, most likely in
            // the second pass.
            EXPECT_EQ(series(cell), e.values) << e.section << " pass " << pass;
            EXPECT_EQ(cell->yRange(), e.yRange) << e.section;
            EXPECT_EQ(cell->leftLbl()->text(), e.left) << e.section;
            EXPECT_EQ(cell->rightLbl()->text(), e.right) << e.section;
            EXPECT_DOUBLE_EQ(cell->curveView()->yAxisMaxValue(), double(e.yRange));
            // One point has no neighbour to keep a distance from, so the gap has to be 0 rather
            // than the result of a division by count minus one.
            if (e.values.size() == 1) {
                EXPECT_DOUBLE_EQ(cell->curveView()->pointGap(), 0);
            }
        }
        // Scrolls back up at the end of a pass, so the next one comes down again from the first
        // section.
        cellOf(screen, 0);
    }
    // The day figures were counted once, however often the rows were configured.
    EXPECT_EQ(screen->dayFigures().todayPvCount, 20u);
    // The income curve plots the cents.
    EXPECT_DOUBLE_EQ(
        curve(screen, BaseInfoViewController::kIncomeSection)->scatterPlot()->valueAt(0), 12.5);
    screenshot(QStringLiteral("base_info_curves"));
}

TEST_F(BaseInfoTest, TheShareRowSharesTheHomePageOnlyWithShareData)
{
    // Even an empty object is an answer: dicBaseInfo() has to become set for it, or the waits
    // below would run out.
    server.routeReply("POST", kBaseInfoPath, testsupport::Reply::json(answer(R"({})")));
    BaseInfoViewController *bare = open(nullptr);
    ASSERT_TRUE(bare);
    // The answer reloads the table, which makes the share row anew.
    ASSERT_TRUE(until([&] { return bare->dicBaseInfo() && requestsIdle(); }));
    ui::TableViewCell *share = cellOf(bare, BaseInfoViewController::kShareSection);
    ASSERT_TRUE(share);
    EXPECT_EQ(share->textLabel()->text(), "分享主页，提升人气、订单、收入");
    ASSERT_TRUE(ui::test::tap(share));
    settle();
    // The platform's name is a label of the share sheet, so not finding it means the tap opened no
    // sheet.
    EXPECT_FALSE(ui::test::findByText(
        ZQShareController::getClientNameWithType(vendor::SharePlatform::WeChatSession)));
    nav->popViewController(false);
    settle();

    // Content is given for one platform under "weixin_friend", and it has to arrive as that of
    // WeChatSession, the platform tapped below.
    const sys::DictionaryPtr shareInfo = sys::Json::parse(QByteArray(R"({"weixin_friend": {
        "content": "课程与评价", "title": "晓林艺术的机构主页",
        "url": "https://m.orbilo.test/org/1", "pic": "https://m.orbilo.test/logo.png"}})"))
                                             .dictionary();
    BaseInfoViewController *screen = open(shareInfo);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(until([&] { return screen->dicBaseInfo() && requestsIdle(); }));
    ASSERT_TRUE(ui::test::tap(cellOf(screen, BaseInfoViewController::kShareSection)));
    settle();
    ui::View *target = ui::test::findByText(
        ZQShareController::getClientNameWithType(vendor::SharePlatform::WeChatSession));
    ASSERT_TRUE(target);
    ASSERT_TRUE(ui::test::tap(target));
    // The share reaches the fake some time after the tap, and last() needs a list that is not
    // empty.
    ASSERT_TRUE(until([this] { return !shareKit->shares().isEmpty(); }));
    const sys::DictionaryPtr shared
        = shareKit->shares().last().parameters.contentFor(vendor::SharePlatform::WeChatSession);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->value(vendor::ShareParameters::kTitle).toString(), "晓林艺术的机构主页");
    EXPECT_EQ(
        shared->value(vendor::ShareParameters::kUrl).toString(), "https://m.orbilo.test/org/1");
}

TEST_F(BaseInfoTest, AFailureShowsItsReasonAndLeavesTheScreenEmpty)
{
    server.routeReply("POST", kBaseInfoPath,
        testsupport::Reply::json(failAnswer(500, QStringLiteral("数据统计中，请稍后"))));
    BaseInfoViewController *screen = open(nullptr);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(until([&] { return toastOn(screen->view()).contains("数据统计中，请稍后"); }));
    // No data is stored on failure, so the curve rows fall back to day figures of 0 instead of an
    // error text.
    EXPECT_FALSE(screen->dicBaseInfo());
    EXPECT_EQ(curve(screen, BaseInfoViewController::kPvSection)->leftLbl()->text(), "昨日浏览 0");
}

TEST_F(BaseInfoTest, TheHomeActionOpensItWithTheHomePagesShareDataAndThePanelListsIt)
{
    bool onPanel = false;
    // The flag is or-ed over the rows, so one matching entry is enough and its place in the panel
    // does not matter.
    for (const ViewControllerManager::TestPanelScreen &row :
        ViewControllerManager::testPanelScreens())
        onPanel = onPanel || (row.title == "查数据" && row.className == "BaseInfoViewController");
    EXPECT_TRUE(onPanel);

    server.routeReply("POST", kBaseInfoPath, testsupport::Reply::json(answer(R"({})")));
    // The plain stack from SetUp has to go before openHome() puts up the home screen with its own.
    delete nav.data();
    openHome();
    home->showBaseInfoAction();
    settle();
    auto *screen = qobject_cast<BaseInfoViewController *>(top());
    ASSERT_TRUE(screen);
    // Nothing in this test hands over share data, so what the screen holds must have come from the
    // home page through the action.
    ASSERT_TRUE(screen->dicShareInfo());
    EXPECT_EQ(sys::Value(screen->dicShareInfo())["weixin_friend"]["title"].toString(),
        "晓林艺术的机构主页");
    ASSERT_TRUE(until([&] { return screen->dicBaseInfo() && requestsIdle(); }));
}

}  // namespace
