// A start while signed in reads the stored history before anything is written in that process:
// every kind of message body must come back from the store with its class, not as an unknown
// stored class.
#include "im/core/IMStorageTestSupport.h"

#include "im/core/IMMessageBody.h"
#include "im/core/IMMessageDao.h"

#include <QCoreApplication>
#include <QProcess>

namespace {

using namespace imtest;

// Tells the child which directory to open. Without it the child test skips itself, so an ordinary
// run of the whole test binary leaves it out.
constexpr const char *kColdStartDirEnv = "ORBILO_IM_COLD_START_DIR";
constexpr qint64 kColdStartConversation = 9;

const QStringList &coldStartBodyClasses()
{
    // A name's position is the message type it belongs to: the child looks it up with msg_t and
    // the parent counts its kinds along this list, so the order must follow the types.
    static const QStringList classes = {"IMTxtMessageBody", "IMImgMessageBody",
        "IMAudioMessageBody", "IMLocationMessageBody", "IMNotificationMessageBody",
        "IMCardMessageBody", "IMEmojiMessageBody", "IMCmdMessageBody"};
    return classes;
}

}  // namespace

// Runs only as the child of AColdStartReadsEveryBodyKindFirst, in a process that has not
// touched a message body yet.
TEST(IMColdStartChild, ReadsHistoryBeforeWriting)
{
    const QString directory = qEnvironmentVariable(kColdStartDirEnv);
    if (directory.isEmpty())
        GTEST_SKIP() << "run by IMStorageTest.AColdStartReadsEveryBodyKindFirst";
    const std::shared_ptr<ZQIMStorage> storage = ZQIMStorage::create(directory);
    const std::vector<IMMessagePtr> history
        = storage->messageDao()->loadMoreMessageWithConversationId(
            kColdStartConversation, serverId(100));
    // Stops here on a short history: with an empty one the loop below would check nothing and
    // front() would be undefined.
    ASSERT_EQ(history.size(), size_t(coldStartBodyClasses().size()));
    for (const IMMessagePtr &message : history) {
        ASSERT_TRUE(message->messageBody) << message->msgId.toStdString();
        EXPECT_EQ(message->messageBody->className(), coldStartBodyClasses().at(message->msg_t));
    }
    // The first message must be the one stored as serverId(1), kind 0, which makes this a check of
    // the order as well.
    const auto text = std::dynamic_pointer_cast<IMTxtMessageBody>(history.front()->messageBody);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->content, QStringLiteral("text of %1").arg(serverId(1)));
}

TEST_F(IMStorageTest, AColdStartReadsEveryBodyKindFirst)
{
    for (qint64 kind = 0; kind < coldStartBodyClasses().size(); ++kind) {
        IMMessagePtr message
            = makeMessage(serverId(kind + 1), 5, 2, 1001, 6, 0, kColdStartConversation, 0, kind);
        // Kind 0 keeps the body from makeMessage, whose text the child compares; the others get a
        // blank body from the class registered for their type.
        if (kind > 0) {
            const sys::FieldTable *cls = IMMessageBody::bodyClassForType(kind);
            ASSERT_TRUE(cls);
            message->messageBody = std::static_pointer_cast<IMMessageBody>(cls->create());
        }
        storeMessage(message);
    }
    // The fixture lets go of its storage before another process opens the same directory.
    storage.reset();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kColdStartDirEnv), directory);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=IMColdStartChild.ReadsHistoryBeforeWriting")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // An exit code of 0 is not enough, since a child that skipped its test also ends with 0. This
    // line appears only if the test really ran and passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
