// The stranger list: the rows its opener gives, the empty text, deleting, and reloads on change.
#include "chat/ConversationListTestSupport.h"

#include "chat/MessageListTableViewCell.h"
#include "chat/StrangerChatListViewController.h"
#include "framework/NoRecordView.h"

using namespace conversationlisttest;

namespace {

class StrangerList : public ConversationListFixture {
protected:
    // The rows are handed over before the screen is shown, so its first load already has them. The
    // pending events are then run, so a test can look at the finished screen as soon as this
    // returns.
    StrangerChatListViewController *open(std::vector<std::shared_ptr<Conversation>> rows)
    {
        auto *screen = new StrangerChatListViewController;
        screen->setStrangerConversation(std::move(rows));
        show(screen);
        testsupport::processEvents();
        strangers = screen;
        return screen;
    }
    // A QPointer turns null if the screen is destroyed, so it never dangles after the window lets
    // go of it.
    QPointer<StrangerChatListViewController> strangers;
};

}  // namespace

TEST_F(StrangerList, EmptyListSaysSoAndDoesNotScroll)
{
    open({});
    EXPECT_EQ(strangers->title(), "陌生人消息");
    EXPECT_EQ(NoRecordView::allHUDsForView(strangers->view()).size(), 1);
    EXPECT_NE(ui::test::findByText("暂时没有陌生人消息", strangers->view()), nullptr);
    EXPECT_FALSE(strangers->tableView()->isScrollEnabled());
}

TEST_F(StrangerList, DeleteRemovesTheRowOnlyWhenTheFacadeAgrees)
{
    addUser(200009, 2, "陌生人");
    addMessage(200009, 2, "你好");
    open(*facade->getAllConversation());
    ASSERT_EQ(strangers->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(NoRecordView::allHUDsForView(strangers->view()).isEmpty());
    const ui::IndexPath first = ui::IndexPath::forRow(0, 0);

    // With nobody signed in the facade refuses the delete, so both the screen's own list and the
    // table must still hold the row.
    IMEnvironment::shareInstance()->logout();
    strangers->commitEditingStyle(
        strangers->tableView(), ui::TableViewCell::EditingStyle::Delete, first);
    EXPECT_EQ(strangers->strangerConversation().size(), 1u);
    EXPECT_EQ(strangers->tableView()->numberOfRowsInSection(0), 1);

    // The refused delete left the row in place, so the same index path is still valid for the
    // second try.
    login();
    strangers->commitEditingStyle(
        strangers->tableView(), ui::TableViewCell::EditingStyle::Delete, first);
    EXPECT_TRUE(strangers->strangerConversation().empty());
    EXPECT_EQ(strangers->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(StrangerList, ChangeReloadsTheRowsButKeepsTheOpenersList)
{
    addUser(200009, 2, "陌生人");
    addMessage(200009, 2, "你好");
    open(*facade->getAllConversation());
    ui::test::layoutAll();
    // Looks the cell up afresh on each call, after a layout pass, because a reload may put another
    // cell in the row and an older pointer would then be stale.
    auto firstRow = [&] {
        ui::test::layoutAll();
        return static_cast<MessageListTableViewCell *>(
            strangers->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    };
    ASSERT_NE(firstRow(), nullptr);
    EXPECT_EQ(firstRow()->nameLabel()->text(), "陌生人");

    // The peer renamed and a new conversation elsewhere: the rows are drawn again from the
    // store, the list stays the opener's.
    addUser(200009, 2, "改了名字");
    // This conversation goes into the store but was not among the rows given to open(), so the
    // counts below must stay at 1.
    addUser(200010, 2, "另一位");
    addMessage(200010, 2, "别人的消息");
    strangers->didConversationDidChanged();
    // The new name may take some event loop turns to appear, and the row may have no cell
    // meanwhile, hence the null check before the label is read.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return firstRow() && firstRow()->nameLabel()->text() == "改了名字"; }));
    EXPECT_EQ(strangers->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(strangers->strangerConversation().size(), 1u);
}
