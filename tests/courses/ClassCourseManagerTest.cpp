// The class-course manager and the sign-up list against a local server: the tabs, the
// keyword and paging, the detail taps, the menu by state, the actions on the captured record
// (delete, pause, resume, seats, share, QR card), and the sign-ups with their chat and
// call-back.
#include "courses/CoursesTestSupport.h"
#include "courses/ZQCheckRegistrationViewController.h"
#include "courses/ZQCourseListCellContentView.h"
#include "courses/ZQCourseListTableViewCell.h"
#include "courses/ZQEditCourseStudentPopupView.h"
#include "courses/ZQSearchCourceViewController.h"
#include "courses/ZQSignUpStudentTableViewCell.h"

#include "framework/CusAlertView.h"
#include "framework/NonResultView.h"
#include "framework/QRCodeView.h"
#include "framework/ZQReplyCallManagerInterface.h"
#include "framework/ZQSeachHistoryViewController.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQShareController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHud.h"
#include "ui/RefreshView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/testing/Driver.h"
#include "vendor/testing/Fakes.h"

#include <QUrl>

namespace {

using namespace coursetest;
using testsupport::Reply;

const QString kClassSearchPath = QStringLiteral("/appClassCourse/search.do");
const QString kClassDeletePath = QStringLiteral("/appClassCourse/deleteClassCourse.do");
// The two path names are easy to mix up: pausing goes to suspendEnrolled.do and resuming to
// suspendEnrolling.do. Exchanging them would make each action do the other's request, and the menu
// test below checks both.
const QString kClassPausePath = QStringLiteral("/appClassCourse/suspendEnrolled.do");
const QString kClassResumePath = QStringLiteral("/appClassCourse/suspendEnrolling.do");
const QString kClassSeatsPath = QStringLiteral("/appClassCourse/editCourseStuNum.do");
const QString kClassSharePath = QStringLiteral("/appClassCourse/shareCourse.do");
const QString kClassSignedPath = QStringLiteral("/appClassCourse/getSignedList.do");

// One record of the search answer. arg() fills the markers by number and not by position, so %4
// may stand before %2 in the text while the calls keep the order number, status, audit, way,
// address. The number also ends the class name and the QR address: "K1" gives "钢琴启蒙班K1". The 30
// seats and 12 sign-ups are fixed, and the seat test counts on them.
QByteArray classCourse(const QString &number, qint64 status, qint64 audit = 0, qint64 way = 1,
    const QString &detail = QStringLiteral("https://m.orbilo.test/k"))
{
    return QStringLiteral(R"({"className": "钢琴启蒙班%1", "courseName": "钢琴启蒙班",
        "courseNumber": "%1", "price": "2400", "planStudent": 30, "studentCount": 12,
        "classType": 12, "lessonWay": %4, "status": %2, "auditStatus": %3, "pothoUrl": "",
        "courseQrCode": "https://m.orbilo.test/qr/%1", "courseDetailUrl": "%5"})")
        .arg(number)
        .arg(status)
        .arg(audit)
        .arg(way)
        .arg(detail)
        .toUtf8();
}

// The paging fields are independent of the rows, so a test can pair a full page with "no more" or
// an empty page with any next page. No rows give an empty "data" array, which is not the same as
// leaving "data" out.
QByteArray classPage(const QList<QByteArray> &rows, bool hasMore, int nextPage)
{
    return okAnswer(R"({"pager": {"has_more": )" + QByteArray(hasMore ? "true" : "false")
        + R"(, "next_page": )" + QByteArray::number(nextPage) + R"(}, "data": [)" + rows.join(',')
        + "]}");
}

// For i = 1 this is 学员1001 with the student number 200001 and the key "L1001". The number and the
// key differ on purpose of the checks: the chat has to take the first and the call-back the
// second.
QByteArray signedStudent(int i)
{
    return QStringLiteral(R"({"studentName": "学员%1", "mobile": "1390000%1",
        "signTime": "2026-12-01 09:30", "totalPrice": "2400.00", "totalClassCount": 12,
        "studentNumber": %2, "key": "L%1"})")
        .arg(1000 + i)
        .arg(200000 + i)
        .toUtf8();
}

// Fixture that answers the manager's requests and puts recorders in place of the chat screen and
// the call-back. A test sets the search answer with answer() before it calls openManager(),
// because opening the screen already sends the first search.
class ClassCourseManager : public CourseFixture {
protected:
    void SetUp() override
    {
        CourseFixture::SetUp();
        ViewControllerManager::setScreenFactory(QStringLiteral("SingleChatViewController"),
            [this](const ViewControllerManager::ScreenArguments &arguments) {
                chats << arguments.contactId;
                return new ui::ViewController;
            });
        ZQReplyCallManagerInterface::install(
            [this](ui::ViewController *, const QString &key) { callKeys << key; });
        // The changing requests succeed by default; a test that needs a refusal sets its own reply
        // for the path afterwards.
        for (const QString &path :
            {kClassDeletePath, kClassPausePath, kClassResumePath, kClassSeatsPath})
            server.routeReply("", path, Reply::json(okAnswer("{}")));
        server.routeReply(
            "", kClassSharePath, Reply::json(okAnswer(R"({"weixin_friend": {"title": "钢琴启蒙班K1",
                "content": "快来报名", "url": "https://m.orbilo.test/k", "pic": ""}})")));
    }
    void TearDown() override
    {
        // Alerts left open are closed without animation, so none reaches the next test. Index 0 is
        // not the confirming button, which is index 1 in these alerts, so closing them confirms
        // nothing.
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        for (CusAlertView *alert : CusAlertViewStack::sharedInstance().alertViews())
            alert->dismissWithAnimation(false);
        // The factory and the call-back handler were registered outside the fixture and hold its
        // this pointer. They must be taken out before the fixture is gone, or a later call would
        // write into a dead object.
        ViewControllerManager::setScreenFactory(
            QStringLiteral("SingleChatViewController"), nullptr);
        ZQReplyCallManagerInterface::install(nullptr);
        CourseFixture::TearDown();
    }
    // Takes effect with the next search; rows already on screen stay until then.
    void answer(const QByteArray &body)
    {
        server.routeReply("", kClassSearchPath, Reply::json(body));
    }
    ZQSearchCourceViewController *openManager()
    {
        auto *screen = new ZQSearchCourceViewController;
        show(screen);
        EXPECT_TRUE(answered(screen, 1));
        return screen;
    }
    // The answer to the search number `count` has been taken: no overlay, no refresh spins.
    bool answered(ZQSearchCourceViewController *screen, int count)
    {
        // The count covers the whole test and must match exactly, so one search too many makes the
        // wait fail just as one too few does.
        return testsupport::waitUntil([&] {
            if (server.requestCount(kClassSearchPath) != count || screen->footer()->isRefreshing()
                || screen->refreshHeader()->isRefreshing())
                return false;
            // An overlay without text is the loading one and means the answer is still being
            // awaited. One with text is a toast, which may stay up without holding the wait.
            for (ui::ProgressHud *hud : ui::ProgressHud::allHudsForView(screen->view()))
                if (!hud->isHidden() && hud->labelText().isEmpty())
                    return false;
            return true;
        });
    }
    QString field(const QString &path, const char *name) const
    {
        const QStringList values = sent(path, QString::fromLatin1(name));
        return values.isEmpty() ? QStringLiteral("<none>") : values.last();
    }
    ZQCourseListTableViewCell *row(ZQSearchCourceViewController *screen, int index)
    {
        return qobject_cast<ZQCourseListTableViewCell *>(
            screen->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, index}));
    }
    void openMenu(ZQSearchCourceViewController *screen, int index)
    {
        ZQCourseListTableViewCell *cell = row(screen, index);
        ASSERT_TRUE(cell);
        // An overlay or alert on its way out still holds touches: tapped once it is gone.
        ASSERT_TRUE(
            testsupport::waitUntil([cell] { return ui::test::tap(cell->content()->moreBtn()); }));
        settle();
        ASSERT_TRUE(screen->popMenu());
    }
    // Works on the menu left open by openMenu(), which has to come first.
    void choose(ZQSearchCourceViewController *screen, const QString &title)
    {
        ASSERT_TRUE(screen->popMenu());
        ASSERT_TRUE(ui::test::tap(ui::test::findByText(title, screen->popMenu())));
        settle();
    }
    // The last alert in the list counts as the front one; null when none is open, which callers
    // assert before they use it.
    static ui::AlertView *frontAlert()
    {
        const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }
    bool emptyTextShown(ZQSearchCourceViewController *screen) const
    {
        return ui::test::findByText(ZQSearchCourceViewController::kEmptyText, screen->tableView());
    }

    // Contact ids passed to the chat screen, in order of opening.
    QList<qint64> chats;
    // Keys passed to the call-back, in order of the taps.
    QStringList callKeys;
};

TEST_F(ClassCourseManager, TabsKeywordsAndTheSelectedTabAgain)
{
    answer(classPage({classCourse("K1", 2)}, false, 1));
    ZQSearchCourceViewController *screen = openManager();
    ASSERT_EQ(screen->searchBar()->superview(), nav->navigationBar());
    EXPECT_EQ(field(kClassSearchPath, "pageNum"), QStringLiteral("1"));
    EXPECT_EQ(field(kClassSearchPath, "pageSize"), QStringLiteral("20"));
    // The tab selected at the start asks for status 2; the loop below expects 4 and 100 from the
    // other two.
    EXPECT_EQ(field(kClassSearchPath, "queryStatus"), QStringLiteral("2"));
    EXPECT_EQ(field(kClassSearchPath, "classType"), QStringLiteral("0"));
    // Without a keyword the field is left out altogether; a null text, not an empty one, shows
    // this.
    EXPECT_TRUE(server.lastRequest().formField(QStringLiteral("content")).isNull());
    screenshot(QStringLiteral("courses_class_manager_enrolling@2x"));

    const QString statuses[] = {QStringLiteral("4"), QStringLiteral("100")};
    for (int tab = 1; tab <= 2; ++tab) {
        answer(classPage({classCourse("K2", tab == 1 ? 4 : 7), classCourse("K3", 8, 2)}, false, 1));
        ASSERT_TRUE(ui::test::tap(screen->tabButtons()[tab]));
        // Opening made search 1, so tab 1 makes number 2 and tab 2 number 3.
        ASSERT_TRUE(answered(screen, 1 + tab));
        EXPECT_EQ(field(kClassSearchPath, "queryStatus"), statuses[tab - 1]);
        EXPECT_TRUE(screen->tabButtons()[tab]->isSelected());
        screenshot(tab == 1 ? QStringLiteral("courses_class_manager_full@2x")
                            : QStringLiteral("courses_class_manager_folder@2x"));
    }
    // The selected tab again asks nothing.
    ASSERT_TRUE(ui::test::tap(screen->tabButtons()[2]));
    settle();
    EXPECT_EQ(server.requestCount(kClassSearchPath), 3);

    // The drop-down, then a keyword from the history screen of search type 1.
    screen->selectedScopeDidChange(screen->searchBar(), 11);
    // The drop-down choice starts search 4 by itself, with its number sent on as the class type.
    ASSERT_TRUE(answered(screen, 4));
    EXPECT_EQ(field(kClassSearchPath, "classType"), QStringLiteral("11"));
    // The bar refuses to be edited in place: false is returned and the history screen is presented
    // instead.
    ASSERT_FALSE(screen->searchBarShouldBeginEditing(screen->searchBar()));
    settle();
    auto *presented = qobject_cast<ui::NavigationController *>(screen->presentedViewController());
    ASSERT_TRUE(presented);
    auto *history = qobject_cast<ZQSeachHistoryViewController *>(presented->topViewController());
    ASSERT_TRUE(history);
    EXPECT_EQ(history->searchType(), 1u);
    // The history screen starts from the choice made in the drop-down, 11.
    EXPECT_EQ(history->searchStyle(), 11u);
    // Plays the user's pick on the history screen. The keyword and the new class type 12 must
    // arrive together in a single search, number 5, while the tab's status 100 is kept.
    history->selectBlock()(QStringLiteral("钢琴"), 12, true);
    ASSERT_TRUE(answered(screen, 5));
    EXPECT_EQ(field(kClassSearchPath, "content"), QStringLiteral("钢琴"));
    EXPECT_EQ(field(kClassSearchPath, "classType"), QStringLiteral("12"));
    EXPECT_EQ(field(kClassSearchPath, "queryStatus"), QStringLiteral("100"));
    screen->dismissViewController(false);
    settle();
}

TEST_F(ClassCourseManager, PagesReplaceAppendAndKeepOnFailure)
{
    // Twenty rows make exactly one page, the size the manager asks for.
    QList<QByteArray> twenty;
    for (int i = 1; i <= 20; ++i)
        twenty << classCourse(QStringLiteral("K%1").arg(i), 2);
    // A full page that says there is no more hides the footer all the same.
    answer(classPage(twenty, false, 1));
    ZQSearchCourceViewController *screen = openManager();
    EXPECT_EQ(screen->courseList().size(), 20);
    EXPECT_TRUE(screen->footer()->isHidden());

    answer(classPage(twenty, true, 2));
    // The refresh brings the same twenty rows. The count of 20 checked further down shows that
    // they replaced the old ones, as appending would have given 40.
    screen->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(answered(screen, 2));
    EXPECT_FALSE(screen->footer()->isHidden());
    EXPECT_EQ(screen->nextPage(), 2);

    // A failed page keeps the rows, and the next pull asks for the same page.
    answer(R"({"code": 500, "msg": "服务繁忙"})");
    // Asks for the page kept in nextPage(), which is 2 after the refresh, and appends what comes.
    screen->requestServer(false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return toastOn(screen->view()) == u"服务繁忙"; }));
    EXPECT_EQ(field(kClassSearchPath, "pageNum"), QStringLiteral("2"));
    EXPECT_EQ(screen->courseList().size(), 20);
    ui::test::advance(2);

    // No "data" adds nothing; no "pager" hides the footer and sets the next page to 0.
    answer(okAnswer(R"({"pager": {"has_more": true, "next_page": 3}})"));
    // Without the loading overlay only the answer's effect shows that it has come.
    screen->requestServer(false);
    // The page number moves from 2 to 3 although no rows came, because the pager alone decides it.
    // The request itself still asked for page 2, since the failure before had not moved it on.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->nextPage() == 3; }));
    EXPECT_EQ(field(kClassSearchPath, "pageNum"), QStringLiteral("2"));
    EXPECT_EQ(screen->courseList().size(), 20);
    answer(okAnswer(R"({"data": [)" + classCourse("K21", 2) + "]}"));
    screen->requestServer(false);
    // One row is added to the twenty, giving 21: an answer without a pager still delivers its
    // rows.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->courseList().size() == 21; }));
    EXPECT_TRUE(screen->footer()->isHidden());
    EXPECT_EQ(screen->nextPage(), 0);
    EXPECT_FALSE(emptyTextShown(screen));
}

TEST_F(ClassCourseManager, EmptyTextOnlyAfterASearchAndDetailTaps)
{
    answer(classPage({}, false, 1));
    ZQSearchCourceViewController *screen = openManager();
    EXPECT_TRUE(emptyTextShown(screen));

    // Four rows for four outcomes of a tap: status 8 with audit 0 is under review, status 14 is
    // off sale, K3 has a blank address, and K4 has status 3 with a usable address.
    answer(classPage({classCourse("K1", 8, 0), classCourse("K2", 14),
                         classCourse("K3", 2, 0, 1, QString()), classCourse("K4", 3)},
        false, 1));
    screen->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(answered(screen, 2));
    EXPECT_FALSE(emptyTextShown(screen));
    const QString toasts[] = {
        ZQSearchCourceViewController::kUnderReviewText, ZQSearchCourceViewController::kOffSaleText};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(ui::test::tap(row(screen, i)));
        EXPECT_EQ(toastOn(screen->view()), toasts[i]);
        ui::test::advance(2);
        // The toast is the whole reaction; both records have an address, and still no page may
        // open.
        EXPECT_EQ(nav->topViewController(), screen);
    }
    // A blank address opens nothing; an address opens the page.
    ASSERT_TRUE(ui::test::tap(row(screen, 2)));
    settle();
    EXPECT_EQ(nav->topViewController(), screen);
    ASSERT_TRUE(ui::test::tap(row(screen, 3)));
    settle();
    EXPECT_EQ(topUrl(), QStringLiteral("https://m.orbilo.test/k"));
    nav->popViewController(false);
    settle();

    // Deleting the last records leaves the table empty without the search's empty text.
    answer(classPage({classCourse("K9", 2)}, false, 1));
    screen->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(answered(screen, 3));
    openMenu(screen, 0);
    choose(screen, QStringLiteral("删除课程"));
    ui::AlertView *alert = frontAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ZQSearchCourceViewController::kDeleteMessage);
    // Button 1 confirms, and the request is sent only then.
    ASSERT_TRUE(ui::test::tap(alert->buttonAtIndex(1)));
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->courseList().isEmpty(); }));
    EXPECT_EQ(field(kClassDeletePath, "courseNumber"), QStringLiteral("K9"));
    // The table is as empty as after a search without results, yet the text stays away. It must
    // therefore depend on the last search and not on the number of rows.
    EXPECT_FALSE(emptyTextShown(screen));
}

TEST_F(ClassCourseManager, TheMenuFollowsTheStateAndActsOnTheCapturedRecord)
{
    // One record for each menu under test: status 2, 3, 8 with audit 2, and 7.
    answer(classPage(
        {classCourse("K1", 2), classCourse("K2", 3), classCourse("K3", 8, 2), classCourse("K4", 7)},
        false, 1));
    ZQSearchCourceViewController *screen = openManager();
    const char *shots[] = {"courses_class_menu_2@2x", "courses_class_menu_3@2x",
        "courses_class_menu_8_2@2x", "courses_class_menu_7@2x"};
    for (int i = 0; i < 4; ++i) {
        openMenu(screen, i);
        // The expected titles are worked out from the row's own record, so this proves that the
        // menu opened for the right row; it does not spell the titles out.
        EXPECT_EQ(screen->popTitles(),
            ZQSearchCourceViewController::menuTitles(
                screen->courseList()[i]->status, screen->courseList()[i]->auditStatus));
        screenshot(QString::fromLatin1(shots[i]));
        // Closed without a choice, so that the next round opens its menu on a free screen.
        screen->popMenu()->dismiss(false);
        settle();
    }

    // The delete confirmation stays open while a refresh gives row 0 to another record.
    openMenu(screen, 0);
    choose(screen, QStringLiteral("删除课程"));
    ASSERT_TRUE(frontAlert());
    // K7 takes row 0 and K1, whose deletion is still waiting for an answer, moves to row 1.
    answer(classPage({classCourse("K7", 2), classCourse("K1", 2)}, false, 1));
    screen->refreshHeader()->beginRefreshing();
    ASSERT_TRUE(answered(screen, 2));
    // Makes sure the rows have really changed places before the alert is confirmed; otherwise the
    // next checks would prove nothing.
    ASSERT_EQ(row(screen, 0)->model()->courseNumber, QStringLiteral("K7"));
    ASSERT_TRUE(ui::test::tap(frontAlert()->buttonAtIndex(1)));
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->courseList().size() == 1; }));
    // K1 is deleted and K7 stays. An action that remembered the row number 0 would have deleted
    // K7.
    EXPECT_EQ(sent(kClassDeletePath, QStringLiteral("courseNumber")), QStringList{"K1"});
    EXPECT_EQ(screen->courseList()[0]->courseNumber, QStringLiteral("K7"));

    // Pause after its confirmation, then resume without one: the two swapped paths.
    openMenu(screen, 0);
    choose(screen, QStringLiteral("暂停招生"));
    ASSERT_TRUE(frontAlert());
    EXPECT_EQ(frontAlert()->message(), ZQSearchCourceViewController::kPauseMessage);
    ASSERT_TRUE(ui::test::tap(frontAlert()->buttonAtIndex(1)));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return toastOn(screen->view()) == ZQSearchCourceViewController::kPauseDone; }));
    EXPECT_EQ(sent(kClassPausePath, QStringLiteral("courseNumber")), QStringList{"K7"});
    // The record goes from 2 to 3 in place, and the row's label follows without a new search.
    EXPECT_EQ(screen->courseList()[0]->status, 3);
    EXPECT_EQ(row(screen, 0)->content()->statusLabel()->text(), QStringLiteral("暂停招生"));
    ui::test::advance(2);
    openMenu(screen, 0);
    choose(screen, QStringLiteral("恢复招生"));
    // No alert is tapped here: resuming sends its request straight from the menu, and its toast
    // shows that the answer has come.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return toastOn(screen->view()) == ZQSearchCourceViewController::kResumeDone; }));
    EXPECT_EQ(sent(kClassResumePath, QStringLiteral("courseNumber")), QStringList{"K7"});
    EXPECT_EQ(screen->courseList()[0]->status, 2);
    EXPECT_EQ(server.requestCount(kClassSearchPath), 2) << "changes are mirrored, not searched";
    ui::test::advance(2);

    // A refused change keeps the record as it was.
    server.routeReply("", kClassPausePath, Reply::json(R"({"code": 400, "msg": "不能暂停"})"));
    openMenu(screen, 0);
    choose(screen, QStringLiteral("暂停招生"));
    ASSERT_TRUE(ui::test::tap(frontAlert()->buttonAtIndex(1)));
    ASSERT_TRUE(testsupport::waitUntil([&] { return toastOn(screen->view()) == u"不能暂停"; }));
    // The status is changed only on success, so after the refusal the record still reads 2 and its
    // menu would offer pausing again.
    EXPECT_EQ(screen->courseList()[0]->status, 2);
}

TEST_F(ClassCourseManager, SeatsShareAndQRCard)
{
    // The last argument sets the lesson way to 2; the maximum of 3000 and its tip below are the
    // ones expected for such a course.
    answer(classPage({classCourse("K1", 2, 0, 2)}, false, 1));
    ZQSearchCourceViewController *screen = openManager();
    openMenu(screen, 0);
    choose(screen, QStringLiteral("编辑名额"));
    ZQEditCourseStudentPopupView *editor = screen->seatEditor();
    ASSERT_TRUE(editor);
    // The editor starts from the record's 30 seats and takes its 12 sign-ups as the lower limit,
    // since fewer seats than students must not be accepted.
    EXPECT_EQ(editor->count(), 30);
    EXPECT_EQ(editor->maxCount(), 3000);
    EXPECT_EQ(editor->maxTip(), QStringLiteral("直播课人数不能超过3000人"));
    EXPECT_EQ(editor->minCount(), 12);
    EXPECT_EQ(editor->minTip(), QStringLiteral("人数不能低于12人"));
    screenshot(QStringLiteral("courses_class_seat_editor@2x"));
    // The editor sits in this alert, whose button 1 confirms. value() gives null instead of
    // failing when the list is empty, so the assertion can report it.
    CusAlertView *alert = CusAlertViewStack::sharedInstance().alertViews().value(0);
    ASSERT_TRUE(alert);

    // Fewer seats than sign-ups: the alert stays and nothing is sent.
    editor->setCount(11);
    // 11 is one below the 12 who have signed up.
    ASSERT_TRUE(ui::test::tap(alert->buttons().value(1)));
    settle();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(server.requestCount(kClassSeatsPath), 0);
    ui::test::advance(3);
    editor->setCount(45);
    ASSERT_TRUE(ui::test::tap(alert->buttons().value(1)));
    // The record takes the new number once the server has agreed, so this also waits for the
    // answer.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->courseList()[0]->planStudent == 45; }));
    EXPECT_EQ(field(kClassSeatsPath, "editNumber"), QStringLiteral("45"));
    EXPECT_EQ(field(kClassSeatsPath, "courseNumber"), QStringLiteral("K1"));
    settle();
    // The row is drawn again from the changed record: 12 sign-ups as before, now of 45 seats.
    EXPECT_EQ(
        row(screen, 0)->content()->applyInfoLabel()->text(), QStringLiteral("12人已报  45个名额"));

    openMenu(screen, 0);
    choose(screen, QStringLiteral("推广课程"));
    ui::View *target = nullptr;
    // The share targets appear only after the server has answered with the share content, hence
    // the wait. The target is looked up by the name the share controller itself gives it.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        target = ui::test::findByText(
            ZQShareController::getClientNameWithType(vendor::SharePlatform::WeChatSession));
        return target != nullptr;
    }));
    EXPECT_EQ(field(kClassSharePath, "courseNumber"), QStringLiteral("K1"));
    ASSERT_TRUE(ui::test::tap(target));
    ASSERT_TRUE(testsupport::waitUntil([this] { return !shareKit->shares().isEmpty(); }));
    const sys::DictionaryPtr shared
        = shareKit->shares().last().parameters.contentFor(vendor::SharePlatform::WeChatSession);
    ASSERT_TRUE(shared);
    // The title comes from the "weixin_friend" part of the served answer, so the server's content
    // has reached the share for that platform.
    EXPECT_EQ(shared->value(vendor::ShareParameters::kTitle).toString(), "钢琴启蒙班K1");
    settle();

    openMenu(screen, 0);
    choose(screen, QStringLiteral("二维码"));
    // A QPointer turns null by itself if the card is deleted, which the tap below may bring about.
    QPointer<QRCodeView> card = screen->QRView();
    ASSERT_TRUE(card);
    // The card lies on the window and not in the screen's view, so it covers the navigation bar's
    // area too.
    EXPECT_EQ(card->superview(), window.get());
    EXPECT_EQ(card->title(), QStringLiteral("钢琴启蒙班K1"));
    EXPECT_EQ(card->url(), QStringLiteral("https://m.orbilo.test/qr/K1"));
    screenshot(QStringLiteral("courses_class_qr_card@2x"));
    ASSERT_TRUE(ui::test::tap(card));
    settle();
}

TEST_F(ClassCourseManager, SignUpsPageByPageWithChatAndCallBack)
{
    answer(classPage({classCourse("K1", 2), classCourse("K2", 4)}, false, 1));
    ZQSearchCourceViewController *screen = openManager();
    QList<QByteArray> first;
    for (int i = 1; i <= 10; ++i)
        first << signedStudent(i);
    // Answers by course and page: K2 has no sign-ups, page 1 of K1 has ten and announces page 2,
    // and any other page has one student and no pager.
    server.route("", kClassSignedPath, [&](const testsupport::RecordedRequest &request) {
        if (request.formField(QStringLiteral("courseNumber")) == u"K2")
            return Reply::json(okAnswer(R"({"pager": {"has_more": false, "next_page": 1},
                "studentList": []})"));
        if (request.formField(QStringLiteral("pageNum")) == u"1")
            return Reply::json(okAnswer(R"({"pager": {"has_more": true, "next_page": 2},
                "studentList": [)"
                + first.join(',') + "]}"));
        return Reply::json(okAnswer(R"({"studentList": [)" + signedStudent(11) + "]}"));
    });
    openMenu(screen, 0);
    choose(screen, QStringLiteral("查看报名"));
    auto *list = qobject_cast<ZQCheckRegistrationViewController *>(nav->topViewController());
    ASSERT_TRUE(list);
    ASSERT_TRUE(testsupport::waitUntil([&] { return list->infoList().size() == 10; }));
    settle();
    EXPECT_EQ(list->title(), QStringLiteral("查看报名"));
    // The table's header is the same content view a course row uses, here without its menu button.
    EXPECT_TRUE(list->contentView()->moreBtn()->isHidden());
    EXPECT_EQ(list->tableView()->tableHeaderView(), list->contentView());
    EXPECT_FALSE(list->footer()->isHidden());
    EXPECT_TRUE(ui::test::findByText(QStringLiteral("学员信息"), list->tableView()));
    screenshot(QStringLiteral("courses_class_signups@2x"));

    auto *cell = qobject_cast<ZQSignUpStudentTableViewCell *>(
        list->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(ui::test::tap(cell->callBtn()));
    // The first student was built with i = 1, so the key is "L1001", and the chat below gets the
    // number 200001.
    EXPECT_EQ(callKeys, QStringList{"L1001"});
    ASSERT_TRUE(ui::test::tap(cell->sendMessageBtn()));
    settle();
    EXPECT_EQ(chats, QList<qint64>{200001});
    nav->popViewController(false);
    settle();

    // Asks for the next page and appends it: 10 + 1 = 11 rows.
    list->requestServer();
    ASSERT_TRUE(testsupport::waitUntil([&] { return list->infoList().size() == 11; }));
    EXPECT_EQ(sent(kClassSignedPath, QStringLiteral("pageNum")), (QStringList{"1", "2"}));
    EXPECT_TRUE(list->footer()->isHidden()) << "no pager";
    // Returns to the manager, since the next menu is opened from one of its rows.
    nav->popViewController(false);
    settle();

    openMenu(screen, 1);
    choose(screen, QStringLiteral("查看报名"));
    list = qobject_cast<ZQCheckRegistrationViewController *>(nav->topViewController());
    ASSERT_TRUE(list);
    // The list is empty both before and after the answer, so its size cannot tell when the answer
    // has come; the empty text can.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return ui::test::findByText(
            ZQCheckRegistrationViewController::kEmptyText, list->tableView());
    }));
    // The heading of the student section goes away together with the rows.
    EXPECT_FALSE(ui::test::findByText(QStringLiteral("学员信息"), list->tableView()));
    screenshot(QStringLiteral("courses_class_signups_empty@2x"));
}

}  // namespace
