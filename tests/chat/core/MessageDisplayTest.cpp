/*
 * Checks how IMMessageChatDisplay turns an IMMessage into what a chat row shows: name with role
 * tag, avatar, body fields, media URLs and notice text. The fixture builds messages tied to a
 * lookup service, and the tests add users to that service before asking for names or avatars.
 * Ownership depends on the sender's id and role together, and it decides whether a cached local
 * file may stand in for the server's URL. The last test reads the EaseMob message dictionary and
 * needs no fixture.
 */
#include "chat/core/ChatCoreTestSupport.h"

#include "chat/core/IMMessageChatDisplay.h"
#include "chat/core/NSDictionaryEaseMobMessageExt.h"
#include "chat/core/ZQChatFileCacheManager.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace chatcoretest;
namespace display = IMMessageChatDisplay;

namespace {

// GoogleTest builds a new fixture for each test, so users added to the service in one test are
// unknown in the next. Within a test the messages share that one service.
class MessageDisplay : public ::testing::Test {
protected:
    std::shared_ptr<LookupService> service = std::make_shared<LookupService>();
    OwnerScope owner;

    // The type is stored as given and not checked against the class of the body, so the caller has
    // to pair them. Without a body argument the message carries none.
    std::shared_ptr<IMMessage> message(qint64 sender, qint64 role, qint64 type,
        const std::shared_ptr<IMMessageBody> &body = nullptr)
    {
        auto m = std::make_shared<IMMessage>();
        m->sender = sender;
        m->senderRole = role;
        m->msg_t = type;
        m->messageBody = body;
        m->setImService(service);
        return m;
    }
    // Takes the path function as a parameter, so images and audio share one helper. The file is
    // closed when the QFile goes out of scope on return, so its bytes are written out before the
    // caller uses the path.
    static QString cachedFile(QString (*path)(const QString &), const QString &name)
    {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly);
        file.write("data");
        return file.fileName();
    }
};

}  // namespace

TEST_F(MessageDisplay, SenderNamesTagsAndAvatars)
{
    service->add(makeUser(11, 2, "学生甲", "小甲"));
    service->add(makeUser(12, 0, "王老师"));
    service->add(makeUser(13, 7, "kefu"));
    service->add(makeUser(100000100, 100, "secretary"));

    struct Case {
        qint64 sender;
        qint64 role;
        QString text;
        int tagLength;
    };
    // The expected text is the role tag, a space and the name. User 11 shows 小甲, the fourth
    // argument of makeUser, instead of 学生甲; user 12 has no such name and shows the third. Role 100
    // has no tag, but the space stays in front.
    const Case cases[] = {
        {11, 2, "学生 小甲", 2}, {12, 0, "老师 王老师", 2}, {13, 7, "客服 kefu", 2},
        {100000100, 100, " secretary", 0}, {14, -1, "访客 ", 2},  // an unknown visitor: no name yet
    };
    for (const Case &c : cases) {
        const ui::AttributedString text = display::nickNameAttri(*message(c.sender, c.role, 0));
        EXPECT_EQ(text.text(), c.text);
        if (c.tagLength) {
            EXPECT_EQ(text.attributesAt(0).color, ui::Color::whiteColor());
            // In "学生 小甲" the tag fills indexes 0 and 1, so index 1 must have a background and
            // index 3, the first character of the name, must not.
            EXPECT_TRUE(text.attributesAt(c.tagLength - 1).backgroundColor.has_value());
            EXPECT_FALSE(text.attributesAt(c.tagLength + 1).backgroundColor.has_value());
        } else {
            EXPECT_FALSE(text.attributesAt(1).backgroundColor.has_value());
        }
    }
    EXPECT_EQ(display::nickNameAttri(*message(11, 2, 0)).attributesAt(0).backgroundColor,
        ui::Color::rgb(148, 172, 228));
    EXPECT_EQ(display::nickName(*message(11, 2, 0)), "小甲");

    // User 13 was added without an avatar address, and role 7 gets a picture from a local file.
    // The teacher below, also without one, gets an empty URL.
    EXPECT_TRUE(display::headImageURL(*message(13, 7, 0)).isLocalFile());
    EXPECT_TRUE(
        display::headImageURL(*message(13, 7, 0)).toLocalFile().endsWith("ic_cservice_n@2x.png"));
    EXPECT_TRUE(display::headImageURL(*message(12, 0, 0)).isEmpty());  // a teacher without avatar
    service->add(makeUser(15, 0, "李老师", QString(), "https://img.test/li.png"));
    EXPECT_EQ(display::headImageURL(*message(15, 0, 0)), QUrl("https://img.test/li.png"));
}

TEST_F(MessageDisplay, BodiesAndOwnership)
{
    const auto none = message(kOwnerId, kOwnerRole, 0);
    EXPECT_TRUE(display::isMySend(*none));
    // The id is the owner's but the role is not, so the message does not count as sent by the
    // owner.
    EXPECT_FALSE(display::isMySend(*message(kOwnerId, 2, 0)));
    EXPECT_EQ(display::content(*none), "");
    // A message without a body gives an empty text that is not null. The card message below has a
    // body that is not text and gives null, so callers can tell the two apart.
    EXPECT_FALSE(display::content(*none).isNull());
    EXPECT_TRUE(display::imageURL(*none).isEmpty());
    EXPECT_TRUE(display::audioURL(*none).isEmpty());

    auto text = std::make_shared<IMTxtMessageBody>();
    text->content = " hi\n";
    // The text comes back untouched, with its leading space and line break.
    EXPECT_EQ(display::content(*message(1, 2, 0, text)), " hi\n");
    auto card = std::make_shared<IMCardMessageBody>();
    card->title = "优惠券";
    card->url = "https://x.test/c";
    card->type = 3;
    const auto cardMessage = message(1, 2, 5, card);
    EXPECT_TRUE(display::content(*cardMessage).isNull());
    EXPECT_EQ(display::cardTitle(*cardMessage), "优惠券");
    EXPECT_EQ(display::cardUrl(*cardMessage), "https://x.test/c");
    EXPECT_EQ(display::cardType(*cardMessage), 3);
    // Asking for a body of another class gives a null pointer, not a wrongly cast one.
    EXPECT_FALSE(display::imgMessageBody(*cardMessage));

    auto emoji = std::make_shared<IMEmojiMessageBody>();
    emoji->name = "[微笑]";
    // For an emoji the content field holds the picture's address, while the name holds the
    // readable text.
    emoji->content = "https://e.test/smile.gif";
    const auto emojiMessage = message(1, 2, 6, emoji);
    EXPECT_EQ(display::emojiName(*emojiMessage), "[微笑]");
    EXPECT_EQ(display::emojiImageURL(*emojiMessage), QUrl("https://e.test/smile.gif"));
    // The body sets no size here, so 60 by 60 does not come from the message.
    EXPECT_EQ(display::emojiSize(*emojiMessage), ui::Size(60, 60));

    auto image = std::make_shared<IMImgMessageBody>();
    image->width = 640;
    image->height = 480;
    EXPECT_EQ(display::imageSize(*message(1, 2, 1, image)), ui::Size(640, 480));
}

TEST_F(MessageDisplay, CachedFilesOnlyForOwnMessages)
{
    const QString imageName = ZQChatFileCacheManager::generateJpgImageName();
    // The file has to be on disk before the URL is asked for; the missing.jpg case below shows
    // that a name without a file falls back to the server's URL.
    const QString imagePath
        = cachedFile(&ZQChatFileCacheManager::imageCachePathWithName, imageName);
    const QString audioName = ZQChatFileCacheManager::generateMp3AudioName();
    const QString audioPath
        = cachedFile(&ZQChatFileCacheManager::audioCachePathWithName, audioName);

    auto image = std::make_shared<IMImgMessageBody>();
    // The body stores the relative form of the path, while the expected local URL is built from
    // the full path that cachedFile returned.
    image->file = ZQChatFileCacheManager::imageCacheRelativePathWithName(imageName);
    image->url = "https://files.test/i.jpg";
    auto audio = std::make_shared<IMAudioMessageBody>();
    audio->file = ZQChatFileCacheManager::audioCacheRelativePathWithName(audioName);
    audio->url = "http://files.test/a.mp3";
    audio->length = 7;

    // Sent from this phone: the local copy, even before the upload gave a URL.
    EXPECT_EQ(display::imageURL(*message(kOwnerId, kOwnerRole, 1, image)),
        QUrl::fromLocalFile(imagePath));
    EXPECT_EQ(display::audioURL(*message(kOwnerId, kOwnerRole, 2, audio)),
        QUrl::fromLocalFile(audioPath));
    EXPECT_EQ(display::time(*message(kOwnerId, kOwnerRole, 2, audio)), 7);

    // Received bodies naming the same cached files still give the server's URL.
    EXPECT_EQ(display::imageURL(*message(1, 2, 1, image)), QUrl("https://files.test/i.jpg"));
    EXPECT_EQ(display::audioURL(*message(1, 2, 2, audio)), QUrl("http://files.test/a.mp3"));

    struct Case {
        QString file;
        QString url;
        QUrl result;
    };
    // A file that is not in the cache falls back to the URL. The name ".." is not accepted as a
    // file, and with no URL beside it the result is empty. Addresses with the file or ftp scheme
    // are refused too, even though these messages are the owner's own.
    const Case cases[] = {
        {"/x/Chat/Images/missing.jpg", "https://files.test/m.jpg",
            QUrl("https://files.test/m.jpg")},
        {"/x/Chat/Images/..", QString(), QUrl()},
        {QString(), "file:///etc/passwd", QUrl()},
        {QString(), "ftp://files.test/i.jpg", QUrl()},
        {QString(), QString(), QUrl()},
    };
    for (const Case &c : cases) {
        auto body = std::make_shared<IMImgMessageBody>();
        body->file = c.file;
        body->url = c.url;
        EXPECT_EQ(display::imageURL(*message(kOwnerId, kOwnerRole, 1, body)), c.result)
            << c.file.toStdString() << " " << c.url.toStdString();
    }
}

TEST_F(MessageDisplay, GossipTextOfNoticesAndCommands)
{
    struct Case {
        qint64 msgType;
        qint64 noticeType;
        QString content;
        QString text;
    };
    // Notice type 1 is read as markup and reduced to its text. If that markup does not parse, as
    // with the unclosed a, the raw content is shown instead of nothing. Type 0 is never parsed, so
    // its tags stay visible.
    const Case cases[] = {
        {4, 1, "<n>欢迎<a href=\"app://x\">加入</a>本群</n>", "欢迎加入本群"},
        {4, 1, "<n>坏<a></n>", "<n>坏<a></n>"},
        {4, 0, "<n>原样</n>", "<n>原样</n>"},
    };
    for (const Case &c : cases) {
        auto body = std::make_shared<IMNotificationMessageBody>();
        body->type = c.noticeType;
        body->content = c.content;
        EXPECT_EQ(display::gossipText(*message(1, 2, c.msgType, body)), c.text);
    }
    auto command = std::make_shared<IMCmdMessageBody>();
    command->payload = sys::Dictionary::create(true);
    // The payload exists but has no "text" entry yet, which gives an empty text.
    EXPECT_EQ(display::gossipText(*message(1, 2, 7, command)), "");
    command->payload->set("text", sys::Value(QString("群公告已更新")));
    EXPECT_EQ(display::gossipText(*message(1, 2, 7, command)), "群公告已更新");
    // A body with no gossip text of its own falls back to a fixed phrase.
    EXPECT_EQ(display::gossipText(*message(1, 2, 3, std::make_shared<IMLocationMessageBody>())),
        "未知消息");

    const auto m = message(1, 2, 2);
    m->played = 1;
    m->read = 0;
    EXPECT_TRUE(display::isPlayed(*m));
    EXPECT_FALSE(display::isRead(*m));
    // No query is installed yet, so nothing counts as playing.
    EXPECT_FALSE(display::isPlaying(*m));
    display::setPlayingQuery([](const IMMessage &msg) { return msg.sender == 1; });
    EXPECT_TRUE(display::isPlaying(*m));
    // The query is shared by the whole process. Left in place, it would make messages from sender
    // 1 count as playing in later tests.
    display::setPlayingQuery(nullptr);
}

TEST(EaseMobMessageExt, ReadsTheMessageDictionary)
{
    EXPECT_TRUE(NSDictionaryEaseMobMessageExt::em_title(nullptr).isNull());
    const auto outer = sys::Dictionary::create(true);
    // The dictionary is there but lacks the "message" entry, and this must give null just as a
    // null dictionary does.
    EXPECT_TRUE(NSDictionaryEaseMobMessageExt::em_url(outer).isNull());
    const auto inner = sys::Dictionary::create(true);
    inner->set("type", sys::Value(QString("coupon")));
    inner->set("url", sys::Value(QString("https://x.test")));
    inner->set("create_time", sys::Value(QString("2024-05-06 07:08:09")));
    // The readers look inside the "message" entry, not at the top level, and the title is taken
    // from its "type" key.
    outer->set("message", sys::Value(inner));
    EXPECT_EQ(NSDictionaryEaseMobMessageExt::em_title(outer), "coupon");
    EXPECT_EQ(NSDictionaryEaseMobMessageExt::em_url(outer), "https://x.test");
    EXPECT_TRUE(NSDictionaryEaseMobMessageExt::em_date(outer).has_value());
    // The change goes to inner after it was stored in outer, so this relies on outer holding the
    // same dictionary and not a copy. A date that cannot be parsed gives no value.
    inner->set("create_time", sys::Value(QString("yesterday")));
    EXPECT_FALSE(NSDictionaryEaseMobMessageExt::em_date(outer).has_value());
}
