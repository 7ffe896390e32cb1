// The course action menu: where it sits for anchors near every edge, what a row tap tells the
// delegate, and that a tap beside it only closes it.
#include "courses/PopMenuView.h"
#include "courses/CoursesTestSupport.h"

#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace coursetest {
namespace {

struct MenuRecorder final : PopMenuViewDelegate {
    QList<qint64> rows;
    void didSelectedRowAtIndex(qint64 index) override { rows << index; }
};

class PopMenu : public CourseFixture {
protected:
    PopMenuView *open(const ui::Point &anchor)
    {
        auto *menu = new PopMenuView(anchor,
            {QStringLiteral("推荐"), QStringLiteral("分享"), QStringLiteral("分类至")},
            {QString(""), QString("")});
        menu->setDelegate(&recorder);
        menu->showinView(window.get());
        settle();
        return menu;
    }
    MenuRecorder recorder;
};

TEST(PopMenuFrame, StaysOnTheScreenAndOpensUpwardNearTheBottom)
{
    const struct {
        double screenW, screenH, x, y;
        qint64 rows;
        ui::Rect frame;
    } cases[] = {
        // 10 points from the right edge of a narrow screen: pushed in to 5 from the edge.
        {320, 568, 310, 100, 3, ui::Rect(223, 100, 92, 114)},
        {320, 568, 20, 100, 3, ui::Rect(5, 100, 92, 114)},
        {320, 568, 160, 100, 1, ui::Rect(114, 100, 92, 38)},
        {375, 667, 365, 200, 3, ui::Rect(278, 200, 92, 114)},
        {375, 667, 0, 0, 2, ui::Rect(5, 0, 92, 76)},
        {375, 667, 187.5, 300, 3, ui::Rect(141.5, 300, 92, 114)},
        // 50 points above the bottom: three rows open upward, their top at y - 114.
        {375, 667, 100, 617, 3, ui::Rect(54, 503, 92, 114)},
        {320, 568, 300, 518, 3, ui::Rect(223, 404, 92, 114)},
        // Reaching the bottom edge exactly also opens upward; one point less fits below.
        {375, 667, 100, 553, 3, ui::Rect(54, 439, 92, 114)},
        {375, 667, 100, 552, 3, ui::Rect(54, 552, 92, 114)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.screenW << "x" << c.screenH << " at " << c.x << "," << c.y << " rows " << c.rows);
        EXPECT_EQ(
            PopMenuView::frameFor(ui::Point(c.x, c.y), c.rows, ui::Size(c.screenW, c.screenH)),
            c.frame);
    }
}

TEST_F(PopMenu, ARowTellsTheDelegateAndClosesTheMenu)
{
    QPointer<PopMenuView> menu = open(ui::Point(300, 120));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->frame(), ui::Rect(254, 120, 92, 114));
    ASSERT_TRUE(menu->dismissButton());
    EXPECT_EQ(menu->dismissButton()->frame(), ui::Screen::bounds());
    EXPECT_EQ(menu->alpha(), 1);
    screenshot(QStringLiteral("courses_pop_menu_down"));

    ASSERT_TRUE(ui::test::tap(ui::test::findByText(QStringLiteral("分享"), menu)));
    settle();
    EXPECT_EQ(recorder.rows, QList<qint64>{1});
    EXPECT_TRUE(testsupport::waitUntil([&menu] { return !menu; })) << "the menu goes after a row";
}

TEST_F(PopMenu, ATapBesideTheMenuOnlyClosesIt)
{
    QPointer<PopMenuView> menu = open(ui::Point(60, 600));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->frame().y(), 600 - 114) << "near the bottom it opens upward";
    screenshot(QStringLiteral("courses_pop_menu_up"));
    QPointer<ui::Button> behind = menu->dismissButton();
    ui::test::tapAt(ui::Point(300, 100));
    settle();
    EXPECT_TRUE(testsupport::waitUntil([&menu, &behind] { return !menu && !behind; }));
    EXPECT_TRUE(recorder.rows.isEmpty());
}

}  // namespace
}  // namespace coursetest
