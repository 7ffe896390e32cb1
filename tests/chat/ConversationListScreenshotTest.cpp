// Screenshots of the customer-management screens at @2x: the conversation list with badges, a
// draft and an offline peer; the empty list; the system messages of every kind; the empty
// stranger list.
#include "chat/ConversationListTestSupport.h"

#include "chat/AdminChatViewController.h"
#include "chat/StrangerChatListViewController.h"
#include "chat/core/ZQChatDraft.h"
#include "im/core/Group.h"
#include "im/core/GroupDao.h"

using namespace conversationlisttest;

namespace {

// Adds one capture step to the shared fixture. Each test fills the store or the server's answers
// first, then shows a screen, waits for its data and calls shoot(), since a shot taken before the
// wait could miss rows.
class ConversationListShots : public ConversationListFixture {
protected:
    // ASSERT_TRUE returns from this function only, so after a failed save the calling test still
    // goes on to its next line.
    void shoot(const QString &file)
    {
        // Events handled between the two passes can change views, so the second pass lays those
        // changes out before the snapshot.
        ui::test::layoutAll();
        testsupport::processEvents();
        ui::test::layoutAll();
        const ui::Image shot = window->snapshot(2);
        // 750 pixels is a 375-point-wide window at scale 2.
        EXPECT_EQ(shot.pixels().width(), 750);
        ASSERT_TRUE(shot.savePng(testsupport::screenshotPath(file)));
    }
};

}  // namespace

TEST_F(ConversationListShots, ListWithBadgesDraftAndOfflinePeer)
{
    // The last argument is the online state; 0 makes 夏雨桐 the greyed peer.
    addUser(200001, 2, "严子墨", 1);
    addUser(200002, 2, "夏雨桐", 0);
    addUser(200003, 2, "康梓轩", 1);
    Group group;
    group.groupId = 300001;
    group.groupName = QStringLiteral("钢琴启蒙班家长群");
    storage().groupDao()->insertOrUpdate(group);
    // addMessage stamps each message a minute after the one before, so the calls run from oldest
    // to newest. The final 1 marks a group chat.
    addMessage(300001, 0, "周六照常上课", 0, 1);
    addMessage(100000110, 7, "您好，我是平台客服", 1);
    // 120 unread is past the badge's limit and shows as "99+".
    addMessage(200003, 2, "好的，谢谢老师", 120);
    addMessage(200002, 2, "我晚点再联系您");
    addMessage(200001, 2, "孩子七岁，想学美术", 3);
    addMessage(100000100, 100, "您有新的系统通知", 1);
    ASSERT_TRUE(ZQChatDraft::persistNewDraftForUserId(200003, 2, "明天下午三点可以试听"));
    // Set before the screen opens, so the lead dot shows; the fixture's default lead answer has no
    // list and leaves the flag alone.
    sys::UserDefaults::standard().setBool(true, "SourceOfStudent");
    auto *screen = new MessageListViewController;
    show(screen);
    ASSERT_TRUE(waitForList(screen, 1));
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return !screen->selectView()->noticeIcon()->isHidden(); }));
    shoot("conversation_list.png");
}

TEST_F(ConversationListShots, EmptyList)
{
    auto *screen = new MessageListViewController;
    show(screen);
    // Even with nothing stored, the first background read must be applied before the shot.
    ASSERT_TRUE(waitForList(screen, 1));
    shoot("conversation_list_empty.png");
}

TEST_F(ConversationListShots, SystemMessagesOfEveryKind)
{
    // The route is in place before the screen can ask. The entries also cover a numeric ext_type
    // and an ext_date that is no date.
    http.route("POST", "/app/im/getSysMsg.do", [](const testsupport::RecordedRequest &) {
        return testsupport::Reply::json(R"({"code": 0, "data": {"has_more": false, "list": [
            {"msg_id": 8, "ext_type": "课堂", "msg": "明天 10:00《少儿创意美术》第 6 课，请按时签到。", "ext_date": "2026-12-14 18:45:00"},
            {"msg_id": 7, "ext_type": "聊天", "msg": "您有 3 条学员咨询尚未回复。", "ext_date": "2026-12-13 12:00:00"},
            {"msg_id": 6, "ext_type": "账户", "msg": "您的提现申请 ¥3200.00 已到账。", "ext_date": "2026-12-11 13:30:00"},
            {"msg_id": 5, "ext_type": 2, "msg": "机构认证审核未通过：门头照片不清晰，请重新上传。", "ext_date": "2026-12-10 11:11:11"},
            {"msg_id": 4, "ext_type": "注册", "msg": "新学员乔奕辰通过平台注册。", "ext_date": "2026-12-09 18:45:00"},
            {"msg_id": 3, "ext_type": "评论", "msg": "学员夏雨桐给《少儿创意美术》写了五星评价。", "ext_date": "2026-12-08 21:05:00"},
            {"msg_id": 2, "ext_type": "支付", "msg": "订单 20261124001 已支付成功，金额 ¥1680.00。", "ext_date": "2026-12-07 19:21:40"},
            {"msg_id": 1, "ext_type": "活动", "msg": "平台招生季活动报名开启，这是一条较长的通知，用来看看气泡里的文字如何换行显示。", "ext_date": "不是日期"}
        ]}})");
    });
    auto *screen = new AdminChatViewController;
    show(screen);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return screen->tableView()->numberOfRowsInSection(0) == 8; }));
    shoot("system_messages.png");
    // The first shot keeps the offset the screen itself chose; this one shows the start of the
    // content.
    screen->tableView()->setContentOffset(ui::Point(0, 0));
    shoot("system_messages_top.png");
}

TEST_F(ConversationListShots, EmptyStrangerList)
{
    show(new StrangerChatListViewController);
    testsupport::processEvents();
    shoot("stranger_list_empty.png");
}
