// The chat input bar: the return-key rules, the growing field, panels against the keyboard,
// drafts (also across a killed process) and the toolbar's modes.
#include "chat/ZQChatInputBarViewController.h"
#include "chat/ZQChatInputEmojiViewController.h"
#include "chat/ZQChatInputMoreViewController.h"
#include "chat/ZQFacialView.h"
#include "chat/ZQMessageTextView.h"
#include "chat/core/ZQChatDraft.h"

#include "api/ObjectGraphStore.h"
#include "sys/AppHome.h"
#include "sys/Device.h"
#include "sys/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/ProgressHud.h"
#include "ui/testing/Driver.h"

#include "chat/ChatInputTestSupport.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

using namespace chatinputtest;

namespace {

// Used for a student and for a group alike, to show that the number alone does not identify a
// chat.
constexpr qint64 kPeerId = 42;
// Names the environment variable through which the parent test hands its home directory to the
// child. When it is unset, the child test skips itself.
constexpr const char *kDraftChildHome = "CHAT_INPUT_DRAFT_CHILD_HOME";

// Opens the bar inside a host screen over a fresh draft store and collects what it sends, without
// a server. Time is virtual, so tests move it on with advance() or finishAnimations().
class ChatInputBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::Device::current().useProfile(QStringLiteral("iPhone 6s"));
        IMEnvironment::shareInstance()->loginWithOauthToken(
            QStringLiteral("token"), makeUser(kOwnerId, kOwnerRole, QStringLiteral("机构")));
        // Drafts live in this file. It is deleted before the store opens, so a field never starts
        // with text that an earlier test left behind.
        QFile::remove(ObjectGraphStore::storePath(ObjectGraphStore::kDefaultStoreName));
        ASSERT_TRUE(ObjectGraphStore::setupCoreDataStackWithStoreNamed(
            ObjectGraphStore::kDefaultStoreName));
        window.makeKeyAndVisible();
        ui::test::activate();
    }
    void TearDown() override
    {
        // The screen goes before the store, because a chat that is closing still has a draft to
        // keep.
        close();
        ObjectGraphStore::cleanUp();
        IMEnvironment::shareInstance()->logout();
        sys::Device::current().reset();
    }

    // Closes the chat that is open, so bar() and field() refer to the new screen afterwards and
    // older pointers are dead. The new bar loads the draft of its own peer.
    HostScreen *open(const ZQChatInfoPtr &peer)
    {
        close();
        host = new HostScreen(peer);
        nav = new ui::NavigationController(host);
        showChatScreen(window, nav, host);
        return host;
    }
    void close()
    {
        // The pointer is null when a test has deleted the stack itself, so closing again only runs
        // the pending events. The window gives up its root before the delete.
        if (nav) {
            window.setRootViewController(nullptr);
            delete nav;
        }
        ui::test::advance(0);
    }
    // Valid only after open(), since the bar belongs to the host screen.
    ZQChatInputBarViewController *bar() const { return host->bar; }
    ZQMessageTextView *field() const { return bar()->inputTextView(); }
    // Types the newline through insertText, as the keyboard does, because that is where return
    // means "send". Text set with setText may contain newlines without sending anything.
    void pressReturn()
    {
        field()->becomeFirstResponder();
        field()->insertText(QStringLiteral("\n"));
        ui::test::advance(0);
    }
    QString toast() const
    {
        // The toasts show on the outermost screen around the bar.
        return chatinputtest::toastOn(nav->view());
    }
    // Role 2 goes together with the number in the draft lookups below; a group's draft is looked
    // up with -1 instead.
    static ZQChatInfoPtr student(qint64 id = kPeerId)
    {
        return ZQChatInfo::initWithUser(makeUser(id, 2));
    }

    // Declared first, so virtual time is in force before the window and the other members are
    // built and until they are destroyed.
    testsupport::VirtualClockScope clock;
    ui::Window window;
    QPointer<ui::NavigationController> nav;
    QPointer<HostScreen> host;
    SentMessages sent;
};

}  // namespace

TEST_F(ChatInputBar, ReturnKeyRules)
{
    // Taken from the app's own emoji list, so the case keeps working when the list changes.
    const QString emojiCode
        = ZQFacialView::emojiList()->at(0)[ZQFacialView::kDisplayCodeKey].toString();
    struct Case {
        QString typed;
        int msgType;  // -1: nothing sent
        QString sent;  // text content or emoticon name
        QString toast;
        QString fieldAfter;
    };
    // The limit itself may still be sent. One character more is refused, and the text stays in the
    // field so that the user can shorten it.
    const QString long2000(2000, u'字');
    const QString long2001(2001, u'字');
    // Spaces alone are refused and cleared, but newlines alone go out unchanged, and outer spaces
    // are trimmed from a word. Text between (* and *) becomes an emoji message, type 6, only if it
    // is closed and its code is in the list; otherwise it is sent as typed, as type 0.
    const QList<Case> cases = {
        {long2000, 0, long2000, {}, ""},
        {long2001, -1, {}, "消息超过2000字了", long2001},
        {"    ", -1, {}, "不能发送空白消息", ""},
        {"\n\n", 0, "\n\n", {}, ""},
        {"  word  ", 0, "word", {}, ""},
        {"(*" + emojiCode + "*)", 6, emojiCode, {}, ""},
        {"(*没有这个*)", 0, "(*没有这个*)", {}, ""},
        {"(*a*)", 0, "(*a*)", {}, ""},
        {"(*" + emojiCode, 0, "(*" + emojiCode, {}, ""},
    };
    open(student());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.left(20).toStdString());
        // Time stands still between the cases, so a toast from the one before would still be
        // showing and be read as this one's.
        ui::ProgressHud::hideHudForView(nav->view(), false);
        sent.messages.clear();
        field()->setText(c.typed);
        pressReturn();
        if (c.msgType < 0) {
            EXPECT_TRUE(sent.messages.isEmpty());
        } else {
            ASSERT_EQ(sent.messages.size(), 1);
            const IMMessagePtr &m = sent.messages.front();
            EXPECT_EQ(m->msg_t, c.msgType);
            EXPECT_EQ(m->receiver, kPeerId);
            if (c.msgType == 6) {
                auto body = std::dynamic_pointer_cast<IMEmojiMessageBody>(m->messageBody);
                ASSERT_TRUE(body);
                EXPECT_EQ(body->name, c.sent);
                // The emoji message carries both the code and the image address derived from it.
                EXPECT_EQ(body->content, ZQFacialView::imageUrlWithEmoji(c.sent));
            } else {
                EXPECT_EQ(sent.textAt(0), c.sent);
            }
        }
        // Cases without a toast expect an empty string, so a message that was sent must not bring
        // up a hint either.
        EXPECT_EQ(toast(), c.toast);
        EXPECT_EQ(field()->text(), c.fieldAfter);
    }
}

TEST_F(ChatInputBar, TheFieldGrowsFrom36To84AndTheScreenHearsEachHeight)
{
    open(student());
    // The bar is 12 higher than its field, and every height below keeps that difference.
    EXPECT_EQ(bar()->view()->frame().height(), 48);
    EXPECT_EQ(field()->frame().height(), 36);
    const double bottom = bar()->view()->frame().bottom();
    field()->setText(QStringLiteral("一\n二"));
    ui::test::finishAnimations();
    // Measured and not written as a number, because the height of two lines depends on the font.
    const double twoLines = field()->frame().height();
    EXPECT_GT(twoLines, 36);
    EXPECT_LT(twoLines, 84);
    // Eight lines would need more than the maximum, so the field stops at 84 and the bar at 48 +
    // 84 - 36 = 96.
    field()->setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"));
    ui::test::finishAnimations();
    EXPECT_EQ(field()->frame().height(), 84);
    EXPECT_EQ(bar()->view()->frame().height(), 48 + 84 - 36);
    // The bar grows upwards: its bottom edge stays where it was.
    EXPECT_EQ(bar()->view()->frame().bottom(), bottom);
    // The buttons stay at the toolbar's bottom.
    EXPECT_EQ(bar()->moreButton()->frame().bottom(), bar()->toolbarView()->frame().height() - 6);
    field()->setText(QStringLiteral("x"));
    ui::test::finishAnimations();
    EXPECT_EQ(field()->frame().height(), 36);
    // One report for each settled change and none for the height at opening. The shrink back to 48
    // is reported as well.
    EXPECT_EQ(host->heights, (QList<double>{48 + twoLines - 36, 96, 48}));
}

TEST_F(ChatInputBar, APanelOwnsTheSpaceUntilTheFieldIsTapped)
{
    open(student());
    bar()->faceButton()->sendActions(ui::Control::kTouchUpInside);
    ui::test::finishAnimations();
    EXPECT_TRUE(bar()->faceButton()->isSelected());
    EXPECT_EQ(bar()->activityButtomView(), bar()->emojiViewController()->view());
    // The emoji panel adds 200 below the toolbar, while the other panel, further down, adds 220.
    EXPECT_EQ(bar()->view()->frame().height(), 48 + 200);
    // Keyboard notifications do not move the bar while the panel shows.
    ui::Keyboard::shared().show();
    ui::test::finishAnimations();
    EXPECT_EQ(bar()->view()->frame().height(), 48 + 200);
    ui::Keyboard::shared().hide();
    ui::test::finishAnimations();
    // Tapping the field takes the panel away and lets the keyboard in.
    field()->becomeFirstResponder();
    ui::Keyboard::shared().show();
    ui::test::finishAnimations();
    EXPECT_FALSE(bar()->faceButton()->isSelected());
    EXPECT_EQ(bar()->activityButtomView(), nullptr);
    EXPECT_FALSE(bar()->emojiViewController()->view()->superview());
    // The keyboard's height takes the place of the panel's 200. The two are not added together.
    EXPECT_EQ(bar()->view()->frame().height(), 48 + ui::Keyboard::shared().frame().height());
    // Tapping the selected panel button again brings the keyboard back.
    bar()->moreButton()->sendActions(ui::Control::kTouchUpInside);
    ui::test::finishAnimations();
    // The panel pushes the keyboard's room out again: 48 + 220 = 268, with nothing left of the
    // keyboard's height.
    EXPECT_EQ(bar()->view()->frame().height(), 48 + 220);
    bar()->moreButton()->sendActions(ui::Control::kTouchUpInside);
    ui::test::finishAnimations();
    EXPECT_TRUE(field()->isFirstResponder());
    EXPECT_EQ(bar()->activityButtomView(), nullptr);
    bar()->endEditing(true);
    ui::Keyboard::shared().hide();
    ui::test::finishAnimations();
    EXPECT_EQ(bar()->view()->frame().height(), 48);
}

// The chat screen deletes its view, the bar's inside, before its child controllers: the bar
// outlives its field, and a field that has the focus hides the keyboard while the views go.
// Neither reaches a view that is gone or a bar half destroyed; the draft stays.
TEST_F(ChatInputBar, ClosingTheChatWhileTypingTouchesNothingThatIsGone)
{
    open(student());
    field()->becomeFirstResponder();
    field()->insertText(QStringLiteral("写到一半"));
    ASSERT_TRUE(field()->isFirstResponder());
    // Guarded pointers, so the test can see that the bar and the field are really gone without
    // touching them.
    const QPointer<ZQChatInputBarViewController> closing = bar();
    const QPointer<ZQMessageTextView> typing = field();
    // Still on the window, so the field keeps the focus until it is deleted.
    delete nav;
    EXPECT_FALSE(closing);
    EXPECT_FALSE(typing);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible());
    ui::test::advance(0);
    // Editing was never ended here, so the draft must have been kept by the typing itself or by
    // the closing.
    const ZQChatDraftPtr draft = ZQChatDraft::conversationDraftForUserId(kPeerId, 2);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->content, QStringLiteral("写到一半"));
}

TEST_F(ChatInputBar, DraftsAreKeptPerPeerAndRestoredTrimmed)
{
    open(student());
    field()->becomeFirstResponder();
    field()->insertText(QStringLiteral("  明天见  "));
    // Ending the editing stores the draft under the student's number and role.
    bar()->endEditing(true);
    // A group with the same number is another chat.
    open(ZQChatInfo::initWithGroup(makeGroup(kPeerId)));
    EXPECT_EQ(field()->text(), QString());
    field()->becomeFirstResponder();
    field()->insertText(QStringLiteral("群里的话"));
    // Leaves the group chat without ending the editing; its text must be kept all the same, as the
    // last lines check.
    open(student());
    EXPECT_EQ(field()->text(), QStringLiteral("明天见"));
    ASSERT_TRUE(bar()->draft());
    // Emptying the field deletes the draft.
    field()->becomeFirstResponder();
    // Empties the field by editing, as a user would, and not with setText.
    field()->selectAll();
    field()->deleteBackward();
    bar()->endEditing(true);
    EXPECT_FALSE(ZQChatDraft::conversationDraftForUserId(kPeerId, 2));
    // The group's draft must survive the deletion of the student's, although both chats have the
    // number 42.
    const ZQChatDraftPtr group = ZQChatDraft::conversationDraftForUserId(kPeerId, -1);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->content, QStringLiteral("群里的话"));
}

TEST_F(ChatInputBar, VoiceModeDiscardsTheTextAndItsDraft)
{
    open(student());
    field()->becomeFirstResponder();
    field()->insertText(QStringLiteral("不要了"));
    bar()->endEditing(true);
    field()->becomeFirstResponder();
    // Makes sure that a draft exists first; without it, its absence after the switch would prove
    // nothing.
    ASSERT_TRUE(ZQChatDraft::conversationDraftForUserId(kPeerId, 2));
    bar()->styleChangeButton()->sendActions(ui::Control::kTouchUpInside);
    ui::test::finishAnimations();
    EXPECT_FALSE(bar()->recordButton()->isHidden());
    EXPECT_TRUE(field()->isHidden());
    EXPECT_EQ(field()->text(), QString());
    EXPECT_FALSE(ZQChatDraft::conversationDraftForUserId(kPeerId, 2));
    // Back to the keyboard.
    bar()->styleChangeButton()->sendActions(ui::Control::kTouchUpInside);
    ui::test::finishAnimations();
    EXPECT_FALSE(field()->isHidden());
    EXPECT_TRUE(field()->isFirstResponder());
}

// Run by the test below in a child process: types into a bar and dies without any clean-up.
TEST_F(ChatInputBar, DraftChildProcess)
{
    const QString home = qEnvironmentVariable(kDraftChildHome);
    // In a normal run of the suite this test has to step aside, since going on would kill the
    // whole process.
    if (home.isEmpty())
        GTEST_SKIP() << "run only as the child of TypedTextSurvivesAKilledProcess";
    // SetUp has already opened a store under the child's own home. It is closed before the root
    // moves to the parent's home, and the store there is opened instead.
    ObjectGraphStore::cleanUp();
    sys::AppHome::setRoot(home);
    ASSERT_TRUE(
        ObjectGraphStore::setupCoreDataStackWithStoreNamed(ObjectGraphStore::kDefaultStoreName));
    open(student());
    field()->becomeFirstResponder();
    field()->insertText(QStringLiteral("还没发出去"));
    bar()->endEditing(true);
    // SIGKILL cannot be caught, so no destructor and no TearDown runs. Only what had reached the
    // disk when the editing ended can survive.
    std::raise(SIGKILL);
}

TEST_F(ChatInputBar, TypedTextSurvivesAKilledProcess)
{
    // The parent closes its store first, because the child opens the same file.
    ObjectGraphStore::cleanUp();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDraftChildHome), testsupport::appHome());
    child.setProcessEnvironment(env);
    // The filter limits the child to the one typing test; otherwise it would run the whole suite,
    // this test included.
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=ChatInputBar.DraftChildProcess")});
    ASSERT_TRUE(child.waitForFinished(30000));
    // Only death by a signal counts as a crash. A child that skipped or failed an assertion would
    // exit normally and be caught here.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    // Opening the store anew reads the draft from disk. SetUp had deleted the old file, so the
    // text can only come from the child.
    ASSERT_TRUE(
        ObjectGraphStore::setupCoreDataStackWithStoreNamed(ObjectGraphStore::kDefaultStoreName));
    const ZQChatDraftPtr draft = ZQChatDraft::conversationDraftForUserId(kPeerId, 2);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->content, QStringLiteral("还没发出去"));
}
