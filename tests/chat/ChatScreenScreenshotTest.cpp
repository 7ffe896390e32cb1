// The chat screen drawn offscreen at @2x: a failed message with its resend button, the head
// view loading older messages, and an empty chat.
#include "chat/ChatScreenTestSupport.h"

#include "ui/Image.h"

#include <gtest/gtest.h>

using namespace chatscreentest;

namespace {

// Lays the window out first, so the picture shows the state just set, then draws it at scale 2:
// the 375-point iPhone 6s width gives 750 pixels. The ASSERT leaves only this helper, so after a
// failed save the test goes on to its next picture.
void chatScreenShot(ui::Window &window, const QString &file)
{
    ui::test::layoutAll();
    const ui::Image shot = window.snapshot(2);
    EXPECT_EQ(shot.pixels().width(), 750);
    ASSERT_TRUE(shot.savePng(testsupport::screenshotPath(file)));
}

}  // namespace

TEST_F(ChatScreenTest, ScreenshotsOfFailedLoadingAndEmpty)
{
    loginSynced();
    MyChatViewController *chat = open(peerInfo());
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return chat->nonRecordLable()->superview() == chat->tableView(); }));
    chatScreenShot(window, QStringLiteral("chat_screen_empty.png"));

    auto own = std::make_shared<Conversation>();
    const qint64 base = qint64(sys::Clock::now()) - 600;
    IMMessagePtr failed
        = textAt(base + 120, QStringLiteral("这条消息没有发出去，点红色按钮重发"), true);
    // textAt() marks an own message 2, so the failed status is set over it before the page is
    // loaded and its row is drawn.
    failed->status = 3;
    chat->didLoadMessages(
        {textAt(base, QStringLiteral("老师，明天几点上课？")),
            textAt(base + 60, QStringLiteral("上午九点，记得带课本"), true), failed},
        own, true);
    chatScreenShot(window, QStringLiteral("chat_screen_failed_message.png"));

    // These three rows are shorter than the table, which turns pulling off, so it is switched on
    // by hand before the scroll.
    chat->chatHeadView()->setCanLoadMore(true);
    chat->tableView()->setContentOffset(ui::Point(0, -1));
    chat->scrollViewDidScroll(chat->tableView());
    chat->chatHeadView()->setState(ZQChatLoadMoreHeadView::kStateLoading);
    // Scrolled up by exactly the head view's height, the table shows all of it above the first
    // row.
    chat->tableView()->setContentOffset(ui::Point(0, -ZQChatLoadMoreHeadView::kHeight));
    EXPECT_FALSE(chat->chatHeadView()->isHidden());
    chatScreenShot(window, QStringLiteral("chat_screen_head_loading.png"));
}
