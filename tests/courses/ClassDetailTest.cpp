// The class detail (its request, the class size line through load and failure, the attendee
// line, the order page of a student), the search screen base through a derived screen, and
// the course search results' buttons and rows.
#include "courses/ClassDetailViewController.h"
#include "courses/CourseCell.h"
#include "courses/CoursesTestSupport.h"
#include "courses/ScheduleCell.h"
#include "courses/SearchCourseHelper.h"
#include "courses/StudentCell.h"
#include "courses/ZQSearchViewController.h"

#include "framework/NoDataCell.h"
#include "framework/ZQObjectButton.h"
#include "framework/ZQSeachHistoryViewController.h"
#include "shell/WebPageViewController.h"

#include "support/DeployHosts.h"
#include "sys/Json.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QUrlQuery>

namespace coursetest {
namespace {

const QString kClassDetailPath = QStringLiteral("/app/lesson/classDetail.do");

// The placeholder stands just before the closing brace, and the optional field brings its own
// comma, so the JSON stays valid with and without the class number.
sys::Value classDetailLesson(bool withNumber)
{
    return sys::Json::parse(
        QStringLiteral(R"({"time": "09:00-10:30", "courseType": 2,
        "subject": "钢琴启蒙班", "teacher_name": "林晓", "lesson_status": 20,
        "purchaseId": "P000777", "tid": 1 %1})")
            .arg(withNumber ? QStringLiteral(", \"classCourseNumber\": \"K0001\"") : QString())
            .toUtf8());
}

class ClassDetail : public CourseFixture {
protected:
    // The rows go between the list's brackets, so an empty string gives an empty list. The total
    // is reported as passed and not counted from the rows, so the two have to be kept in step by
    // the caller. Only the tail goes through arg(), which leaves a percent sign in the rows
    // untouched.
    void serveStudents(const QByteArray &rows, qint64 total)
    {
        server.routeReply("", kClassDetailPath,
            testsupport::Reply::json(okAnswer("{\"list\": [" + rows
                + QStringLiteral(R"(], "has_more": 0, "next_cursor": 2, "total_number": %1})")
                      .arg(total)
                      .toUtf8())));
    }
    // The lesson and the day are set before the screen is shown, because the request it then sends
    // carries both.
    ClassDetailViewController *showDetail(bool withNumber)
    {
        auto *detail = new ClassDetailViewController;
        detail->setDicCourseInfo(classDetailLesson(withNumber));
        detail->setSelDateStr(QStringLiteral("2026-12-16"));
        show(detail);
        return detail;
    }
    // Three forms of real_student: filled in, empty and absent. The last two must look the same on
    // screen.
    static inline const QByteArray kStudents
        = R"({"url": "", "student_name": "常书瑶", "real_student": "常书琪", "tid": 880003},
             {"url": "", "student_name": "史博文", "real_student": "", "tid": 880004},
             {"url": "", "student_name": "黄嘉懿", "tid": 880005})";
};

TEST_F(ClassDetail, AsksForItsClassAndDayAndCountsTheClassAfterEachLoad)
{
    serveStudents(kStudents, 3);
    // The line stays empty until the list has answered.
    auto *detail = new ClassDetailViewController;
    detail->setDicCourseInfo(classDetailLesson(false));
    detail->setSelDateStr(QStringLiteral("2026-12-16"));
    // Builds the view without showing the screen, so the labels can be read before any answer has
    // been waited for.
    detail->loadViewIfNeeded();
    EXPECT_EQ(detail->studentNumLbl()->text(), QString());
    EXPECT_EQ(detail->title(), QStringLiteral("班课详情"));
    EXPECT_EQ(detail->courseCard()->courseNameLbl()->text(), QStringLiteral("钢琴启蒙班"));
    show(detail);
    ASSERT_TRUE(testsupport::waitUntil(
        [detail] { return detail->studentNumLbl()->text() == QStringLiteral("班级人数  3人"); }));
    // A lesson without a class number is still asked for, with "0" in its place.
    EXPECT_EQ(sent(kClassDetailPath, "classCourseNumber"), QStringList{"0"});
    EXPECT_EQ(sent(kClassDetailPath, "time"), QStringList{"2026-12-16"});
    // The first page has cursor 1. The 2 in the served answer is the cursor for a next page, which
    // has_more 0 rules out.
    EXPECT_EQ(sent(kClassDetailPath, "next_cursor"), QStringList{"1"});
    screenshot(QStringLiteral("class-detail@2x"));
}

TEST_F(ClassDetail, AFailedFirstLoadCountsNone)
{
    server.routeReply("", kClassDetailPath,
        testsupport::Reply::json(R"({"code": 500, "msg": "服务器开小差了"})"));
    ClassDetailViewController *detail = showDetail(true);
    // A failed load also fills the line: it goes from empty to 0人, so waiting for this text also
    // waits for the failure to be handled.
    ASSERT_TRUE(testsupport::waitUntil(
        [detail] { return detail->studentNumLbl()->text() == QStringLiteral("班级人数  0人"); }));
    EXPECT_EQ(sent(kClassDetailPath, "classCourseNumber"), QStringList{"K0001"});
    EXPECT_EQ(detail->listData()->status(), ZQListData::kStatusFailed);
}

TEST_F(ClassDetail, ShowsTheAttendeeOnlyWhenThereIsOne)
{
    const struct {
        QByteArray json;
        QString agent;  // null: hidden
    } cases[] = {
        {R"({"student_name": "常书瑶", "real_student": "常书琪"})",
            QStringLiteral("上课人:常书琪")},
        {R"({"student_name": "史博文", "real_student": ""})", QString()},
        {R"({"student_name": "黄嘉懿"})", QString()},
    };
    // One cell is used for all cases, as a table reuses its cells. After the first case has shown
    // the attendee, the next two must hide that line again.
    StudentCell cell;
    for (const auto &c : cases) {
        cell.setCellInfo(sys::Json::parse(c.json));
        EXPECT_EQ(cell.agentLbl()->isHidden(), c.agent.isNull()) << c.json.constData();
        // The text is checked only for a visible label; what a hidden one still holds does not
        // matter.
        if (!c.agent.isNull()) {
            EXPECT_EQ(cell.agentLbl()->text(), c.agent);
        }
    }
    // The last case is still in the cell, and the name comes from student_name.
    EXPECT_EQ(cell.nameLbl()->text(), QStringLiteral("黄嘉懿"));
    EXPECT_EQ(StudentCell::cellHeightWithInfo(sys::Value(), ui::IndexPath{0, 0}), 80);
}

TEST_F(ClassDetail, AStudentOpensTheLessonsOrderAndTheEmptyRowNothing)
{
    serveStudents(kStudents, 3);
    ClassDetailViewController *detail = showDetail(true);
    ASSERT_TRUE(testsupport::waitUntil(
        [detail] { return detail->listData()->status() == ZQListData::kStatusHasItems; }));
    // Lets the running requests finish before the hosts are changed, so that none of them is sent
    // to the address set below.
    waitForQuiet();
    // The list asks the local server; only the order page's address is https.
    testsupport::pointDeployHostsAt(QUrl(QStringLiteral("https://127.0.0.1:9")));
    detail->didSelectRowAtIndexPath(detail->tableView(), ui::IndexPath{0, 1});
    // The hosts must point back at the local server before the list is shown again, because that
    // starts another load.
    testsupport::pointDeployHostsAt(server.url());
    settle();
    auto *page = qobject_cast<WebPageViewController *>(nav->topViewController());
    ASSERT_TRUE(page);
    // The purchase number comes from the lesson, but tid comes from the tapped student: the second
    // row has 880004, while the lesson's own tid is 1.
    const QUrlQuery query{QUrl(page->urlPath())};
    EXPECT_EQ(query.queryItemValue(QStringLiteral("purchaseId")), QStringLiteral("P000777"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("tid")), QStringLiteral("880004"));
    // Shown again, the list loads again: now the class has nobody.
    serveStudents("", 0);
    // The detail is the root screen, so popping shows it again and makes it ask for the list a
    // second time.
    nav->popToRootViewController(false);
    ASSERT_TRUE(testsupport::waitUntil(
        [detail] { return detail->listData()->status() == ZQListData::kStatusEmpty; }));
    // With an empty list, row 0 belongs to no student. The tap must not open a page, so the detail
    // stays alone on the stack.
    detail->didSelectRowAtIndexPath(detail->tableView(), ui::IndexPath{0, 0});
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

TEST_F(ClassDetail, WithAttendeesScreenshot)
{
    serveStudents(kStudents, 3);
    ClassDetailViewController *detail = showDetail(true);
    ASSERT_TRUE(testsupport::waitUntil(
        [detail] { return detail->listData()->status() == ZQListData::kStatusHasItems; }));
    waitForQuiet();
    // The screenshot is taken only once the attendee line can be found in the view.
    ASSERT_TRUE(ui::test::findByText(QStringLiteral("上课人:常书琪"), detail->view()));
    screenshot(QStringLiteral("class-detail-attendees@2x"));
}

// A search screen that counts its loads.
class CountingSearchScreen final : public ZQSearchViewController {
public:
    // Replaces the real request with a counter, so the test can tell a stored word from a started
    // search without serving an answer.
    void requestServer() override { ++loads; }
    int loads = 0;
};

TEST_F(ClassDetail, TheSearchBaseOpensTheHistoryAndLoadsTheWordChosenThere)
{
    auto *screen = new CountingSearchScreen;
    screen->setSearchType(1);
    show(screen);
    ASSERT_TRUE(screen->searchBar());
    // The search bar sits in the navigation bar and not in the screen's own view. The cast only
    // gives both sides of the comparison the same pointer type.
    EXPECT_EQ(screen->searchBar()->superview(), static_cast<ui::View *>(nav->navigationBar()));
    // The spaces and the line break around the word must be gone by the time it is read back
    // below.
    screen->setKeyword(QStringLiteral("  钢琴 \n"));
    EXPECT_FALSE(screen->search());
    EXPECT_EQ(screen->keyword(), QStringLiteral("钢琴"));

    // The bar refuses to edit in place. The same call presents the history screen, where the word
    // is chosen.
    EXPECT_FALSE(screen->searchBarShouldBeginEditing(screen->searchBar()));
    settle();
    // The history comes inside a navigation controller of its own, so it is the first entry of
    // that stack. value(0) gives null on an empty stack, which the next assertion catches.
    auto *presented = qobject_cast<ui::NavigationController *>(screen->presentedViewController());
    ASSERT_TRUE(presented);
    auto *history
        = qobject_cast<ZQSeachHistoryViewController *>(presented->viewControllers().value(0));
    ASSERT_TRUE(history);
    EXPECT_EQ(history->searchType(), 1u);
    ASSERT_TRUE(history->selectBlock());
    // The last argument decides whether the choice also loads. With false the word and the style
    // 12 are stored and the counter stays at 0; with true the second choice raises it to 1.
    history->selectBlock()(QStringLiteral("英语"), 12, false);
    EXPECT_EQ(screen->keyword(), QStringLiteral("英语"));
    EXPECT_EQ(screen->searchStyle(), 12u);
    EXPECT_EQ(screen->loads, 0);
    history->selectBlock()(QStringLiteral("美术"), 11, true);
    EXPECT_EQ(screen->keyword(), QStringLiteral("美术"));
    EXPECT_EQ(screen->loads, 1);
    screen->dismissViewController(false);
    settle();
}

TEST_F(ClassDetail, CourseResultsReportTheTappedButtonAndTheRowsCourse)
{
    // The table lives on the stack and is only lent to the window, so it has to be taken out again
    // before the test returns.
    ui::TableView table(ui::Rect(0, 0, 375, 603), ui::TableView::Style::Plain);
    window->addSubview(&table);
    SearchCourseHelper helper(&table);
    QList<ZQObjectButton *> pressed;
    QStringList sides;
    helper.setClickLeftAction([&](ZQObjectButton *b) {
        pressed << b;
        sides << "left";
    });
    helper.setClickMidAction([&](ZQObjectButton *b) {
        pressed << b;
        sides << "mid";
    });
    helper.setClickRightAction([&](ZQObjectButton *b) {
        pressed << b;
        sides << "right";
    });
    QList<sys::Value> rows;
    helper.setClickCellAction([&rows](const sys::Value &course) { rows << course; });

    // An empty result still gives one row, the 400 high "no data" cell. Tapping it must not report
    // a course.
    helper.reloadWithSearchList({});
    settle();
    ASSERT_EQ(table.numberOfRowsInSection(0), 1);
    EXPECT_EQ(helper.heightForRowAtIndexPath(&table, ui::IndexPath{0, 0}), 400);
    EXPECT_TRUE(qobject_cast<NoDataCell *>(table.cellForRowAtIndexPath(ui::IndexPath{0, 0})));
    helper.didSelectRowAtIndexPath(&table, ui::IndexPath{0, 0});
    EXPECT_TRUE(rows.isEmpty());

    helper.reloadWithSearchList({sys::Json::parse(course(1, 2, QStringLiteral("钢琴班课"))),
        sys::Json::parse(course(2, 4, QStringLiteral("英语微课")))});
    settle();
    ASSERT_EQ(table.numberOfRowsInSection(0), 2);
    // The second row is used because its index 1 and its course id 2 differ from those of the
    // first, so a mix-up of rows would show.
    auto *second = qobject_cast<CourseCell *>(table.cellForRowAtIndexPath(ui::IndexPath{0, 1}));
    ASSERT_TRUE(second);
    // The button's tag holds the index of its row.
    EXPECT_EQ(second->leftButton()->tag(), 1);
    // The tapping order left, middle, right is also the order expected in sides, so a handler
    // wired to the wrong button fails the comparison.
    for (ZQObjectButton *button :
        {second->leftButton(), second->midButton(), second->rightButton()})
        ASSERT_TRUE(ui::test::tap(button));
    EXPECT_EQ(sides, (QStringList{"left", "mid", "right"}));
    ASSERT_EQ(pressed.size(), 3);
    // Each button carries the course of its row as a std::any. The cast needs exactly sys::Value
    // and throws for any other type.
    for (ZQObjectButton *button : pressed)
        EXPECT_EQ(std::any_cast<sys::Value>(button->object())["id"].toInt(), 2);
    // A tap on the row itself reports the whole course through its own handler, here the first
    // one, separately from the three buttons.
    helper.didSelectRowAtIndexPath(&table, ui::IndexPath{0, 0});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()["name"].toString(), QStringLiteral("钢琴班课"));
    table.removeFromSuperview();
}

}  // namespace
}  // namespace coursetest
