// The conversation list: rows from real IM storage read off the main thread, the empty state,
// badges, swipe deletion, the double-tap guard, greyed offline peers, drafts, and the lead half
// with its unread dot.
#include "chat/ConversationListTestSupport.h"

#include "api/APIManager.h"
#include "chat/ChatBaseViewController.h"
#include "chat/MessageListTableViewCell.h"
#include "chat/MessageSourceSelectView.h"
#include "chat/MyChatViewController.h"
#include "chat/ZQChatViewController.h"
#include "chat/core/ZQChatDraft.h"
#include "framework/UIColorQMConstant.h"
#include "ui/BadgeView.h"
#include "ui/Label.h"

#include "support/QueueHold.h"

using namespace conversationlisttest;

namespace {

class ConversationList : public ConversationListFixture {
protected:
    MessageListViewController *open()
    {
        auto *screen = new MessageListViewController;
        show(screen);
        EXPECT_TRUE(waitForList(screen, 1));
        list = screen;
        return screen;
    }
    // The list after a change callback, as the facade sends one.
    void changed()
    {
        const quint64 before = list->appliedFetch();
        list->didConversationDidChanged();
        ASSERT_TRUE(waitForList(list, before + 1));
        ui::test::layoutAll();
    }
    MessageListTableViewCell *row(int r)
    {
        return static_cast<MessageListTableViewCell *>(
            list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(r, 0)));
    }
    QList<qint64> rowPeers() const
    {
        QList<qint64> peers;
        for (const auto &c : list->sortConversations())
            peers << c->toId;
        return peers;
    }

    // Until the server has had `count` lead checks and the app has handled every answer: the
    // answer reaches the screen through the request queue some turns of the loop after the
    // server saw the request.
    bool leadChecksAnswered(int count) const
    {
        return testsupport::waitUntil([&] {
            const APIManager *queue = APIManager::shareInstance();
            return leadRequests >= count && queue->connectionQueue().empty()
                && queue->waitConnectionQueue().empty();
        });
    }

    QPointer<MessageListViewController> list;
};

}  // namespace

TEST_F(ConversationList, EmptyListSaysSoUntilTheFirstConversation)
{
    open();
    auto *empty = dynamic_cast<ui::Label *>(list->tableView()->backgroundView());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), "无会话");
    EXPECT_EQ(list->tableView()->separatorStyle(), ui::TableView::SeparatorStyle::None);

    addUser(200001, 2, "严子墨");
    addMessage(200001, 2, "老师您好");
    changed();
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(list->tableView()->backgroundView(), nullptr);
    EXPECT_EQ(list->tableView()->separatorStyle(), ui::TableView::SeparatorStyle::SingleLine);
    EXPECT_EQ(row(0)->nameLabel()->text(), "严子墨");
    EXPECT_EQ(row(0)->lastMessageLabel()->text(), "老师您好");
}

TEST_F(ConversationList, SignedOutOfIMShowsNoConversations)
{
    addUser(200001, 2, "严子墨");
    addMessage(200001, 2, "老师您好");
    IMEnvironment::shareInstance()->logout();
    open();
    EXPECT_TRUE(list->sortConversations().empty());
    EXPECT_NE(ui::test::findByText("无会话", list->view()), nullptr);
}

TEST_F(ConversationList, BadgeShowsTheUnreadCountUpTo99)
{
    const struct {
        qint64 unread;
        QString badge;  // null: no badge
    } cases[] = {{0, QString()}, {1, "1"}, {99, "99"}, {100, "99+"}, {250, "99+"}};
    qint64 peer = 200100;
    for (const auto &c : cases) {
        ++peer;
        addUser(peer, 2, QStringLiteral("学员%1").arg(peer));
        addMessage(peer, 2, "hi", c.unread);
    }
    open();
    ui::test::layoutAll();
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 5);
    // Newest first: the last case is the first row.
    for (int r = 0; r < 5; ++r) {
        const auto &c = cases[4 - r];
        ui::BadgeView *badge = row(r)->badgeView();
        if (c.badge.isNull()) {
            EXPECT_TRUE(!badge || badge->isHidden()) << c.unread;
        } else {
            ASSERT_NE(badge, nullptr) << c.unread;
            EXPECT_FALSE(badge->isHidden()) << c.unread;
            EXPECT_EQ(badge->value(), c.badge) << c.unread;
        }
    }
}

TEST_F(ConversationList, SecretaryAndServiceCannotBeDeletedOthersCanAndComeBackWithANewMessage)
{
    addUser(200001, 2, "严子墨");
    addUser(200002, 2, "夏雨桐");
    addMessage(200001, 2, "第一条", 3);
    addMessage(100000110, 7, "客服在线");
    addMessage(100000100, 100, "系统通知");
    addMessage(200002, 2, "最新的一条");
    open();
    ASSERT_EQ(rowPeers(), (QList<qint64>{200002, 100000100, 100000110, 200001}));
    ui::TableView *table = list->tableView();
    EXPECT_TRUE(list->canEditRowAtIndexPath(table, ui::IndexPath::forRow(0, 0)));
    EXPECT_FALSE(list->canEditRowAtIndexPath(table, ui::IndexPath::forRow(1, 0)));
    EXPECT_FALSE(list->canEditRowAtIndexPath(table, ui::IndexPath::forRow(2, 0)));
    EXPECT_TRUE(list->canEditRowAtIndexPath(table, ui::IndexPath::forRow(3, 0)));

    list->commitEditingStyle(
        table, ui::TableViewCell::EditingStyle::Delete, ui::IndexPath::forRow(3, 0));
    EXPECT_EQ(rowPeers(), (QList<qint64>{200002, 100000100, 100000110}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    // The unread reset the deletion queued has written the deleted copy before the message
    // below is stored behind the service's back.
    ASSERT_TRUE(testsupport::waitUntil([this] { return imServiceIdle(); }));
    const ConversationPtr stored
        = storage().conversationDao()->loadWithOwnerId(kListOwner, kListOwnerRole, 200001, 2, 0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, 1);
    EXPECT_EQ(stored->unReadNum, 0);
    // The deletion is kept: a reload does not bring the row back.
    changed();
    EXPECT_EQ(rowPeers(), (QList<qint64>{200002, 100000100, 100000110}));

    // A later message in it brings it back, where its newest message puts it.
    addMessage(200001, 2, "我又来了", 1);
    changed();
    EXPECT_EQ(rowPeers(), (QList<qint64>{200001, 200002, 100000100, 100000110}));
    EXPECT_EQ(row(0)->lastMessageLabel()->text(), "我又来了");
}

TEST_F(ConversationList, DeleteWhileSignedOutOfIMKeepsTheRow)
{
    addUser(200001, 2, "严子墨");
    addMessage(200001, 2, "hi");
    open();
    IMEnvironment::shareInstance()->logout();
    list->commitEditingStyle(
        list->tableView(), ui::TableViewCell::EditingStyle::Delete, ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 1);
}

TEST_F(ConversationList, TwoQuickTapsOpenOneChatAndTapsWorkAgainAfterComingBack)
{
    addUser(200001, 2, "严子墨");
    addUser(200002, 2, "夏雨桐");
    addMessage(200001, 2, "a", 2);
    addMessage(200002, 2, "b");
    open();
    ui::test::layoutAll();
    ASSERT_TRUE(ui::test::tap(row(0)));
    // The second tap comes before the screen has reappeared.
    list->didSelectRowAtIndexPath(list->tableView(), ui::IndexPath::forRow(1, 0));
    testsupport::processEvents();
    EXPECT_EQ(nav->viewControllers().size(), 2);
    EXPECT_EQ(list->selectIndexPath().row, 0);

    nav->popViewController(false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !list->selectIndexPath().isValid(); }));
    list->didSelectRowAtIndexPath(list->tableView(), ui::IndexPath::forRow(1, 0));
    testsupport::processEvents();
    EXPECT_EQ(nav->viewControllers().size(), 2);
    // The opened chat's unread count was reset before it opened.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        const auto c = storage().conversationDao()->loadWithOwnerId(
            kListOwner, kListOwnerRole, 200001, 2, 0);
        return c && c->unReadNum == 0;
    }));
}

TEST_F(ConversationList, OfflineSingleChatPeerTurnsGreyGroupsNever)
{
    addUser(200001, 2, "在线学员", 1);
    addUser(200002, 2, "离线学员", 0);
    addMessage(300001, 0, "群消息", 0, 1);
    addMessage(200001, 2, "在线");
    addMessage(200002, 2, "离线");
    open();
    ui::test::layoutAll();
    ASSERT_EQ(rowPeers(), (QList<qint64>{200002, 200001, 300001}));
    EXPECT_TRUE(row(0)->isGreyed());
    EXPECT_EQ(row(0)->nameLabel()->textColor(), UIColorQMConstant::zq_gray_400());
    EXPECT_FALSE(row(1)->isGreyed());
    EXPECT_EQ(row(1)->nameLabel()->textColor(), ui::Color::black());
    // The group has no online state (0) and still never greys.
    EXPECT_FALSE(row(2)->isGreyed());
}

TEST_F(ConversationList, DraftShowsItsTagAndTime)
{
    addUser(200001, 2, "严子墨");
    addMessage(200001, 2, "上一条");
    ASSERT_TRUE(ZQChatDraft::persistNewDraftForUserId(200001, 2, "还没发出去"));
    open();
    ui::test::layoutAll();
    EXPECT_EQ(row(0)->lastMessageLabel()->text(), "[草稿] 还没发出去");
    // The draft was written just now, later than the message.
    EXPECT_EQ(row(0)->timeLabel()->text(), "刚刚");
}

TEST_F(ConversationList, AnOlderReadNeverReplacesANewerList)
{
    addUser(200001, 2, "严子墨");
    addMessage(200001, 2, "hi");
    open();
    const quint64 applied = list->appliedFetch();
    list->applyConversations(applied + 2, std::vector<std::shared_ptr<Conversation>>());
    EXPECT_TRUE(list->sortConversations().empty());
    // The read started earlier finishes later with the old rows: dropped.
    list->applyConversations(applied + 1, facade->getAllConversation());
    EXPECT_TRUE(list->sortConversations().empty());
}

TEST_F(ConversationList, AChangeEventReadsOnlyTheConversationsItNames)
{
    addUser(200001, 2, "严子墨");
    addUser(200002, 2, "夏雨桐");
    addUser(200003, 2, "林一");
    addMessage(200001, 2, "一");
    const ConversationPtr second = addMessage(200002, 2, "二");
    const ConversationPtr third = addMessage(200003, 2, "三");
    open();
    ASSERT_EQ(rowPeers(), (QList<qint64>{200003, 200002, 200001}));

    // Two conversations change in the store; the event names the first one only, which moves
    // to where its new message puts it.
    const ConversationPtr first = addMessage(200001, 2, "新消息", 2);
    second->unReadNum = 5;
    storage().conversationDao()->update(*second);
    quint64 applied = list->appliedFetch();
    list->didConversationsChanged({first->rowid});
    ASSERT_TRUE(waitForList(list, applied + 1));
    ui::test::layoutAll();
    EXPECT_EQ(rowPeers(), (QList<qint64>{200001, 200003, 200002}));
    EXPECT_EQ(row(0)->lastMessageLabel()->text(), "新消息");
    EXPECT_EQ(row(0)->badgeView()->value(), "2");
    EXPECT_EQ(list->sortConversations()[2]->unReadNum, 0);

    // Through the facade the event names every conversation committed since the last one: the
    // one not named before, one deleted and another owner's, which never shows.
    third->status = 1;
    storage().conversationDao()->update(*third);
    auto others = Conversation::initWithOwnerId(
        kListOwner + 1, kListOwnerRole, 200009, 2, QStringLiteral("999999"), 0);
    storage().conversationDao()->insert(*others);
    applied = list->appliedFetch();
    facade->imService()->notifyConversationChanged();
    ASSERT_TRUE(waitForList(list, applied + 1));
    ui::test::layoutAll();
    EXPECT_EQ(rowPeers(), (QList<qint64>{200001, 200002}));
    EXPECT_EQ(row(1)->badgeView()->value(), "5");

    // An event that names none changed no conversation: nothing is read again, while the rows
    // on show take what changed of their peers.
    addUser(200001, 2, "严老师");
    applied = list->appliedFetch();
    list->didConversationsChanged({});
    ui::test::layoutAll();
    EXPECT_EQ(list->appliedFetch(), applied);
    EXPECT_EQ(row(0)->nameLabel()->text(), "严老师");
}

// What the rows show of the IM store comes with the background read of the list: showing them
// again reads nothing more (a peer renamed behind the list's back shows once an event says the
// peers changed), a change event brings the new rows their own, and rows scrolled to beyond
// the ones read ahead are read as they come on show.
TEST_F(ConversationList, EveryConversationReadAgainKeepsEachRowsCellAndShowsWhatChanged)
{
    addStudents(200200, 5);
    open();
    ui::test::layoutAll();
    QList<MessageListTableViewCell *> cells;
    for (int r = 0; r < 5; ++r)
        cells << row(r);
    const std::shared_ptr<Conversation> firstCopy = row(0)->conversation();

    // Nothing changed: every row keeps its cell, which holds the new copy of its conversation.
    changed();
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(row(r), cells[r]) << r;
        EXPECT_EQ(row(r)->conversation(), list->sortConversations()[size_t(r)]) << r;
        EXPECT_FALSE(row(r)->isHidden()) << r;
        EXPECT_EQ(row(r)->nameLabel()->text(), QStringLiteral("学员%1").arg(4 - r)) << r;
    }
    EXPECT_NE(row(0)->conversation(), firstCopy);

    // A new message moves its conversation to the top: the rows show what they hold now.
    addMessage(200201, 2, "新的", 3);
    changed();
    const QStringList names = {"学员1", "学员4", "学员3", "学员2", "学员0"};
    const QStringList texts = {"新的", "消息4", "消息3", "消息2", "消息0"};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(row(r)->nameLabel()->text(), names[r]) << r;
        EXPECT_EQ(row(r)->lastMessageLabel()->text(), texts[r]) << r;
        EXPECT_EQ(row(r)->conversation()->toId, list->sortConversations()[size_t(r)]->toId) << r;
    }
    ASSERT_NE(row(0)->badgeView(), nullptr);
    EXPECT_FALSE(row(0)->badgeView()->isHidden());
    EXPECT_EQ(row(0)->badgeView()->value(), "3");
}

TEST_F(ConversationList, RowsShowWhatTheBackgroundReadGaveThemUntilAnEventSaysOtherwise)
{
    addStudents(200100, 40);
    open();
    ui::test::layoutAll();
    ASSERT_EQ(row(0)->nameLabel()->text(), "学员39");

    addUser(200139, 2, "改名后");
    list->tableView()->reloadData();
    ui::test::layoutAll();
    EXPECT_EQ(row(0)->nameLabel()->text(), "学员39");
    EXPECT_EQ(row(0)->lastMessageLabel()->text(), "消息39");

    const ConversationPtr moved = addMessage(200100, 2, "新的");
    const quint64 applied = list->appliedFetch();
    list->didConversationsChanged({moved->rowid});
    ASSERT_TRUE(waitForList(list, applied + 1));
    ui::test::layoutAll();
    EXPECT_EQ(row(0)->nameLabel()->text(), "学员0");
    EXPECT_EQ(row(0)->lastMessageLabel()->text(), "新的");
    EXPECT_EQ(row(1)->nameLabel()->text(), "学员39");

    list->didConversationsChanged({});
    ui::test::layoutAll();
    EXPECT_EQ(row(1)->nameLabel()->text(), "改名后");

    list->tableView()->scrollRectToVisible(
        ui::Rect(0, list->tableView()->contentSize().height() - 1, 1, 1), false);
    ui::test::layoutAll();
    auto *last = row(39);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->nameLabel()->text(), "学员1");
    EXPECT_EQ(last->lastMessageLabel()->text(), "消息1");
}

// While a pull holds both databases' queues, the list still shows its rows (peers and last
// messages read for them), a swipe deletes a row and a tap opens the chat, whose first page
// comes once the queues go on.
TEST_F(ConversationList, TheListAndAChatOpenWhileAPullHoldsTheQueues)
{
    addUser(200001, 2, "严子墨");
    addUser(200002, 2, "夏雨桐");
    addMessage(200001, 2, "要删的");
    addMessage(200002, 2, "要打开的");
    // The chat reads the list's facade too.
    ZQChatViewController::setIMManager(facade.get());
    open();
    ui::test::layoutAll();
    ASSERT_EQ(rowPeers(), (QList<qint64>{200002, 200001}));

    auto messages = std::make_unique<testsupport::QueueHold>(storage().dbHelper()->queue());
    auto info = std::make_unique<testsupport::QueueHold>(storage().dbHelperInfo()->queue());
    list->tableView()->reloadData();
    ui::test::layoutAll();
    EXPECT_EQ(row(0)->nameLabel()->text(), "夏雨桐");
    EXPECT_EQ(row(1)->lastMessageLabel()->text(), "要删的");
    list->commitEditingStyle(
        list->tableView(), ui::TableViewCell::EditingStyle::Delete, ui::IndexPath::forRow(1, 0));
    EXPECT_EQ(rowPeers(), QList<qint64>{200002});
    ASSERT_TRUE(ui::test::tap(row(0)));
    testsupport::processEvents();
    ui::test::layoutAll();
    auto *chat = qobject_cast<ChatBaseViewController *>(nav->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->contact()->chatToUser()->name, "夏雨桐");
    const bool neverWaited = messages->heldThroughout() && info->heldThroughout();
    messages.reset();
    info.reset();
    EXPECT_TRUE(neverWaited);

    ZQChatViewController *messagesOfChat = chat->chatViewController();
    ASSERT_NE(messagesOfChat, nullptr);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !messagesOfChat->messageList().empty(); }));
    const ConversationPtr deleted
        = storage().conversationDao()->loadWithOwnerId(kListOwner, kListOwnerRole, 200001, 2, 0);
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->status, 1);
    ZQChatViewController::setIMManager(nullptr);
}

// --- The lead half ---

TEST_F(ConversationList, SetTypeTwoOnALoadedScreenShowsTheLeadsReloadedFromPageOne)
{
    open();
    EXPECT_FALSE(list->isSourceListShown());
    list->setType(MessageListViewController::kTypeSources);
    ASSERT_TRUE(leadList);
    EXPECT_TRUE(list->isSourceListShown());
    EXPECT_EQ(leadList->firstPageLoads, 1);
    EXPECT_TRUE(list->selectView()->sourceButton()->isSelected());
    EXPECT_FALSE(list->selectView()->messageButton()->isSelected());
    // Asked again while shown: it reloads again.
    list->setType(MessageListViewController::kTypeSources);
    EXPECT_EQ(leadList->firstPageLoads, 2);

    ASSERT_TRUE(ui::test::tap(list->selectView()->messageButton()));
    EXPECT_FALSE(list->isSourceListShown());
    EXPECT_EQ(list->type(), MessageListViewController::kTypeMessages);
    EXPECT_EQ(leadList->parentViewController(), list.data());
}

TEST_F(ConversationList, ShellSwitchesTheTabByItsTypeProperty)
{
    open();
    ASSERT_TRUE(list->setProperty("type", 2));
    EXPECT_TRUE(list->isSourceListShown());
}

TEST_F(ConversationList, DotFollowsUnreadLeadsOnlyOnTheMessageHalf)
{
    leadPage = R"({"code": 0, "msg": "", "data": {"list": [
        {"key": "k1", "history": false}, {"key": "k2", "history": true}]}})";
    open();
    ui::Label *dot = list->selectView()->noticeIcon();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !dot->isHidden(); }));
    EXPECT_TRUE(sys::UserDefaults::standard().value("SourceOfStudent").toBool());

    // On the lead half the dot hides and a lead check stores nothing.
    ASSERT_TRUE(ui::test::tap(list->selectView()->sourceButton()));
    EXPECT_TRUE(dot->isHidden());
    leadList->readKeys.insert("k1");
    const int before = leadRequests;
    list->requestStudentSource();
    ASSERT_TRUE(leadChecksAnswered(before + 1));
    EXPECT_TRUE(dot->isHidden());
    EXPECT_TRUE(sys::UserDefaults::standard().value("SourceOfStudent").toBool());

    // Back on messages the dot follows the stored flag; the next check finds everything read.
    ASSERT_TRUE(ui::test::tap(list->selectView()->messageButton()));
    EXPECT_FALSE(dot->isHidden());
    list->requestStudentSource();
    ASSERT_TRUE(testsupport::waitUntil([&] { return dot->isHidden(); }));
    EXPECT_FALSE(sys::UserDefaults::standard().value("SourceOfStudent").toBool());
}

TEST_F(ConversationList, FailedOrEmptyLeadCheckLeavesTheDot)
{
    sys::UserDefaults::standard().setBool(true, "SourceOfStudent");
    leadPage = R"({"code": 1, "msg": "失败"})";
    open();
    ASSERT_TRUE(leadChecksAnswered(2));
    EXPECT_FALSE(list->selectView()->noticeIcon()->isHidden());
    EXPECT_TRUE(sys::UserDefaults::standard().value("SourceOfStudent").toBool());
}
