// "快捷回复设置" as a real offscreen window against the fake IM server: caps by level, the
// last-one and blank-text refusals, adding on top, editing in place, failed loads and refusals
// that leave the list as it was, and screenshots.
#include "chat/ReplyTestSupport.h"
#include "chat/ZQFastReplyTableViewCell.h"
#include "chat/ZQFastReplyViewController.h"
#include "chat/core/ZQIMQuickResponseManager.h"

#include "shell/ZQAddReplayinputView.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

using replytest::ReplyFixture;
using testsupport::FakeIMFault;

namespace {

// The same path constants serve to count requests at the fake server and to script a fault for a
// single endpoint.
const QString kAddPath = ZQIMQuickResponseManager::kAddPath;
const QString kUpdatePath = ZQIMQuickResponseManager::kUpdatePath;
const QString kDeletePath = ZQIMQuickResponseManager::kDeletePath;
const QString kListPath = ZQIMQuickResponseManager::kListPath;

// Adds two independent views of the data to ReplyFixture: rows() reads the screen's model and
// serverContents() the server's store. A test compares both to show that a change, or a refusal,
// left them in agreement.
class FastReplyScreen : public ReplyFixture {
protected:
    // Signs in before the screen is built, since the screen takes its cap from the signed-in
    // level. The texts are seeded in reverse so that replies[0] ends up in row 0: for {"第一条",
    // "第二条"} the second text is stored first.
    ZQFastReplyViewController *openScreen(qint64 level, const QStringList &replies)
    {
        signIn(level);
        // Stored oldest first: the server lists newest first.
        for (auto it = replies.rbegin(); it != replies.rend(); ++it)
            addQuickReply(*it);
        auto *screen = new ZQFastReplyViewController;
        open(screen);
        return screen;
    }
    // Taken from the model, not from the labels, so a test that cares about what is drawn must
    // also look at cellAt().
    static QStringList rows(ZQFastReplyViewController *screen)
    {
        QStringList texts;
        for (qsizetype i = 0; i < screen->fastReplyArray()->count(); ++i)
            texts << screen->modelAt(i)->content;
        return texts;
    }
    // Null when the table has no cell for the row or the cell is of another class, so check the
    // result before use.
    static ZQFastReplyTableViewCell *cellAt(ZQFastReplyViewController *screen, int row)
    {
        return qobject_cast<ZQFastReplyTableViewCell *>(
            screen->fastReplyView()->tableView()->cellForRowAtIndexPath(
                ui::IndexPath::forRow(row, 0)));
    }
    // Opens the row's buttons and taps one of them.
    static void swipe(ZQFastReplyViewController *screen, int row, qint64 index)
    {
        ZQFastReplyTableViewCell *cell = cellAt(screen, row);
        // A fatal assertion in a helper returns from the helper only; the test that called swipe()
        // carries on with its next line.
        ASSERT_TRUE(cell);
        cell->openSwipe(false);
        settle();
        // The index is also the position in rightSwipeButtons(), so kEditIndex and kDeleteIndex
        // have to match the order in which the buttons are created.
        ASSERT_TRUE(ui::test::tap(cell->rightSwipeButtons()[int(index)]));
        settle();
    }
    // Both conditions are needed: a view faded to alpha 0 is not hidden, and a hidden one may keep
    // its alpha.
    static bool panelIsUp(ZQFastReplyViewController *screen)
    {
        return !screen->textBgView()->isHidden() && screen->textBgView()->alpha() > 0;
    }
    // Pass expectRequest as false when the text should be refused on the spot. Waiting for a
    // request that never comes would run into the timeout and fail the assertion.
    void confirm(ZQFastReplyViewController *screen, const QString &text, bool expectRequest = true)
    {
        screen->textBgView()->setText(text);
        if (expectRequest)
            ASSERT_TRUE(waitForAnswers([&] { ui::test::tap(screen->textBgView()->finishBtn()); }));
        else
            ui::test::tap(screen->textBgView()->finishBtn());
        settle();
    }
    // The store returns the newest reply first, the same order as rows(), so both can be compared
    // with one expected list.
    QStringList serverContents() const
    {
        QStringList texts;
        for (const auto &r :
            server->store().quickRepliesOf({replytest::kOwner, replytest::kOwnerRole}))
            texts << r.content;
        return texts;
    }
};

TEST_F(FastReplyScreen, CapsByLevelShowTheAlertAndEditingStillWorks)
{
    struct Case {
        qint64 level;
        int replies;
        QString message;
    };
    // Each case fills the list exactly to its cap, 2 replies at level 1 and 10 at level 3, so the
    // very next add must be refused.
    const Case cases[] = {
        {1, 2, ZQFastReplyViewController::kOrdinaryLimitText},
        {3, 10, ZQFastReplyViewController::kMemberLimitText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        QStringList texts;
        for (int i = 0; i < c.replies; ++i)
            texts << QStringLiteral("回复%1").arg(i);
        ZQFastReplyViewController *screen = openScreen(c.level, texts);
        EXPECT_EQ(screen->maxCount(), c.level == 1 ? 2 : 10);
        // Fatal on a mismatch, because the editing step below relies on texts[0] being in row 0.
        ASSERT_EQ(rows(screen), texts);
        ui::test::tap(screen->addButton());
        settle();
        EXPECT_EQ(alertMessage(), c.message);
        EXPECT_FALSE(panelIsUp(screen));
        // The alert has to go before the row beneath it can be swiped and tapped.
        EXPECT_TRUE(tapAlertButton(QStringLiteral("确定")));

        // Editing is never capped.
        swipe(screen, 0, ZQFastReplyView::kEditIndex);
        EXPECT_EQ(screen->textBgView()->type(), ZQAddReplayinputView::kTypeEdit);
        EXPECT_EQ(screen->textBgView()->text(), texts[0]);
        confirm(screen, QStringLiteral("改过的回复"));
        EXPECT_EQ(rows(screen).value(0), QStringLiteral("改过的回复"));
        EXPECT_TRUE(serverContents().contains(QStringLiteral("改过的回复")));
        // Gives the next level a fresh server, window and set of singletons. The calls stay paired
        // with those gtest makes around the body: the two cases lead to three SetUp and three
        // TearDown calls. Nothing obtained from the earlier server or window may be used after
        // this.
        TearDown();
        SetUp();
    }
}

TEST_F(FastReplyScreen, LastReplyAndBlankTextsAreRefusedWithoutARequest)
{
    // One reply at level 1 serves both refusals: it is the last one, so it cannot be deleted, and
    // it is below the cap of 2, so the add panel still opens.
    ZQFastReplyViewController *screen = openScreen(1, {"唯一一条"});
    swipe(screen, 0, ZQFastReplyView::kDeleteIndex);
    EXPECT_EQ(alertMessage(), ZQFastReplyViewController::kKeepOneText);
    EXPECT_TRUE(tapAlertButton(QStringLiteral("确定")));

    ui::test::tap(screen->addButton());
    settle();
    EXPECT_EQ(screen->textBgView()->type(), ZQAddReplayinputView::kTypeAdd);
    // Covers no text, spaces only and line breaks with a space. The panel is opened once, before
    // the loop, and each text replaces the one before.
    for (const QString &blank :
        {QStringLiteral(""), QStringLiteral("   "), QStringLiteral("\n \n")}) {
        confirm(screen, blank, false);
        EXPECT_EQ(toastOn(screen->view()), ZQFastReplyViewController::kEmptyText);
    }
    // Checked after all the attempts, so a single stray request from any of them would show up
    // here.
    EXPECT_EQ(requestsTo(kAddPath), 0);
    EXPECT_EQ(requestsTo(kDeletePath), 0);
    EXPECT_EQ(serverContents(), QStringList{"唯一一条"});
}

TEST_F(FastReplyScreen, AddKeepsTheLeadingSpaceAndPutsTheRowFirstEditResizesIt)
{
    ZQFastReplyViewController *screen = openScreen(3, {"第一条", "第二条"});
    ui::test::tap(screen->addButton());
    settle();
    confirm(screen, QStringLiteral(" 周六上午有课"));
    // The form field is compared with its leading space, which shows that the blank check does not
    // trim the text that is sent.
    EXPECT_EQ(server->requestsTo(kAddPath).at(0).formField(QStringLiteral("content")),
        QStringLiteral(" 周六上午有课"));
    EXPECT_EQ(rows(screen), (QStringList{" 周六上午有课", "第一条", "第二条"}));
    // The new row needs its id from the server, as later edits and deletes name the reply by it.
    EXPECT_FALSE(screen->modelAt(0)->r_id.isEmpty());
    EXPECT_EQ(screen->textBgView()->text(), QString());

    // Row 1 now holds "第一条", pushed down by the added row. Its height is kept to prove that the
    // longer text makes the same row grow.
    const double before = cellAt(screen, 1)->height();
    swipe(screen, 1, ZQFastReplyView::kEditIndex);
    const QString longer
        = QStringLiteral("您好，本周六上午的钢琴课照常上课，请提前十分钟到达教室。").repeated(3);
    confirm(screen, longer);
    // Index 0 is the first update request of this test, and its id must be that of the edited row,
    // not that of the new row above it.
    EXPECT_EQ(server->requestsTo(kUpdatePath).at(0).formField(QStringLiteral("id")),
        screen->modelAt(1)->r_id);
    EXPECT_EQ(rows(screen).value(1), longer);
    EXPECT_EQ(cellAt(screen, 1)->infoLabel()->text(), longer);
    EXPECT_GT(cellAt(screen, 1)->height(), before);
    EXPECT_DOUBLE_EQ(cellAt(screen, 1)->height(), ZQFastReplyTableViewCell::heightForStr(longer));

    // Delete after the confirmation.
    swipe(screen, 2, ZQFastReplyView::kDeleteIndex);
    EXPECT_EQ(alertMessage(), ZQFastReplyViewController::kDeleteQuestion);
    // Only the tap on the confirmation sends the delete, so the wait wraps this tap and not the
    // swipe that raised the question.
    ASSERT_TRUE(waitForAnswers([&] { tapAlertButton(QStringLiteral("确定")); }));
    EXPECT_EQ(rows(screen), (QStringList{" 周六上午有课", longer}));
    EXPECT_EQ(serverContents(), (QStringList{" 周六上午有课", longer}));
}

TEST_F(FastReplyScreen, AFailedLoadLeavesTheCountZeroAndAddingAllowed)
{
    // openScreen() is not used here because the fault must be scripted before the screen sends its
    // list request.
    addQuickReply(QStringLiteral("一"));
    addQuickReply(QStringLiteral("二"));
    server->scriptFault(kListPath, FakeIMFault::refuse(500, QStringLiteral("服务器繁忙")));
    signIn(1);
    auto *screen = new ZQFastReplyViewController;
    open(screen);
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("服务器繁忙"));
    // The server holds 2 replies, which is the cap at level 1, but the cap is compared with the
    // loaded count of 0. The add button therefore opens the panel instead of raising the alert.
    EXPECT_EQ(screen->fastReplyArray()->count(), 0);
    ui::test::tap(screen->addButton());
    settle();
    EXPECT_TRUE(alertMessage().isEmpty());
    EXPECT_EQ(screen->textBgView()->type(), ZQAddReplayinputView::kTypeAdd);
}

TEST_F(FastReplyScreen, ServerRefusalsLeaveTheListAsItWas)
{
    ZQFastReplyViewController *screen = openScreen(3, {"第一条", "第二条"});
    struct Case {
        const char *name;
        QString path;
        std::function<void()> act;
    };
    // The actions capture by reference and run later in the loop, while screen is still in scope.
    // As each one is refused, all three start from the same two rows.
    const Case cases[] = {
        {"add", kAddPath,
            [&] {
                ui::test::tap(screen->addButton());
                settle();
                confirm(screen, QStringLiteral("新的"));
            }},
        {"edit", kUpdatePath,
            [&] {
                swipe(screen, 0, ZQFastReplyView::kEditIndex);
                confirm(screen, QStringLiteral("改的"));
            }},
        {"delete", kDeletePath,
            [&] {
                swipe(screen, 0, ZQFastReplyView::kDeleteIndex);
                ASSERT_TRUE(waitForAnswers([&] { tapAlertButton(QStringLiteral("确定")); }));
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->scriptFault(c.path, FakeIMFault::refuse(1, QStringLiteral("操作失败")));
        c.act();
        EXPECT_EQ(toastOn(screen->view()), QStringLiteral("操作失败"));
        // The model and the visible label are checked separately, since a row could show the new
        // text although the model was left alone, or the other way round.
        EXPECT_EQ(rows(screen), (QStringList{"第一条", "第二条"}));
        EXPECT_EQ(cellAt(screen, 0)->infoLabel()->text(), QStringLiteral("第一条"));
    }
    EXPECT_EQ(serverContents(), (QStringList{"第一条", "第二条"}));
}

TEST_F(FastReplyScreen, Screenshots)
{
    ZQFastReplyViewController *screen = openScreen(3,
        {"您好，请问有什么可以帮您？", "课程表已发送，请查收。",
            "本周六上午的钢琴课照常上课，请提前十分钟到达教室，带好练习册和铅笔。"});
    ASSERT_TRUE(
        ui::test::savePng(window.get(), testsupport::screenshotPath("fast_reply_list.png")));
    cellAt(screen, 1)->openSwipe(false);
    settle();
    ASSERT_TRUE(
        ui::test::savePng(window.get(), testsupport::screenshotPath("fast_reply_swipe.png")));
    // The open row is closed first so that the panel picture shows the list at rest.
    cellAt(screen, 1)->closeSwipe(false);
    ui::test::activate();
    ui::test::tap(screen->addButton());
    settle();
    screen->textBgView()->setText(QStringLiteral("明天下午三点试听课"));
    settle();
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    EXPECT_TRUE(panelIsUp(screen));
    // The panel's bottom edge sits on the keyboard's top edge.
    const double keyboardTop
        = screen->view()->convertRectFrom(ui::Keyboard::shared().frame(), nullptr).top();
    // Half a point of tolerance absorbs rounding in the layout and in the conversion of the
    // keyboard's frame to the view's coordinates.
    EXPECT_NEAR(screen->textBgView()->frame().bottom(), keyboardTop, 0.5);
    ASSERT_TRUE(
        ui::test::savePng(window.get(), testsupport::screenshotPath("fast_reply_panel.png")));
    // The panel's close button only takes the keyboard away; the text stays.
    ui::test::tap(screen->textBgView()->cancleBtn());
    settle();
    EXPECT_FALSE(panelIsUp(screen));
    EXPECT_EQ(screen->textBgView()->text(), QStringLiteral("明天下午三点试听课"));
}

}  // namespace
