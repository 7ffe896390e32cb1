// The chat screen's live behaviour: messages from the peer and the owner's own, delivery
// reports and the taps the rows raise.
#include "chat/ChatScreenTestSupport.h"
#include "chat/ZQChatBaseCell.h"
#include "chat/ZQChatInputBarViewController.h"
#include "chat/ZQMessageTextView.h"

#include "chat/core/IMMessageChatDisplay.h"
#include "im/service/IMInnerCMDMessageProcessor.h"
#include "shell/PlaceholderViewController.h"
#include "shell/WebPageViewController.h"
#include "sys/Clock.h"
#include "sys/UserDefaults.h"
#include "ui/Button.h"
#include "ui/Popup.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

#include <gtest/gtest.h>

using namespace chatscreentest;

namespace {

// Opens a chat screen against the fake IM server and feeds it what the IM layer and the rows
// would: new messages, delivery reports and router events. openWithHistory() must run first in
// tests that use the shared chat, because it creates the stored conversation, opens the screen and
// fills it with rows of known times. Tests then call the controller's entry points directly and
// check the message list, the table's position, the screen on top and the addresses opened. Events
// from rows are wrapped by this helper under the key the router reads.
QVariantMap chatEventsInfo(const QVariant &object)
{
    return {{UIResponderZQIMChatRouter::kZQRouterEventUserInfoObject, object}};
}

bool chatEventsLastRowVisible(ZQChatViewController *chat)
{
    // Visible rows are known only after layout, so rows added just before would otherwise be
    // missed.
    ui::test::layoutAll();
    const int last = chat->tableView()->numberOfRowsInSection(0) - 1;
    return chat->tableView()->indexPathsForVisibleRows().contains(ui::IndexPath::forRow(last, 0));
}

// Taps the first button whose title matches exactly. False means that there is no such button or
// that the tap did not land.
bool chatEventsTapTitled(const QString &title)
{
    for (ui::View *v : ui::test::allViews())
        if (auto *b = dynamic_cast<ui::Button *>(v); b && b->currentTitle() == title)
            return ui::test::tap(b);
    return false;
}

}  // namespace

class ChatScreenEvents : public ChatScreenTest {
protected:
    // An open chat with a stored conversation and a page of `count` messages a minute apart.
    void openWithHistory(int count)
    {
        usePeerOfItsOwn();
        loginSynced();
        testsupport::FakeIMMessage m;
        m.sender = peerId;
        m.senderRole = kScreenPeerRole;
        m.receiver = kScreenOwner;
        m.receiverRole = kScreenOwnerRole;
        m.body = QStringLiteral(R"({"content":"开场"})");
        // Taken before the message is injected, so announcements already logged during the login
        // do not satisfy the wait below.
        const qsizetype announced = log.count(QStringLiteral("new "));
        server->injectMessage(m);
        // Announced before the chat opens, so its rows come only from its pages: the store's
        // first, then the server's, which replaces them and scrolls to the bottom.
        ASSERT_TRUE(settleUntil([&] {
            return storedConversation() != nullptr && log.count(QStringLiteral("new ")) > announced;
        }));
        chat = open(peerInfo(peerId));
        ASSERT_TRUE(settleUntil(
            [&] { return chat->messageList().size() >= 2 && !chat->hasPreparedMessages(); }));
        testsupport::processEvents();
        ASSERT_NE(chat->conversation(), nullptr);
        std::vector<IMMessagePtr> page;
        // Times start a minute ahead of now, after the opening message. With 40 messages the last
        // one is at now + 60 + 39 * 60, which is 2400 seconds ahead.
        const qint64 base = qint64(sys::Clock::now()) + 60;
        for (int i = 0; i < count; ++i) {
            IMMessagePtr message = textAt(base + i * 60, QStringLiteral("第%1条").arg(i));
            // Ties the message to the open conversation; new messages with another conversation id
            // are ignored by the chat.
            message->conversationId = chat->conversation()->rowid;
            page.push_back(message);
        }
        chat->addNewMessages(page, false);
        // Scrolls still pending from the opening land before the test looks.
        if (sys::Clock::isVirtual())
            ui::test::advance(1);
        ui::test::finishAnimations();
        // Each test starts from the bottom; those that need another position scroll there
        // themselves.
        chat->scrollViewToBottom(false, false);
        ui::test::layoutAll();
    }
    IMMessagePtr live(const QString &text)
    {
        // 100000 seconds ahead is later than the longest history used here, which ends 2400
        // seconds ahead. The counter gives each live message its own string: "91", "92" and so on.
        IMMessagePtr message = textAt(
            qint64(sys::Clock::now()) + 100000, text, false, QStringLiteral("9%1").arg(++_live));
        message->conversationId = chat->conversation()->rowid;
        return message;
    }

    // Null until openWithHistory() has opened the screen.
    MyChatViewController *chat = nullptr;

private:
    int _live = 0;
};

TEST_F(ChatScreenEvents, LiveMessagesFollowOnlyNearTheBottom)
{
    // Installed before the chat opens, so the history's times and the delayed scrolls run on the
    // same virtual clock.
    testsupport::VirtualClockScope clock;
    // A fatal failure inside the helper ends just the helper. The macro also stops the test, which
    // would otherwise go on with a chat that may be null.
    ASSERT_NO_FATAL_FAILURE(openWithHistory(40));
    ASSERT_TRUE(chatEventsLastRowVisible(chat));

    // Near the bottom: added, then scrolled into view 0.1 s later.
    chat->didReceiveNewMessages({live(QStringLiteral("近处"))});
    EXPECT_FALSE(chat->messageList().back().isTime());
    // Just past the scroll's delay and its animation, with 0.01 s to spare, so both have run their
    // course.
    ui::test::advance(
        ZQChatViewController::kScrollDelay + ui::ScrollView::kAnimationDuration + 0.01);
    ui::test::finishAnimations();
    EXPECT_TRUE(chatEventsLastRowVisible(chat));

    // Reading old history, more than 1.6 screens up: added without moving.
    chat->tableView()->setContentOffset(ui::Point(0, 0));
    const size_t before = chat->messageList().size();
    chat->didReceiveNewMessages({live(QStringLiteral("远处"))});
    // Asks for more rows rather than exactly one more, since the list holds time rows besides
    // messages.
    EXPECT_GT(chat->messageList().size(), before);
    // Goes well past the 0.1 s delay, so a scroll started by mistake would have moved the table by
    // now.
    ui::test::advance(1);
    ui::test::finishAnimations();
    EXPECT_EQ(chat->tableView()->contentOffset().y(), 0);

    // Another conversation's message is not this chat's.
    IMMessagePtr other = live(QStringLiteral("别人"));
    // Changed after live() filled it in, so the conversation id is what sets this message apart
    // from the two accepted above.
    other->conversationId += 1000;
    const size_t rows = chat->messageList().size();
    chat->didReceiveNewMessages({other});
    EXPECT_EQ(chat->messageList().size(), rows);

    // The owner's own message scrolls to the bottom from anywhere.
    const auto sent
        = ZQSendMessageHelper::sendTextMessage(QStringLiteral("我的"), chat->chatInfo());
    ASSERT_TRUE(sent.isSent());
    EXPECT_EQ(chat->messageList().back().message, sent.message);
    ui::test::advance(
        ZQChatViewController::kScrollDelay + ui::ScrollView::kAnimationDuration + 0.01);
    ui::test::finishAnimations();
    EXPECT_TRUE(chatEventsLastRowVisible(chat));

    // A message to another peer is not shown here.
    const auto elsewhere
        = ZQSendMessageHelper::sendTextMessage(QStringLiteral("别处"), peerInfo(peerId + 1000));
    ASSERT_TRUE(elsewhere.isSent());
    // Looks through the whole list, since a message added by mistake need not be the last row.
    for (const ZQChatRow &row : chat->messageList())
        EXPECT_NE(row.message, elsewhere.message);
}

TEST_F(ChatScreenEvents, TheRowsComeBackDownWithTheBarWhenTheKeyboardGoes)
{
    testsupport::VirtualClockScope clock;
    ASSERT_NO_FATAL_FAILURE(openWithHistory(40));
    ZQChatInputBarViewController *bar = chat->inputController();
    ui::TableView *table = chat->tableView();
    // The offset at which the last row ends at the lower edge of the free area. With content of
    // 2400, a keyboard inset of 250 and a frame of 600 it is 2050; once the inset is gone it is
    // 1800.
    const auto lowest = [table] {
        return table->contentSize().height() + table->contentInset().bottom
            - table->frame().height();
    };
    // The keyboard goes as a tap on a picture ends editing, and as the voice switch sends it.
    const std::function<void()> closings[] = {
        [this] { chat->keyBoardHidden(); },
        [bar] { bar->styleChangeButton()->sendActions(ui::Control::kTouchUpInside); },
    };
    for (const auto &close : closings) {
        // A selected switch means voice mode. Switching back first gives each closing the text
        // field to start from, whichever order they run in.
        if (bar->styleChangeButton()->isSelected())
            bar->styleChangeButton()->sendActions(ui::Control::kTouchUpInside);
        ASSERT_TRUE(bar->inputTextView()->becomeFirstResponder());
        ui::test::finishAnimations();
        // The keyboard covers the lower part of the table, so the inset has to match its height
        // for the last row to be reachable above it.
        ASSERT_DOUBLE_EQ(table->contentInset().bottom, ui::Screen::keyboardHeight());
        ASSERT_DOUBLE_EQ(table->contentOffset().y(), lowest()) << "the last row over the keyboard";

        close();
        ui::test::advance(1);
        ui::test::finishAnimations();
        EXPECT_DOUBLE_EQ(table->contentInset().bottom, 0);
        // lowest() is worked out again with the inset now 0, so an offset left over from the open
        // keyboard would be too large and fail here.
        EXPECT_DOUBLE_EQ(table->contentOffset().y(), lowest()) << "no empty area under the rows";
        EXPECT_TRUE(chatEventsLastRowVisible(chat));
    }
}

TEST_F(ChatScreenEvents, DeliveryRedrawsTheRowAndShowsOnlyReportableErrors)
{
    ASSERT_NO_FATAL_FAILURE(openWithHistory(3));
    // 500 seconds ahead is later than the three history rows, which end 180 seconds ahead, so the
    // message belongs last.
    IMMessagePtr mine = textAt(qint64(sys::Clock::now()) + 500, QStringLiteral("发出"), true);
    mine->receiver = peerId;
    mine->status = 1;
    // Called directly, so the row appears in its sending state without the message going out, and
    // the test decides what is reported back.
    chat->willSendMessage(mine);
    ASSERT_EQ(chat->messageList().back().message, mine);

    // The IM layer reports a copy; the row keeps its object and takes the state.
    auto copy = std::make_shared<IMMessage>(*mine);
    // Only the copy is marked as failed. The check on the original below proves that the chat
    // found the row by the message's identity and carried the state over.
    copy->status = 3;
    chat->didDeliveredMessage(copy, 1, QStringLiteral("网络不给力"));
    EXPECT_EQ(chat->messageList().back().message, mine);
    EXPECT_EQ(mine->status, 3);
    EXPECT_NE(ui::test::findByText(QStringLiteral("网络不给力")), nullptr);
    ui::test::advance(5);

    // Failures with these two codes are not shown to the user. Each text contains its code, so
    // neither search can match the toast of another report.
    for (qint64 code : {qint64(510007), qint64(510008)}) {
        chat->didDeliveredMessage(copy, code, QStringLiteral("已被拉黑%1").arg(code));
        EXPECT_EQ(ui::test::findByText(QStringLiteral("已被拉黑%1").arg(code)), nullptr) << code;
    }
    // A report of a message that is not shown changes nothing.
    const size_t rows = chat->messageList().size();
    // A message made on the spot that was never added to the chat.
    chat->didDeliveredMessage(textAt(1, QStringLiteral("无关"), true), 0, QString());
    EXPECT_EQ(chat->messageList().size(), rows);
}

TEST_F(ChatScreenEvents, ASentCardAtTheBottomScrollsIntoView)
{
    ASSERT_NO_FATAL_FAILURE(openWithHistory(30));
    // Reuses a text message for its ids and times, then changes type and body together, as the row
    // is chosen by the type and reads the matching body.
    auto card = std::make_shared<IMMessage>(*textAt(qint64(sys::Clock::now()) + 500, {}, true));
    card->msg_t = ZQChatViewController::kMsgTypeCard;
    card->messageBody = std::make_shared<IMCardMessageBody>();
    card->status = 1;
    chat->addNewMessages({card}, false);
    ui::test::layoutAll();
    // A little above the bottom: the card is out of view, the reader within reach of it.
    ui::TableView *table = chat->tableView();
    // Puts the sixth row from the end at the lower edge, leaving five below it: with 36 rows, row
    // 30 is the last in view and rows 31 to 35 are not.
    table->scrollToRowAtIndexPath(ui::IndexPath::forRow(int(chat->messageList().size()) - 6, 0),
        ui::TableView::ScrollPosition::Bottom, false);
    ui::test::layoutAll();
    // Without this the final check could pass though nothing had scrolled.
    ASSERT_FALSE(chatEventsLastRowVisible(chat));
    card->status = 2;
    chat->didDeliveredMessage(card, 0, QString());
    // The scroll follows the report after a delay, so the check is repeated, each time finishing
    // an animation that may have begun.
    EXPECT_TRUE(settleUntil(
        [&] {
            ui::test::finishAnimations();
            return chatEventsLastRowVisible(chat);
        },
        2));
}

TEST_F(ChatScreenEvents, ResendMovesTheMessageToTheEnd)
{
    ASSERT_NO_FATAL_FAILURE(openWithHistory(3));
    IMMessagePtr failed = textAt(qint64(sys::Clock::now()), QStringLiteral("失败的"), true);
    failed->status = 3;
    failed->msgId = QStringLiteral("1.5");
    chat->addNewMessages({failed}, false);
    // A later message pushes the failed one off the end; otherwise the resend would have nothing
    // to move.
    chat->addNewMessages({textAt(qint64(sys::Clock::now()) + 900, QStringLiteral("后来"))}, false);
    ASSERT_NE(chat->messageList().back().message, failed);
    const size_t rows = chat->messageList().size();

    // Raises the event a tap on the resend button would. The variant carries the shared pointer,
    // so the chat works on this very message and not on a copy.
    chat->zqim_routerEventWithName(
        kZQResendButtonTapEventName, chatEventsInfo(QVariant::fromValue(failed)));
    EXPECT_EQ(chat->messageList().back().message, failed);
    // An unchanged count shows that the message was moved and not added a second time; the table
    // must agree with the list.
    EXPECT_EQ(chat->messageList().size(), rows);
    EXPECT_EQ(chat->tableView()->numberOfRowsInSection(0), int(rows));
    EXPECT_EQ(failed->status, 1) << "handed to the IM layer again";
}

TEST_F(ChatScreenEvents, LinksAndNumbersOpenOnlyWhatTheyShould)
{
    ASSERT_NO_FATAL_FAILURE(openWithHistory(1));
    chat->zqim_routerEventWithName(
        kZQRouterEventLinkName, chatEventsInfo(QStringLiteral("https://www.orbilo.cn/a?b=1")));
    ui::test::finishAnimations();
    auto *page = qobject_cast<WebPageViewController *>(nav->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->urlPath(), QStringLiteral("https://www.orbilo.cn/a?b=1"));
    // Back to the chat, so that finding it on top in the loop below means nothing was opened.
    nav->popViewController(false);
    ui::test::finishAnimations();

    // Text that starts with "http" but is no web address opens nothing.
    for (const QString &bad : {QStringLiteral("httpfile:///etc/passwd"), QStringLiteral("http//x"),
             QStringLiteral("javascript:alert(1)")}) {
        chat->zqim_routerEventWithName(kZQRouterEventLinkName, chatEventsInfo(bad));
        ui::test::finishAnimations();
        EXPECT_EQ(nav->topViewController(), chat) << qPrintable(bad);
    }

    // Digits are dialled only after the confirmation.
    auto &opener = sys::UrlOpener::shared();
    chat->zqim_routerEventWithName(
        kZQRouterEventPhoneCall, chatEventsInfo(QStringLiteral("13800000000")));
    // The opener records addresses, so an empty list shows that the event alone dials nothing.
    EXPECT_TRUE(opener.opened().isEmpty());
    ASSERT_TRUE(chatEventsTapTitled(QStringLiteral("呼叫")));
    // Gives the confirmation half a second to finish before the call is looked for.
    ui::test::advance(0.5);
    ASSERT_EQ(opener.opened().size(), 1);
    EXPECT_EQ(opener.opened().first().url.toString(), QStringLiteral("tel://13800000000"));
}

TEST_F(ChatScreenEvents, AvatarsOpenTheSendersContactSettings)
{
    ASSERT_NO_FATAL_FAILURE(openWithHistory(1));
    // Marked as the owner's own, which is the one difference that should keep the settings closed.
    IMMessagePtr mine = textAt(qint64(sys::Clock::now()), QStringLiteral("我"), true);
    chat->zqim_routerEventWithName(
        kZQRouterEventChatCellHeadTapEventName, chatEventsInfo(QVariant::fromValue(mine)));
    ui::test::finishAnimations();
    EXPECT_EQ(nav->topViewController(), chat) << "the owner's own avatar opens nothing";

    IMMessagePtr student = textAt(qint64(sys::Clock::now()), QStringLiteral("学生"));
    // The sender is set to this chat's peer, so the tap concerns someone other than the owner.
    student->sender = peerId;
    chat->zqim_routerEventWithName(
        kZQRouterEventChatCellHeadTapEventName, chatEventsInfo(QVariant::fromValue(student)));
    ui::test::finishAnimations();
    auto *settings = qobject_cast<PlaceholderViewController *>(nav->topViewController());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->screenClassName(), QStringLiteral("ContactsSettingsViewController"));
}

TEST_F(ChatScreenEvents, AGroupNoticeShowsOnceAndWaitsForTheForeground)
{
    loginSynced();
    QStringList shown;
    // Records each notice's text instead of drawing it, and checks that it comes with a view and
    // the standard duration.
    ZQChatViewController::setNoticePresenter(
        [&shown](const QString &text, ui::View *view, double seconds) {
            EXPECT_NE(view, nullptr);
            EXPECT_EQ(seconds, ZQChatViewController::kNoticeSeconds);
            shown << text;
        });
    auto group = std::make_shared<Group>();
    group->groupId = 4242;
    group->groupName = QStringLiteral("周末班");
    // The key is made from the owner and the group, so the stored notice belongs to this account
    // in this group.
    const QString key = IMInnerCMDMessageProcessor::newGroupNoticeKey(
        kScreenOwner, kScreenOwnerRole, group->groupId);
    auto &defaults = sys::UserDefaults::standard();
    defaults.setValue(
        key, sys::Value(QStringLiteral(R"({"id":3,"content":"周六停课","ifAutoShow":"YES"})")));

    // Made but not on screen: the notice stays pending.
    MyChatViewController hidden(ZQChatInfo::initWithGroup(group));
    hidden.didNewGroupNotice();
    EXPECT_TRUE(shown.isEmpty());
    // The flag must stay "YES", or the notice would be lost for the moment the chat does come up.
    EXPECT_TRUE(defaults.stringForKey(key).contains(QStringLiteral("\"YES\"")));

    // Opening the screen is enough: the pending notice is shown without a further call and its
    // flag turns to "NO".
    MyChatViewController *chat = open(ZQChatInfo::initWithGroup(group));
    EXPECT_EQ(shown, QStringList{QStringLiteral("周六停课")});
    EXPECT_TRUE(defaults.stringForKey(key).contains(QStringLiteral("\"NO\"")));
    chat->didNewGroupNotice();
    EXPECT_EQ(shown.size(), 1) << "shown automatically once";
    chat->showGroupNotice();
    EXPECT_EQ(shown.size(), 2) << "on demand whatever the flag";
    // With nothing stored, a request still answers with a text saying that there is no notice.
    // Removing the key also leaves the shared defaults without this test's entry.
    defaults.removeObjectForKey(key);
    chat->showGroupNotice();
    EXPECT_EQ(shown.last(), QStringLiteral("暂无公告"));
}
