// The statistics screens against the local platform: the demo institution as a member through
// the menu, its trend over 30 days, its seven sources and the three pages of its page detail,
// the conversion figures, and the same summary once the membership is gone.
#include "home/HomeTestSupport.h"

#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ZQUserAccount.h"
#include "home/ZQAllDetailDataViewController.h"
#include "home/ZQDataSummaryViewController.h"
#include "home/ZQFlowAnalysisViewController.h"
#include "home/ZQIPAnalysisViewController.h"
#include "home/ZQStreamAnalysisViewController.h"
#include "home/ZQTransformStatisticsViewController.h"
#include "server/core/Commands.h"
#include "server/core/PlatformServer.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQNavigationController.h"
#include "ui/Label.h"
#include "ui/RefreshView.h"
#include "ui/Window.h"

namespace {

using namespace hometest;

// Adds the two moves the statistics walk repeats: reading the screen just opened as its own class,
// and going back to an earlier screen of the stack.
class StatisticsServerTest : public HomePlatformFixture {
protected:
    // Settles first, so that a push still under way has finished before the top screen is read. A
    // screen of another class gives null, which is why callers assert the result.
    template <typename T> T *topAs()
    {
        settle();
        return qobject_cast<T *>(top());
    }
    // Waits for running requests before popping, so that no answer lands while its screen is being
    // left. A failed assertion here ends this helper without the pop, not the test that called it.
    void back(ui::ViewController *to)
    {
        ASSERT_TRUE(until([] { return requestsIdle(); }));
        nav->popToViewController(to, false);
        settle();
    }
};

// The order matters: the member's screens run first, and the membership is ended just before the
// last summary opens.
TEST_F(StatisticsServerTest, MemberUsesEveryScreenAndANonMemberSeesTheTrendsOnly)
{
    auto *menu = qobject_cast<ZQDataSummaryViewController *>(
        ViewControllerManager::makeScreen(ZQDataSummaryViewController::kClassName));
    ASSERT_TRUE(menu);
    auto *stack = new ZQNavigationController(menu);
    nav = stack;
    stack->installAsRootOf(window.get());
    settle();

    menu->didSelectRowAtIndexPath(menu->tableView(), ui::IndexPath::forRow(0, 0));
    auto *summary = topAs<ZQIPAnalysisViewController>();
    ASSERT_TRUE(summary);
    // The flag starts out unset and turns true with an answer, so it is waited for before the
    // member's row height is read.
    ASSERT_TRUE(until([&] { return summary->isVip(); }));
    EXPECT_EQ(
        summary->heightForRowAtIndexPath(summary->tableView(), ui::IndexPath::forRow(0, 2)), 131);

    summary->toPVLine();
    auto *trend = topAs<ZQFlowAnalysisViewController>();
    ASSERT_TRUE(trend);
    EXPECT_EQ(trend->dataSource().size(), 7);
    EXPECT_EQ(trend->cycleArray(), (QStringList{"近7天", "近30天", "近90天"}));
    // Index 1 is 近30天 in the cycle list, so the trend grows from 7 points to 30.
    trend->chooseRange(1);
    ASSERT_TRUE(until([&] { return trend->dataSource().size() == 30; }));
    back(summary);

    summary->toSourceAnalysis();
    auto *sources = topAs<ZQStreamAnalysisViewController>();
    ASSERT_TRUE(sources);
    EXPECT_EQ(sources->numberOfRowsInSection(sources->tableView(), 0), 7);
    sources->chooseRange(0);
    // The row count was 7 before the choice as well and could not show that it took effect, so the
    // flag is awaited instead.
    ASSERT_TRUE(until([&] { return sources->defaultDic()["units"]["7"].toBool(); }));
    back(summary);

    summary->toStationAnalysis();
    auto *detail = topAs<ZQAllDetailDataViewController>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(until([&] { return detail->dataSource().size() == 10; }));
    EXPECT_FALSE(detail->footer()->isHidden());
    // Each call adds a page to the rows already there: 10, then 20, then 25. The short third page
    // ends the list, and the footer goes.
    detail->requestSerV();
    ASSERT_TRUE(until([&] { return detail->dataSource().size() == 20; }));
    detail->requestSerV();
    ASSERT_TRUE(until([&] { return detail->dataSource().size() == 25; }));
    EXPECT_TRUE(detail->footer()->isHidden());
    back(menu);

    menu->didSelectRowAtIndexPath(menu->tableView(), ui::IndexPath::forRow(1, 0));
    auto *conversion = topAs<ZQTransformStatisticsViewController>();
    ASSERT_TRUE(conversion);
    ASSERT_TRUE(until([&] { return !conversion->figureLabels()[0]->text().isEmpty(); }));
    settle();
    EXPECT_EQ(conversion->figureLabels()[2]->text(), "12.5%");
    EXPECT_EQ(conversion->figureLabels()[3]->text(), "28650.5元");
    // The same label changes within the call, so nothing is awaited here.
    conversion->button2Action();
    EXPECT_EQ(conversion->figureLabels()[3]->text(), "2500000元");
    back(menu);

    ASSERT_TRUE(platformserver::setMembership(_platform.store(), false));
    menu->didSelectRowAtIndexPath(menu->tableView(), ui::IndexPath::forRow(0, 0));
    auto *plain = topAs<ZQIPAnalysisViewController>();
    ASSERT_TRUE(plain);
    // An unset member flag looks the same before and after the answer. Waiting for the page
    // figures first makes the checks below mean something.
    ASSERT_TRUE(until([&] { return !plain->pvInfo().isNothing(); }));
    EXPECT_FALSE(plain->isVip());
    EXPECT_TRUE(plain->sourceInfo().isNothing());
    EXPECT_EQ(plain->heightForRowAtIndexPath(plain->tableView(), ui::IndexPath::forRow(0, 3)), 0);
    screenshot(QStringLiteral("statistics_summary_platform_non_member"));
    back(menu);
}

}  // namespace
