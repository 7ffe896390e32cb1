/*
 * Reads small JSON texts into the messaging models through IMJSONAdapter and checks which keys
 * reach which fields, which values are converted and which make the whole model fail. The stored
 * models are then compared with their declared tables, column by column and in order. Conversation
 * is tested with a recording service, which shows when it asks for a user, a group or a message
 * and when it stays silent. The tests share no state; what they have in common is the two small
 * helpers at the top.
 */
#include "im/core/Contacts.h"
#include "im/core/Conversation.h"
#include "im/core/Group.h"
#include "im/core/GroupMember.h"
#include "im/core/SimpleUserModel.h"
#include "im/core/User.h"

#include "im/core/IMCoreTestSupport.h"

#include "common/IMJSONAdapter.h"
#include "sys/TableMapping.h"

using imtest::json;

namespace {

// Gives null when a value cannot be converted, so callers assert the result before reading a
// field.
std::shared_ptr<Group> readGroup(const char *text)
{
    return IMJSONAdapter::modelOfClass<Group>(json(text));
}

// Keeps the order of the mapping, so a comparison with the result fails on a moved column as well
// as on a missing one.
QStringList columnsOf(const sys::FieldTable &table)
{
    QStringList names;
    for (const sys::Field *f : sys::TableMapping::of(table).columns())
        names << f->name;
    return names;
}

}  // namespace

// The flag is turned round on reading: the number 0 makes an admin. A null goes through the
// conversion and counts as 0, while a missing key skips the conversion and leaves false, so the
// two must not be treated alike.
TEST(Group, IsAdminIsTrueForZeroOnly)
{
    const std::pair<const char *, bool> cases[] = {
        {R"({"is_admin":0})", true}, {R"({"is_admin":1})", false}, {R"({"is_admin":2})", false},
        {R"({"is_admin":"0"})", true}, {R"({"is_admin":null})", true},  // no value reads as 0
        {R"({})", false},  // absent: the default
    };
    for (const auto &[text, expected] : cases) {
        auto g = readGroup(text);
        ASSERT_TRUE(g) << text;
        EXPECT_EQ(g->isAdmin, expected) << text;
    }
}

// Texts and numbers are both accepted for the id: "42" and 43 become integers. Several keys land
// in fields of another name, such as can_quit in canLeave and can_dismiss in canDisband.
TEST(Group, ConvertsIdAndJoinTimeAndTakesTheRestAsIs)
{
    auto g = readGroup(R"({"group_id":"42","group_name":"初三数学","description":"d",
        "join_time":1700000000,"can_quit":1,"can_dismiss":0,"push_status":"1",
        "membercount":12,"create_time":1600000000,"remark_name":"r"})");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->groupId, 42);
    EXPECT_EQ(g->groupName, QStringLiteral("初三数学"));
    EXPECT_EQ(g->descript, QStringLiteral("d"));
    EXPECT_DOUBLE_EQ(g->joinTime, 1700000000);
    EXPECT_TRUE(g->canLeave);
    EXPECT_FALSE(g->canDisband);
    EXPECT_EQ(g->pushStatus, 1);
    EXPECT_EQ(g->memberCount, 12);
    EXPECT_EQ(g->createTime, 1600000000);
    EXPECT_EQ(g->remarkName, QStringLiteral("r"));

    auto numeric = readGroup(R"({"group_id":43})");
    ASSERT_TRUE(numeric);
    EXPECT_EQ(numeric->groupId, 43);
    // An id of the wrong shape rejects the whole group; it does not fall back to a default id.
    EXPECT_FALSE(readGroup(R"({"group_id":[1]})"));

    EXPECT_EQ(Group::getTableName(), QStringLiteral("IMGROUPS"));
    EXPECT_EQ(columnsOf(Group::fields()), Group::getTableMapping());
    // The count stands on its own: if the fields and the mapping lost the same column together,
    // the comparison above would still pass.
    EXPECT_EQ(Group::getTableMapping().size(), 14);
}

// user_number wins when it has a value, as in the first case, where org_id 5 is ignored. A null or
// missing one falls back to org_id, and with neither the id is 0 and the model is still made.
TEST(User, ReadsUserNumberThenOrgIdAndNumbersFromTexts)
{
    const std::pair<const char *, qint64> ids[] = {
        {R"({"user_number":100000110,"org_id":5})", 100000110},
        {R"({"user_number":"100000110"})", 100000110},
        {R"({"org_id":"77"})", 77},
        {R"({"user_number":null,"org_id":78})", 78},
        {R"({"user_number":null})", 0},
        {R"({})", 0},
    };
    for (const auto &[text, expected] : ids) {
        auto u = IMJSONAdapter::modelOfClass<User>(json(text));
        ASSERT_TRUE(u) << text;
        EXPECT_EQ(u->userId, expected) << text;
    }

    auto u = IMJSONAdapter::modelOfClass<User>(json(R"({"user_number":1,"user_role":"2",
        "online_status":"1","user_name":"张三","create_time":"2024-01-02 03:04:05",
        "remark_name":"老张","origin_type":3})"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->userRole, 2);
    EXPECT_EQ(u->onlineStatus, 1);
    EXPECT_EQ(u->name, QStringLiteral("张三"));
    EXPECT_EQ(u->createTime, sys::Value("2024-01-02 03:04:05"));  // kept as given
    EXPECT_EQ(u->remarkName, QStringLiteral("老张"));
    EXPECT_EQ(u->originType, 3);
    // An object in place of the number gives no user at all, unlike null, which gives the id 0.
    EXPECT_FALSE(IMJSONAdapter::modelOfClass<User>(json(R"({"user_number":{"n":1}})")));

    EXPECT_EQ(User::getTableName(), QStringLiteral("USERS"));
    EXPECT_EQ(columnsOf(User::fields()), User::getTableMapping());
}

// The text does carry online_status, origin_type and create_time, so the zeros and the nil at the
// end show that this model does not map them.
TEST(RecentContactModel, MapsItsOwnSubsetOfTheUserFields)
{
    auto r = IMJSONAdapter::modelOfClass<RecentContactModel>(json(R"({"org_id":9,
        "user_role":6,"update_time":"1700000000","online_status":1,"origin_type":2,
        "create_time":5,"remark_header":"L"})"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->userId, 9);
    EXPECT_EQ(r->userRole, 6);
    EXPECT_EQ(r->updateTime, 1700000000);
    EXPECT_EQ(r->remarkHeader, QStringLiteral("L"));
    EXPECT_EQ(r->onlineStatus, 0);
    EXPECT_EQ(r->originType, 0);
    EXPECT_TRUE(r->createTime.isNil());
}

// A number given as text is read as an integer, but an array for the role makes the whole model
// fail.
TEST(SimpleUserModel, ConvertsByKind)
{
    auto s = IMJSONAdapter::modelOfClass<SimpleUserModel>(json(R"({"number":"100000110",
        "role":7})"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->number, 100000110);
    EXPECT_EQ(s->role, 7);
    EXPECT_FALSE(IMJSONAdapter::modelOfClass<SimpleUserModel>(json(R"({"role":[7]})")));
}

TEST(Conversation, AsksTheServiceOnlyForItsKindOfChat)
{
    // The third argument is the id of the other side and the last the kind of chat, 0 for a single
    // one and 1 for a group. The text is the id of the last message.
    auto single = Conversation::initWithOwnerId(1, 6, 2, 0, QStringLiteral("00000000005"), 0);
    EXPECT_EQ(single->relation, 0);
    EXPECT_EQ(single->unReadNum, 0);
    EXPECT_TRUE(single->firstMsgId.isEmpty());
    auto group = Conversation::initWithOwnerId(1, 6, 42, 0, QString(), 1);

    // Without a service nothing answers.
    EXPECT_FALSE(single->chatToUser());
    EXPECT_FALSE(single->lastMessage());

    auto service = std::make_shared<imtest::RecordingService>();
    single->setImService(service);
    group->setImService(service);
    EXPECT_FALSE(single->chatToGroup());
    EXPECT_FALSE(group->chatToUser());
    // Asking for the wrong kind gives null before the service is reached, so no lookup has been
    // recorded.
    EXPECT_TRUE(service->lookups.empty());
    EXPECT_EQ(single->chatToUser()->userId, 2);
    EXPECT_EQ(group->chatToGroup()->groupId, 42);

    // The last message: loaded each time, with the service attached; none when missing.
    EXPECT_FALSE(single->lastMessage());
    EXPECT_FALSE(group->lastMessage());  // empty id: nothing to load
    auto stored = std::make_shared<IMMessage>();
    stored->msgId = QStringLiteral("00000000005");
    // Stored only after a first miss, so the next call also shows that an earlier null is not
    // remembered.
    service->stored[stored->msgId] = stored;
    auto last = single->lastMessage();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->imService(), service);
    // Compares pointers: a second call hands out another object, so a caller must not count on
    // getting the same message twice.
    EXPECT_NE(single->lastMessage(), last);

    // With nothing unread the service is left alone. Once the number is 3, one reset goes out,
    // carrying the contact's id 2.
    single->resetUnReadNum();
    EXPECT_TRUE(service->resets.empty());
    single->unReadNum = 3;
    single->resetUnReadNum();
    EXPECT_EQ(service->resets, std::vector<qint64>{2});

    // The copy has equal values but shares the service of its source; the service is not copied.
    auto copy = single->deepCopy();
    EXPECT_TRUE(copy->isEqualTo(*single));
    EXPECT_EQ(copy->imService(), service);
}

// Ties each stored model to its table name, its columns in order and a row id field. A renamed or
// moved column shows up here.
TEST(StoredModels, DeclareTheirTablesAndColumns)
{
    struct Case {
        const sys::FieldTable &table;
        QString name;
        QStringList columns;
    };
    // The institution, student and teacher contacts are three tables with the same six columns.
    const QStringList perRole{QStringLiteral("userId"), QStringLiteral("contactId"),
        QStringLiteral("contactRole"), QStringLiteral("createTime"), QStringLiteral("remarkName"),
        QStringLiteral("remarkHeader")};
    const Case cases[] = {
        {Conversation::fields(), QStringLiteral("CONVERSATION"), Conversation::getTableMapping()},
        {GroupMember::fields(), QStringLiteral("GROUPMEMBER"), GroupMember::getTableMapping()},
        {Contacts::fields(), QStringLiteral("IMContacts"), Contacts::getTableMapping()},
        {InstitutionContacts::fields(), QStringLiteral("INSTITUTIONCONTACTS"), perRole},
        {StudentContacts::fields(), QStringLiteral("STUDENTCONTACTS"), perRole},
        {TeacherContacts::fields(), QStringLiteral("TEACHERCONTACTS"), perRole},
        {RecentContacts::fields(), QStringLiteral("RECENTCONTACTS"),
            {QStringLiteral("userId"), QStringLiteral("userRole"), QStringLiteral("contactId"),
                QStringLiteral("contactRole"), QStringLiteral("updateTime"),
                QStringLiteral("remarkName"), QStringLiteral("remarkHeader")}},
        {IMTxtMessageBody::fields(), QStringLiteral("IMTxtMessageBody"),
            {QStringLiteral("type"), QStringLiteral("content")}},
    };
    for (const Case &c : cases) {
        const sys::TableMapping &mapping = sys::TableMapping::of(c.table);
        EXPECT_EQ(mapping.tableName(), c.name);
        EXPECT_EQ(columnsOf(c.table), c.columns) << c.name.toStdString();
        EXPECT_TRUE(mapping.rowIdField()) << c.name.toStdString();
    }
    // These three were compared with their own mapping lists above, so the fixed sizes catch a
    // column dropped from both sides.
    EXPECT_EQ(Conversation::getTableMapping().size(), 10);
    EXPECT_EQ(GroupMember::getTableMapping().size(), 12);
    EXPECT_EQ(Contacts::getTableMapping().size(), 8);
}
