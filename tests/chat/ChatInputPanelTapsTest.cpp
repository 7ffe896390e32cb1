// The input bar's panels inside the real chat screen, tapped through the event path as a user
// taps them: the chat screen's own view hears touches that its children pass up, and must not
// take a tap on a panel for a tap beside the input.
#include "chat/ChatInputTestSupport.h"
#include "chat/ChatScreenTestSupport.h"

#include "chat/ZQActionCollectionViewCell.h"
#include "chat/ZQChatInputBarViewController.h"
#include "chat/ZQChatInputFastReplyViewController.h"
#include "chat/ZQChatInputMoreViewController.h"
#include "chat/ZQFastReplyView.h"
#include "chat/ZQMessageTextView.h"

#include "api/Common.h"
#include "api/ZQUserAccount.h"
#include "shell/WebPageViewController.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/TableView.h"
#include "vendor/testing/Fakes.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace chatscreentest;

namespace {

// Puts the bar in a chat screen whose account, IM server and photo picker are all under the test's
// control. Each test opens a panel with tapToolbar(), taps an item inside it and then reads the
// result from the screen: the bar's open panel, the message list, a toast or the top page.
class ChatPanelTaps : public ChatScreenTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first here and torn down last below, so what this class adds
        // lives inside the base's lifetime.
        ChatScreenTest::SetUp();
        picker = vendor::testing::installFakePhotoPicker();
        picker->setCameraAvailable(true);
        // A master account may send coupons: the grid shows all three actions.
        Common::shareInstance()->mainAccount()->loginWithPerson(2002, QStringLiteral("token-2002"),
            ZQUserAccount::kAccountTypeMaster, sys::Array::create(true), QStringLiteral("机构"), 4);
        loginSynced();
        // The tests count the owner's messages from zero, so the chat must start with none of
        // them.
        usePeerOfItsOwn();
    }
    void TearDown() override
    {
        // The screen goes before the account and the fakes it was opened with.
        close();
        Common::shareInstance()->mainAccount()->logout();
        vendor::testing::uninstallFakes();
        ChatScreenTest::TearDown();
    }
    ZQChatInputBarViewController *bar() const { return screen->inputController(); }
    // Taps the toolbar's button and lets the panel come up.
    void tapToolbar(ui::Button *button)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(ui::test::tap(button));
        ui::test::finishAnimations();
        ui::test::layoutAll();
    }
    // The messages of the owner's in the chat, in order.
    QList<IMMessagePtr> ownMessages() const
    {
        QList<IMMessagePtr> own;
        for (const ZQChatRow &row : screen->messageList())
            if (!row.isTime() && row.message->sender == kScreenOwner)
                own << row.message;
        return own;
    }
    static ui::Image picture(const QColor &color)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(color);
        return ui::Image(image);
    }

    vendor::testing::FakePhotoPicker *picker = nullptr;
};

}  // namespace

TEST_F(ChatPanelTaps, EachMoreActionAnswersATapAndAPictureArrivesAsAnImageMessage)
{
    open(peerInfo(peerId));
    ZQChatInputMoreViewController *more = bar()->moreViewController();
    using Source = vendor::PhotoPicker::SourceType;
    struct Case {
        const char *name;
        int item;
        Source source;
    };
    // The item numbers are positions in the grid: 0 and 1 here, and 2 for the coupon further down.
    const QList<Case> cases = {{"图片", 0, Source::PhotoLibrary}, {"拍照", 1, Source::Camera}};
    // Counts picker requests and sent messages alike: each round must add exactly one of both, so
    // 1 after the first and 2 after the second.
    int sent = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The panel has to be opened again in each round, because the previous pick closed it.
        tapToolbar(bar()->moreButton());
        ASSERT_EQ(bar()->activityButtomView(), more->view()) << "the panel is up";
        ui::CollectionViewCell *cell
            = more->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(c.item, 0));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(static_cast<ZQActionCollectionViewCell *>(cell)->nameLabel()->text(),
            QString::fromUtf8(c.name));
        // The answer must be in place before the tap, as the tap itself opens the picker: the
        // request is checked right after it, without waiting.
        picker->setMedia({picture(Qt::darkCyan), ui::Image()});
        ASSERT_TRUE(ui::test::tap(cell));
        ASSERT_EQ(picker->mediaRequests().size(), sent + 1) << "the picker opens";
        EXPECT_EQ(picker->mediaRequests().last().source, c.source);
        ++sent;
        // The message does reach the list later than the tap, so this one is waited for.
        ASSERT_TRUE(settleUntil([&] { return ownMessages().size() == sent; }))
            << "the picked picture is sent";
        EXPECT_EQ(ownMessages().last()->msg_t, 1) << "as an image message";
        EXPECT_EQ(bar()->activityButtomView(), nullptr) << "the panel closed for the picker";
    }

    // Without a camera the chat screen says so: the panel has closed for the picker.
    picker->setCameraAvailable(false);
    tapToolbar(bar()->moreButton());
    ASSERT_TRUE(ui::test::tap(
        more->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(1, 0))));
    ASSERT_TRUE(settleUntil([&] { return !chatinputtest::toastOn(nav->view()).isEmpty(); }));
    EXPECT_EQ(chatinputtest::toastOn(nav->view()), QStringLiteral("no camera"));
    // Still the two pictures: the refused camera added no message.
    EXPECT_EQ(ownMessages().size(), sent);

    tapToolbar(bar()->moreButton());
    ui::CollectionViewCell *coupon
        = more->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(2, 0));
    ASSERT_NE(coupon, nullptr);
    ASSERT_TRUE(ui::test::tap(coupon));
    ui::test::finishAnimations();
    // The cast gives null for any other kind of top page, so the check below also covers a page
    // that never opened.
    auto *page = qobject_cast<WebPageViewController *>(nav->topViewController());
    ASSERT_NE(page, nullptr) << "the coupon list page opens";
    EXPECT_EQ(page->urlPath(), ZQChatInputMoreViewController::couponPageUrl());
}

TEST_F(ChatPanelTaps, ATappedQuickReplyGoesIntoTheFieldAndNothingIsSent)
{
    // The owner's one quick reply, which the panel asks the IM server for when it first shows.
    const testsupport::FakeIMQuickReply reply = server->store().addQuickReply(
        {0, kScreenOwner, kScreenOwnerRole, QStringLiteral("请稍等"), 0});
    // The reply is already in the store at this point. Added after the panel's first request, it
    // would be missing from the list.
    open(peerInfo(peerId));
    tapToolbar(bar()->autoReplyButton());
    ZQChatInputFastReplyViewController *panel = bar()->fastReplyViewController();
    ASSERT_EQ(bar()->activityButtomView(), panel->view());
    ui::TableView *table = panel->replayView()->tableView();
    // Each round lays the screen out again, so that once the list is in, the table has a real cell
    // to hand out and tap.
    ASSERT_TRUE(settleUntil([&] {
        ui::test::layoutAll();
        return table->numberOfRowsInSection(0) == 1;
    })) << "the server's list arrived";
    ui::TableViewCell *row = table->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    ASSERT_NE(row, nullptr);
    // Text typed beforehand shows that the reply is added at the end: "好的，" and "请稍等" become
    // "好的，请稍等", and nothing is replaced.
    bar()->inputTextView()->setText(QStringLiteral("好的，"));
    ASSERT_TRUE(ui::test::tap(row));
    ui::test::finishAnimations();
    EXPECT_EQ(bar()->inputTextView()->text(), QStringLiteral("好的，请稍等"));
    EXPECT_TRUE(bar()->inputTextView()->isFirstResponder()) << "ready to edit and send";
    EXPECT_TRUE(ownMessages().isEmpty()) << "a quick reply is not sent by the tap";
    // Removal goes by the id in the record that addQuickReply() returned, not by the 0 passed in.
    server->store().removeQuickReply({kScreenOwner, kScreenOwnerRole}, reply.id);
}
