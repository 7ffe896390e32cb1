// A text the server never takes: shown at once with the spinner, failed after the send's
// time-out, still failed after a restart, and delivered once by a resend that moves it to the
// end of the chat.
#include "chat/ChatScreenTestSupport.h"
#include "chat/ZQChatBaseCell.h"

#include "sys/Clock.h"

#include <gtest/gtest.h>

using namespace chatscreentest;

namespace {

IMMessagePtr chatReliabilityRow(ZQChatViewController *chat, const QString &text)
{
    for (const ZQChatRow &row : chat->messageList()) {
        auto body = row.message
            ? std::dynamic_pointer_cast<IMTxtMessageBody>(row.message->messageBody)
            : nullptr;
        if (body && body->content == text)
            return row.message;
    }
    return nullptr;
}

}  // namespace

TEST_F(ChatScreenTest, ATextThatNeverReachedTheServerFailsAndIsResentOnce)
{
    usePeerOfItsOwn();
    testsupport::VirtualClockScope clock;
    loginSynced();
    MyChatViewController *chat = open(peerInfo(peerId));
    const QString text = QStringLiteral("断网时发的消息");
    server->scriptFault(QStringLiteral("message_send_req"),
        testsupport::FakeIMFault::of(testsupport::FakeIMFault::Kind::Ignore, false));

    const auto sent = ZQSendMessageHelper::sendTextMessage(text, chat->chatInfo());
    ASSERT_TRUE(sent.isSent());
    ASSERT_EQ(chat->messageList().back().message, sent.message);
    EXPECT_EQ(sent.message->status, 1) << "the spinner while it is on its way";
    ASSERT_TRUE(settleUntil([&] { return sent.message->status == 3; }, 30))
        << "failed once the send times out";
    EXPECT_EQ(chatReliabilityRow(chat, text), sent.message);

    // A restart (a new facade over the same store) shows it failed again.
    restart();
    chat = open(peerInfo(peerId));
    ASSERT_TRUE(settleUntil([&] { return chatReliabilityRow(chat, text) != nullptr; }))
        << "still there after a restart";
    IMMessagePtr failed = chatReliabilityRow(chat, text);
    EXPECT_EQ(failed->status, 3);
    ASSERT_TRUE(settleUntil([&] {
        return server->openSessionCount(testsupport::FakeIMUserKey(kScreenOwner, kScreenOwnerRole))
            == 1;
    })) << "connected again";

    // Something newer arrives, then the server is back and the user resends.
    testsupport::FakeIMMessage later;
    later.sender = peerId;
    later.senderRole = kScreenPeerRole;
    later.receiver = kScreenOwner;
    later.receiverRole = kScreenOwnerRole;
    later.body = QStringLiteral(R"({"content":"后来的消息"})");
    server->clearAllFaults();
    server->injectMessage(later);
    ASSERT_TRUE(settleUntil(
        [&] { return chatReliabilityRow(chat, QStringLiteral("后来的消息")) != nullptr; }));
    ASSERT_NE(chat->messageList().back().message, failed);

    chat->zqim_routerEventWithName(kZQResendButtonTapEventName,
        {{UIResponderZQIMChatRouter::kZQRouterEventUserInfoObject, QVariant::fromValue(failed)}});
    EXPECT_EQ(chat->messageList().back().message, failed) << "moved to the end";
    // Delivered, not timed out: the server's answer gets real time to arrive.
    ASSERT_TRUE(settleUntil([&] { return failed->status == 2; }, 30, 250))
        << "status " << failed->status;
    settleUntil([] { return false; }, 2);
    int copies = 0;
    for (const auto &m : server->store().messages())
        copies += m.body.contains(text) ? 1 : 0;
    EXPECT_EQ(copies, 1) << "the server holds one copy";
    int rows = 0;
    for (const ZQChatRow &row : chat->messageList())
        rows += row.message && chatReliabilityRow(chat, text) == row.message ? 1 : 0;
    EXPECT_EQ(rows, 1);
}
