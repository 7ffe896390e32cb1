// The schedule: the lesson card's states, colours, type and time; the month title, the search
// month and the Sunday weeks on a clock stopped in March 2016; a page move asking the new
// month's lesson days once while the old month's late answer is dropped; month and week mode;
// what a lesson tap opens (and the order page's https rule and masked log); the lesson search
// results with today's heading and their scroll target.
#include "courses/ClassDetailViewController.h"
#include "courses/CoursesTestSupport.h"
#include "courses/ScheduleCell.h"
#include "courses/ScheduleViewController.h"
#include "courses/SearchScheduleHelper.h"

#include "framework/NoCouponCell.h"
#include "shell/WebPageViewController.h"

#include "support/DeployHosts.h"
#include "support/LogCapture.h"
#include "sys/Json.h"
#include "sys/Logger.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QUrlQuery>

namespace coursetest {
namespace {

// Builds one lesson by filling a JSON template and parsing it. Each arg() call replaces the lowest
// marker left, everywhere it occurs, so %2 and %3 fill both their own fields and the order number:
// type 2 with status 20 gives purchaseId "P00220", and type 1 with status 20 gives "P00120". The
// order page test relies on these derived numbers.
sys::Value scheduleLesson(const QString &time, qint64 type, qint64 status)
{
    return sys::Json::parse(QStringLiteral(R"({"time": "%1", "courseType": %2,
        "subject": "钢琴启蒙", "teacher_name": "林晓", "lesson_status": %3,
        "purchaseId": "P00%2%3", "tid": 880004, "classCourseNumber": "K0001"})")
                                .arg(time)
                                .arg(type)
                                .arg(status)
                                .toUtf8());
}

// Runs 18 states against three lesson types on a single reused cell, so text or colour left over
// from the lesson before would fail the next check. The grey flag is kept apart from the text
// because the two do not go together: status 50 and status 100 both read "已结束", but only 50 is
// grey.
TEST(ScheduleCellTable, EveryStateReadsItsTextInItsColourForBothTypes)
{
    const ui::Color orange = ScheduleCell::kOrange;
    const ui::Color blue = ScheduleCell::kBlue;
    const ui::Color grey = ScheduleCell::kGrey;
    const struct {
        qint64 status;
        QString text;
        bool grey;
    } cases[] = {
        {10, "待确认约课", false},
        {20, "待上课", false},
        {30, "上课中", false},
        {40, "待确认课酬", false},
        {50, "已结束", true},
        {60, "已结束", true},
        {62, "已结束", true},
        {100, "已结束", false},
        {61, "已取消", true},
        {80, "已取消", true},
        {81, "已取消", true},
        {63, "自动取消", true},
        {90, "申诉中", false},
        {91, "申诉中", false},
        {92, "申诉中", false},
        {103, "试听中", false},
        {0, "未知状态", false},
        {70, "未知状态", false},
    };
    ScheduleCell cell;
    for (const auto &c : cases) {
        for (const qint64 type : {1, 2, 3}) {
            SCOPED_TRACE(QStringLiteral("status %1 type %2").arg(c.status).arg(type).toStdString());
            // Grey wins over the type's colour, and each type other than 2 falls back to orange.
            // So status 50 with type 2 is grey, status 100 with type 2 is blue, and status 20 with
            // type 3 is orange.
            const ui::Color block = c.grey ? grey : (type == 2 ? blue : orange);
            cell.setCellInfo(scheduleLesson(QStringLiteral("09:00-10:30"), type, c.status));
            EXPECT_EQ(cell.statusLbl()->text(), c.text);
            EXPECT_EQ(cell.timeView()->backgroundColor(), block);
            // The state's text shares the time block's colour except for status 30, where the text
            // turns green while the block keeps the colour of the type.
            EXPECT_EQ(cell.statusLbl()->textColor(), c.status == 30 ? ScheduleCell::kGreen : block);
        }
    }
    // A lesson without a state reads as unknown, in the colour of its type.
    cell.setCellInfo(sys::Json::parse(R"({"time": "09:00-10:00", "courseType": 2})"));
    // The same cell last showed a known type and state, so a missing lesson_status has to reset
    // the text and not leave the old one standing.
    EXPECT_EQ(cell.statusLbl()->text(), QStringLiteral("未知状态"));
    EXPECT_EQ(cell.timeView()->backgroundColor(), blue);
}

// Checks the static type text and the label that shows it, then how the time string is split over
// two labels. Both tables run on one cell, so each lesson must overwrite what the previous one
// set, empty values included.
TEST(ScheduleCellTable, TypeTextAndTheTimeWithAndWithoutADash)
{
    const struct {
        qint64 type;
        QString text;
        int lines;
    } types[] = {{1, "1\n对\n1", 5}, {2, "班\n课", 3}, {3, "", 0}, {0, "", 0}};
    ScheduleCell cell;
    // The expected line count equals the length of the text with its line breaks counted:
    // "1\n对\n1" has three characters and two breaks, which gives 5, and "班\n课" gives 3. Types
    // without a text give 0.
    for (const auto &t : types) {
        EXPECT_EQ(ScheduleCell::getCourseTypeStr(t.type), t.text);
        cell.setCellInfo(scheduleLesson(QStringLiteral("09:00-10:30"), t.type, 20));
        EXPECT_EQ(cell.courseTypeLbl()->text(), t.text);
        EXPECT_EQ(cell.courseTypeLbl()->numberOfLines(), t.lines);
    }
    // The text is cut at the dashes and only the first two pieces are used, so "08:00-09:00-extra"
    // ends at "09:00". Without a dash the whole text becomes the begin time. "全天" follows a lesson
    // that had an end time, so it also shows that the end label is cleared.
    const struct {
        QString time, begin, end;
    } times[] = {{"09:00-10:30", "09:00", "10:30"}, {"全天", "全天", ""}, {"", "", ""},
        {"08:00-09:00-extra", "08:00", "09:00"}};
    for (const auto &t : times) {
        cell.setCellInfo(scheduleLesson(t.time, 1, 20));
        EXPECT_EQ(cell.beginTimeLbl()->text(), t.begin) << qPrintable(t.time);
        EXPECT_EQ(cell.endTimeLbl()->text(), t.end) << qPrintable(t.time);
    }
    EXPECT_EQ(cell.teacherNameLbl()->text(), QStringLiteral("主讲老师：林晓"));
    // The height is a static answer that must hold for a null lesson too, since it is asked here
    // without any cell or data.
    EXPECT_EQ(ScheduleCell::cellHeightWithInfo(sys::Value(), ui::IndexPath{0, 0}), 60);
}

// The schedule on a clock stopped at Tuesday 2016-03-15 10:00 in Shanghai.
class ScheduleScreen : public CourseFixture {
protected:
    static inline const QString kMarkPath = QStringLiteral("/app/lesson/mark.do");
    static inline const QString kLessonsPath = QStringLiteral("/app/lesson/list.do");
    static inline const QString kSearchPath = QStringLiteral("/app/lesson/search.do");

    // The routes are in place before a test body creates its screen, so the screen's first
    // requests already find their answers.
    void SetUp() override
    {
        CourseFixture::SetUp();
        // March answers quickly and April slowly: a March answer that is not dropped would
        // land before April's.
        server.route("", kMarkPath, [](const testsupport::RecordedRequest &request) {
            // Any month other than 4 gets March's days, so a test that moves to a further month
            // would need its own branch here. March's answer carries three dates on purpose: the
            // count of 3 is what the tests wait for, and 2016-04-01 lies outside the month asked.
            const bool april = request.formField(QStringLiteral("month")) == QLatin1String("4");
            testsupport::Reply reply = testsupport::Reply::json(
                okAnswer(april ? R"({"list": [{"date": "2016-04-05"}]})"
                               : R"({"list": [{"date": "2016-03-02"}, {"date": "2016-03-15"},
                        {"date": "2016-04-01"}]})"));
            reply.delayMs = april ? 600 : 100;
            return reply;
        });
        // The default is a day without lessons. Tests that need some call serveLessons() again
        // before they show the screen.
        serveLessons({});
    }

    // Answers each lesson list request with the same lessons, whatever day it asks for. Tests
    // therefore tell the days apart by the "time" field of the recorded requests, not by the rows
    // on show. has_more is 0, so the answer describes a single complete page.
    void serveLessons(const QList<sys::Value> &lessons)
    {
        const sys::ArrayPtr list = sys::Array::create();
        for (const sys::Value &lesson : lessons)
            list->append(lesson);
        server.routeReply("", kLessonsPath,
            testsupport::Reply::json(okAnswer(sys::Json::serialize(sys::Value(
                sys::Dictionary::create({{"list", list}, {"has_more", 0}, {"next_cursor", 2}}))))));
    }

    // Shows a new schedule and, by default, returns only after March's three days have arrived,
    // the day's list has left its initial state and the requests are answered. Pass false to act
    // while March's answer is still outstanding. The waits use EXPECT because gtest's ASSERT
    // macros need a function that returns void, so a failed wait is recorded and the test goes on.
    ScheduleViewController *showSchedule(bool waitForDays = true)
    {
        auto *screen = new ScheduleViewController;
        show(screen);
        if (waitForDays) {
            EXPECT_TRUE(testsupport::waitUntil(
                [screen] { return screen->courseDayCurMonth().size() == 3; }));
            EXPECT_TRUE(testsupport::waitUntil(
                [screen] { return screen->listData()->status() != ZQListData::kStatusNone; }));
            waitForQuiet();
        }
        return screen;
    }

    // Members are initialised in the order they are declared, so the region is already Shanghai
    // when localTime() works out the clock's start. Keep the region above the clock. Both exist
    // before SetUp() runs and last until after TearDown().
    testsupport::RegionScope _region{"zh_CN", "Asia/Shanghai"};
    testsupport::VirtualClockScope _clock{testsupport::localTime(2016, 3, 15, 10, 0)};
};

// Follows one screen from its first load through a picked day to a search. The steps build on each
// other: the red circle on today needs the tap on 2 March, and the search must still send the
// month after that tap.
TEST_F(ScheduleScreen, MarchTitleSundayWeeksDotsAndTheSearchMonth)
{
    serveLessons({scheduleLesson(QStringLiteral("09:00-10:30"), 2, 30),
        scheduleLesson(QStringLiteral("14:00-15:00"), 1, 20)});
    ScheduleViewController *screen = showSchedule();
    EXPECT_EQ(screen->title(), QStringLiteral("2016年3月课表"));
    EXPECT_EQ(screen->getCurMonthString(testsupport::localTime(2016, 3, 1), screen->calendar()),
        QStringLiteral("2016年3月课表"));
    // Comparing with a one-element list also checks the count: loading the screen asks for March's
    // days exactly once, though the menu already holds the labels of February and April.
    EXPECT_EQ(sent(kMarkPath, "year"), QStringList{"2016"});
    EXPECT_EQ(sent(kMarkPath, "month"), QStringList{"3"});
    EXPECT_EQ(screen->selDateStr(), QStringLiteral("2016-03-15"));
    // value(0) gives an empty string when nothing was sent, so a missing request fails the
    // comparison instead of stopping the program as an index out of range could.
    EXPECT_EQ(sent(kLessonsPath, "time").value(0), QStringLiteral("2016-03-15"));
    EXPECT_EQ(sent(kLessonsPath, "next_cursor").value(0), QStringLiteral("1"));
    EXPECT_EQ(screen->calendarMenuView()->texts(),
        (QStringList{"2016年2月课表", "2016年3月课表", "2016年4月课表"}));

    // Weeks begin on Sunday: March 2016's page opens with Sunday 28 February.
    const QList<double> days = screen->calendar()->pageDays();
    // A month page has six full weeks, 6 x 7 = 42 days. From 28 February it takes in 2 days of
    // February, 31 of March and 9 of April, which is why 1 April can be checked for a dot below.
    ASSERT_EQ(days.size(), 42);
    EXPECT_EQ(screen->dayString(days.first()), QStringLiteral("2016-02-28"));
    // Weekday numbers start at 1 for Sunday.
    EXPECT_EQ(screen->calendar()->calendar().components(days.first()).weekday, 1);

    // Dots on the month's lesson days; the next month's day in the answer draws none.
    MonthWeekCalendar *calendar = screen->calendar();
    EXPECT_TRUE(calendar->dotColor(testsupport::localTime(2016, 3, 2)).has_value());
    EXPECT_FALSE(calendar->dotColor(testsupport::localTime(2016, 3, 3)).has_value());
    // A day of another month has a colour value, but a clear one, while a day of this month
    // without lessons has no value at all. Code that only tests has_value() would treat the two
    // differently.
    EXPECT_EQ(calendar->dotColor(testsupport::localTime(2016, 4, 1)), ui::Color::clear());
    EXPECT_EQ(
        calendar->circleColor(testsupport::localTime(2016, 3, 15)), ui::Color::rgb(109, 109, 109))
        << "today is the selected day";

    // A day picked in the grid loads its lessons.
    const ui::Rect cell
        = screen->calendarContentView()->frameOfDate(testsupport::localTime(2016, 3, 2));
    // An empty frame would mean the date is not on the page, and its centre would then be no
    // meaningful place to tap.
    ASSERT_FALSE(cell.isEmpty());
    ASSERT_TRUE(ui::test::tap(screen->calendarContentView(), cell.center()));
    ASSERT_TRUE(testsupport::waitUntil(
        [this] { return sent(kLessonsPath, "time").contains(QStringLiteral("2016-03-02")); }));
    EXPECT_EQ(screen->selDateStr(), QStringLiteral("2016-03-02"));
    // Today is grey only while it is the selected day. Once 2 March is selected, the 15th turns
    // red.
    EXPECT_EQ(
        calendar->circleColor(testsupport::localTime(2016, 3, 15)), ui::Color::rgb(255, 0, 0));
    waitForQuiet();
    screenshot(QStringLiteral("schedule-month@2x"));

    // The search asks for the shown month; the empty text sends nothing.
    screen->searchListWithStr(QString());
    screen->searchListWithStr(QStringLiteral("钢琴"));
    ASSERT_TRUE(testsupport::waitUntil([this] { return server.requestCount(kSearchPath) == 1; }));
    // The list holds a single entry, so a request from the empty search made just before would
    // show up here as a second one. The time is the month alone, without the selected day.
    EXPECT_EQ(sent(kSearchPath, "time"), QStringList{"2016-03"});
    EXPECT_EQ(sent(kSearchPath, "query"), QStringList{"钢琴"});
}

// Exercises the race between two months' answers. March's reply takes 100 ms and April's 600 ms,
// so the days must be matched to the month on show and not simply taken in the order they arrive.
TEST_F(ScheduleScreen, APageMoveAsksTheNewMonthOnceAndDropsTheOldMonthsLateAnswer)
{
    // March is still on its way when the page moves (the request may not even be out).
    ScheduleViewController *screen = showSchedule(false);
    screen->calendar()->loadNextPage();
    // Waits for any days at all, not for April's. If March's answer were let in, it would end this
    // wait first and the next check would fail on its three dates.
    ASSERT_TRUE(
        testsupport::waitUntil([screen] { return !screen->courseDayCurMonth().isEmpty(); }));
    EXPECT_EQ(screen->courseDayCurMonth(), QStringList{"2016-04-05"});
    EXPECT_EQ(sent(kMarkPath, "month").count(QStringLiteral("4")), 1);
    EXPECT_EQ(screen->curDateComps().year, 2016);
    EXPECT_EQ(screen->curDateComps().month, 4);
    EXPECT_EQ(screen->title(), QStringLiteral("2016年4月课表"));
    // The days are checked again once all requests are answered, because a stale answer could also
    // land after April's and replace or extend the list.
    waitForQuiet();
    EXPECT_EQ(screen->courseDayCurMonth(), QStringList{"2016-04-05"}) << "March never joins";

    // April's page selects the 15th of April, the date the selection had in March.
    EXPECT_EQ(screen->selDateStr(), QStringLiteral("2016-04-15"));

    // Back to March: the present month's label and the page move share one request.
    const qsizetype marchBefore = sent(kMarkPath, "month").count(QStringLiteral("3"));
    screen->calendar()->loadPreviousPage();
    ASSERT_TRUE(
        testsupport::waitUntil([screen] { return screen->courseDayCurMonth().size() == 3; }));
    EXPECT_EQ(sent(kMarkPath, "month").count(QStringLiteral("3")), marchBefore + 1);
    EXPECT_EQ(screen->title(), QStringLiteral("2016年3月课表"));
}

// Goes from month to week, one week on, and back to month. The height, the number of days on the
// page and the selected day have to change together, since the table is placed right under the
// calendar.
TEST_F(ScheduleScreen, PansAndSwipesFoldToAWeekAndBack)
{
    serveLessons({scheduleLesson(QStringLiteral("09:00-10:30"), 2, 10),
        scheduleLesson(QStringLiteral("10:45-12:15"), 1, 50),
        scheduleLesson(QStringLiteral("14:00-15:30"), 2, 61),
        scheduleLesson(QStringLiteral("16:00-17:00"), 1, 100),
        scheduleLesson(QStringLiteral("19:00"), 2, 30)});
    ScheduleViewController *screen = showSchedule();
    EXPECT_EQ(screen->calendarContentView()->height(), 300);
    // A swipe down only unfolds a week, so in month mode it must change nothing.
    screen->handleSwipesDown();
    EXPECT_FALSE(screen->calendar()->calendarAppearance().isWeekMode) << "already a month";
    screen->handlePanUp();
    settle();
    EXPECT_TRUE(screen->calendar()->calendarAppearance().isWeekMode);
    EXPECT_EQ(screen->calendarContentView()->height(), 75);
    EXPECT_EQ(screen->calendarContentView()->alpha(), 1);
    const QList<double> week = screen->calendar()->pageDays();
    ASSERT_EQ(week.size(), 7);
    // The week on show is the one holding the selected day: Tuesday 15 March lies in the week that
    // begins on Sunday the 13th.
    EXPECT_EQ(screen->dayString(week.first()), QStringLiteral("2016-03-13"));
    // The table moves up with the fold: its top is the menu's height plus the week's 75 points,
    // where the month took 300.
    EXPECT_EQ(screen->tableView()->frame().y(), ScheduleViewController::kMenuHeight + 75);
    // Re-drawn labels ask the present month's days again; the dots come back with the answer.
    ASSERT_TRUE(
        testsupport::waitUntil([screen] { return screen->courseDayCurMonth().size() == 3; }));
    screenshot(QStringLiteral("schedule-week@2x"));

    // A week page moves by a week, and the selected day with it: the same weekday of the new
    // week is selected and its lessons are asked for, never the day no longer on show.
    screen->calendar()->loadNextPage();
    EXPECT_EQ(
        screen->dayString(screen->calendar()->pageDays().first()), QStringLiteral("2016-03-20"));
    // The selection moves by seven days with the page, from Tuesday the 15th to Tuesday the 22nd.
    EXPECT_EQ(
        screen->dayString(screen->calendar()->currentDateSelected()), QStringLiteral("2016-03-22"));
    EXPECT_EQ(screen->selDateStr(), QStringLiteral("2016-03-22"));
    EXPECT_TRUE(testsupport::waitUntil(
        [this] { return sent(kLessonsPath, "time").contains(QStringLiteral("2016-03-22")); }));
    screen->handleSwipesDown();
    settle();
    EXPECT_FALSE(screen->calendar()->calendarAppearance().isWeekMode);
    EXPECT_EQ(screen->calendarContentView()->height(), 300);
    EXPECT_EQ(screen->calendar()->pageDays().size(), 42);
}

// The course type decides where a tap leads: type 2 opens the class detail inside the app, and
// type 1 opens a web page whose address carries the account's token. The second case runs once
// over http and once over https to show both outcomes.
TEST_F(ScheduleScreen, ALessonOpensItsClassDetailOrItsOrderPageOnlyOverHttps)
{
    sys::Value classLesson = scheduleLesson(QStringLiteral("09:00-10:30"), 2, 20);
    sys::Value oneToOne = scheduleLesson(QStringLiteral("14:00-15:00"), 1, 20);
    serveLessons({classLesson, oneToOne});
    ScheduleViewController *screen = showSchedule();
    ASSERT_EQ(screen->listData()->list()->count(), 2);

    // The table's delegate method is called directly, so the row index alone picks the lesson. The
    // rows keep the order passed to serveLessons().
    screen->didSelectRowAtIndexPath(screen->tableView(), ui::IndexPath{0, 0});
    settle();
    auto *detail = qobject_cast<ClassDetailViewController *>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->dicCourseInfo()["purchaseId"].toString(), QStringLiteral("P00220"));
    EXPECT_EQ(detail->selDateStr(), QStringLiteral("2016-03-15"));
    // Back to the root without animation, so that the next check of the top screen cannot be met
    // by the detail page still being there.
    nav->popToRootViewController(false);
    settle();

    // The test server speaks http: the address with the token is not opened, and its log
    // line hides the token.
    auto capture = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(capture);
    screen->didSelectRowAtIndexPath(screen->tableView(), ui::IndexPath{0, 1});
    // Flushed while the sink is still attached, so that pending log lines reach the capture before
    // it is removed and read.
    sys::Logger::shared().flush();
    sys::Logger::shared().removeSink(capture);
    settle();
    EXPECT_EQ(nav->topViewController(), screen);
    const QString logged = capture->lines().join(u'\n');
    // This check gives the next one its meaning: without proof that the address was logged, the
    // absence of the token would also hold for an empty log.
    EXPECT_TRUE(logged.contains(QStringLiteral("jumpOrderCenter.do"))) << qPrintable(logged);
    EXPECT_FALSE(logged.contains(QStringLiteral("token-1001"))) << qPrintable(logged);

    // Over https the page opens with the lesson's order and teacher.
    testsupport::pointDeployHostsAt(QUrl(QStringLiteral("https://127.0.0.1:9")));
    // The hosts are switched only around this call, which builds the page's address, and are
    // pointed back at the test server before events run again. The lesson is passed in directly,
    // so no list has to be loaded from the temporary host.
    screen->showCourseDetail(oneToOne);
    testsupport::pointDeployHostsAt(server.url());
    settle();
    auto *page = qobject_cast<WebPageViewController *>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), QStringLiteral("订单详情"));
    // Read through QUrlQuery, so the check does not depend on the order of the parameters.
    // "P00120" is the template's prefix followed by type 1 and status 20.
    const QUrlQuery query{QUrl(page->urlPath())};
    EXPECT_EQ(query.queryItemValue(QStringLiteral("purchaseId")), QStringLiteral("P00120"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("tid")), QStringLiteral("880004"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("auth_token")), QStringLiteral("token-1001"));
    nav->popToRootViewController(false);
    settle();
}

// Uses the empty list that SetUp() serves. The empty state is itself a row, so a tap on row 0
// reaches the delegate although there is no lesson behind it, and the navigation stack must stay
// at its single root screen.
TEST_F(ScheduleScreen, TheEmptyDayShowsItsRowWhichOpensNothing)
{
    ScheduleViewController *screen = showSchedule();
    ASSERT_EQ(screen->listData()->status(), ZQListData::kStatusEmpty);
    ASSERT_TRUE(ui::test::findByText(QStringLiteral("当天没有课程"), screen->view()));
    screen->didSelectRowAtIndexPath(screen->tableView(), ui::IndexPath{0, 0});
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1);
    screenshot(QStringLiteral("schedule-empty-day@2x"));
}

// Wraps a day and its lessons in the form the search helper takes, where each group becomes one
// section of the table. An empty lesson list gives an empty "data" array, which is enough where
// only the days matter.
sys::Value searchGroup(const QString &day, const QList<sys::Value> &lessons)
{
    const sys::ArrayPtr data = sys::Array::create();
    for (const sys::Value &lesson : lessons)
        data->append(lesson);
    return sys::Value(sys::Dictionary::create({{"time", day}, {"data", data}}));
}

// The result is the first group dated today or later, or -1 when there is nothing to scroll to: no
// such group, no groups at all, or the group is already the first. With today at 2016-03-15, the
// days 14 and 16 give 1, while 15 and 20 give -1 because section 0 is at the top anyway.
TEST(SearchScheduleScroll, OpensAtTodayOrTheNextDayWithLessons)
{
    const auto groups = [](const QStringList &days) {
        QList<sys::Value> list;
        for (const QString &day : days)
            list << searchGroup(day, {});
        return list;
    };
    const struct {
        QStringList days;
        int section;
    } cases[] = {
        {{"2016-03-01", "2016-03-14"}, -1},
        {{"2016-03-15", "2016-03-20"}, -1},
        {{"2016-03-16", "2016-03-20"}, -1},
        {{"2016-03-14", "2016-03-15", "2016-03-16"}, 1},
        {{"2016-03-14", "2016-03-16"}, 1},
        {{"2016-03-01", "2016-03-02", "2016-03-20"}, 2},
        {{}, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            SearchScheduleHelper::scrollSectionFor(groups(c.days), QStringLiteral("2016-03-15")),
            c.section)
            << qPrintable(c.days.join(u','));
}

// Drives the search helper with a table of its own, first with no results and then with three days
// on the same helper, so the second load must fully replace the empty state's single section.
TEST_F(ScheduleScreen, SearchResultsHeadTodayInRedAndAnEmptyResultIsOneDeadRow)
{
    ui::TableView table(ui::Rect(0, 0, 375, 603), ui::TableView::Style::Plain);
    table.setBackgroundColor(ui::Color::rgb(247, 247, 250));
    window->addSubview(&table);
    // Declared after the table it points to, so it is destroyed before the table.
    SearchScheduleHelper helper(&table);
    QList<sys::Value> chosen;
    helper.setSelectedCallback([&chosen](const sys::Value &lesson) { chosen << lesson; });

    helper.reloadWithSearchList({});
    settle();
    ASSERT_EQ(table.numberOfSections(), 1);
    ASSERT_EQ(table.numberOfRowsInSection(0), 1);
    // The empty result is a tall row without a heading, so the helper must give it a height and a
    // header height without having any group to read them from.
    EXPECT_EQ(helper.heightForRowAtIndexPath(&table, ui::IndexPath{0, 0}), 400);
    EXPECT_EQ(helper.heightForHeaderInSection(&table, 0), 0);
    auto *none = qobject_cast<SearchNodataCell *>(table.cellForRowAtIndexPath(ui::IndexPath{0, 0}));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->isUserInteractionEnabled());
    // Turning off interaction stops touches, but not a direct call. The helper also has to ignore
    // the row itself, as there is no lesson to hand to the callback.
    helper.didSelectRowAtIndexPath(&table, ui::IndexPath{0, 0});
    EXPECT_TRUE(chosen.isEmpty());

    const sys::Value lesson = scheduleLesson(QStringLiteral("09:00-10:30"), 2, 30);
    // Yesterday's lessons fill more than the table's height, so opening at today scrolls.
    const QList<sys::Value> yesterday(12, scheduleLesson(QStringLiteral("08:00-09:00"), 1, 50));
    helper.reloadWithSearchList({searchGroup("2016-03-14", yesterday),
        searchGroup("2016-03-15", {lesson, scheduleLesson(QStringLiteral("14:00-15:00"), 1, 20)}),
        searchGroup("2016-03-16", {scheduleLesson(QStringLiteral("10:00-11:00"), 1, 63)})});
    settle();
    ASSERT_EQ(table.numberOfSections(), 3);
    EXPECT_EQ(table.numberOfRowsInSection(1), 2);
    EXPECT_GT(table.contentOffset().y(), 0) << "opened at today's group";
    // Looks a heading up by its day text below the given view. The cast gives null when the text
    // is not found or does not belong to a label, so the callers assert it before reading the
    // colour.
    const auto heading = [](ui::View *root, const QString &day) {
        return qobject_cast<ui::Label *>(ui::test::findByText(day, root));
    };
    ASSERT_TRUE(heading(&table, "2016-03-15"));
    EXPECT_EQ(heading(&table, "2016-03-15")->textColor(), SearchScheduleHelper::kTodayColor);
    ASSERT_TRUE(heading(&table, "2016-03-16"));
    EXPECT_NE(heading(&table, "2016-03-16")->textColor(), SearchScheduleHelper::kTodayColor);
    // Row 1 of today's group is the type 1 lesson and row 0 the type 2 one, so the courseType
    // below shows that the row was used as well as the section.
    helper.didSelectRowAtIndexPath(&table, ui::IndexPath{1, 1});
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first()["courseType"].toInt(), 1);
    settle();
    EXPECT_TRUE(ui::test::savePng(&table, testsupport::screenshotPath("schedule-search@2x.png")));
    // The table is a local object while the window belongs to the fixture and outlives it, so it
    // is taken out before it goes out of scope.
    table.removeFromSuperview();
}

}  // namespace
}  // namespace coursetest
