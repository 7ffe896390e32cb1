// The recent visitors: the header of the opener's summary, the rows with their names and
// times, the refresh on each appearance (never two at once), the cached first page, a failed
// refresh that changes nothing, and a chat only for an account with permission code 23.
#include "home/HomeTestSupport.h"

#include "api/TimeUtils.h"
#include "home/HomeViewController.h"
#include "home/NSDictionaryshowUserName.h"
#include "home/VisitorList.h"
#include "home/VisitorListCell.h"
#include "home/VisitorListViewController.h"
#include "shell/PlaceholderViewController.h"
#include "shell/ViewControllerManager.h"
#include "shell/ZQNavigationController.h"
#include "sys/FileWriteQueue.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/testing/Driver.h"

namespace {

using namespace hometest;

const QString kMoreVisitorPath = QStringLiteral("/app/index/getMoreVisitor.do");

// The rows cover the cases of a name and a time: an empty remark name, a remark name that wins,
// and a visitor with neither a remark name nor a visit time.
const QByteArray kVisitorPage = R"({"list": [
    {"userNumber": 200001, "user_name": "严子墨", "remark_name": "", "avatar": "",
        "dest": "机构主页", "visitTime": 1765843200},
    {"userNumber": 200002, "user_name": "夏雨桐", "remark_name": "雨桐妈妈",
        "dest": "钢琴启蒙课", "visitTime": 1765800000},
    {"userNumber": 200003, "user_name": "康梓轩", "dest": "老师主页"}
], "has_more": true, "next_cursor": 1, "total_number": 12})";

// Puts the list on top of a blank root screen, with the visitor endpoint answered by the test
// server, so that tests can leave the list and come back to it.
class VisitorListTest : public HomeFixture {
protected:
    // The answer is routed before a screen opens, because the list sends its request as soon as it
    // appears.
    void SetUp() override
    {
        HomeFixture::SetUp();
        answerVisitors(testsupport::Reply::json(okAnswer(kVisitorPage)));
        root = new ui::ViewController;
        auto *stack = new ZQNavigationController(root);
        nav = stack;
        stack->installAsRootOf(window.get());
        settle();
    }
    // Routing the path again replaces the reply for later requests, which is how a test moves from
    // a good page to a slow or failing one.
    void answerVisitors(const testsupport::Reply &reply)
    {
        server.routeReply("POST", kMoreVisitorPath, reply);
    }
    // Passes the summary as the screen's options, the way an opener does; null stands for an
    // opener without one. If the screen cannot be made, the expectation fails, nothing is pushed
    // and null is returned.
    VisitorListViewController *open(const sys::DictionaryPtr &summary)
    {
        ViewControllerManager::ScreenArguments arguments;
        arguments.options = summary;
        auto *screen = qobject_cast<VisitorListViewController *>(
            ViewControllerManager::makeScreen(VisitorListViewController::kClassName, arguments));
        EXPECT_TRUE(screen);
        if (screen)
            nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    static int rows(VisitorListViewController *screen)
    {
        return screen->tableView()->numberOfRowsInSection(0);
    }
    static VisitorListCell *row(VisitorListViewController *screen, int index)
    {
        return qobject_cast<VisitorListCell *>(
            screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(index, 0)));
    }
    // The row count alone could be met by rows from an earlier page while a request still runs, so
    // both conditions must hold at once.
    bool loaded(VisitorListViewController *screen, int count)
    {
        return until([&] { return rows(screen) == count && requestsIdle(); });
    }

    // Becomes null by itself when the controller is destroyed, as in the test that deletes the
    // whole stack.
    QPointer<ui::ViewController> root;
};

TEST_F(VisitorListTest, ShowsTheSummaryAndTheFirstPageWithNamesAndTimes)
{
    VisitorListViewController *screen
        = open(sys::Dictionary::create({{"days", 7}, {"total_number", 12}}));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "来访学生");
    EXPECT_TRUE(screen->hidesBottomBarWhenPushed());
    ASSERT_TRUE(loaded(screen, 3));
    // The first page is asked for with cursor 1, not 0.
    EXPECT_EQ(paramOf(*lastTo(kMoreVisitorPath), "next_cursor"), "1");
    EXPECT_EQ(screen->nameLabel()->text(), "最近7天来访的学生（12）");
    EXPECT_TRUE(ui::test::findByText("最近7天来访的学生（12）", screen->view()));

    struct Expected {
        QString name;
        QString dest;
        double time;
    };
    // The third visitor has no visitTime, so its expected time is 0, formatted by the same
    // function as the others.
    const QList<Expected> expected{{"严子墨", "机构主页", 1765843200},
        {"雨桐妈妈", "钢琴启蒙课", 1765800000}, {"康梓轩", "老师主页", 0}};
    for (int i = 0; i < expected.size(); ++i) {
        VisitorListCell *cell = row(screen, i);
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->nameLabel()->text(), expected[i].name) << i;
        EXPECT_EQ(cell->visitAddrLbl()->text(), expected[i].dest) << i;
        EXPECT_EQ(cell->visitTimeLbl()->text(), TimeUtils::getTimeString(expected[i].time)) << i;
        EXPECT_EQ(cell->visitAddrLbl()->textColor(), ui::Color::rgb(157, 157, 157));
        EXPECT_DOUBLE_EQ(cell->frame().height(), 54);
    }
    // The visitor without a picture shows the default one.
    EXPECT_FALSE(row(screen, 0)->photoImageView()->image().isNull());
    screenshot(QStringLiteral("visitors_list"));

    // The name: a remark name wins, an empty one does not, neither gives the empty text.
    EXPECT_EQ(NSDictionaryshowUserName::showUserName(sys::Value()), QString(""));
    EXPECT_EQ(NSDictionaryshowUserName::showUserName(
                  sys::Value(sys::Dictionary::create({{"remark_name", ""}, {"user_name", "A"}}))),
        "A");
}

// The page still answers with total_number 12, so the zeros show that the header is built from the
// opener's summary and not from the answer.
TEST_F(VisitorListTest, WithoutASummaryTheHeaderCountsZero)
{
    VisitorListViewController *screen = open(nullptr);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(loaded(screen, 3));
    EXPECT_EQ(screen->nameLabel()->text(), "最近0天来访的学生（0）");
}

// The request count is the thread through this test: 1 after opening, 2 after two returns during
// one slow refresh, 3 after the failed one.
TEST_F(VisitorListTest, RefreshesOnEachAppearanceButNeverTwiceAtOnceAndKeepsRowsOnFailure)
{
    VisitorListViewController *screen
        = open(sys::Dictionary::create({{"days", 7}, {"total_number", 12}}));
    ASSERT_TRUE(loaded(screen, 3));
    ASSERT_EQ(server.requestCount(kMoreVisitorPath), 1);

    // A slow answer: coming back while it runs asks nothing more.
    testsupport::Reply slow = testsupport::Reply::json(okAnswer(R"({"list": [
        {"userNumber": 200009, "user_name": "侯昊天", "dest": "机构主页", "visitTime": 1}]})"));
    // Long enough for the list to be covered and shown again while the refresh is still running.
    slow.delayMs = 1500;
    answerVisitors(slow);
    // Covering the list with a blank screen and popping it makes the list appear again, which
    // starts a refresh.
    nav->pushViewController(new ui::ViewController, false);
    settle();
    nav->popViewController(false);
    settle();
    // Confirms that the refresh is still running. Without this the second return could come after
    // the answer, and the count below would prove nothing.
    ASSERT_TRUE(screen->visitorList()->isOperation(1));
    nav->pushViewController(new ui::ViewController, false);
    settle();
    nav->popViewController(false);
    settle();
    // The single row of the slow answer replaces the three old ones, so a count of 1 means that
    // the answer has been taken in.
    ASSERT_TRUE(loaded(screen, 1));
    EXPECT_EQ(server.requestCount(kMoreVisitorPath), 2) << "one refresh while one ran";
    EXPECT_EQ(row(screen, 0)->nameLabel()->text(), "侯昊天");

    // A failed refresh leaves the rows and the header, without a message.
    answerVisitors(testsupport::Reply::json(failAnswer(500, QStringLiteral("服务器开小差了"))));
    nav->pushViewController(new ui::ViewController, false);
    settle();
    nav->popViewController(false);
    // A failure leaves the row count as it was, so the third request itself is what has to be
    // waited for.
    ASSERT_TRUE(
        until([&] { return server.requestCount(kMoreVisitorPath) == 3 && requestsIdle(); }));
    settle();
    EXPECT_EQ(rows(screen), 1);
    EXPECT_EQ(screen->nameLabel()->text(), "最近7天来访的学生（12）");
    EXPECT_TRUE(toastOn(nullptr).isEmpty());

    // The account's cached first page is what a new screen starts from.
    nav->popViewController(false);
    settle();
    // Waits for the queued file writes, so that the cached page is stored before the next screen
    // looks for it.
    sys::FileWriteQueue::shared().drain();
    // With the answer held back for 1.5 seconds, a row visible right after opening can come from
    // the cache alone.
    answerVisitors(slow);
    VisitorListViewController *again = open(nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(rows(again), 1) << "the cached page before any answer";
    // Lets the delayed request finish before the fixture is taken down.
    ASSERT_TRUE(until([&] { return requestsIdle(); }));
}

TEST_F(VisitorListTest, OpensAChatOnlyWithTheChatPermission)
{
    struct Case {
        const char *name;
        QList<qint64> codes;
        bool chat;
    };
    // Each round signs in with its own codes, returns to the root and opens a new list, so nothing
    // from the round before decides the result.
    for (const Case &c : {Case{"without 23", {1, 2, 3}, false}, Case{"with 23", {23}, true}}) {
        signInAsEmployee(c.codes);
        nav->popToViewController(root, false);
        settle();
        VisitorListViewController *screen = open(nullptr);
        ASSERT_TRUE(loaded(screen, 3)) << c.name;
        ASSERT_TRUE(ui::test::tap(row(screen, 1))) << c.name;
        settle();
        // Without the code the tap is accepted but the list stays on top, and there is no chat to
        // examine.
        if (!c.chat) {
            EXPECT_EQ(top(), screen) << c.name;
            continue;
        }
        EXPECT_EQ(topScreenClass(), "SingleChatViewController") << c.name;
        // The chat screen is a placeholder here that keeps the arguments it was opened with, so
        // the contact can be checked without a real chat.
        auto *chat = qobject_cast<PlaceholderViewController *>(top());
        ASSERT_TRUE(chat);
        EXPECT_EQ(chat->arguments()->value("contactId").toInt(), 200002);
        // The visitor page carries no role, so the 2 is supplied by the code that opens the chat.
        EXPECT_EQ(chat->arguments()->value("contactRole").toInt(), 2);
    }
}

TEST_F(VisitorListTest, TheHomeScreensVisitorFigureOpensItWithItsSummary)
{
    // The stack from SetUp goes first, because this test starts from the home screen and not from
    // the blank root.
    delete nav.data();
    openHome();
    home->showVisitorList();
    settle();
    auto *screen = qobject_cast<VisitorListViewController *>(top());
    ASSERT_TRUE(screen);
    // Checked before the rows are awaited, since the header needs the summary handed over by the
    // home screen and not the list's own answer.
    EXPECT_EQ(screen->nameLabel()->text(), "最近7天来访的学生（12）");
    ASSERT_TRUE(loaded(screen, 3));
}

}  // namespace
