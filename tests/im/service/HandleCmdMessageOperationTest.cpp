// Commands the module handles itself: group notices kept for the chat screens, a contact's new
// data, a new contact synchronisation, and what happens with no service or a hostile notice.
#include "im/service/HandleCmdMessageOperation.h"
#include "im/service/IMInnerCMDMessageProcessor.h"

#include "im/core/IMMessageBody.h"
#include "im/core/NSStringJson.h"

#include "im/service/IMOperationTestSupport.h"

using imtest::kOwnerNumber;
using imtest::kOwnerRole;

namespace {

class CommandTest : public imtest::OperationTest {
protected:
    // A type-0 command whose payload is the JSON object text.
    static IMMessagePtr command(const QString &payloadJson)
    {
        auto m = std::make_shared<IMMessage>();
        m->msg_t = 7;
        auto body = std::make_shared<IMCmdMessageBody>();
        body->payload = NSStringJson::jsonValue(payloadJson).dictionary();
        m->messageBody = body;
        return m;
    }
    static QString noticeCommand(const QString &groupId, qint64 id, const QString &content)
    {
        const QString notice = QStringLiteral(R"({"group_id":%1,"id":%2,"content":"%3"})")
                                   .arg(groupId)
                                   .arg(id)
                                   .arg(content);
        auto payload
            = sys::Dictionary::create({{"action", "new_group_notice"}, {"notice", notice}});
        return QString::fromUtf8(sys::Json::serialize(sys::Value(payload)));
    }
    void handle(const QString &payloadJson, bool withService = true)
    {
        auto op = std::make_shared<HandleCmdMessageOperation>();
        op->message = command(payloadJson);
        if (withService) {
            run(op);
        } else {
            op->start();
            testsupport::processEvents();
        }
    }
    static sys::Value keptNotice(qint64 groupId)
    {
        return NSStringJson::jsonValue(sys::UserDefaults::standard().stringForKey(
            IMInnerCMDMessageProcessor::newGroupNoticeKey(kOwnerNumber, kOwnerRole, groupId)));
    }
};

TEST_F(CommandTest, GroupNoticesAreKeptAndAnnouncedOnlyWhenNewer)
{
    EXPECT_EQ(IMInnerCMDMessageProcessor::newGroupNoticeKey(kOwnerNumber, kOwnerRole, 42),
        QStringLiteral("UserId_%1_userRole_6_NewGroupNotice_42").arg(kOwnerNumber));
    const struct {
        const char *name;
        qint64 id;
        const char *content;
        const char *ifAutoShow;  // nullptr: nothing kept
        bool announced;
    } cases[] = {
        {"first", 5, "周六停课", "YES", true},
        {"same again", 5, "周六停课", "NO", false},
        {"older", 3, "旧通知", "NO", false},
        {"newer", 9, "新通知", "YES", true},
        {"empty content removes it", 10, "", nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        probe.events.clear();
        handle(noticeCommand(QStringLiteral("42"), c.id, QString::fromUtf8(c.content)));
        const sys::Value kept = keptNotice(42);
        if (!c.ifAutoShow) {
            EXPECT_TRUE(kept.isNothing());
        } else {
            EXPECT_EQ(kept["ifAutoShow"].toString(), c.ifAutoShow);
            EXPECT_EQ(kept["id"].toInt(), c.id);
            EXPECT_EQ(kept["content"].toString(), QString::fromUtf8(c.content));
        }
        EXPECT_EQ(probe.events, c.announced ? QStringList{"notice"} : QStringList{});
    }
}

TEST_F(CommandTest, ANoticeIsKeptEvenWithTheServiceGoneAndOnlyUnderANumericGroup)
{
    handle(noticeCommand(QStringLiteral("43"), 1, QStringLiteral("a")), false);
    EXPECT_EQ(keptNotice(43)["ifAutoShow"].toString(), "YES");
    EXPECT_TRUE(probe.events.isEmpty());

    // A group id that is not a whole number shapes no key.
    const QStringList before = sys::UserDefaults::standard().dictionaryRepresentation()->keys();
    handle(noticeCommand(QStringLiteral(R"("43_x")"), 2, QStringLiteral("a")));
    handle(noticeCommand(QStringLiteral("4.5"), 3, QStringLiteral("a")));
    EXPECT_EQ(sys::UserDefaults::standard().dictionaryRepresentation()->keys(), before);
    EXPECT_TRUE(probe.events.isEmpty());
}

TEST_F(CommandTest, AContactChangeStoresTheUserAndAlwaysTellsTheContactDelegates)
{
    auto payload = sys::Dictionary::create({{"action", "contact_info_change"},
        {"user", R"({"user_number":321,"user_role":2,"user_name":"新学生"})"}});
    handle(QString::fromUtf8(sys::Json::serialize(sys::Value(payload))));
    ASSERT_TRUE(storage->userDao()->loadUser(321, 2));
    EXPECT_EQ(storage->userDao()->loadUser(321, 2)->name, "新学生");
    EXPECT_EQ(probe.events, QStringList{"contacts"});

    probe.events.clear();
    handle(QStringLiteral(R"({"action":"contact_info_change","user":"not json"})"));
    EXPECT_EQ(probe.events, QStringList{"contacts"});

    probe.events.clear();
    handle(QStringLiteral(R"({"action":"contact_info_change","user":"{}"})"), false);
    EXPECT_TRUE(probe.events.isEmpty());
}

TEST_F(CommandTest, UpdateContactAsksForAContactSynchronisation)
{
    handle(QStringLiteral(R"({"action":"update_contact"})"));
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return server->requestsTo(QStringLiteral("/tessel/getMyContacts")).size() == 1; }));
    EXPECT_TRUE(probe.events.isEmpty());
}

TEST_F(CommandTest, OnlyBodyTypeZeroIsTakenByTheModule)
{
    const struct {
        qint64 msgType;
        qint64 bodyType;
        bool taken;
    } cases[] = {{7, 0, true}, {7, 1, false}, {0, 0, false}};
    for (const auto &c : cases) {
        auto m = command(QStringLiteral(R"({"action":"x"})"));
        m->msg_t = c.msgType;
        std::static_pointer_cast<IMCmdMessageBody>(m->messageBody)->type = c.bodyType;
        EXPECT_EQ(IMInnerCMDMessageProcessor::processMessage(m, service), c.taken)
            << c.msgType << "/" << c.bodyType;
    }
    EXPECT_FALSE(IMInnerCMDMessageProcessor::processMessage(
        command(QStringLiteral(R"({"action":"x"})")), nullptr));
}

}  // namespace
