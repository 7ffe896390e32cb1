// "自动回复设置" as a real offscreen window against the fake IM server: the switch with its
// explanation and rollback, caps by level, the in-use and last-one rules, adding then choosing
// the new text, the marks the server sends, and screenshots.
#include "chat/ReplyTestSupport.h"
#include "chat/ZQAutoReplyTableViewCell.h"
#include "chat/ZQAutoReplyViewController.h"

#include "shell/PlaceholderViewController.h"
#include "shell/ZQAddReplayinputView.h"
#include "ui/NavigationController.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

using replytest::kOwner;
using replytest::kOwnerRole;
using replytest::ReplyFixture;
using testsupport::FakeIMFault;

namespace {

const QString kSetPath = QStringLiteral("/tessel/setAutoResponse");
const QString kAddPath = QStringLiteral("/tessel/addAutoResponse");
const QString kDeletePath = QStringLiteral("/tessel/deleteAutoResponse");
const QString kListPath = QStringLiteral("/tessel/getAutoResponseList");

// Each test fills the fake server through openScreen, drives the screen by taps and then compares
// two sides: rows() for what the user sees and setting() for what the server holds.
class AutoReplyScreen : public ReplyFixture {
protected:
    // Texts stored in order; `selected` names the one in use (0: none).
    ZQAutoReplyViewController *openScreen(
        qint64 level, bool enable, const QStringList &texts, int selectedIndex = -1)
    {
        signIn(level);
        // A test may open the screen twice on one fixture object, as the level caps do, so the old
        // ids must go first; otherwise ids[0] would still name a text of the earlier round.
        ids.clear();
        for (const QString &text : texts)
            ids << addAutoReply(text);
        testsupport::FakeIMAutoReplySetting setting;
        setting.enable = enable;
        // selectedIndex counts the texts from 0, so 1 picks the second id. The default -1 stores
        // id 0, which marks no row. The index must be below the number of texts.
        setting.contentId = selectedIndex >= 0 ? ids[selectedIndex] : 0;
        // The store must be filled before the screen opens, because opening it requests the list.
        server->store().setAutoReplySetting({kOwner, kOwnerRole}, setting);
        auto *screen = new ZQAutoReplyViewController;
        open(screen);
        return screen;
    }
    static ZQAutoReplyTableViewCell *cellAt(ZQAutoReplyViewController *screen, int row)
    {
        // Gives null when there is no cell at the row or it is of another class; rows() then shows
        // "?" and swipe() stops.
        return qobject_cast<ZQAutoReplyTableViewCell *>(
            screen->autoReplyView()->tableView()->cellForRowAtIndexPath(
                ui::IndexPath::forRow(row, 0)));
    }
    // The texts shown and, per row, whether it carries the in-use mark.
    static QStringList rows(ZQAutoReplyViewController *screen)
    {
        QStringList shown;
        const int count = screen->autoReplyView()->tableView()->numberOfRowsInSection(0);
        for (int i = 0; i < count; ++i) {
            ZQAutoReplyTableViewCell *cell = cellAt(screen, i);
            // A row in use gets a star before its text, so "第二条" in use reads "*第二条" and one
            // string list checks order, texts and mark together.
            shown << (cell ? (cell->isSelect() ? "*" : "") + cell->infoLabel()->text()
                           : QStringLiteral("?"));
        }
        return shown;
    }
    static void swipe(ZQAutoReplyViewController *screen, int row, qint64 index)
    {
        ZQAutoReplyTableViewCell *cell = cellAt(screen, row);
        // ASSERT in a helper leaves only the helper, so the test itself goes on after a swipe that
        // found no cell.
        ASSERT_TRUE(cell);
        cell->openSwipe(false);
        settle();
        ASSERT_TRUE(ui::test::tap(cell->rightSwipeButtons()[int(index)]));
        settle();
    }
    testsupport::FakeIMAutoReplySetting setting() const
    {
        return server->store().autoReplySetting({kOwner, kOwnerRole});
    }
    QList<qint64> ids;
};

TEST_F(AutoReplyScreen, SwitchShowsItsExplanationAndAFailedChangeRollsBack)
{
    ZQAutoReplyViewController *screen = openScreen(2, false, {"我现在不在，稍后回复您"}, 0);
    EXPECT_FALSE(screen->receiveMsgSwitch()->isOn());
    EXPECT_EQ(requestsTo(kListPath), 1);
    EXPECT_EQ(screen->noticeLabel()->text(), ZQAutoReplyViewController::kOffNotice);
    EXPECT_TRUE(screen->autoReplyView()->isHidden());
    ASSERT_TRUE(ui::test::savePng(window.get(), testsupport::screenshotPath("auto_reply_off.png")));

    ASSERT_TRUE(waitForAnswers([&] { ui::test::tap(screen->receiveMsgSwitch()); }));
    EXPECT_TRUE(screen->receiveMsgSwitch()->isOn());
    EXPECT_EQ(screen->noticeLabel()->text(), ZQAutoReplyViewController::kOnNotice);
    EXPECT_FALSE(screen->autoReplyView()->isHidden());
    EXPECT_TRUE(setting().enable);
    // The header follows the shorter explanation; the list sits 5 points below it.
    EXPECT_DOUBLE_EQ(
        screen->headerView()->frame().height(), screen->noticeLabel()->frame().height() + 74);
    EXPECT_DOUBLE_EQ(
        screen->autoReplyView()->frame().top(), screen->headerView()->frame().bottom() + 5);
    ASSERT_TRUE(ui::test::savePng(window.get(), testsupport::screenshotPath("auto_reply_on.png")));

    // The switch is on by now, so the refused tap tries to turn it off, and what the user sees
    // must end up in the on state again.
    server->scriptFault(kSetPath, FakeIMFault::refuse(1, QStringLiteral("设置失败")));
    ASSERT_TRUE(waitForAnswers([&] { ui::test::tap(screen->receiveMsgSwitch()); }));
    EXPECT_TRUE(screen->receiveMsgSwitch()->isOn());
    EXPECT_EQ(screen->noticeLabel()->text(), ZQAutoReplyViewController::kOnNotice);
    EXPECT_FALSE(screen->autoReplyView()->isHidden());
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("设置失败"));
    EXPECT_TRUE(setting().enable);
}

TEST_F(AutoReplyScreen, CapsByLevelShowTheAlertAndKeepThePanelDown)
{
    struct Case {
        qint64 level;
        int texts;
        QString message;
    };
    // Each case starts exactly at its cap, 2 texts at level 1 and 5 at level 2, so the very next
    // add is the one turned away.
    const Case cases[] = {
        {1, 2, ZQAutoReplyViewController::kOrdinaryLimitText},
        {2, 5, ZQAutoReplyViewController::kMemberLimitText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        QStringList texts;
        for (int i = 0; i < c.texts; ++i)
            texts << QStringLiteral("自动回复%1").arg(i);
        ZQAutoReplyViewController *screen = openScreen(c.level, true, texts, 0);
        ui::test::tap(screen->addButton());
        settle();
        EXPECT_EQ(alertMessage(), c.message);
        EXPECT_TRUE(screen->textBgView()->isHidden());
        EXPECT_TRUE(tapAlertButton(QStringLiteral("确定")));
        // The screen turns the add away by itself, without asking the server.
        EXPECT_EQ(requestsTo(kAddPath), 0);
        // gtest runs these two only around the whole test body, so the loop calls them by hand to
        // start the next level anew. The last SetUp is matched by gtest's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(AutoReplyScreen, TheTextInUseAndTheLastTextCannotBeDeleted)
{
    {
        // This text is both the last one and the one in use, and the alert names the in-use rule.
        // The braces end the scope of this screen pointer before TearDown.
        ZQAutoReplyViewController *screen = openScreen(2, true, {"唯一的回复"}, 0);
        swipe(screen, 0, ZQFastReplyView::kDeleteIndex);
        EXPECT_EQ(alertMessage(), ZQAutoReplyViewController::kInUseText);
        EXPECT_TRUE(tapAlertButton(QStringLiteral("确定")));
    }
    TearDown();
    SetUp();
    ZQAutoReplyViewController *screen = openScreen(2, true, {"第一条", "第二条"}, 0);
    ASSERT_EQ(rows(screen), (QStringList{"*第一条", "第二条"}));
    // Row 1 is neither in use nor the last text, so the swipe leads to a question, and confirming
    // it removes the text.
    swipe(screen, 1, ZQFastReplyView::kDeleteIndex);
    EXPECT_EQ(alertMessage(), ZQAutoReplyViewController::kDeleteQuestion);
    ASSERT_TRUE(waitForAnswers([&] { tapAlertButton(QStringLiteral("确定")); }));
    EXPECT_EQ(rows(screen), QStringList{"*第一条"});
    EXPECT_EQ(server->store().autoReplies().size(), 1u);
    EXPECT_EQ(requestsTo(kDeletePath), 1);
}

TEST_F(AutoReplyScreen, AddedTextIsChosenOnlyOnceTheServerAgreed)
{
    ZQAutoReplyViewController *screen = openScreen(2, true, {"第一条", "第二条"}, 1);
    ASSERT_EQ(rows(screen), (QStringList{"第一条", "*第二条"}));

    ui::test::tap(screen->addButton());
    settle();
    screen->textBgView()->setText(QStringLiteral("假期中，开学后回复"));
    // The add and then the choice of the new text.
    ASSERT_TRUE(waitForAnswers([&] { ui::test::tap(screen->textBgView()->finishBtn()); }, 2));
    // The screen puts an added text at the top, while the server lists it last; that is why the
    // same three texts come in another order after the reload below.
    EXPECT_EQ(rows(screen), (QStringList{"*假期中，开学后回复", "第一条", "第二条"}));
    const qint64 added = screen->itemAt(0)->contentId;
    EXPECT_EQ(setting().contentId, added);
    EXPECT_EQ(screen->currentSelectContentID(), added);

    // Coming back reloads the list and keeps that choice marked.
    nav->pushViewController(new PlaceholderViewController(QStringLiteral("Next")), false);
    settle();
    ASSERT_TRUE(waitForAnswers([&] { nav->popViewController(false); }));
    EXPECT_EQ(rows(screen), (QStringList{"第一条", "第二条", "*假期中，开学后回复"}));

    // A refused choice: the new text is listed, the marks stay where the server has them.
    server->scriptFault(kSetPath, FakeIMFault::refuse(1, QStringLiteral("选择失败")));
    ui::test::tap(screen->addButton());
    settle();
    screen->textBgView()->setText(QStringLiteral("第四条"));
    // Only the choice is scripted to fail and the add still succeeds, so two answers are due here
    // as well.
    ASSERT_TRUE(waitForAnswers([&] { ui::test::tap(screen->textBgView()->finishBtn()); }, 2));
    EXPECT_EQ(toastOn(screen->view()), QStringLiteral("选择失败"));
    EXPECT_EQ(rows(screen), (QStringList{"第四条", "第一条", "第二条", "*假期中，开学后回复"}));
    EXPECT_EQ(setting().contentId, added);
}

TEST_F(AutoReplyScreen, MarksComeFromTheServerUntilTheUserChooses)
{
    // No index is given, so the server names no text in use and no row has a star, although
    // automatic replies are on.
    ZQAutoReplyViewController *screen = openScreen(2, true, {"第一条", "第二条"});
    EXPECT_EQ(rows(screen), (QStringList{"第一条", "第二条"}));
    ASSERT_TRUE(waitForAnswers([&] { ui::test::tap(cellAt(screen, 1)); }));
    EXPECT_EQ(rows(screen), (QStringList{"第一条", "*第二条"}));
    // ids follow the order of adding, which is also the row order here, so row 1 belongs to
    // ids[1].
    EXPECT_EQ(setting().contentId, ids[1]);
}

}  // namespace
