// The teacher and order lists of lesson consumption: no section before an answer, the empty row
// without its button, defaults of missing keys, a failure that keeps the rows, the help bubble,
// and reloading on every return.
#include "signup/ConsumeTestSupport.h"

#include "shell/ViewControllerManager.h"
#include "signup/CanConsumeOrderCell.h"
#include "signup/ConsumeLessonViewController.h"
#include "signup/LessonsNodataCell.h"
#include "signup/OrdersTableViewController.h"
#include "signup/PurchaseViewController.h"
#include "signup/SignUpSetup.h"
#include "signup/TeacherCell.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

using namespace consumetest;
using signuptest::SignUpFixture;

// The second teacher has neither name nor count, which must show as an empty name and 0 orders.
const QByteArray kConsumeTeachers = R"({"list": [
    {"teacher_user_id": "3001", "teacher_user_name": "周雅琴", "count": 2},
    {"teacher_user_id": "3002"}]})";
// S1 leaves out use_plat_ensure and S2 sets it to 0, so a missing flag and a flag that is off can
// be told apart.
const QByteArray kConsumeOrders = R"({"list": [
    {"purchase_id": "S1", "create_time": "2026-12-01 09:00", "user_name": "王小明",
     "subject_name": "钢琴一对一", "lesson_way": "老师上门", "last_length": 1.5},
    {"purchase_id": "S2", "use_plat_ensure": 0, "create_time": "2026-12-02 10:30",
     "user_name": "李思琪", "subject_name": "乐理一对一", "lesson_way": "在线授课",
     "last_length": 2}]})";

class ConsumeListTest : public ConsumeFixture {
protected:
    // The base set-up goes first, because answer() relies on the fixture's server. The detail
    // answer serves the lesson screens that open when an order is tapped.
    void SetUp() override
    {
        ConsumeFixture::SetUp();
        SignUpSetup::install();
        answer(kDetailPath, R"({"detail": {"total_length": 3, "pay_money": 900}})");
    }
    PurchaseViewController *openTeachers()
    {
        // The screen is made by name, the way the discover page does it, and the cast gives null
        // if the name yields another type.
        auto *screen = qobject_cast<PurchaseViewController *>(
            ViewControllerManager::makeScreen(PurchaseViewController::kClassName));
        EXPECT_TRUE(screen) << "the discover page's class name makes the list";
        open(screen);
        return screen;
    }
    // The empty row is the table's background view and not a cell. A null string means that the
    // background is something else or not set, so a comparison with the expected text fails
    // instead of crashing.
    static QString emptyText(ConsumeListViewController *screen)
    {
        auto *empty = qobject_cast<LessonsNodataCell *>(screen->tableView()->backgroundView());
        return empty ? empty->infoLableView()->text() : QString();
    }
    // Popping makes the list below appear again, which starts its reload; callers take their
    // request count before calling this.
    void back()
    {
        nav->popViewController(false);
        settle();
    }
};

// One screen goes through its states in order: waiting, filled, failed, empty. The order matters,
// because the failure can only prove that rows are kept once there are rows.
TEST_F(ConsumeListTest, TeachersFromNoAnswerToRowsToEmpty)
{
    // The answer is delayed so that the checks before it see the screen while it is still waiting.
    answer(kTeacherListPath, kConsumeTeachers, 300);
    PurchaseViewController *screen = openTeachers();
    EXPECT_EQ(screen->title(), QStringLiteral("选择老师"));
    // A null list means no answer has come; an answer without teachers gives a list with count 0.
    // Both show no section, and the background view tells them apart.
    EXPECT_FALSE(screen->teachers());
    EXPECT_EQ(screen->tableView()->numberOfSections(), 0) << "no answer yet";
    EXPECT_FALSE(screen->tableView()->backgroundView());
    ASSERT_TRUE(until([screen] { return screen->teachers() != nullptr; }));
    settle();
    EXPECT_EQ(screen->tableView()->numberOfSections(), 1);
    auto *first = qobject_cast<TeacherCell *>(
        screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    auto *second = qobject_cast<TeacherCell *>(
        screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->nameLabel()->text(), QStringLiteral("周雅琴"));
    EXPECT_EQ(first->countLabel()->text(), QStringLiteral("2个订单"));
    EXPECT_EQ(second->nameLabel()->text(), QString(""));
    EXPECT_EQ(second->countLabel()->text(), QStringLiteral("0个订单"));
    screenshot(QStringLiteral("consume_teachers"));

    // A failure keeps the rows and shows the reason.
    refuse(kTeacherListPath, QStringLiteral("服务繁忙"));
    screen->needStartRefresh();
    ASSERT_TRUE(until([screen] { return toastOn(screen->view()) == u"服务繁忙"; }));
    EXPECT_EQ(screen->teachers()->count(), 2);
    // A failure must also end the pull-to-refresh, or the header would keep spinning.
    EXPECT_FALSE(screen->refreshHeader()->isRefreshing());

    // An answer without "list": the empty row as the background, its button taken out.
    answer(kTeacherListPath, "{}");
    screen->needStartRefresh();
    ASSERT_TRUE(until([screen] { return screen->teachers()->count() == 0; }));
    EXPECT_EQ(screen->tableView()->numberOfSections(), 0);
    EXPECT_EQ(emptyText(screen), QStringLiteral("没有需要消课时的老师"));
    auto *empty = qobject_cast<LessonsNodataCell *>(screen->tableView()->backgroundView());
    ASSERT_TRUE(empty);
    // The button is removed from the row, not merely hidden, so it has no superview.
    EXPECT_FALSE(empty->button()->superview());
    ui::test::advance(3.5);
    screenshot(QStringLiteral("consume_teachers_empty"));
}

TEST_F(ConsumeListTest, HelpBarTogglesTheBubble)
{
    answer(kTeacherListPath, kConsumeTeachers);
    PurchaseViewController *screen = openTeachers();
    ASSERT_TRUE(answered(kTeacherListPath, 1));
    ASSERT_TRUE(screen->helpBar());
    EXPECT_EQ(screen->helpBar()->title(), QStringLiteral("使用帮助"));
    EXPECT_EQ(screen->helpBar()->frame().height(), 44);
    // The bar ends exactly at the lower edge of the view.
    EXPECT_EQ(screen->helpBar()->frame().bottom(), screen->view()->bounds().height());
    ASSERT_TRUE(ui::test::tap(screen->helpBar()));
    settle();
    ASSERT_TRUE(screen->tipView());
    EXPECT_EQ(screen->tipView()->pointerSize(), 4);
    screenshot(QStringLiteral("consume_teachers_help"));
    // The bubble's tap-anywhere layer lies over the bar: the second tap lands there.
    const QPointer<PopTipView> first(screen->tipView());
    ui::test::tapAt(ui::test::screenPoint(screen->helpBar()));
    settle();
    // The screen drops its pointer at once, while the bubble itself may be deleted a little later.
    // That is why the next check polls a QPointer, which turns null when the object is destroyed.
    EXPECT_FALSE(screen->tipView()) << "a second tap closes it";
    EXPECT_TRUE(until([first] { return first.isNull(); })) << "and frees it";
    // This tap goes to the bar itself again, which works because the layer above it went with the
    // bubble.
    ASSERT_TRUE(ui::test::tap(screen->helpBar()));
    settle();
    EXPECT_TRUE(screen->tipView()) << "a third opens it again";
}

// The walk is teachers, orders, lesson and back. Request counts, not the rows, prove the reloads,
// since the server gives the same answer again.
TEST_F(ConsumeListTest, TeacherOpensOrdersWhichOpenTheLengthAndReloadOnReturn)
{
    answer(kTeacherListPath, kConsumeTeachers);
    answer(kOrderListPath, kConsumeOrders);
    PurchaseViewController *teachers = openTeachers();
    ASSERT_TRUE(answered(kTeacherListPath, 1));
    ASSERT_TRUE(
        ui::test::tap(teachers->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0))));
    settle();
    auto *orders = qobject_cast<OrdersTableViewController *>(top());
    ASSERT_TRUE(orders);
    EXPECT_EQ(orders->teacherId(), QStringLiteral("3001"));
    EXPECT_EQ(orders->title(), QStringLiteral("选择订单"));
    ASSERT_TRUE(until([orders] { return orders->orders() != nullptr; }));
    settle();
    // The teacher's id from the tapped row must arrive as the filter of the order request.
    EXPECT_EQ(paramOf(server.lastRequest(), "teacher_user_id"), QStringLiteral("3001"));
    auto *cell = qobject_cast<CanConsumeOrderCell *>(
        orders->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->timeLabel()->text(), QStringLiteral("2026-12-01 09:00"));
    EXPECT_EQ(cell->hoursLeftLabel()->text(), QStringLiteral("剩余1.5小时"));
    EXPECT_EQ(cell->courseLabel()->text(), QStringLiteral("钢琴一对一"));
    screenshot(QStringLiteral("consume_orders"));

    // A missing guarantee flag counts as on; a 0 is handed on as it is.
    for (const auto &[row, ensure] : {std::pair{0, 1}, std::pair{1, 0}}) {
        SCOPED_TRACE(row);
        // The count is taken anew for each row, because every return adds one load.
        const int loads = server.requestCount(kOrderListPath);
        ASSERT_TRUE(ui::test::tap(
            orders->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0))));
        settle();
        auto *lesson = qobject_cast<ConsumeLessonViewController *>(top());
        ASSERT_TRUE(lesson);
        EXPECT_EQ(lesson->usePlatEnsure(), ensure);
        EXPECT_EQ(lesson->purchaseId(), row ? QStringLiteral("S2") : QStringLiteral("S1"));
        // The row number also says how many lesson screens were opened before, so row 0 waits for
        // one detail answer and row 1 for two.
        ASSERT_TRUE(answered(kDetailPath, row + 1));
        back();
        EXPECT_TRUE(answered(kOrderListPath, loads + 1)) << "the orders reload on return";
    }

    answer(kOrderListPath, R"({"list": []})");
    // The count is taken while the orders are still on top, so the extra teacher load below can
    // only come from the return.
    const int teacherLoads = server.requestCount(kTeacherListPath);
    orders->needStartRefresh();
    // The list already holds two orders here, so a count of 0 shows that the new answer has
    // replaced them.
    ASSERT_TRUE(until([orders] { return orders->orders()->count() == 0; }));
    EXPECT_EQ(emptyText(orders), QStringLiteral("没有可消课时"));
    ui::test::advance(0.5);
    screenshot(QStringLiteral("consume_orders_empty"));
    back();
    EXPECT_TRUE(answered(kTeacherListPath, teacherLoads + 1)) << "the teachers reload on return";
}

}  // namespace
