/*
 * Sends messages through the static functions of ZQSendMessageHelper and follows them to the
 * facade, the observers and the test server's store. The fixture points the shared helper at its
 * own facade, registers one observer and prepares a user peer and a group peer. A send succeeds
 * only after signIn(), and it returns before delivery, so tests wait on the log before they read
 * what the server stored. Failed sends are checked for their error code and for leaving the
 * observer untold.
 */
#include "im/service/IMFacadeTestSupport.h"

#include "chat/core/CardSimpleItem.h"
#include "chat/core/ZQChatFileCacheManager.h"
#include "chat/core/ZQChatInfo.h"
#include "chat/core/ZQSendMessageHelper.h"
#include "common/ZQCFFileManagerTool.h"
#include "im/core/Group.h"
#include "im/core/NSErrorZQIM.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace imfacadetest;
using imtest::kPeerNumber;
using imtest::kPeerRole;

// Keeps the shared pointers it is given, so a test can check that the observer saw the very
// message object returned in the result. Being a QObject is what lets addDelegate() take it.
class SendObserver : public QObject, public ZQSendMessageProtocol {
public:
    std::vector<std::shared_ptr<IMMessage>> messages;
    void willSendMessage(const std::shared_ptr<IMMessage> &message) override
    {
        messages.push_back(message);
    }
};

class ZQSendMessageHelperTest : public FacadeTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the next line already hands its facade to the helper.
        FacadeTest::SetUp();
        ZQSendMessageHelper::setIMManager(facade.get());
        ZQSendMessageHelper::sharedInstance()->addDelegate(&observer);
        auto user = std::make_shared<User>();
        user->userId = kPeerNumber;
        user->userRole = kPeerRole;
        peer = ZQChatInfo::initWithUser(user);
        auto group = std::make_shared<Group>();
        group->groupId = 42;
        groupPeer = ZQChatInfo::initWithGroup(group);
    }
    void TearDown() override
    {
        // The helper is shared by the whole process and outlives this fixture, so it must let go
        // of the facade pointer before the base class tears down.
        ZQSendMessageHelper::setIMManager(nullptr);
        FacadeTest::TearDown();
    }
    void signIn()
    {
        login();
        // A failed ASSERT here leaves only signIn(), not the test that called it. Waiting for the
        // contacts request lets the work that follows a login get going before a test sends
        // anything.
        ASSERT_TRUE(testsupport::waitUntil([&] { return requests("/tessel/getMyContacts") == 1; }));
    }
    static QString recording(const QString &name)
    {
        // The name is appended directly, so tmpDir() has to end with a slash. The file is closed
        // when it goes out of scope, before the caller uses the path.
        const QString path = ZQCFFileManagerTool::tmpDir() + name;
        QDir().mkpath(ZQCFFileManagerTool::tmpDir());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("ID3 voice");
        return path;
    }

    SendObserver observer;
    ZQChatInfoPtr peer;
    ZQChatInfoPtr groupPeer;
};

}  // namespace

TEST_F(ZQSendMessageHelperTest, BuildsEachKindForThePeerAndTellsObservers)
{
    signIn();
    // The store is measured by growth from this count, so messages already there don't matter.
    const size_t stored = server->store().messages().size();
    const auto text = ZQSendMessageHelper::sendTextMessage("  两行\n文字 ", peer);
    ASSERT_TRUE(text.isSent());
    EXPECT_TRUE(text.error.isNull());
    EXPECT_EQ(text.message->msg_t, 0);
    // Leading and trailing spaces and the line break must come through unchanged: the text is not
    // trimmed.
    EXPECT_EQ(std::dynamic_pointer_cast<IMTxtMessageBody>(text.message->messageBody)->content,
        "  两行\n文字 ");
    EXPECT_EQ(text.message->receiver, kPeerNumber);
    EXPECT_EQ(text.message->receiverRole, kPeerRole);
    EXPECT_EQ(text.message->chat_t, 0);
    // The facade took it: owner stamped, sending.
    EXPECT_EQ(text.message->sender, kOwnerNumber);
    EXPECT_EQ(text.message->status, 1);
    ASSERT_EQ(observer.messages.size(), 1u);
    EXPECT_EQ(observer.messages[0], text.message);
    // The send came back with status 1, still under way; the store may be read only once the log
    // reports the delivery.
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count("delivered 0") == 1; }));
    ASSERT_EQ(server->store().messages().size(), stored + 1);
    EXPECT_EQ(server->store().messages().back().receiver, kPeerNumber);

    const auto group
        = ZQSendMessageHelper::sendEmojiMessage("微笑", "https://e.test/s.gif", groupPeer);
    ASSERT_TRUE(group.isSent());
    EXPECT_EQ(group.message->receiver, 42);
    // A group has no role, so -1 stands in its place, and chat_t is 1 where the user peer gave 0.
    EXPECT_EQ(group.message->receiverRole, -1);
    EXPECT_EQ(group.message->chat_t, 1);
    EXPECT_EQ(group.message->msg_t, 6);
    const auto emoji = std::dynamic_pointer_cast<IMEmojiMessageBody>(group.message->messageBody);
    EXPECT_EQ(emoji->name, "微笑");
    EXPECT_EQ(emoji->content, "https://e.test/s.gif");
    EXPECT_EQ(emoji->type, 1);

    const QString imageName = ZQChatFileCacheManager::generateJpgImageName();
    const auto image = ZQSendMessageHelper::sendImageMessage(
        ZQChatFileCacheManager::imageCachePathWithName(imageName), ui::Size(640.7, 480.2), peer);
    ASSERT_TRUE(image.isSent());
    const auto imageBody = std::dynamic_pointer_cast<IMImgMessageBody>(image.message->messageBody);
    // Fractions are cut off, not rounded: 640.7 becomes 640, where rounding would give 641.
    EXPECT_EQ(imageBody->width, 640);
    EXPECT_EQ(imageBody->height, 480);
    // The body carries the path relative to the caches folder, although the absolute path was
    // passed in.
    EXPECT_EQ(imageBody->file, ZQChatFileCacheManager::imageCacheRelativePathWithName(imageName));

    CardSimpleItem card;
    card.title = "优惠券";
    card.money = 50;
    const auto cardSent = ZQSendMessageHelper::sendCardMessage(card, peer);
    ASSERT_TRUE(cardSent.isSent());
    EXPECT_EQ(cardSent.message->msg_t, 0);
    EXPECT_EQ(
        std::dynamic_pointer_cast<IMTxtMessageBody>(cardSent.message->messageBody)->content, "");
    // Text, emoji, image and card were each announced once.
    EXPECT_EQ(observer.messages.size(), 4u);
}

TEST_F(ZQSendMessageHelperTest, VoiceIsMovedOnceAndASecondSendFails)
{
    signIn();
    const QString name = ZQChatFileCacheManager::generateMp3AudioName();
    const QString path = recording(name);
    const auto sent = ZQSendMessageHelper::sendAudioMessage(path, 3.9, peer);
    ASSERT_TRUE(sent.isSent());
    // The recording is moved into the audio cache, not copied, so the original path is empty
    // afterwards. The length of 3.9 is cut to 3.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(ZQChatFileCacheManager::audioCachePathWithName(name)));
    const auto body = std::dynamic_pointer_cast<IMAudioMessageBody>(sent.message->messageBody);
    EXPECT_EQ(body->file, ZQChatFileCacheManager::audioCacheRelativePathWithName(name));
    EXPECT_EQ(body->length, 3);
    EXPECT_EQ(sent.message->msg_t, 2);

    // The first send took the file away, so the same path now fails with a local error, and the
    // observer still holds just the first message.
    const auto again = ZQSendMessageHelper::sendAudioMessage(path, 3.9, peer);
    EXPECT_FALSE(again.isSent());
    EXPECT_FALSE(again.error.isNull());
    EXPECT_EQ(again.error.code, NSErrorZQIM::kLocalErrorCode);
    EXPECT_EQ(observer.messages.size(), 1u);
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count("delivered") == 1; }));
}

TEST_F(ZQSendMessageHelperTest, SignedOutNothingIsSentOrAnnounced)
{
    const size_t stored = server->store().messages().size();
    const QString path = recording(ZQChatFileCacheManager::generateMp3AudioName());
    // The three sends run while nobody is signed in; the voice and group cases show that the login
    // check covers more than plain text.
    const ZQSendMessageHelper::Result results[] = {
        ZQSendMessageHelper::sendTextMessage("你好", peer),
        ZQSendMessageHelper::sendAudioMessage(path, 2, peer),
        ZQSendMessageHelper::sendEmojiMessage("a", "b", groupPeer),
    };
    for (const auto &result : results) {
        EXPECT_FALSE(result.isSent());
        EXPECT_EQ(result.error.code, NSErrorZQIM::kLoginErrorCode);
        EXPECT_EQ(NSErrorZQIM::zqim_Reason(result.error), "未登录");
    }
    EXPECT_TRUE(QFile::exists(path));  // the recording is kept for another try
    EXPECT_TRUE(observer.messages.empty());
    EXPECT_EQ(log.count("will deliver"), 0);
    // Anything queued by the sends gets its chance to run first, so a late delivery would show in
    // the count below.
    testsupport::processEvents();
    EXPECT_EQ(server->store().messages().size(), stored);
}

TEST_F(ZQSendMessageHelperTest, ObserversAreWeakAndKeptOnce)
{
    signIn();
    ZQSendMessageHelper *helper = ZQSendMessageHelper::sharedInstance();
    helper->addDelegate(&observer);  // a second time: still told once
    auto gone = std::make_unique<SendObserver>();
    helper->addDelegate(gone.get());
    QObject plain;  // not an observer: skipped
    helper->addDelegate(&plain);
    // Destroyed while still registered and without any removal call; the send below must pass over
    // it.
    gone.reset();
    ASSERT_TRUE(ZQSendMessageHelper::sendTextMessage("x", peer).isSent());
    EXPECT_EQ(observer.messages.size(), 1u);
    EXPECT_EQ(helper, ZQSendMessageHelper::sharedInstance());
}
