// The course list base: what a row and its three buttons open for each course type, the
// recommendation rule against the online limit, cancelling, sharing, filing, and that a menu
// acts on the course whose button was tapped even when the row shows another by then.
#include "courses/CourseCell.h"
#include "courses/CoursesTestSupport.h"

#include "framework/QRCodeView.h"
#include "framework/ZQObjectButton.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "shell/ZQShareController.h"

#include "sys/Json.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/FakeDeviceServices.h"
#include "vendor/testing/Fakes.h"

namespace coursetest {
namespace {

// The helpers drive the list as a user would: row() finds a cell, chooseFromMenu() opens its menu
// and picks an entry, clearHints() and back() return window and stack to a known state between
// cases. Requests are then read from the fixture's server, so a test clears the recorded requests
// just before the step it wants to judge.
class CourseBase : public CourseFixture {
protected:
    // Gives null when the table has no cell there or the cell is of another class, so callers
    // assert the result before they use it.
    CourseCell *row(TestCourseListScreen *screen, int index)
    {
        return qobject_cast<CourseCell *>(
            screen->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, index}));
    }
    // Opens the menu of the row and taps the entry with the title.
    void chooseFromMenu(TestCourseListScreen *screen, int index, const QString &title)
    {
        // A failed ASSERT in this helper leaves the helper and not the calling test, which goes on
        // with its own checks although it is already marked as failed.
        CourseCell *cell = row(screen, index);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(ui::test::tap(cell->rightButton()));
        settle();
        ASSERT_TRUE(screen->popMenu());
        ui::View *entry = ui::test::findByText(title, screen->popMenu());
        ASSERT_TRUE(entry) << qPrintable(title);
        ASSERT_TRUE(ui::test::tap(entry));
        settle();
        // Callers count requests as soon as this returns, so the wait for the entry's traffic
        // belongs here and not in each test.
        waitForQuiet();
    }
    void clearHints()
    {
        for (ui::ProgressHud *hud : ui::ProgressHud::allHudsForView(window.get()))
            hud->hide(false);
        settle();
    }
    void back()
    {
        nav->popToRootViewController(false);
        settle();
    }
};

TEST_F(CourseBase, RowAndButtonsOpenThePagesOfEachCourseType)
{
    serveCourses({course(1, 2, QStringLiteral("钢琴班课")),
        course(2, 4, QStringLiteral("英语微课")), course(3, 3, QStringLiteral("书法一对一"))});
    // The first two arguments of course() are the id and the type that come back later as
    // "courseIds" and "courseType"; here types 2, 4 and 3 stand at rows 0, 1 and 2.
    TestCourseListScreen *screen = showList();
    ASSERT_EQ(screen->listData()->list()->count(), 3);
    // Every web page shown, by address (a page without one leaves again at once).
    struct PageRecorder final : ui::NavigationControllerDelegate {
        QStringList urls;
        void willShowViewController(
            ui::NavigationController *, ui::ViewController *vc, bool) override
        {
            // Other screens fail the cast and are not recorded. The address is taken before the
            // page shows, so a page that leaves at once is still counted.
            if (auto *page = qobject_cast<WebPageViewController *>(vc))
                urls << page->urlPath();
        }
    } pages;
    nav->setDelegate(&pages);
    // The left button opens the students page for types 4 and 3 and nothing for type 2. A tap on
    // the row opens the edit page for type 4, in place of the plain course page that type 2 gets.
    const struct {
        int row;
        QString detail;  // the page a tap on the row opens
        QString students;  // the page of the left button; null: it opens nothing
    } cases[] = {
        {0, QStringLiteral("https://m.orbilo.test/c/1"), QString()},
        {1, QStringLiteral("https://m.orbilo.test/c/2/edit"),
            QStringLiteral("https://m.orbilo.test/c/2/students")},
        {2, QString(""), QStringLiteral("https://m.orbilo.test/c/3/students")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        CourseCell *cell = row(screen, c.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->leftButton()->tag(), c.row);
        // Emptied before the tap because the whole list is compared afterwards: a page opened
        // twice, or a second page behind it, fails as well as a wrong address.
        pages.urls.clear();
        ASSERT_TRUE(ui::test::tap(cell->leftButton()));
        settle();
        EXPECT_EQ(pages.urls, c.students.isNull() ? QStringList() : QStringList{c.students});
        back();

        // Raised by hand so that the zero at the end of the loop means something: with the flag
        // set before the tap, no list request after the return shows that coming back from the
        // row's page does not act on it.
        screen->setNeedRefresh(true);
        waitForQuiet();
        // Comes after the wait, so a list request caused by the flag itself is not charged to the
        // return from the page.
        server.clearRequests();
        pages.urls.clear();
        ASSERT_TRUE(ui::test::tap(row(screen, c.row)->infoView()));
        settle();
        EXPECT_EQ(pages.urls, QStringList{c.detail});
        back();
        waitForQuiet();
        EXPECT_EQ(server.requestCount(kListPath), 0) << "coming back from the page keeps the list";
    }
    // The recorder is a local of this test while the navigation controller belongs to the fixture,
    // so the pointer has to be taken back before the recorder goes.
    nav->setDelegate(nullptr);
}

TEST_F(CourseBase, RecommendsOnlyBelowTheOnlineLimit)
{
    serveCourses({course(5, 2, QStringLiteral("钢琴班课"))});
    TestCourseListScreen *screen = showList();
    // A missing value and "0" both fall back to 10, while "5" and "10" count as given. Each limit
    // is tried at its edge: with "5", 4 recommended courses leave room for one more and 5 do not,
    // so the comparison is strictly below.
    const struct {
        QString limit;  // null: no online value
        qint64 recommended;
        qint64 effective;
        bool added;
    } cases[] = {
        {QString(), 9, 10, true},
        {QString(), 10, 10, false},
        {QStringLiteral("0"), 10, 10, false},
        {QStringLiteral("5"), 4, 5, true},
        {QStringLiteral("5"), 5, 5, false},
        {QStringLiteral("10"), 9, 10, true},
        {QStringLiteral("10"), 10, 10, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
            << (c.limit.isNull() ? "none" : qPrintable(c.limit)) << " with " << c.recommended);
        // Installed anew before setLimit() in each case, so that no case runs on the fake left by
        // the one before it.
        analytics = vendor::testing::installFakeAnalytics();
        setLimit(c.limit);
        EXPECT_EQ(CourseBaseViewController::recommendMaxCount(), c.effective);
        serveRecommended(c.recommended);
        // A refused case leaves its hint showing. The case of limit "5" with 4 follows a refused
        // one and expects no toast, so it would fail on the old hint.
        clearHints();
        server.clearRequests();
        chooseFromMenu(screen, 0, QStringLiteral("推荐"));
        // One request for the recommended list is expected whether or not the course is then
        // added: the number is asked from the server at the time of the tap.
        EXPECT_EQ(sent(kRecommendListPath, QStringLiteral("courseType")).size(), 1);
        if (c.added) {
            EXPECT_EQ(sent(kAddPath, QStringLiteral("courseIds")), QStringList{"5"});
            EXPECT_EQ(sent(kAddPath, QStringLiteral("courseType")), QStringList{"2"});
            EXPECT_TRUE(testsupport::waitUntil([this] {
                return server.requestCount(kListPath) > 0;
            })) << "an added recommendation reloads the list";
            EXPECT_EQ(toastOn(), QString());
        } else {
            EXPECT_TRUE(sent(kAddPath, QStringLiteral("courseIds")).isEmpty());
            // The hint names the effective limit and not the online text, so both a missing value
            // and "0" read as 10 here.
            EXPECT_EQ(
                toastOn(), QStringLiteral("推荐课程数量已达最大数量限制%1个").arg(c.effective));
        }
        // Lets the reload of an added case finish, or its list request could fall into the count
        // of the next case.
        waitForQuiet();
    }
    // Shows the hint of the last case in the table, so a refused case has to stay last.
    screenshot(QStringLiteral("courses_recommend_limit_hint"));
}

// The three courses take the flag and the recommendation id apart: 甲 has id 8 without the flag, 乙
// the flag with id 0, 丙 the flag with id 12. The flag decides which entry the menu offers, the id
// whether anything is sent.
TEST_F(CourseBase, RecommendAndCancelActOnlyWithTheRightRecommendation)
{
    // Already recommended by id (the flag not yet updated): nothing is asked.
    serveCourses({course(1, 2, QStringLiteral("甲"), false, 8),
        course(2, 4, QStringLiteral("乙"), true, 0), course(3, 4, QStringLiteral("丙"), true, 12)});
    TestCourseListScreen *screen = showList();
    server.clearRequests();
    chooseFromMenu(screen, 0, QStringLiteral("推荐"));
    // Not even the number of recommendations is asked, so the id is looked at before the limit.
    EXPECT_EQ(server.requestCount(kRecommendListPath), 0);
    EXPECT_EQ(server.requestCount(kAddPath), 0);

    // A recommended course offers "取消推荐"; without its recommendation id nothing is sent.
    chooseFromMenu(screen, 1, QStringLiteral("取消推荐"));
    EXPECT_EQ(server.requestCount(kDelPath), 0);
    chooseFromMenu(screen, 2, QStringLiteral("取消推荐"));
    // The requests were not cleared after 乙, so the single "12" also proves that nothing was sent
    // for 乙.
    EXPECT_EQ(sent(kDelPath, QStringLiteral("recommendIds")), QStringList{"12"});
    EXPECT_TRUE(testsupport::waitUntil([this] { return server.requestCount(kListPath) > 0; }));

    // A refused change shows the server's reason and leaves the list alone.
    waitForQuiet();
    // The scripted list does not change with the accepted cancel, so 丙 is still listed as
    // recommended and its menu offers the same entry again.
    answerChanges(500);
    server.clearRequests();
    chooseFromMenu(screen, 2, QStringLiteral("取消推荐"));
    EXPECT_TRUE(testsupport::waitUntil(
        [this, screen] { return toastOn(screen->view()) == QStringLiteral("服务器开小差了"); }));
    EXPECT_EQ(server.requestCount(kListPath), 0);
}

// Course 1 of type 2 is tapped and course 9 of type 4 replaces it in row 0. A menu that looked the
// course up by row when the entry is chosen would send 9 and 4.
TEST_F(CourseBase, TheMenuActsOnTheCourseTappedEvenAfterTheRowIsReused)
{
    serveCourses({course(1, 2, QStringLiteral("钢琴班课"))});
    TestCourseListScreen *screen = showList();
    CourseCell *cell = row(screen, 0);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(ui::test::tap(cell->rightButton()));
    settle();
    ASSERT_TRUE(screen->popMenu());
    screenshot(QStringLiteral("courses_list_menu"));

    // The list reloads under the open menu: the same row now carries another course.
    serveCourses({course(9, 4, QStringLiteral("舞蹈微课"), true, 4)});
    screen->beginRefresh();
    // Both lists hold one course, so the count alone would be true before the reload arrives; the
    // id 9 tells the new list from the old.
    ASSERT_TRUE(testsupport::waitUntil([screen] {
        return screen->listData()->list()->count() == 1
            && screen->listData()->list()->at(0)["id"].toInt() == 9;
    }));
    settle();
    // The menu has to outlive the reload with its old entries: course 9 is recommended and would
    // offer "取消推荐", yet "推荐" is tapped below.
    ASSERT_TRUE(screen->popMenu());
    server.clearRequests();
    ASSERT_TRUE(ui::test::tap(ui::test::findByText(QStringLiteral("推荐"), screen->popMenu())));
    waitForQuiet();
    EXPECT_EQ(sent(kAddPath, QStringLiteral("courseIds")), QStringList{"1"});
    EXPECT_EQ(sent(kAddPath, QStringLiteral("courseType")), QStringList{"2"});
    EXPECT_EQ(server.requestCount(kDelPath), 0);
}

TEST_F(CourseBase, SharesShowsTheCardAndFilesTheTappedCourse)
{
    serveCourses(
        {course(1, 2, QStringLiteral("钢琴班课")), course(2, 4, QStringLiteral("英语微课"))});
    TestCourseListScreen *screen = showList();

    ASSERT_TRUE(ui::test::tap(row(screen, 0)->midButton()));
    settle();
    // A guarded pointer, because the last check asks about the card after the screen that made it
    // has been destroyed.
    QPointer<QRCodeView> card = screen->QRView();
    ASSERT_TRUE(card);
    // The card hangs on the window and not in the screen's view, so it does not disappear with
    // that view by itself.
    EXPECT_EQ(card->superview(), window.get());
    EXPECT_EQ(card->title(), QStringLiteral("钢琴班课"));
    EXPECT_EQ(card->url(), QStringLiteral("https://m.orbilo.test/c/1"));
    EXPECT_EQ(card->bottomTip(), QStringLiteral("扫一扫上面的二维码，查看课程详情"));
    EXPECT_DOUBLE_EQ(card->alpha(), 1);
    screenshot(QStringLiteral("courses_qr_card"));
    ASSERT_TRUE(ui::test::tap(card));
    settle();

    chooseFromMenu(screen, 1, QStringLiteral("分享"));
    EXPECT_EQ(sent(kSharePath, QStringLiteral("courseId")), QStringList{"2"});
    EXPECT_EQ(sent(kSharePath, QStringLiteral("courseType")), QStringList{"4"});
    ui::View *target = ui::test::findByText(
        ZQShareController::getClientNameWithType(vendor::SharePlatform::WeChatSession));
    ASSERT_TRUE(target);
    ASSERT_TRUE(ui::test::tap(target));
    ASSERT_TRUE(testsupport::waitUntil([this] { return !shareKit->shares().isEmpty(); }));
    const sys::DictionaryPtr shared
        = shareKit->shares().last().parameters.contentFor(vendor::SharePlatform::WeChatSession);
    ASSERT_TRUE(shared);
    // Neither served course has this title, and the address is that of course 1 though course 2
    // was tapped: the shared content is not copied from the row. Which course was tapped shows in
    // the share request above.
    EXPECT_EQ(shared->value(vendor::ShareParameters::kTitle).toString(), "钢琴课");
    EXPECT_EQ(shared->value(vendor::ShareParameters::kUrl).toString(), "https://m.orbilo.test/c/1");
    settle();

    // Filing slides up the picker with the course's category; its choice relates the course
    // and reloads only once the change is answered (answered late here), since a reload served
    // first would still list the old category.
    chooseFromMenu(screen, 1, QStringLiteral("分类至"));
    ASSERT_TRUE(screen->vcSelCategory());
    EXPECT_EQ(screen->vcSelCategory()->dicSelectCategory()[QStringLiteral("id")].toString(),
        QStringLiteral("7"));
    waitForQuiet();
    server.clearRequests();
    testsupport::Reply late = testsupport::Reply::json(okAnswer("{}"));
    late.delayMs = 500;
    server.routeReply("", kRelatePath, late);
    // Replies written when the reload arrived, against those written before the change.
    const int repliesBefore = server.repliesSent();
    // -1 means that no reload has been seen yet; the slot below stores the count for the first
    // list request and leaves it alone for later ones.
    int repliesAtReload = -1;
    // The connection ends with this object, so the slot cannot run after the local count it refers
    // to is gone.
    QObject probe;
    QObject::connect(&server, &testsupport::HttpTestServer::requestReceived, &probe,
        [this, &repliesAtReload](const testsupport::RecordedRequest &request) {
            if (request.path == kListPath && repliesAtReload < 0)
                repliesAtReload = server.repliesSent();
        });
    // Calls the picker's callback directly, with the category it would hand over.
    screen->categorySelected(sys::Json::parse(R"({"id": 31, "name": "成人"})"));
    EXPECT_TRUE(testsupport::waitUntil([this] { return server.requestCount(kRelatePath) == 1; }));
    EXPECT_EQ(sent(kRelatePath, QStringLiteral("courseIds")), QStringList{"2"});
    EXPECT_EQ(sent(kRelatePath, QStringLiteral("groupId")), QStringList{"31"});
    EXPECT_EQ(sent(kRelatePath, QStringLiteral("courseType")), QStringList{"4"});
    EXPECT_TRUE(testsupport::waitUntil([this] { return server.requestCount(kListPath) > 0; }));
    // With N replies before the change, a reload sent too early arrives while the count is still N
    // and fails; one sent after the answer finds at least N + 1.
    EXPECT_GT(repliesAtReload, repliesBefore) << "the reload went out before the change's answer";
    waitForQuiet();

    server.clearRequests();
    screen->categorySelected(sys::Value());
    waitForQuiet();
    EXPECT_EQ(server.requestCount(kRelatePath), 0) << "no category, no change";

    // The card lives on the main window until the screen goes.
    ASSERT_TRUE(ui::test::tap(row(screen, 0)->midButton()));
    settle();
    card = screen->QRView();
    ASSERT_TRUE(card);
    // Destroys the stack together with the list screen while the card is still open.
    delete nav.data();
    settle();
    // Either outcome passes: the card is destroyed, or it still exists but hangs in no view.
    EXPECT_TRUE(!card || !card->superview());
}

}  // namespace
}  // namespace coursetest
