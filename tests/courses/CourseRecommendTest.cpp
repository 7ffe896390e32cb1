// The recommended courses: the add button and its inset against the limit, removal (by the
// recommendation's id) re-applying the limit, the end rows' move buttons, the order sent by
// "完成" (by course ids) and its failure shown after the screen is gone, the empty state; and
// the pick list: recommended courses hidden, the limit, the ids sent in the order picked.
#include "courses/CourseCell.h"
#include "courses/CourseRecommendViewController.h"
#include "courses/CoursesTestSupport.h"
#include "courses/SelCourseTypeViewController.h"
#include "courses/SelCourseViewController.h"

#include "framework/NoDataView.h"
#include "framework/TableRowEdits.h"
#include "framework/ZQObjectButton.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace coursetest {
namespace {

class CourseRecommend : public CourseFixture {
protected:
    static inline const QString kOrderPath = QStringLiteral("/app/course/recommend/order.do");

    void SetUp() override
    {
        // The base comes first: it starts the server and resets the state that answerOrder's route
        // builds on.
        CourseFixture::SetUp();
        answerOrder(0);
    }

    // The order path needs its own answer because answerChanges does not cover it. The message
    // differs from the one used there, so a toast shows which request failed. Code 0 means
    // success.
    void answerOrder(qint64 code)
    {
        server.routeReply("", kOrderPath,
            testsupport::Reply::json(code == 0
                    ? okAnswer("{}")
                    : QStringLiteral(R"({"code": %1, "msg": "排序失败了"})").arg(code).toUtf8()));
    }

    // The list under a root screen, so that it can be popped.
    CourseRecommendViewController *openList()
    {
        auto *root = new ui::ViewController;
        show(root);
        auto *screen = new CourseRecommendViewController;
        nav->pushViewController(screen, false);
        settle();
        // Either end state will do, since some tests serve no rows. A load that fails reaches
        // neither, so the wait runs out and is reported here.
        EXPECT_TRUE(testsupport::waitUntil([screen] {
            return screen->listData()->status() == ZQListData::kStatusHasItems
                || screen->listData()->status() == ZQListData::kStatusEmpty;
        }));
        waitForQuiet();
        return screen;
    }

    // Gives null when the table has no cell at the index or the cell is of another class. Look the
    // row up again after a change to the list, because another course may then stand at that
    // index.
    CourseCell *row(CourseRecommendViewController *screen, int index)
    {
        return qobject_cast<CourseCell *>(
            screen->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, index}));
    }

    // Removes the toasts on the window at once, without the fade, so that a following toastOn()
    // can find only a newer one. Those on a screen's own view are left alone.
    void clearHints()
    {
        for (ui::ProgressHud *hud : ui::ProgressHud::allHudsForView(window.get()))
            hud->hide(false);
        settle();
    }
};

TEST_F(CourseRecommend, TheAddButtonAndItsInsetFollowTheLimit)
{
    // With no online value the limit is 10: nine rows leave room, ten do not. A value of 12 makes
    // room for ten rows again. The null cases have to come first, because setLimit ignores null
    // and would leave an earlier value in force.
    const struct {
        QString limit;  // null: no online value
        qint64 count;
        bool shown;
    } cases[] = {
        {QString(), 9, true},
        {QString(), 10, false},
        {QStringLiteral("0"), 10, false},
        {QStringLiteral("12"), 10, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << qPrintable(c.limit) << " " << c.count);
        setLimit(c.limit);
        serveRecommended(c.count);
        CourseRecommendViewController *screen = openList();
        ASSERT_EQ(screen->listData()->list()->count(), c.count);
        EXPECT_EQ(screen->recommendButton()->isHidden(), !c.shown);
        // The inset lets the last row scroll clear of the button, so it has to go back to 0 when
        // the button is hidden.
        EXPECT_EQ(screen->tableView()->contentInset().bottom,
            c.shown ? CourseRecommendViewController::kAddButtonHeight + 10 : 0);
        screenshot(QStringLiteral("course-recommend-%1@2x").arg(c.shown ? "room" : "full"));
        // Takes this pass's screens off the window before the next pass changes the limit and the
        // served rows.
        window->setRootViewController(nullptr);
        settle();
    }
}

TEST_F(CourseRecommend, RemovingSendsTheRecommendationIdAndReappliesTheLimit)
{
    // Ten rows are exactly the default limit, so the add button starts hidden and a single removal
    // has to bring it back.
    serveRecommended(10);
    CourseRecommendViewController *screen = openList();
    ASSERT_TRUE(screen->recommendButton()->isHidden());
    CourseCell *second = row(screen, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->leftButton()->title(), CourseRecommendViewController::kRemoveTitle);
    ASSERT_TRUE(ui::test::tap(second->leftButton()));
    ASSERT_TRUE(
        testsupport::waitUntil([screen] { return screen->listData()->list()->count() == 9; }));
    // serveRecommended gives course 100 + i the recommendation i.
    EXPECT_EQ(sent(kDelPath, "recommendIds"), QStringList{"2"});
    // Course 102 is gone and 103 has moved up from index 2 to index 1.
    EXPECT_EQ(screen->listData()->list()->at(1)["id"].toInt(), 103);
    EXPECT_FALSE(screen->recommendButton()->isHidden());
    EXPECT_EQ(screen->tableView()->contentInset().bottom,
        CourseRecommendViewController::kAddButtonHeight + 10);

    // A refused removal leaves the list as it is and says why.
    // The "删除中" spinner holds touches until it has faded out.
    ASSERT_TRUE(testsupport::waitUntil([screen] {
        for (ui::ProgressHud *hud : ui::ProgressHud::allHudsForView(screen->view())) {
            if (!hud->isHidden() && hud->superview())
                return false;
        }
        return true;
    }));
    // Changes only the answers to requests that arrive from now on; the first removal has already
    // succeeded.
    answerChanges(500);
    ASSERT_TRUE(ui::test::tap(row(screen, 0)->leftButton()));
    ASSERT_TRUE(testsupport::waitUntil(
        [this, screen] { return toastOn(screen->view()) == QStringLiteral("服务器开小差了"); }));
    EXPECT_EQ(screen->listData()->list()->count(), 9);
}

TEST_F(CourseRecommend, TheNewOrderIsSentAsCourseIdsAndItsFailureOutlivesTheScreen)
{
    serveRecommended(3);
    CourseRecommendViewController *screen = openList();
    CourseCell *first = row(screen, 0);
    CourseCell *last = row(screen, 2);
    ASSERT_TRUE(first && last);
    // The first row cannot move up and the last cannot move down, so those two buttons are
    // disabled and drawn in the light colour and image.
    const ui::Color light = ui::Color::rgb(204, 204, 204);
    EXPECT_FALSE(first->midButton()->isEnabled());
    EXPECT_EQ(first->midButton()->titleColor(), light);
    EXPECT_EQ(first->midButton()->image(), ui::Image::named(TableRowEdits::kUpLightImage));
    EXPECT_TRUE(first->rightButton()->isEnabled());
    EXPECT_FALSE(last->rightButton()->isEnabled());
    EXPECT_EQ(last->rightButton()->titleColor(), light);
    EXPECT_EQ(last->rightButton()->image(), ui::Image::named(TableRowEdits::kDownLightImage));
    EXPECT_FALSE(screen->finishEnable());

    // Moving the first row down turns 101,102,103 into 102,101,103. Moving the third row up then
    // gives 102,103,101, the order expected in the request below.
    ASSERT_TRUE(ui::test::tap(first->rightButton()));
    settle();
    ASSERT_TRUE(ui::test::tap(row(screen, 2)->midButton()));
    settle();
    EXPECT_TRUE(screen->finishEnable());
    ui::View *done = ui::test::findByText(CourseRecommendViewController::kDoneTitle);
    ASSERT_TRUE(done);

    // Set before the tap, since "完成" sends the order at once and the refusal has to be what
    // answers it.
    answerOrder(500);
    QPointer<CourseRecommendViewController> alive(screen);
    ASSERT_TRUE(ui::test::tap(done));
    settle();
    EXPECT_NE(nav->topViewController(), screen) << "the screen closes without waiting";
    // toastOn() without a view reads the window, the place left to show the message once the
    // screen has been popped.
    ASSERT_TRUE(testsupport::waitUntil([this] {
        return toastOn() == QStringLiteral("排序失败了");
    })) << "the failure shows on the window after the pop";
    EXPECT_EQ(sent(kOrderPath, "recommendIds"), QStringList{"102,103,101"});
}

TEST_F(CourseRecommend, AnEmptyListShowsItsInvitationAndSendsNoOrder)
{
    serveRecommended(0);
    CourseRecommendViewController *screen = openList();
    NoDataView *empty = screen->noDataView();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->textLbl()->text(), CourseRecommendViewController::kEmptyText);
    EXPECT_EQ(empty->bottomButton()->title(), QStringLiteral("+推荐课程"));
    screenshot(QStringLiteral("course-recommend-empty@2x"));

    // Its button opens the type sheet; the picked type's list opens with nothing recommended.
    ASSERT_TRUE(ui::test::tap(empty->bottomButton()));
    settle();
    ASSERT_TRUE(screen->vcSelectCourseType());
    // The selection is handed to the sheet directly instead of through a tap. Row 1 stands for
    // course type 2, as the picker's courseType() confirms below.
    screen->vcSelectCourseType()->didSelectRowAtIndexPath(
        screen->vcSelectCourseType()->tableView(), ui::IndexPath{0, 1});
    settle();
    auto *picker = qobject_cast<SelCourseViewController *>(nav->topViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->courseType(), 2);
    EXPECT_TRUE(picker->dicCourseSelected()->isEmpty());
    // Back to the recommended list, so that finishAction below runs with that screen on top and
    // can be seen to close it.
    nav->popViewController(false);
    settle();
    waitForQuiet();

    screen->finishAction();
    settle();
    // Gives an order sent by mistake time to arrive, so that the count of 0 below means something.
    waitForQuiet();
    EXPECT_EQ(server.requestCount(kOrderPath), 0);
    EXPECT_NE(nav->topViewController(), screen);
}

TEST_F(CourseRecommend, ThePickListHidesTheRecommendedAndRefusesPicksPastTheLimit)
{
    // Eight recommended courses leave two of the ten places. Two of them, 101 and 102, are mixed
    // into the served course list, so the pick list has something to hide.
    serveRecommended(8);
    serveCourses({course(101, 2, QStringLiteral("推荐1"), true, 1),
        course(201, 2, QStringLiteral("钢琴班")), course(102, 2, QStringLiteral("推荐2"), true, 2),
        course(202, 2, QStringLiteral("英语班")), course(203, 2, QStringLiteral("数学班"))});
    CourseRecommendViewController *screen = openList();
    ASSERT_TRUE(ui::test::tap(screen->recommendButton()));
    settle();
    ASSERT_TRUE(screen->vcSelectCourseType());
    screen->vcSelectCourseType()->didSelectRowAtIndexPath(
        screen->vcSelectCourseType()->tableView(), ui::IndexPath{0, 1});
    settle();
    auto *picker = qobject_cast<SelCourseViewController *>(nav->topViewController());
    ASSERT_TRUE(picker);
    ASSERT_TRUE(testsupport::waitUntil(
        [picker] { return picker->listData()->status() == ZQListData::kStatusHasItems; }));
    waitForQuiet();
    // Takes the newest list request, the one made for the type just chosen.
    EXPECT_EQ(sent(kListPath, "courseType").last(), QStringLiteral("2"));
    QStringList shown;
    for (const sys::Value &c : picker->listData()->list()->items())
        shown << c["id"].toString();
    EXPECT_EQ(shown, (QStringList{"201", "202", "203"}));

    // A failed ASSERT in here leaves only the lambda, and the test goes on with its next line.
    const auto pick = [this, picker](int index) {
        auto *cell = qobject_cast<CourseCell *>(
            picker->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, index}));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(ui::test::tap(cell));
        settle();
    };
    // Picks 203 and then 201, which fills the last two places: 8 + 2 = 10. The hints are cleared
    // before the third pick, so the toast read afterwards must come from that refusal.
    pick(2);
    pick(0);
    clearHints();
    pick(1);
    EXPECT_EQ(toastOn(), QStringLiteral("最多只能推荐10门课程"));
    // Looks the cell up on each call, so the image is the one the table shows after the latest
    // pick.
    const auto image = [picker](int index) {
        return qobject_cast<CourseCell *>(
            picker->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, index}))
            ->selectImageView()
            ->image();
    };
    EXPECT_EQ(image(1), ui::Image::named(SelCourseViewController::kSelectImage));
    EXPECT_EQ(image(0), ui::Image::named(SelCourseViewController::kSelectedImage));
    screenshot(QStringLiteral("course-recommend-pick-limit@2x"));

    // Un-picking makes room again; the ids go out in the order they were picked.
    pick(0);
    // 203 was picked first and stays first, 201 has just been dropped and 202 joins at the end,
    // which gives "203,202" although the list shows 202 before 203.
    pick(1);
    picker->finishAction();
    // The cast gives null once any other screen is on top, so this waits for the picker to close
    // after the addition has succeeded.
    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return !qobject_cast<SelCourseViewController *>(nav->topViewController()); }));
    EXPECT_EQ(sent(kAddPath, "courseIds"), QStringList{"203,202"});
    EXPECT_EQ(sent(kAddPath, "courseType"), QStringList{"2"});
}

TEST_F(CourseRecommend, NothingPickedStillSendsTheAddition)
{
    serveRecommended(1);
    serveCourses({course(201, 4, QStringLiteral("英语微课"))});
    // Opened directly with no dictionary of recommended courses, which the picker has to accept,
    // and with type 4, which must come back in the request.
    auto *picker = SelCourseViewController::initWithSelectedCourseDic(nullptr, 4);
    show(picker);
    waitForQuiet();
    picker->finishAction();
    // Waits for the request itself, so its fields can be read; the wait after it lets the reply be
    // handled before the test ends.
    ASSERT_TRUE(testsupport::waitUntil([this] { return server.requestCount(kAddPath) == 1; }));
    waitForQuiet();
    EXPECT_EQ(sent(kAddPath, "courseIds"), QStringList{""});
    EXPECT_EQ(sent(kAddPath, "courseType"), QStringList{"4"});
}

}  // namespace
}  // namespace coursetest
