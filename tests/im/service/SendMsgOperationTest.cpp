// Sending and resending through the service against the fake IM server: the conversation made
// or shown again, the local then server ids, uploads first for images and voice, the server's
// card answer, the group's ids and the order of the delegates' events.
#include "im/service/IMOperationTestSupport.h"

#include "im/core/IMMessageBody.h"

#include "common/ZQCFFileManagerTool.h"

#include <QFile>

using imtest::kOwnerNumber;
using imtest::kOwnerRole;
using imtest::kPeerNumber;
using imtest::kPeerRole;
using imtest::serverId;

namespace {

const QString kSendImageFile = QStringLiteral("/im/send-photo.jpg");

class SendingTest : public imtest::OperationTest {
protected:
    static void SetUpTestSuite()
    {
        OperationTest::SetUpTestSuite();
        server->store().addGroup(imtest::ownersGroupWithPeer(300, QStringLiteral("三班")));
        const QString path = ZQCFFileManagerTool::libraryDir() + kSendImageFile;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("jpeg bytes");
    }
    void SetUp() override
    {
        OperationTest::SetUp();
        service->startServiceWithOwner(*owner);
        // The start's contacts, told twice, may come after its first pull.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return pulls() >= 1 && probe.count(QStringLiteral("contacts")) >= 2
                && service->syncContactsOperationQueue()->operationCount() == 0;
        }));
        settle();
        probe.events.clear();
    }
    qsizetype pulls() const
    {
        return qsizetype(server
                             ->framesOfType(QStringLiteral("message_pull_res"),
                                 testsupport::FakeIMFrame::Direction::ToClient)
                             .size());
    }
    // Delivered `times` times, and the conversation's change after the last delivery told; an
    // unread count told meanwhile (a reset just before the send) may come after it.
    bool delivered(qsizetype times = 1)
    {
        return testsupport::waitUntil([&] {
            if (probe.countPrefix(QStringLiteral("delivered")) < times)
                return false;
            qsizetype last = -1;
            for (qsizetype i = 0; i < probe.events.size(); ++i)
                if (probe.events[i].startsWith(QLatin1String("delivered")))
                    last = i;
            return probe.events.indexOf(QStringLiteral("conversation"), last + 1) >= 0;
        });
    }
    static IMMessagePtr media(qint64 msgType, const QString &url = {})
    {
        auto m = imtest::textMessage({});
        m->msg_t = msgType;
        if (msgType == 1) {
            auto body = std::make_shared<IMImgMessageBody>();
            body->file = kSendImageFile;
            body->url = url;
            m->messageBody = body;
        } else {
            auto body = std::make_shared<IMAudioMessageBody>();
            body->file = kSendImageFile;
            body->url = url;
            body->length = 2;
            m->messageBody = body;
        }
        return m;
    }
    size_t uploads() const { return server->store().uploads().size(); }
};

TEST_F(SendingTest, TheFirstMessageMakesItsConversationAndEndsSentUnderTheServerId)
{
    QString lastIdAtFirstChange;
    probe.onConversationChanged = [&] {
        if (lastIdAtFirstChange.isNull()) {
            const ConversationPtr c = conversationWith(kPeerNumber, kPeerRole);
            lastIdAtFirstChange = c ? c->lastMessageId : QStringLiteral("none");
        }
    };
    auto message = imtest::textMessage(QStringLiteral("你好"));
    service->sendMessage(message);
    EXPECT_EQ(message->status, 1);
    ASSERT_TRUE(delivered());
    // A pull may land in between; its unread report is not part of the send.
    QStringList sendEvents = probe.events;
    sendEvents.removeIf([](const QString &e) { return e.startsWith(QLatin1String("unread")); });
    EXPECT_EQ(sendEvents, QStringList({"will", "conversation", "delivered 0", "conversation"}));
    // Stored under a local id first, the conversation along with it.
    EXPECT_TRUE(lastIdAtFirstChange.contains('.')) << lastIdAtFirstChange.toStdString();

    const testsupport::FakeIMMessage &onServer = server->store().messages().back();
    const QString id = serverId(onServer.id);
    const IMMessagePtr record = stored(id);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->status, 2);
    EXPECT_EQ(record->read, 1);
    EXPECT_EQ(record->createAt, onServer.createAt);
    const ConversationPtr conv = conversationWith(kPeerNumber, kPeerRole);
    ASSERT_TRUE(conv);
    EXPECT_EQ(record->conversationId, conv->rowid);
    EXPECT_EQ(conv->lastMessageId, id);
    ASSERT_EQ(probe.delivered.size(), 1u);
    EXPECT_EQ(probe.delivered[0]->sign(), message->sign());
    EXPECT_EQ(probe.delivered[0]->msgId, id);
    EXPECT_EQ(allMessages().size(), 1u);
}

TEST_F(SendingTest, ADeletedConversationShowsAgain)
{
    auto conv = storeConversation(kPeerNumber, kPeerRole, serverId(1));
    conv->status = 1;
    storage->conversationDao()->update(*conv);
    service->sendMessage(imtest::textMessage(QStringLiteral("again")));
    ASSERT_TRUE(delivered());
    EXPECT_EQ(conversationWith(kPeerNumber, kPeerRole)->status, 0);
}

TEST_F(SendingTest, AnOpenChatsOlderCopyOfItsConversationPutsNothingBack)
{
    // The start's pull made it when the suite's earlier tests sent to the peer.
    ConversationPtr stored = conversationWith(kPeerNumber, kPeerRole);
    if (!stored)
        stored = storeConversation(kPeerNumber, kPeerRole, serverId(0));
    stored->unReadNum = 2;
    storage->conversationDao()->update(*stored);
    // The copy a chat holds from its opening, which resets the count whenever it appears.
    const ConversationPtr chats = conversationWith(kPeerNumber, kPeerRole);
    service->resetConversationUnreadnum(*chats);
    service->sendMessage(imtest::textMessage(QStringLiteral("周六见")));
    ASSERT_TRUE(delivered());
    const QString sent = serverId(server->store().messages().back().id);
    ASSERT_EQ(conversationWith(kPeerNumber, kPeerRole)->lastMessageId, sent);

    // Back from a screen the chat opened: the same copy, still with its count, resets again.
    service->resetConversationUnreadnum(*chats);
    settle();
    ConversationPtr now = conversationWith(kPeerNumber, kPeerRole);
    EXPECT_EQ(now->lastMessageId, sent);
    EXPECT_EQ(now->unReadNum, 0);
    EXPECT_EQ(now->status, 0);
    storage->clearSession();
    EXPECT_EQ(conversationWith(kPeerNumber, kPeerRole)->lastMessageId, sent);

    // Deleted through a copy as old: deleted, and the newest message still its last.
    service->deleteConversation(*chats, *owner);
    settle();
    storage->clearSession();
    now = conversationWith(kPeerNumber, kPeerRole);
    EXPECT_EQ(now->status, 1);
    EXPECT_EQ(now->unReadNum, 0);
    EXPECT_EQ(now->lastMessageId, sent);
}

TEST_F(SendingTest, ImagesAndVoiceAreUploadedFirstUnlessARetryHasTheirUrl)
{
    const struct {
        const char *name;
        qint64 msgType;
        bool retry;
        const char *url;
        size_t uploads;
    } cases[] = {
        {"image", 1, false, "", 1},
        {"voice", 2, false, "", 1},
        {"retried image with its url", 1, true, "https://files.example/1.jpg", 0},
        {"retried voice without a url", 2, true, "", 1},
        {"retried text", 0, true, "", 0},
    };
    qsizetype sent = 0;
    QStringList signs;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = uploads();
        IMMessagePtr m = c.msgType == 0 ? imtest::textMessage(QStringLiteral("t"))
                                        : media(c.msgType, QString::fromUtf8(c.url));
        if (c.retry) {
            // A message shown as failed: stored under a local id in its conversation.
            auto conv = conversationWith(kPeerNumber, kPeerRole);
            if (!conv)
                conv = storeConversation(kPeerNumber, kPeerRole, QString());
            m->msgId = storage->nextFakeMessageId();
            m->status = 3;
            m->conversationId = conv->rowid;
            storage->messageDao()->insert(*m);
            service->retryMessage(m);
        } else {
            service->sendMessage(m);
        }
        ASSERT_TRUE(delivered(++sent));
        EXPECT_EQ(uploads() - before, c.uploads);
        const IMMessagePtr record = probe.delivered.back();
        EXPECT_EQ(record->sign(), m->sign());
        signs << m->sign();
        EXPECT_FALSE(record->msgId.contains('.'));
        const IMMessagePtr row = stored(record->msgId);
        ASSERT_TRUE(row);
        if (c.msgType != 0) {
            const auto image = std::dynamic_pointer_cast<IMImgMessageBody>(row->messageBody);
            const auto audio = std::dynamic_pointer_cast<IMAudioMessageBody>(row->messageBody);
            EXPECT_FALSE(image ? image->url.isEmpty() : audio->url.isEmpty());
        }
    }
    // Every send and retry left one record (the first pull brought the suite's earlier ones).
    qsizetype records = 0;
    for (const IMMessagePtr &m : allMessages())
        records += signs.contains(m->sign()) ? 1 : 0;
    EXPECT_EQ(records, qsizetype(std::size(cases)));
}

TEST_F(SendingTest, ACardAnswerTurnsTheMessageIntoACard)
{
    server->scriptCardReply(
        QStringLiteral(R"({"title":"试听课","content":"周六","url":"u","type":2})"));
    service->sendMessage(imtest::textMessage(QStringLiteral("card please")));
    ASSERT_TRUE(delivered());
    const IMMessagePtr row = stored(probe.delivered.back()->msgId);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->msg_t, 5);
    const auto card = std::dynamic_pointer_cast<IMCardMessageBody>(row->messageBody);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, "试听课");
    EXPECT_EQ(card->type, 2);

    service->sendMessage(imtest::textMessage(QStringLiteral("plain")));
    ASSERT_TRUE(delivered(2));
    EXPECT_EQ(stored(probe.delivered.back()->msgId)->msg_t, 0);
}

TEST_F(SendingTest, TheGroupsIdsFollowTheLocalTheServerAndTheNewLocalId)
{
    storeGroup(300);
    QStringList groupIds;
    probe.onConversationChanged
        = [&] { groupIds << storage->groupDao()->load(300)->lastMessageId; };
    auto m = imtest::textMessage(QStringLiteral("全班好"));
    m->chat_t = 1;
    m->receiver = 300;
    m->receiverRole = 0;
    service->sendMessage(m);
    ASSERT_TRUE(delivered());
    service->retryMessage(probe.delivered.back());
    ASSERT_TRUE(delivered(2));
    ASSERT_EQ(groupIds.size(), 4);
    EXPECT_TRUE(groupIds[0].contains('.'));
    EXPECT_EQ(groupIds[1], probe.delivered[0]->msgId);
    EXPECT_TRUE(groupIds[2].contains('.'));
    EXPECT_NE(groupIds[2], groupIds[0]);
    EXPECT_EQ(groupIds[3], probe.delivered[1]->msgId);
    EXPECT_EQ(storage->groupDao()->load(300)->endMessageId, probe.delivered[1]->msgId);
}

}  // namespace
