/*
 * Checks what a row of the conversation list shows: name, avatar, status, time and the preview of
 * the last message or draft. The fixture's helper builds a message, files it with LookupService
 * and makes a conversation that refers to it by id, so the display code has to look up both peer
 * and message. Drafts come from the real store instead and take the place of the message. The last
 * test reads many rows in one call and compares each with the answers for a single conversation.
 */
#include "chat/core/ChatCoreTestSupport.h"

#include "api/ObjectGraphStore.h"
#include "chat/core/ConversationContactInfo.h"
#include "chat/core/ZQChatDraft.h"
#include "im/core/Conversation.h"
#include "sys/Database.h"

#include <gtest/gtest.h>

using namespace chatcoretest;

namespace {

class ConversationDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ObjectGraphStore::setupCoreDataStackWithStoreNamed(
            ObjectGraphStore::kDefaultStoreName));
        // The owner is a member of the fixture and so is signed in before SetUp runs. That matters
        // because this read does nothing while signed out, and the DELETE below needs the table.
        ZQChatDraft::conversationDraftForUserId(0, 0);  // makes the table
        ObjectGraphStore::defaultDatabase()->execute("DELETE FROM ZQChatDraft");
        // Only this user has a remark, so a preview or name that shows "小甲" proves that the remark
        // was preferred to "学生甲".
        service->add(makeUser(11, 2, "学生甲", "小甲"));
        service->add(makeUser(9, 0, "王老师"));
        service->add(makeGroup(42, "数学班"));
    }
    void TearDown() override { ObjectGraphStore::cleanUp(); }

    // The conversation is given only the message's id. The message itself must be in
    // service->messages, or the row would look like one whose last message is gone.
    std::shared_ptr<Conversation> conversation(qint64 toId, qint64 toRole, qint64 chatType,
        qint64 sender, qint64 senderRole, qint64 msgType,
        const std::shared_ptr<IMMessageBody> &body)
    {
        auto last = std::make_shared<IMMessage>();
        // The counter gives every message of a test its own id. With a repeated id the later
        // message would replace the earlier one in the service's map.
        last->msgId = QString::number(++_ids);
        last->sender = sender;
        last->senderRole = senderRole;
        last->msg_t = msgType;
        last->messageBody = body;
        // A fixed time, so that tests can tell a row's message time from a draft's, which comes
        // from the clock.
        last->createAt = 1700000000;
        last->setImService(service);
        service->messages[last->msgId] = last;
        auto c = std::make_shared<Conversation>(
            kOwnerId, kOwnerRole, toId, toRole, last->msgId, chatType);
        c->setImService(service);
        return c;
    }
    static std::shared_ptr<IMTxtMessageBody> text(const QString &content)
    {
        auto body = std::make_shared<IMTxtMessageBody>();
        body->content = content;
        return body;
    }

    std::shared_ptr<LookupService> service = std::make_shared<LookupService>();
    // Lives as long as the fixture object, so the owner is still signed in while TearDown runs.
    OwnerScope owner;
    int _ids = 0;
};

}  // namespace

TEST_F(ConversationDisplay, PreviewOfTheLastMessage)
{
    auto card = std::make_shared<IMCardMessageBody>();
    card->title = "试听课";
    auto emoji = std::make_shared<IMEmojiMessageBody>();
    emoji->name = "微笑";
    struct Case {
        qint64 chatType;
        qint64 sender;
        qint64 senderRole;
        qint64 msgType;
        std::shared_ptr<IMMessageBody> body;
        QString preview;
    };
    // Text is shown as it is, cards and emoticons by their title or name in brackets, other kinds
    // by a fixed word. In a group the sender's display name and a colon come first, except for the
    // owner's own messages. A type without a preview gives an empty text, so in a group just the
    // name and colon remain.
    const Case cases[] = {
        {0, 9, 0, 0, text("你好"), "你好"},
        {0, 9, 0, 1, std::make_shared<IMImgMessageBody>(), "[图片]"},
        {0, 9, 0, 2, std::make_shared<IMAudioMessageBody>(), "[语音]"},
        {0, 9, 0, 3, std::make_shared<IMLocationMessageBody>(), "[位置]"},
        {0, 9, 0, 6, emoji, "[微笑]"},
        {0, 9, 0, 7, std::make_shared<IMCmdMessageBody>(), "[消息]"},
        {0, 9, 0, 9, nullptr, ""},
        {1, kOwnerId, kOwnerRole, 0, text("我说的"), "我说的"},
        {1, 11, 2, 0, text("老师好"), "小甲:老师好"},
        {1, 11, 2, 5, card, "小甲:[试听课]"},
        {1, 11, 2, 12, nullptr, "小甲:"},
    };
    for (const Case &c : cases) {
        // The chat type picks the peer: group 42 with role -1, or user 9 with role 0.
        const auto conv = conversation(c.chatType ? 42 : 9, c.chatType ? -1 : 0, c.chatType,
            c.sender, c.senderRole, c.msgType, c.body);
        const ui::AttributedString preview = ConversationContactInfo::getContactContentAttr(*conv);
        EXPECT_EQ(preview.text(), c.preview) << c.msgType;
        // An empty preview has no runs to ask for attributes, so that is tested first. Text from a
        // message carries no colour of its own, unlike the draft mark.
        EXPECT_TRUE(preview.runs().empty() || !preview.attributesAt(0).color);
        EXPECT_EQ(ConversationContactInfo::getContactTime(*conv), 1700000000);
    }

    const auto single = conversation(9, 0, 0, 9, 0, 0, text("x"));
    EXPECT_EQ(ConversationContactInfo::getContactName(*single), "王老师");
    // For a single chat the type is the peer's role, here 0. A group gives 1001, although its peer
    // role is -1.
    EXPECT_EQ(ConversationContactInfo::getContactType(*single), 0);
    EXPECT_EQ(ConversationContactInfo::getContactId(*single), 9);
    const auto group = conversation(42, -1, 1, 9, 0, 0, text("x"));
    EXPECT_EQ(ConversationContactInfo::getContactName(*group), "数学班");
    EXPECT_EQ(ConversationContactInfo::getContactType(*group), 1001);
    EXPECT_EQ(ConversationContactInfo::getContactOnlineStatus(*group), 0);

    // With an empty message id there is nothing to look up: the text is empty and the time 0.
    Conversation empty(kOwnerId, kOwnerRole, 9, 0, QString(), 0);
    empty.setImService(service);
    EXPECT_EQ(ConversationContactInfo::getContactContentAttr(empty).text(), "");
    EXPECT_EQ(ConversationContactInfo::getContactTime(empty), 0);
}

TEST_F(ConversationDisplay, ADraftWinsOverTheLastMessage)
{
    const auto conv = conversation(42, -1, 1, 11, 2, 0, text("更新的消息"));
    const auto draft = ZQChatDraft::persistNewDraftForUserId(42, -1, "还没写完");
    ASSERT_TRUE(draft);

    const ui::AttributedString preview = ConversationContactInfo::getContactContentAttr(*conv);
    // The draft replaces the whole preview, including the "小甲:" that this group message would
    // otherwise get.
    EXPECT_EQ(preview.text(), "[草稿] 还没写完");
    EXPECT_EQ(preview.attributesAt(0).color, ui::Color(184.0 / 255.0, 0, 0, 1));
    // Positions 0 to 3 are the mark "[草稿]", 4 is the space and 5 the first character of the draft.
    // The red therefore ends with the mark, and the draft itself has a font but no colour.
    EXPECT_EQ(preview.attributesAt(3).color, ui::Color(184.0 / 255.0, 0, 0, 1));
    EXPECT_FALSE(preview.attributesAt(5).color.has_value());
    EXPECT_EQ(preview.attributesAt(5).font, ui::Font::system(14));
    // updateTime has fractions of a second, and the cast drops them as the row's whole-second time
    // does. The message's 1700000000 is not used here.
    EXPECT_EQ(ConversationContactInfo::getContactTime(*conv), qint64(draft->updateTime));

    // The contact object answers the same.
    const auto contact = ConversationContactInfo::contact(conv);
    EXPECT_EQ(contact->getContactContentAttr()->text(), "[草稿] 还没写完");
    EXPECT_TRUE(contact->respondsToPersonalInfo());
}

TEST_F(ConversationDisplay, RowsReadTogetherShowWhatEachAnswersAlone)
{
    auto offline = makeUser(12, 2, "学生乙", QString(), "https://img.example/b.png");
    offline->onlineStatus = 0;
    service->add(offline);
    // The service hands out the shared record itself, so changing it here changes what later
    // lookups see.
    service->users[{11, 2}]->onlineStatus = 1;
    std::vector<std::shared_ptr<Conversation>> conversations{
        conversation(11, 2, 0, 11, 2, 0, text("老师好")),
        conversation(42, -1, 1, 11, 2, 0, text("今天的作业")),
        conversation(12, 2, 0, 12, 2, 1, std::make_shared<IMImgMessageBody>()),
        // A peer nobody knows and a last message that is gone.
        std::make_shared<Conversation>(kOwnerId, kOwnerRole, 77, 2, QStringLiteral("999"), 0),
        conversation(9, 0, 0, 9, 0, 0, text("收到")),
    };
    // This conversation was made without the helper, so it needs the service set by hand. Neither
    // user 77 nor message 999 is known to it.
    conversations[3]->setImService(service);
    // This draft stands over an image message and the next one over a group message, so the joint
    // read must match each draft to its peer by id and role.
    ASSERT_TRUE(ZQChatDraft::persistNewDraftForUserId(12, 2, "明天见"));
    ASSERT_TRUE(ZQChatDraft::persistNewDraftForUserId(42, -1, "草稿二"));

    // Plain pointers that own nothing: `conversations` has to outlive them.
    std::vector<const Conversation *> rows;
    for (const auto &c : conversations)
        rows.push_back(c.get());
    const auto read = ConversationContactInfo::rowSummaries(rows);
    // Stops the test on a wrong count, since the loop indexes both lists with the same i and
    // relies on the results keeping the order of the rows.
    ASSERT_EQ(read.size(), conversations.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const Conversation &c = *rows[i];
        EXPECT_EQ(read[i].name, ConversationContactInfo::getContactName(c));
        EXPECT_EQ(read[i].avatar, ConversationContactInfo::getContactAvatar(c));
        EXPECT_EQ(read[i].onlineStatus, ConversationContactInfo::getContactOnlineStatus(c));
        EXPECT_EQ(read[i].time, ConversationContactInfo::getContactTime(c));
        EXPECT_EQ(read[i].content.text(), ConversationContactInfo::getContactContentAttr(c).text());
        // An empty text has no first character whose colour could be compared, as with the row of
        // the unknown peer.
        if (!read[i].content.text().isEmpty()) {
            EXPECT_EQ(read[i].content.attributesAt(0).color,
                ConversationContactInfo::getContactContentAttr(c).attributesAt(0).color);
        }
    }
    // The answers themselves, so that agreeing on nothing cannot pass.
    EXPECT_EQ(read[0].name, "小甲");
    EXPECT_EQ(read[0].onlineStatus, 1);
    EXPECT_EQ(read[0].content.text(), "老师好");
    EXPECT_EQ(read[1].name, "数学班");
    EXPECT_EQ(read[1].content.text(), "[草稿] 草稿二");
    EXPECT_EQ(read[2].avatar, "https://img.example/b.png");
    EXPECT_EQ(read[2].content.text(), "[草稿] 明天见");
    // The unknown peer comes back from the service as a user with an empty name, and the lost
    // message leaves an empty text and time 0. The row still keeps its place in the result.
    EXPECT_EQ(read[3].name, "");
    EXPECT_EQ(read[3].content.text(), "");
    EXPECT_EQ(read[3].time, 0);
    EXPECT_EQ(read[4].name, "王老师");
    // This row has no draft, so its time is the message's own.
    EXPECT_EQ(read[4].time, 1700000000);
}
