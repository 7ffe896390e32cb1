// A voice or image message sent while the IM server and its upload are out of reach (or the
// upload answers without an address): shown at once with the spinner, stored, failed with the
// resend button once the upload or the send gives up, never gone (still failed after a
// restart), and delivered once by a resend that moves it to the end of the chat.
#include "chat/ChatScreenTestSupport.h"
#include "chat/ZQChatBaseCell.h"
#include "chat/core/ZQChatFileCacheManager.h"

#include "common/ZQFileManagerTool.h"
#include "im/core/Conversation.h"
#include "im/core/IMMessageDao.h"
#include "im/core/NetWorkToolTestSupport.h"
#include "im/core/ZQIMStorage.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/TableView.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace chatscreentest;

namespace {

enum class MediaKind { Image, Voice };

// How the way out is broken while the message goes.
enum class MediaOutage {
    UploadRefused,  // the upload host answers with an error
    UploadDropped,  // the upload host drops the connection
    UploadSilent,  // the upload host takes the connection and never answers
    SendIgnored,  // the upload goes through, the IM server never takes the message
    ServiceOffline,  // the socket closed and refused, the upload host dropping connections
    UploadWithoutAddress,  // the upload host keeps the file but its answer carries no address
};

struct MediaOutageCase {
    const char *name;
    MediaKind kind;
    MediaOutage outage;
    bool group = false;  // sent into a group chat rather than to one person
};

void PrintTo(const MediaOutageCase &c, std::ostream *os)
{
    *os << c.name;
}

const MediaOutageCase kMediaOutageCases[] = {
    {"ImageUploadRefused", MediaKind::Image, MediaOutage::UploadRefused},
    {"ImageUploadDropped", MediaKind::Image, MediaOutage::UploadDropped},
    {"ImageUploadSilent", MediaKind::Image, MediaOutage::UploadSilent},
    {"ImageSendIgnored", MediaKind::Image, MediaOutage::SendIgnored},
    {"VoiceUploadRefused", MediaKind::Voice, MediaOutage::UploadRefused},
    {"VoiceUploadDropped", MediaKind::Voice, MediaOutage::UploadDropped},
    {"VoiceUploadSilent", MediaKind::Voice, MediaOutage::UploadSilent},
    {"VoiceSendIgnored", MediaKind::Voice, MediaOutage::SendIgnored},
    {"ImageServiceOffline", MediaKind::Image, MediaOutage::ServiceOffline},
    {"VoiceServiceOffline", MediaKind::Voice, MediaOutage::ServiceOffline},
    {"ImageUploadWithoutAddress", MediaKind::Image, MediaOutage::UploadWithoutAddress},
    {"VoiceUploadWithoutAddress", MediaKind::Voice, MediaOutage::UploadWithoutAddress},
    {"ImageInGroupServiceOffline", MediaKind::Image, MediaOutage::ServiceOffline, true},
    {"VoiceInGroupUploadRefused", MediaKind::Voice, MediaOutage::UploadRefused, true},
};

QString mediaUploadPath(MediaKind kind)
{
    return kind == MediaKind::Image ? QStringLiteral("/storage/uploadImage")
                                    : QStringLiteral("/storage/uploadAudio");
}

QString mediaUrl(const IMMessage &message)
{
    if (auto image = std::dynamic_pointer_cast<IMImgMessageBody>(message.messageBody))
        return image->url;
    if (auto audio = std::dynamic_pointer_cast<IMAudioMessageBody>(message.messageBody))
        return audio->url;
    return QString();
}

}  // namespace

class ChatScreenMediaReliabilityTest : public ChatScreenTest,
                                       public ::testing::WithParamInterface<MediaOutageCase> {
protected:
    // Sends the message the way the input bar does: a JPEG written into the chat image folder,
    // or a finished recording handed over to be moved into the chat voice folder.
    ZQSendMessageHelper::Result sendMedia(MediaKind kind, MyChatViewController *chat)
    {
        if (kind == MediaKind::Image) {
            const QString path = ZQChatFileCacheManager::imageCachePathWithName(
                ZQChatFileCacheManager::generateJpgImageName());
            QDir().mkpath(QFileInfo(path).path());
            QImage picture(48, 32, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            EXPECT_TRUE(picture.save(path, "JPG"));
            return ZQSendMessageHelper::sendImageMessage(path, ui::Size(48, 32), chat->chatInfo());
        }
        const QString path
            = ZQFileManagerTool::tmpDir() + ZQChatFileCacheManager::generateMp3AudioName();
        QDir().mkpath(QFileInfo(path).path());
        QFile recording(path);
        EXPECT_TRUE(recording.open(QIODevice::WriteOnly));
        recording.write("ID3 voice of three seconds");
        recording.close();
        return ZQSendMessageHelper::sendAudioMessage(path, 3.4, chat->chatInfo());
    }

    // A group of its own on the server with the owner and the peer in it, as the chat sees it.
    ZQChatInfoPtr groupOfItsOwn()
    {
        static qint64 next = 7100;
        testsupport::FakeIMGroup fake;
        fake.id = ++next;
        fake.name = QStringLiteral("周末班");
        fake.ownerNumber = kScreenOwner;
        fake.ownerRole = kScreenOwnerRole;
        fake.members = {imtest::member(kScreenOwner, kScreenOwnerRole),
            imtest::member(kScreenPeer, kScreenPeerRole)};
        server->store().addGroup(fake);
        auto group = std::make_shared<Group>();
        group->groupId = fake.id;
        group->groupName = fake.name;
        groupId = fake.id;
        return ZQChatInfo::initWithGroup(group);
    }

    // Every IM REST address (uploads included) at `restBase`, the socket where it was.
    void pointRestAt(const QString &restBase)
    {
        auto settings = imtest::imHosts(restBase, restBase, restBase);
        const QString socket = server->webSocketUrl().toString();
        settings->set(ZQIMSocketEngine::kSocketDevelopmentKey, socket);
        settings->set(ZQIMSocketEngine::kSocketBetaKey, socket);
        settings->set(ZQIMSocketEngine::kSocketProductionKey, socket);
        settings->set(ZQIMSocketEngine::kSocketTokenWordKey, imtest::kSocketTokenWord);
        DeployConfig::setOverridesForTesting(settings);
    }

    // Cuts the way out as the outage says. Every outage but the address-less upload also has
    // the IM server take no message; that one must fail even though the server would.
    void goOffline(MediaOutage outage, QTcpServer &silentHost)
    {
        using Fault = testsupport::FakeIMFault;
        if (outage != MediaOutage::UploadWithoutAddress)
            server->scriptFault(
                QStringLiteral("message_send_req"), Fault::of(Fault::Kind::Ignore, false));
        for (MediaKind kind : {MediaKind::Image, MediaKind::Voice}) {
            if (outage == MediaOutage::UploadRefused)
                server->scriptFault(mediaUploadPath(kind),
                    Fault::refuse(50010, QStringLiteral("存储服务不可用"), false));
            if (outage == MediaOutage::UploadWithoutAddress)
                server->scriptFault(
                    mediaUploadPath(kind), Fault::of(Fault::Kind::TextPayload, false));
            if (outage == MediaOutage::UploadDropped || outage == MediaOutage::ServiceOffline)
                server->scriptFault(
                    mediaUploadPath(kind), Fault::of(Fault::Kind::DropBeforeStore, false));
        }
        if (outage == MediaOutage::UploadSilent)
            pointRestAt(QStringLiteral("https://127.0.0.1:%1").arg(silentHost.serverPort()));
        if (outage == MediaOutage::ServiceOffline) {
            // As the local platform server's off-line switch: the socket is closed and every
            // frame of a new one closes it again.
            for (const char *frame :
                {"session_record", "heart_beat", "message_send_req", "message_pull_req"})
                server->scriptFault(QString::fromLatin1(frame), Fault::close(1001, false));
            server->kickSessions(std::nullopt, 1001, QStringLiteral("IM service off line"));
        }
    }
    void goOnline()
    {
        pointRestAt(server->httpsBaseUrl());
        server->clearAllFaults();
    }

    void expectSpinner(MyChatViewController *chat, const IMMessagePtr &message)
    {
        ZQChatBaseCell *cell = cellOf(chat, message);
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(cell->activtiy()->isHidden());
        EXPECT_TRUE(cell->activtiy()->isAnimating()) << "the spinner while it is on its way";
        EXPECT_TRUE(cell->retryButton()->isHidden());
    }

    // One row with the resend button, and the stored record failed.
    void expectFailedAndKept(MyChatViewController *chat, const IMMessagePtr &message)
    {
        EXPECT_EQ(rowsOf(chat, message), 1) << "the failed message stays in the chat";
        ZQChatBaseCell *cell = cellOf(chat, message);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->activtiy()->isHidden());
        EXPECT_FALSE(cell->activtiy()->isAnimating());
        EXPECT_FALSE(cell->retryButton()->isHidden()) << "the resend button";
        const IMMessagePtr record = storedRecord(message);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->status, 3) << "stored as failed";
    }

    // Taps the row's resend button once the failure's toast (two seconds over the chat) is
    // gone, as a person would.
    bool tapResend(MyChatViewController *chat, const IMMessagePtr &message)
    {
        runClock(3, 0.5);
        ZQChatBaseCell *cell = cellOf(chat, message);
        return cell && ui::test::tap(cell->retryButton());
    }

    // The owner's only message of this kind in the chat.
    static IMMessagePtr ownMediaRow(MyChatViewController *chat, MediaKind kind)
    {
        IMMessagePtr found;
        for (const ZQChatRow &row : chat->messageList()) {
            if (row.message && row.message->sender == kScreenOwner
                && row.message->msg_t == (kind == MediaKind::Image ? 1 : 2)) {
                EXPECT_EQ(found, nullptr) << "shown once";
                found = row.message;
            }
        }
        return found;
    }

    ZQChatBaseCell *cellOf(MyChatViewController *chat, const IMMessagePtr &message)
    {
        for (size_t i = 0; i < chat->messageList().size(); ++i) {
            if (chat->messageList()[i].message == message)
                return dynamic_cast<ZQChatBaseCell *>(
                    chat->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(int(i), 0)));
        }
        return nullptr;
    }

    int rowsOf(MyChatViewController *chat, const IMMessagePtr &message)
    {
        int rows = 0;
        for (const ZQChatRow &row : chat->messageList())
            rows += row.message == message ? 1 : 0;
        return rows;
    }

    // The owner's messages of this kind to the peer that the server holds.
    std::vector<testsupport::FakeIMMessage> serverCopies(MediaKind kind) const
    {
        std::vector<testsupport::FakeIMMessage> copies;
        for (const auto &m : server->store().messages()) {
            const bool toChat = groupId != 0 ? m.chatType == 1 && m.receiver == groupId
                                             : m.chatType == 0 && m.receiver == peerId;
            if (m.sender == kScreenOwner && toChat
                && m.msgType == (kind == MediaKind::Image ? 1 : 2))
                copies.push_back(m);
        }
        return copies;
    }

    size_t storedUploads(MediaKind kind) const
    {
        size_t count = 0;
        for (const auto &upload : server->store().uploads())
            count += upload.route == mediaUploadPath(kind) ? 1 : 0;
        return count;
    }

    // The record the IM storage holds for the screen's message, found by its sign.
    IMMessagePtr storedRecord(const IMMessagePtr &message)
    {
        const auto conversation
            = groupId != 0 ? facade->getConversationGroupId(groupId) : storedConversation();
        if (!conversation)
            return nullptr;
        const auto dao = facade->imService()->imStorage()->messageDao();
        const QString id = dao->querySignMsgIdInConversation(conversation->rowid, message->sign());
        return id.isEmpty() ? nullptr : dao->loadWithMessageId(id);
    }

    // Lets virtual time run in steps of `step` seconds until the condition holds. Work that
    // takes real time (an image encoded, a TLS handshake) can still be under way when the
    // virtual time is used up, on a loaded or instrumented machine much longer than a step's
    // wait: it is given real time to end, with the clock standing still.
    bool runClockUntil(const std::function<bool()> &condition, double seconds, double step)
    {
        for (double t = 0; t < seconds; t += step) {
            if (testsupport::waitUntil(condition, 20))
                return true;
            sys::Clock::advance(step);
        }
        return testsupport::waitUntil(condition);
    }

    // Lets `seconds` of virtual time pass in steps, with the event loop running in between.
    void runClock(double seconds, double step)
    {
        for (double t = 0; t < seconds; t += step) {
            testsupport::waitUntil([] { return false; }, 20);
            sys::Clock::advance(step);
        }
    }

    qint64 groupId = 0;  // the group chat's group, 0 in a single chat
};

TEST_P(ChatScreenMediaReliabilityTest, FailsOfflineStaysAndIsResentOnce)
{
    const MediaOutageCase param = GetParam();
    const bool slowFailure
        = param.outage == MediaOutage::UploadSilent || param.outage == MediaOutage::SendIgnored;
    // Files the server keeps after `attempts` failed sends: the one whose message was then
    // ignored, or every one answered without an address.
    const auto keptUploads = [&](size_t attempts) -> size_t {
        if (param.outage == MediaOutage::SendIgnored)
            return 1;
        return param.outage == MediaOutage::UploadWithoutAddress ? attempts : 0;
    };
    usePeerOfItsOwn();
    const ZQChatInfoPtr target = param.group ? groupOfItsOwn() : peerInfo(peerId);
    testsupport::VirtualClockScope clock;
    loginSynced();
    QPointer<MyChatViewController> chat = open(target);
    const size_t uploadsBefore = storedUploads(param.kind);

    QTcpServer silentHost;
    if (param.outage == MediaOutage::UploadSilent) {
        ASSERT_TRUE(silentHost.listen(QHostAddress::LocalHost));
    }
    goOffline(param.outage, silentHost);

    const auto sent = sendMedia(param.kind, chat);
    ASSERT_TRUE(sent.isSent()) << sent.error.message.toStdString();
    IMMessagePtr message = sent.message;
    ASSERT_EQ(chat->messageList().back().message, message) << "shown at once";
    EXPECT_EQ(message->status, 1);
    // Before the event loop runs: a refused upload can answer at once.
    expectSpinner(chat, message);
    ASSERT_TRUE(testsupport::waitUntil([&] { return storedRecord(message) != nullptr; }))
        << "stored before anything answers";

    // The silent host is given up on only after the request's time-out, the ignored send
    // after the socket's: until then the spinner stays.
    if (slowFailure) {
        runClock(5, 0.5);
        EXPECT_EQ(message->status, 1) << "still on its way";
    }
    ASSERT_TRUE(runClockUntil([&] { return message->status == 3; }, 90, 0.5))
        << "failed once the upload or the send gives up";
    expectFailedAndKept(chat, message);
    EXPECT_TRUE(serverCopies(param.kind).empty());
    EXPECT_EQ(storedUploads(param.kind) - uploadsBefore, keptUploads(1));
    if (param.outage == MediaOutage::SendIgnored) {
        EXPECT_FALSE(mediaUrl(*message).isEmpty()) << "the upload's address is kept";
        const IMMessagePtr record = storedRecord(message);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(mediaUrl(*record), mediaUrl(*message)) << "and stored for a later resend";
    }

    // A resend while still off line goes the same way, and the message is still there once.
    ASSERT_TRUE(tapResend(chat, message));
    EXPECT_EQ(message->status, 1);
    expectSpinner(chat, message);
    ASSERT_TRUE(runClockUntil([&] { return message->status == 3; }, 90, 0.5));
    expectFailedAndKept(chat, message);
    EXPECT_TRUE(serverCopies(param.kind).empty());
    EXPECT_EQ(storedUploads(param.kind) - uploadsBefore, keptUploads(2))
        << "an uploaded file is not uploaded again";

    // The server and the upload are back, and the app starts again: the message is there,
    // failed, and a file uploaded before still need not be uploaded again.
    goOnline();
    restart();
    chat = open(target);
    ASSERT_TRUE(settleUntil([&] { return ownMediaRow(chat, param.kind) != nullptr; }))
        << "still there after a restart";
    message = ownMediaRow(chat, param.kind);
    expectFailedAndKept(chat, message);
    const auto ownerSessions = [&] {
        return server->openSessionCount(testsupport::FakeIMUserKey(kScreenOwner, kScreenOwnerRole));
    };
    // The new socket's handshake and the old one's close take real time: the clock stands
    // still first, so that a slow handshake is not timed out by virtual seconds.
    ASSERT_TRUE(testsupport::waitUntil([&] { return ownerSessions() == 1; })
        || runClockUntil([&] { return ownerSessions() == 1; }, 10, 0.1))
        << "connected again, sessions: " << ownerSessions();

    // Something newer arrives, then the user resends.
    testsupport::FakeIMMessage later;
    later.sender = param.group ? kScreenPeer : peerId;
    later.senderRole = kScreenPeerRole;
    later.receiver = param.group ? groupId : kScreenOwner;
    later.receiverRole = param.group ? 0 : kScreenOwnerRole;
    later.chatType = param.group ? 1 : 0;
    later.body = QStringLiteral(R"({"content":"后来的消息"})");
    server->injectMessage(later);
    ASSERT_TRUE(
        runClockUntil([&] { return chat->messageList().back().message != message; }, 60, 0.5));

    ASSERT_TRUE(tapResend(chat, message));
    EXPECT_EQ(chat->messageList().back().message, message) << "moved to the end";
    EXPECT_EQ(message->status, 1);
    ASSERT_TRUE(settleUntil([&] { return message->status == 2; }, 30, 250))
        << "delivered, not timed out: status " << message->status;
    settleUntil([] { return false; }, 2);

    const auto copies = serverCopies(param.kind);
    ASSERT_EQ(copies.size(), 1u) << "the server holds one copy";
    EXPECT_EQ(storedUploads(param.kind) - uploadsBefore,
        param.outage == MediaOutage::SendIgnored ? 1 : keptUploads(2) + 1)
        << "uploaded once more";
    EXPECT_FALSE(mediaUrl(*message).isEmpty());
    EXPECT_TRUE(copies.front().body.contains(mediaUrl(*message)));
    EXPECT_EQ(rowsOf(chat, message), 1);
    EXPECT_EQ(chat->messageList().back().message, message);
    const IMMessagePtr record = storedRecord(message);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->status, 2);
}

INSTANTIATE_TEST_SUITE_P(Outages, ChatScreenMediaReliabilityTest,
    ::testing::ValuesIn(kMediaOutageCases),
    [](const ::testing::TestParamInfo<MediaOutageCase> &info) {
        return std::string(info.param.name);
    });

// The app stops while the file is still on its way (the upload host never answers): after the
// restart the message shows failed, and a resend delivers it once.
class ChatScreenMediaRestartTest : public ChatScreenMediaReliabilityTest { };

TEST_P(ChatScreenMediaRestartTest, AMessageStillUploadingWhenTheAppStopsIsFailedAfterTheRestart)
{
    const MediaOutageCase param = GetParam();
    usePeerOfItsOwn();
    const ZQChatInfoPtr target = peerInfo(peerId);
    testsupport::VirtualClockScope clock;
    loginSynced();
    QPointer<MyChatViewController> chat = open(target);
    const size_t uploadsBefore = storedUploads(param.kind);
    QTcpServer silentHost;
    ASSERT_TRUE(silentHost.listen(QHostAddress::LocalHost));
    goOffline(MediaOutage::UploadSilent, silentHost);

    const auto sent = sendMedia(param.kind, chat);
    ASSERT_TRUE(sent.isSent());
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const IMMessagePtr record = storedRecord(sent.message);
        return record && record->status == 1;
    })) << "stored as on its way";
    runClock(5, 0.5);
    ASSERT_EQ(sent.message->status, 1);

    goOnline();
    restart();
    chat = open(target);
    ASSERT_TRUE(settleUntil([&] { return ownMediaRow(chat, param.kind) != nullptr; }))
        << "still there after a restart";
    const IMMessagePtr message = ownMediaRow(chat, param.kind);
    expectFailedAndKept(chat, message);
    // The first run's upload gives up long after; it must not touch the new run.
    runClock(70, 0.5);
    expectFailedAndKept(chat, message);

    ASSERT_TRUE(tapResend(chat, message));
    ASSERT_TRUE(settleUntil([&] { return message->status == 2; }, 30, 250))
        << "delivered, not timed out: status " << message->status;
    settleUntil([] { return false; }, 2);
    EXPECT_EQ(serverCopies(param.kind).size(), 1u) << "the server holds one copy";
    EXPECT_EQ(storedUploads(param.kind) - uploadsBefore, 1u);
    EXPECT_EQ(ownMediaRow(chat, param.kind), message);
}

INSTANTIATE_TEST_SUITE_P(AppStops, ChatScreenMediaRestartTest,
    ::testing::Values(MediaOutageCase{"Image", MediaKind::Image, MediaOutage::UploadSilent},
        MediaOutageCase{"Voice", MediaKind::Voice, MediaOutage::UploadSilent}),
    [](const ::testing::TestParamInfo<MediaOutageCase> &info) {
        return std::string(info.param.name);
    });
