// The grab page against a local server: the tab counts and their colours, the lists' load
// signals and the new-lead tip bar, the push switch and help page of its menu, and the
// beginner's overlay once per account.
#include "leads/GrabStudentHelpView.h"
#include "leads/GrabTestSupport.h"
#include "leads/GrabbedStudentViewController.h"
#include "leads/StudentResViewController.h"
#include "leads/TipView.h"
#include "leads/WebPageLoadHTML.h"

#include "kit/ZQSegmentedControl.h"

#include "api/NSUserDefaultsnuvo.h"
#include "sys/NotificationCenter.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include <QPointer>

using grabtest::lead;
using grabtest::listAnswer;
using leadstest::errorAnswer;
using leadstest::okAnswer;
using SR = StudentResViewController;

namespace {

const ui::Color kGrabPageOrange = ui::Color::rgba(1.0, 0.5, 0.0, 1.0);
const ui::Color kGrabPageBlue = ui::Color::hex(0x427EC0);

// Tests that need other replies put them into answers before calling open(), because the page
// sends its header and list requests while it loads.
class GrabPage : public grabtest::GrabFixture {
protected:
    void SetUp() override
    {
        // The base class resets the app state and starts the local server first; replies are
        // looked up in answers per request, so later inserts apply from the next request on.
        GrabFixture::SetUp();
        answers.insert("getHeader.do", okAnswer(R"({"newOrderCount": 12, "oldOrderCount": 7})"));
        // The key is only the last part of the path, so both lists get this reply. That is why
        // page 1 shows 12 after its own load, although the header said 7.
        answers.insert("list.do", listAnswer({lead(1, 0), lead(2, 0)}, 12));
    }
    // Builds a new page inside a navigation controller and returns once its first requests are
    // answered. The default marks the help as seen so that no overlay covers the page; passing
    // false leaves the stored flag as it is.
    void open(bool helpSeen = true)
    {
        if (helpSeen)
            NSUserDefaultsnuvo::setHaveShownHelpForGrabStudent(true);
        page = new SR();
        nav = new ui::NavigationController(page);
        nav->installAsRootOf(window.get());
        nav->loadViewIfNeeded();
        ui::test::layoutAll();
        ui::test::activate();
        settle();
        // A failed ASSERT leaves only open(), not the test that called it. The settle after it
        // lets the views take in the answers.
        ASSERT_TRUE(waitForRequests());
        settle();
    }
    // The drawn title of the segment (its plain one until counts arrive).
    QString title(int index) const
    {
        // The list of drawn titles is shorter than the index until counts have arrived, so the
        // bounds check also picks the fallback.
        const auto drawn = page->segmentedControl()->attributedTitles();
        return index < drawn.size() ? drawn.at(index).text()
                                    : page->segmentedControl()->titleForSegmentAtIndex(index);
    }
    // Both lists use the same path and differ only in the form field "type", so requests are told
    // apart by it. Each comparison adds 1 or 0 to the sum.
    qsizetype listLoads(int type) const
    {
        qsizetype n = 0;
        for (const auto &r : requestsTo("list.do"))
            n += r.formField("type") == QString::number(type);
        return n;
    }
    // Posts the signal of a finished list load without any request, so a test can choose a page
    // index and total that the server never sent.
    static void listLoaded(qint64 index, qint64 total)
    {
        sys::NotificationCenter::defaultCenter().post(
            GrabbedStudentViewController::kFinishLoadingNotification, nullptr,
            sys::Value(sys::Dictionary::create({{"index", index}, {"totalNum", total}})));
    }
    GrabStudentHelpView *helpOverlay() const
    {
        return ui::test::findByClass<GrabStudentHelpView>(window.get());
    }

    QPointer<SR> page;
    QPointer<ui::NavigationController> nav;
};

// The list request fails on purpose: a successful load would replace the header's 0 in segment 0
// with its total of 12.
TEST_F(GrabPage, HeaderCountsWithBlueDigitsInTheUnselectedSegment)
{
    answers.insert("getHeader.do", okAnswer(R"({"newOrderCount": 0, "oldOrderCount": 0})"));
    answers.insert("list.do", errorAnswer(500, QStringLiteral("服务器忙")));
    open();
    EXPECT_EQ(page->title(), SR::kTitle);
    EXPECT_EQ(title(0), "新生源(0)");
    EXPECT_EQ(title(1), "已抢生源(0)");
    const QList<ui::AttributedString> normal = page->segmentedControl()->attributedTitles();
    const QList<ui::AttributedString> selected
        = page->segmentedControl()->selectedAttributedTitles();
    // The sizes are asserted, not just expected, because the lines below index both lists.
    ASSERT_EQ(normal.size(), 2);
    ASSERT_EQ(selected.size(), 2);
    // Segment 1 is not selected: its digit is blue between orange text and bracket.
    EXPECT_EQ(normal[1].attributesAt(4).color, kGrabPageOrange);
    // In "已抢生源(0)" indexes 0 to 3 are the name, 4 is the opening bracket, 5 the digit and 6 the
    // closing bracket.
    EXPECT_EQ(normal[1].attributesAt(5).color, kGrabPageBlue);
    EXPECT_EQ(normal[1].attributesAt(6).color, kGrabPageOrange);
    EXPECT_EQ(normal[1].attributesAt(0).font->pointSize(), 28);
    // Segment 0 is selected: its whole title is white.
    for (int i = 0; i < selected[0].length(); ++i)
        EXPECT_EQ(selected[0].attributesAt(i).color, ui::Color::whiteColor()) << i;
    EXPECT_EQ(page->segmentedControl()->selectedSegmentIndex(), 0);
}

// Calls the static colouring function directly, so no page is opened. Only the characters between
// the brackets may turn blue, and only when blue is asked for.
TEST_F(GrabPage, ColouredTitles)
{
    struct Row {
        QString title;
        bool hasBlue;
        // Number of characters before the digits, opening bracket included: 3 + 1 = 4 for "新生源("
        // and 4 + 1 = 5 for "已抢生源(".
        int prefix;
        int blueFrom;  // -1: no blue
        int blueLength;
    };
    const Row table[] = {
        {"新生源(125)", true, 4, 4, 3}, {"已抢生源(3)", true, 5, 5, 1},
        {"新生源(3)", false, 4, -1, 0},
        {"新生源()", true, 4, -1, 0},  // five characters: too short for digits
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.title.toStdString());
        const ui::AttributedString text
            = SR::attributedFromSegmentTitle(row.title, kGrabPageOrange, row.hasBlue, row.prefix);
        for (int i = 0; i < text.length(); ++i) {
            // The blue range is half open. For "新生源(125)" it covers 4, 5 and 6, which leaves 0 to
            // 3 and the closing bracket at 7 orange; a blueFrom of -1 switches it off.
            const bool blue
                = row.blueFrom >= 0 && i >= row.blueFrom && i < row.blueFrom + row.blueLength;
            EXPECT_EQ(text.attributesAt(i).color, blue ? kGrabPageBlue : kGrabPageOrange) << i;
        }
    }
}

// Follows the two sources of a title: the header's count stands until the list of that page
// reports its own total. A load signal also hides the tip bar and sets its counter to zero.
TEST_F(GrabPage, ListLoadsSetTheTitlesAndClearTheTipBar)
{
    open();
    EXPECT_EQ(title(0), "新生源(12)") << "page 0 loaded with the page";
    EXPECT_EQ(title(1), "已抢生源(7)") << "page 1 keeps the header's count until it loads";
    // Page 1 has sent nothing yet; its list is loaded only when the segment is first chosen.
    EXPECT_EQ(listLoads(1), 0);
    EXPECT_TRUE(page->tipView()->isHidden());
    shot("grab_page_counts");

    for (int i = 0; i < 3; ++i)
        page->addNotification();
    EXPECT_EQ(page->tipView()->textLbl()->text(), "又来了3个新生源，点击查看");
    EXPECT_FALSE(page->tipView()->isHidden());
    shot("grab_page_tip");

    // Index 2 belongs to neither segment, so both titles must stay, yet the tip bar is still
    // cleared.
    listLoaded(2, 99);
    EXPECT_EQ(title(0), "新生源(12)");
    EXPECT_EQ(title(1), "已抢生源(7)");
    EXPECT_TRUE(page->tipView()->isHidden());
    EXPECT_EQ(page->receivedNotifyCount(), 0);
    // The text starts again at 1 and not at 4, which shows that the counter itself was reset and
    // not just the bar hidden.
    page->addNotification();
    EXPECT_EQ(page->tipView()->textLbl()->text(), "又来了1个新生源，点击查看");

    listLoaded(1, 4);
    EXPECT_EQ(title(1), "已抢生源(4)");

    // Switching to page 1 loads it for the first time.
    page->segmentedControl()->setSelectedSegmentIndex(1);
    // The handler is called by hand after the index is set, standing in for the user's switch.
    page->segmentValueChanged();
    ASSERT_TRUE(waitForRequests());
    settle();
    EXPECT_EQ(listLoads(1), 1);
    // The 4 from the posted signal gives way to 12, the total in the list reply that both pages
    // share.
    EXPECT_EQ(title(1), "已抢生源(12)");
}

TEST_F(GrabPage, TipBarLeadsToTheNewLeadsAndStaysAwayOnceClosed)
{
    open();
    page->addNotification();
    page->addNotification();
    // Opening the page has already loaded list 0, so the reload is measured against this count and
    // not against zero.
    const qsizetype before = listLoads(0);
    ASSERT_TRUE(ui::test::tap(page->tipView()->textLbl()));
    ASSERT_TRUE(waitForRequests());
    settle();
    EXPECT_TRUE(page->tipView()->isHidden());
    EXPECT_EQ(page->receivedNotifyCount(), 0);
    EXPECT_EQ(page->segmentedControl()->selectedSegmentIndex(), 0);
    EXPECT_EQ(page->currentSelectedIndex(), 0u);
    EXPECT_EQ(listLoads(0), before + 1) << "page 0 reloads";

    page->addNotification();
    settle();
    ASSERT_TRUE(ui::test::tap(page->tipView()->closeBtn()));
    settle();
    // Closing takes the bar out of its parent view, while a tap on its text only hides it.
    EXPECT_EQ(page->tipView()->superview(), nullptr);
    page->addNotification();
    // One notification came before the close and one after it, giving 2: closing does not reset
    // the counter, and counting goes on without a visible bar.
    EXPECT_EQ(page->tipView()->textLbl()->text(), "又来了2个新生源，点击查看");
    EXPECT_EQ(page->tipView()->superview(), nullptr) << "a closed bar does not come back";
}

// Goes through the menu three times: stop and cancel, stop and confirm, then start. Each time the
// menu first asks the server for the push state, which decides the title of its first button.
TEST_F(GrabPage, PushSwitchAsksOnlyWhenTurningOff)
{
    open();
    answers.insert("receivePush.do", okAnswer(R"({"result": true})"));
    page->showActionSheet();
    ASSERT_TRUE(waitForRequests());
    settle();
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->buttonTitleAtIndex(sheet()->firstOtherButtonIndex()), SR::kStopPushTitle);
    EXPECT_EQ(sheet()->buttonTitleAtIndex(sheet()->cancelButtonIndex()), SR::kCancelTitle);
    ASSERT_TRUE(tapSheetButton(SR::kStopPushTitle));
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), SR::kStopPushQuestion);
    EXPECT_TRUE(requestsTo("setReceivePush.do").isEmpty()) << "nothing before the answer";
    shot("grab_push_confirm");
    ASSERT_TRUE(tapAlertButton(alert()->cancelButtonIndex()));
    // Waiting before the check gives a wrongly sent request time to reach the server; without it
    // the empty list would prove little.
    ASSERT_TRUE(waitForRequests());
    EXPECT_TRUE(requestsTo("setReceivePush.do").isEmpty()) << "取消 keeps pushes on";

    page->showActionSheet();
    ASSERT_TRUE(waitForRequests());
    settle();
    ASSERT_TRUE(tapSheetButton(SR::kStopPushTitle));
    ASSERT_TRUE(alert());
    ASSERT_TRUE(tapAlertButton(alert()->firstOtherButtonIndex()));
    ASSERT_TRUE(waitForRequests());
    // Exactly one request in total, so the cancelled round added none.
    ASSERT_EQ(requestsTo("setReceivePush.do").size(), 1);
    EXPECT_EQ(requestsTo("setReceivePush.do").last().formField("push"), "false");

    // The server now reports pushes as off, so the menu offers to start them. The change itself is
    // made to fail to check that its message reaches the user.
    answers.insert("receivePush.do", okAnswer(R"({"result": false})"));
    answers.insert("setReceivePush.do", errorAnswer(500, QStringLiteral("设置失败")));
    page->showActionSheet();
    ASSERT_TRUE(waitForRequests());
    settle();
    ASSERT_TRUE(tapSheetButton(SR::kStartPushTitle));
    EXPECT_FALSE(alert()) << "turning pushes on never asks";
    ASSERT_TRUE(waitForRequests());
    settle();
    // The server's record is never cleared within a test: one request from the confirmed stop and
    // one from this start.
    ASSERT_EQ(requestsTo("setReceivePush.do").size(), 2);
    EXPECT_EQ(requestsTo("setReceivePush.do").last().formField("push"), "true");
    EXPECT_EQ(toastOn(page->view()), "设置失败");
}

TEST_F(GrabPage, FailedRequestsShowTheServersMessage)
{
    answers.insert("getHeader.do", errorAnswer(500, QStringLiteral("头部失败")));
    answers.insert("list.do", errorAnswer(500, QStringLiteral("列表失败")));
    open();
    EXPECT_EQ(toastOn(page->view()), "头部失败");
    EXPECT_EQ(title(1), "已抢生源") << "the layout's title stays";
    // Moves the virtual clock on before the next failure, so that the header's message is not
    // still showing when the next toast is read.
    ui::test::advance(4);
    settle();
    answers.insert("receivePush.do", errorAnswer(500, QStringLiteral("推送状态失败")));
    page->showActionSheet();
    ASSERT_TRUE(waitForRequests());
    settle();
    EXPECT_FALSE(sheet()) << "no menu without the push state";
    EXPECT_EQ(toastOn(page->view()), "推送状态失败");
}

TEST_F(GrabPage, HelpPageShowsTheBundlesHtml)
{
    open();
    page->showActionSheet();
    ASSERT_TRUE(waitForRequests());
    settle();
    ASSERT_TRUE(tapSheetButton(SR::kHelpTitle));
    settle();
    // The cast gives null if another controller is on top, and the ASSERT then stops the test
    // before help is used.
    auto *help = qobject_cast<WebPageLoadHTML *>(nav->topViewController());
    ASSERT_TRUE(help);
    EXPECT_EQ(help->title(), SR::kHelpPageTitle);
    EXPECT_TRUE(help->htmlStr().contains("抢生源"));
    ASSERT_TRUE(help->webView());
    EXPECT_EQ(WebPageLoadHTML::bundleBaseUrl().scheme(), "file");
}

TEST_F(GrabPage, HelpOverlayOncePerAccount)
{
    NSUserDefaultsnuvo::setLoginUserName(QStringLiteral("13900000001"));
    // Checks the starting point: the flag must be unset for this login name, or the first visit
    // would prove nothing.
    ASSERT_FALSE(NSUserDefaultsnuvo::isHaveShownHelpForGrabStudent());
    open(false);
    GrabStudentHelpView *overlay = helpOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->frame().size(), window->bounds().size());
    EXPECT_DOUBLE_EQ(overlay->alpha(), 1.0);
    EXPECT_TRUE(NSUserDefaultsnuvo::isHaveShownHelpForGrabStudent())
        << "set while the overlay still shows, so a kill now keeps it seen";
    EXPECT_TRUE(ui::test::findByText(GrabStudentHelpView::kTitle, overlay));
    shot("grab_help_overlay");

    // The page goes (as if the app were killed) with the overlay still on screen.
    delete nav.data();
    // The overlay is not destroyed along with the navigation controller, so it is deleted
    // separately; left in the window, helpOverlay() would still find it on the next visit.
    delete overlay;
    settle();
    // Passing false again matters: only the flag stored by the first visit may keep the overlay
    // away.
    open(false);
    EXPECT_FALSE(helpOverlay()) << "the next visit shows no overlay";

    // The close button removes it at once and leaves the page usable.
    delete nav.data();
    // The per-account defaults follow the signed-in login name.
    NSUserDefaultsnuvo::setLoginUserName(QStringLiteral("13900000002"));
    open(false);
    overlay = helpOverlay();
    ASSERT_TRUE(overlay) << "another account sees it once too";
    ASSERT_TRUE(ui::test::tap(overlay->closeButton()));
    // Checked with no settle after the tap, so a close that waited for an animation would fail
    // here.
    EXPECT_FALSE(helpOverlay());
    // A tap that reaches the tip bar and resets its counter shows that nothing still covers the
    // page.
    page->addNotification();
    ASSERT_TRUE(ui::test::tap(page->tipView()->textLbl()));
    EXPECT_EQ(page->receivedNotifyCount(), 0);
}

}  // namespace

namespace {

// The header counts are asked for once per page life, at load: back from a grab the titles
// stay until a list load sets them.
TEST_F(GrabPage, TheHeaderIsAskedForOncePerPageLife)
{
    open();
    ASSERT_EQ(title(1), "已抢生源(7)");
    ASSERT_EQ(requestsTo("getHeader.do").size(), 1);
    // These counts differ from the first ones, so a second header request would show in the titles
    // as well as in the request count.
    answers.insert("getHeader.do", okAnswer(R"({"newOrderCount": 11, "oldOrderCount": 8})"));
    // Pushing and popping an empty controller makes the page disappear and appear again without
    // destroying it.
    nav->pushViewController(new ui::ViewController(), false);
    settle();
    nav->popViewController(false);
    settle();
    // Gives a request sent on return the chance to go out before the count is checked.
    testsupport::processEvents();
    EXPECT_EQ(requestsTo("getHeader.do").size(), 1);
    EXPECT_EQ(title(1), "已抢生源(7)");
    EXPECT_EQ(page->segmentedControl()->selectedSegmentIndex(), 0) << "the page stays";
}

}  // namespace
