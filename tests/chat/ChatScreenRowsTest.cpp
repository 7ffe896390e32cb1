// The chat screen's rows: time rows between messages, their texts, and history pages in every
// order the IM layer can answer them.
#include "chat/ChatScreenTestSupport.h"
#include "chat/ZQChatTimeCell.h"

#include "ui/Label.h"

#include <QSet>

#include <array>

#include <gtest/gtest.h>

using namespace chatscreentest;

namespace {

struct TimeRowCase {
    const char *name;
    std::vector<std::array<int, 3>> times;  // hour, minute, second of one day
    const char *rows;
};

double chatRowsAt(int hour, int minute, int second = 0)
{
    return testsupport::localTime(2026, 3, 2, hour, minute, second);
}

}  // namespace

TEST_F(ChatScreenTest, TimeRowsCountFromTheLastStampedMessage)
{
    testsupport::RegionScope region(QStringLiteral("zh_CN"), QStringLiteral("Asia/Shanghai"));
    const std::vector<TimeRowCase> cases = {
        // 290 s after the first, but in the next five-minute slot.
        {"next slot", {{10, 0, 10}, {10, 3, 0}, {10, 5, 0}}, "TMMTM"},
        // Every two minutes: measured from 10:00:30, not from each predecessor.
        {"slow run", {{10, 0, 30}, {10, 2, 30}, {10, 4, 30}, {10, 6, 30}}, "TMMMTM"},
        // Slot 11 then slot 0 of the next hour, 240 s apart.
        {"hour turns", {{10, 58, 0}, {11, 2, 0}}, "TMM"},
        // 20 s apart, slot 10 then 11.
        {"slot edge", {{10, 54, 50}, {10, 55, 10}}, "TMTM"},
        // 330 s across the hour, slot 11 then 0: the time alone asks for a row.
        {"over 300 s", {{10, 56, 0}, {11, 1, 30}}, "TMTM"},
    };
    for (const TimeRowCase &c : cases) {
        MyChatViewController chat(peerInfo());
        std::vector<IMMessagePtr> messages;
        for (const auto &t : c.times)
            messages.push_back(textAt(qint64(chatRowsAt(t[0], t[1], t[2]))));
        // Appended one at a time, as live messages come, and all at once give the same rows.
        for (const IMMessagePtr &m : messages)
            chat.addNewMessages({m}, false);
        EXPECT_EQ(rowPattern(chat), QString::fromLatin1(c.rows)) << c.name;
        MyChatViewController batch(peerInfo());
        EXPECT_EQ(batch.addNewMessages(messages, false), int(qstrlen(c.rows))) << c.name;
        EXPECT_EQ(rowPattern(batch), QString::fromLatin1(c.rows)) << c.name;
    }
}

TEST_F(ChatScreenTest, AnOlderPageAlwaysStartsWithATimeRow)
{
    testsupport::RegionScope region(QStringLiteral("zh_CN"), QStringLiteral("Asia/Shanghai"));
    MyChatViewController chat(peerInfo());
    EXPECT_EQ(chat.addNewMessages({}, false), 0);
    chat.addNewMessages({textAt(qint64(chatRowsAt(10, 1, 0)), QStringLiteral("新"))}, false);
    // Ten seconds older, the same slot: it still gets its own time row above.
    const int added = chat.addNewMessages(
        {textAt(qint64(chatRowsAt(10, 0, 40))), textAt(qint64(chatRowsAt(10, 0, 50)))}, true);
    EXPECT_EQ(added, 3);
    EXPECT_EQ(rowPattern(chat), QStringLiteral("TMMTM"));
    EXPECT_EQ(chat.messageList().back().message->createAt, qint64(chatRowsAt(10, 1, 0)));
}

TEST_F(ChatScreenTest, TimeTextsByDayAndPartOfDay)
{
    testsupport::RegionScope region(QStringLiteral("zh_CN"), QStringLiteral("Asia/Shanghai"));
    // The first of a month: yesterday lies in the month before.
    testsupport::VirtualClockScope clock(testsupport::localTime(2026, 3, 1, 15, 0));
    const struct {
        double date;
        const char *text;
    } cases[] = {
        {testsupport::localTime(2026, 3, 1, 5, 59), "凌晨05:59"},
        {testsupport::localTime(2026, 3, 1, 6, 0), "上午06:00"},
        {testsupport::localTime(2026, 3, 1, 14, 5), "下午14:05"},
        {testsupport::localTime(2026, 2, 28, 12, 0), "昨天 下午12:00"},
        {testsupport::localTime(2026, 2, 28, 0, 10), "昨天 凌晨00:10"},
        {testsupport::localTime(2026, 2, 26, 20, 15), "02月26日 晚上20:15"},
        {testsupport::localTime(2025, 7, 9, 9, 30), "07月09日 上午09:30"},
        // Later than today still takes today's forms: 25 hours after midnight is evening.
        {testsupport::localTime(2026, 3, 2, 1, 0), "晚上01:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZQChatViewController::customformattedTime(c.date), QString::fromUtf8(c.text))
            << c.text;
}

TEST_F(ChatScreenTest, AFullPageReplacesThePreLoadAndLaterPagesAppend)
{
    loginSynced();
    MyChatViewController *chat = open(peerInfo());
    // No stored conversation yet: pages naming none are the chat's own.
    ASSERT_EQ(chat->conversation(), nullptr);
    auto own = std::make_shared<Conversation>();
    const qint64 base = qint64(chatRowsAt(10, 0, 0));
    chat->didPreLoadMessages({textAt(base), textAt(base + 10)}, own);
    EXPECT_TRUE(chat->hasPreparedMessages());
    EXPECT_EQ(rowPattern(*chat), QStringLiteral("TMM"));

    chat->didLoadMessages({textAt(base), textAt(base + 10), textAt(base + 20)}, own, false);
    EXPECT_FALSE(chat->hasPreparedMessages());
    EXPECT_EQ(rowPattern(*chat), QStringLiteral("TMMM"));
    EXPECT_EQ(chat->tableView()->numberOfRowsInSection(0), 4);

    // Without a pre-load a page appends to what is shown.
    chat->didLoadMessages({textAt(base + 30)}, own, false);
    EXPECT_EQ(rowPattern(*chat), QStringLiteral("TMMMM"));
    EXPECT_EQ(chat->tableView()->numberOfRowsInSection(0), 5);
}

TEST_F(ChatScreenTest, PagingStopsWhereNothingOlderCanBeAsked)
{
    loginSynced();
    MyChatViewController *chat = open(peerInfo());
    auto own = std::make_shared<Conversation>();
    const qint64 base = qint64(chatRowsAt(10, 0, 0));

    // A history shorter than the table cannot be pulled even when the IM layer has more.
    chat->didLoadMessages({textAt(base), textAt(base + 5)}, own, true);
    ui::test::layoutAll();
    EXPECT_FALSE(chat->chatHeadView()->canLoadMore());
    EXPECT_EQ(chat->tableView()->contentInset().top, 0);

    // A page naming a conversation the lookup cannot find is ignored; an empty one still
    // ends the head view's loading.
    auto foreign = std::make_shared<Conversation>();
    foreign->rowid = 77;
    chat->chatHeadView()->setState(ZQChatLoadMoreHeadView::kStateLoading);
    chat->didLoadMessages({textAt(base + 9)}, foreign, true);
    EXPECT_EQ(rowPattern(*chat), QStringLiteral("TMM"));
    chat->didLoadMessages({}, foreign, true);
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return chat->chatHeadView()->state() == ZQChatLoadMoreHeadView::kStateNormal; }));
    EXPECT_TRUE(chat->chatHeadView()->isHidden());

    // A first message without a server id stops paging, and the head view stops spinning.
    MyChatViewController *unsent = open(peerInfo());
    unsent->didLoadMessages(
        {textAt(base, QStringLiteral("本地"), true, QStringLiteral(""))}, own, true);
    unsent->chatHeadView()->setState(ZQChatLoadMoreHeadView::kStateLoading);
    unsent->loadMoreMessages();
    EXPECT_FALSE(unsent->isLoadMore());
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return unsent->chatHeadView()->state() == ZQChatLoadMoreHeadView::kStateNormal; }));
}

TEST_F(ChatScreenTest, AnEmptyChatSaysSoUntilItsFirstRow)
{
    loginSynced();
    MyChatViewController *chat = open(peerInfo());
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return chat->nonRecordLable()->superview() == chat->tableView();
    })) << "the first page of a new chat comes back empty";
    EXPECT_EQ(chat->nonRecordLable()->text(), QStringLiteral("暂无聊天消息"));
    EXPECT_FALSE(chat->nonRecordLable()->isHidden());

    const auto sent
        = ZQSendMessageHelper::sendTextMessage(QStringLiteral("第一条"), chat->chatInfo());
    ASSERT_TRUE(sent.isSent());
    EXPECT_EQ(rowPattern(*chat), QStringLiteral("TM"));
    ui::test::layoutAll();
    EXPECT_EQ(chat->nonRecordLable()->superview(), nullptr);
}

TEST_F(ChatScreenTest, OpeningShowsTheServerHistoryOnceWithTimeRows)
{
    usePeerOfItsOwn();
    const double now = sys::Clock::now();
    for (int i = 0; i < 30; ++i) {
        testsupport::FakeIMMessage m;
        m.sender = i % 2 ? kScreenOwner : peerId;
        m.senderRole = i % 2 ? kScreenOwnerRole : kScreenPeerRole;
        m.receiver = i % 2 ? peerId : kScreenOwner;
        m.receiverRole = i % 2 ? kScreenPeerRole : kScreenOwnerRole;
        m.body = QStringLiteral(R"({"content":"第%1条"})").arg(i);
        m.createAt = qint64(now) - 7200 + i * 200;
        server->store().storeMessage(m);
    }
    loginSynced();
    MyChatViewController *chat = open(peerInfo(peerId));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return chat->messageList().size() > 20 && !chat->hasPreparedMessages(); }));
    testsupport::processEvents();
    QSet<QString> ids;
    int messages = 0;
    for (const ZQChatRow &row : chat->messageList()) {
        if (row.isTime())
            continue;
        ++messages;
        ids.insert(row.message->msgId);
    }
    EXPECT_EQ(ids.size(), messages) << "no message shows twice";
    EXPECT_TRUE(chat->messageList().front().isTime());
    EXPECT_FALSE(chat->messageList().back().isTime());
    // The newest row is in view at the bottom.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        ui::test::layoutAll();
        const int last = int(chat->messageList().size()) - 1;
        return chat->tableView()->indexPathsForVisibleRows().contains(
            ui::IndexPath::forRow(last, 0));
    }));
    EXPECT_NE(chat->conversation(), nullptr);
}
