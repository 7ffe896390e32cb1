/*
 * Parses literal JSON replies and checks what each IM model builds from them, which values it
 * converts and which it drops. Most tests go through one helper that turns text into a value and
 * hands it to IMJSONAdapter, while the BaseResponse tests call that class's own factory with an
 * error to fill in. Across the models a field of the wrong kind usually costs only that field,
 * whereas BaseResponse refuses the whole reply. The tests share no state. Where log lines are
 * counted, the capture is created before the first parse, and its count runs on through the test.
 */
#include "im/core/AutoResponseList.h"
#include "im/core/BaseResponse.h"
#include "im/core/GroupDetail.h"
#include "im/core/PollingResultModel.h"
#include "im/core/SendMsgModel.h"
#include "im/core/SyncConfigModel.h"
#include "im/core/ZQIMListData.h"

#include "im/core/IMCoreTestSupport.h"

#include "common/IMJSONAdapter.h"
#include "sys/Logger.h"

#include "support/LogCapture.h"

using imtest::json;
using imtest::LoggedLines;

namespace {

// The text comes from raw literals, so a \" inside one reaches the JSON parser as an escape. A
// body written that way arrives as a string that itself holds JSON, not as an object.
template <class T> std::shared_ptr<T> readModel(const char *text)
{
    return IMJSONAdapter::modelOfClass<T>(json(text));
}

}  // namespace

TEST(BaseResponse, BuildsKeyByKeyAndRefusesMalformedReplies)
{
    auto ok = BaseResponse::responseWithJSON(
        json(R"({"code":0,"msg":"ok","data":{"a":1},"ts":1700000000})"));
    // Asserted, not expected: the lines below dereference the pointer, so a null must end the test
    // here. The other tests follow the same pattern.
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->code, 0);
    EXPECT_EQ(ok->msg, QStringLiteral("ok"));
    EXPECT_EQ(ok->ts, 1700000000);
    EXPECT_EQ(ok->data(), json(R"({"a":1})"));

    // A null msg is accepted and becomes a null string, and data and ts may be left out. The same
    // null in code or ts makes the reply fail, as the loop below checks.
    auto refused = BaseResponse::responseWithJSON(json(R"({"code":510005,"msg":null})"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, 510005);
    EXPECT_TRUE(refused->msg.isNull());
    EXPECT_TRUE(refused->data().isNil());

    // A missing or null code, an unknown key, a null ts or a non-object reply build nothing.
    for (const char *text : {R"({"msg":"ok","data":{}})", R"({"code":null})",
             R"({"code":0,"extra":1})", R"({"code":0,"ts":null})", R"({"code":{}})", R"([1])"}) {
        // Declared inside the loop so that each pass starts with an empty error. Declared outside,
        // the domain set by an earlier text could satisfy the check for a later one.
        sys::Error error;
        EXPECT_FALSE(BaseResponse::responseWithJSON(json(text), &error)) << text;
        EXPECT_EQ(error.domain, BaseResponse::kErrorDomain) << text;
    }

    auto local = BaseResponse::initWithErrorCode(-404, QStringLiteral("请先登录 IM SDK"));
    EXPECT_EQ(local->code, -404);
    EXPECT_EQ(local->msg, QStringLiteral("请先登录 IM SDK"));
    EXPECT_TRUE(local->data().isNil());
    EXPECT_EQ(local->ts, 0);
    EXPECT_EQ(BaseResponse::JSONKeyPathsByPropertyKey().value(QStringLiteral("data")),
        QStringList{QStringLiteral("data")});
}

// A string payload reads as nil through data(), yet the log line still shows its text.
TEST(BaseResponse, DictionaryDataLogsAPayloadOfTheWrongKind)
{
    LoggedLines log;
    auto text = BaseResponse::responseWithJSON(json(R"({"code":0,"data":"oops"})"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->data().isNil());
    EXPECT_FALSE(text->dictionaryData());
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("返回数据类型不对 [data:oops]")});

    // Absent data is no mismatch: both accessors return null and the count stays at 1.
    auto none = BaseResponse::responseWithJSON(json(R"({"code":0})"));
    EXPECT_FALSE(none->dictionaryData());
    EXPECT_FALSE(none->arrayData());
    EXPECT_EQ(log.lines().size(), 1);

    // An array is a valid payload, but not for dictionaryData(), so the running count goes from 1
    // to 2.
    auto list = BaseResponse::responseWithJSON(json(R"({"code":0,"data":[1,2]})"));
    EXPECT_EQ(list->arrayData()->count(), 2);
    EXPECT_FALSE(list->dictionaryData());
    EXPECT_EQ(log.lines().size(), 2);
}

// The second message differs in shape from its neighbours only by an ext that is an object, and
// that is enough to lose it. Ids 1 and 3 remain, in their order.
TEST(PollingResultModel, OneBadMessageIsSkippedAndTheRestKept)
{
    LoggedLines log;
    auto result = readModel<PollingResultModel>(R"({
        "msgs":[{"msg_id":1,"msg_t":0,"body":"{\"content\":\"first\"}"},
                {"msg_id":2,"msg_t":0,"ext":{"k":1},"body":"{\"content\":\"private words\"}"},
                {"msg_id":3,"msg_t":0,"body":"{\"content\":\"third\"}"}],
        "users":[{"user_number":5,"user_role":2}],
        "groups":[{"group_id":"42"}],
        "unread_number":[{"group_id":"42","num":"3"}],
        "ops":[{"x":1}]})");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->msgs.size(), 2u);
    // Numeric ids become text padded with zeros to 11 digits, so 1 gives 00000000001. With equal
    // widths, comparing ids as text gives the same order as comparing them as numbers.
    EXPECT_EQ(result->msgs[0]->msgId, QStringLiteral("00000000001"));
    EXPECT_EQ(result->msgs[1]->msgId, QStringLiteral("00000000003"));
    ASSERT_EQ(result->users.size(), 1u);
    EXPECT_EQ(result->users[0]->userId, 5);
    ASSERT_EQ(result->groups.size(), 1u);
    EXPECT_EQ(result->groups[0]->groupId, 42);
    ASSERT_EQ(result->unread_number.size(), 1u);
    EXPECT_EQ(result->unread_number[0]->num, 3);
    EXPECT_EQ(result->ops->count(), 1);
    EXPECT_FALSE(result->info);

    // The skipped message must be traceable by its id, but its body is a user's words and must
    // stay out of the log.
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("msg_id 2"))) << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains(QStringLiteral("private"))) << lines[0].toStdString();
}

// Lists differ in how they treat a bad element: msgs loses just that message, while users is
// emptied by a single one. A string or null in place of a list also gives an empty list.
TEST(PollingResultModel, ListsAndInfoNeverFailTheResult)
{
    auto result = readModel<PollingResultModel>(R"({"msgs":"none","users":[{"user_number":[1]}],
        "groups":null,"info":{"fid":42}})");
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->msgs.empty());
    EXPECT_TRUE(result->users.empty());  // one element that fails: no list at all
    EXPECT_TRUE(result->groups.empty());
    ASSERT_TRUE(result->info);
    EXPECT_EQ(result->info->firstMsgId, QStringLiteral("00000000042"));
}

TEST(SendReplies, MessageIdBodyAndUploadId)
{
    auto sent = readModel<SendMsgModel>(R"({"msg_id":7,"create_at":1700000001,"body":""})");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->msgId, QStringLiteral("00000000007"));
    EXPECT_EQ(sent->createAt, 1700000001);
    EXPECT_TRUE(sent->body.isEmpty());

    // The id may come as a number or as text, and create_at may be missing. The body stays the
    // JSON text it was and is not parsed into an object.
    auto card = readModel<SendMsgModel>(R"({"msg_id":"8","body":"{\"title\":\"t\"}"})");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->body, QStringLiteral("{\"title\":\"t\"}"));

    auto upload = readModel<PostAchiveModel>(R"({"id":99,"url":"https://example.org/a.jpg"})");
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->resId, QStringLiteral("99"));
    EXPECT_EQ(upload->url, QStringLiteral("https://example.org/a.jpg"));
}

// Each account sits two levels down, under sys_user, and is read straight into a member of the
// config: kefu into customWaiter, sys into systemSecretary. The string under administrators leaves
// only that member null.
TEST(SyncConfigModel, ReadsTheSpecialAccountsThroughDottedPaths)
{
    auto config = readModel<SyncConfigModel>(R"({"polling_delta":[3,5,10],"close_polling":0,
        "sys_user":{"kefu":{"number":"100000110","role":7},"sys":{"number":1,"role":100},
        "administrators":"x"}})");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->polling_delta->count(), 3);
    ASSERT_TRUE(config->customWaiter);
    EXPECT_EQ(config->customWaiter->number, 100000110);
    EXPECT_EQ(config->customWaiter->role, 7);
    ASSERT_TRUE(config->systemSecretary);
    EXPECT_EQ(config->systemSecretary->role, 100);
    EXPECT_FALSE(config->administrators);

    // A path whose first step is missing or null gives a null member and does not fail the model.
    auto empty = readModel<SyncConfigModel>(R"({})");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->polling_delta);
    EXPECT_FALSE(empty->customWaiter);
    auto nullUser = readModel<SyncConfigModel>(R"({"sys_user":null})");
    ASSERT_TRUE(nullUser);
    EXPECT_FALSE(nullUser->customWaiter);
}

TEST(MyContactsModel, ReadsEachList)
{
    auto contacts = readModel<MyContactsModel>(R"({"teacher_list":[{"user_number":1,"user_role":0}],
        "organization_list":[],"student_list":[{"org_id":3}],"group_list":[{"group_id":9}],
        "black_list":"none"})");
    ASSERT_TRUE(contacts);
    ASSERT_EQ(contacts->teacherList.size(), 1u);
    EXPECT_TRUE(contacts->organizationList.empty());
    ASSERT_EQ(contacts->studentList.size(), 1u);
    // This entry has no user_number, so the 3 can only come from org_id.
    EXPECT_EQ(contacts->studentList[0]->userId, 3);
    ASSERT_EQ(contacts->groupList.size(), 1u);
    EXPECT_TRUE(contacts->blackList.empty());
}

TEST(ZQIMListData, MemberPagesReadUsersAndLogAListOfTheWrongKind)
{
    LoggedLines log;
    auto page = readModel<GroupMemberListData>(R"({"list":[{"user_number":"5","user_role":2}],
        "has_more":1})");
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->hasMore);
    const auto users = page->listOf<User>();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0]->userId, 5);
    EXPECT_TRUE(log.lines().isEmpty());

    // Both fields are null, but just one line is logged. The has_more flag falls back to false.
    auto nullList = readModel<GroupMemberListData>(R"({"list":null,"has_more":null})");
    ASSERT_TRUE(nullList);
    EXPECT_FALSE(nullList->list);
    EXPECT_FALSE(nullList->hasMore);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("jsonModel trans fail value的类型不对")});

    // Text is judged by its content, not by being present: "yes" is true but "0" is false.
    const std::pair<const char *, bool> hasMore[]
        = {{R"({"has_more":0})", false}, {R"({"has_more":"yes"})", true},
            {R"({"has_more":true})", true}, {R"({"has_more":"0"})", false}};
    for (const auto &[text, expected] : hasMore)
        EXPECT_EQ(readModel<ZQIMListData>(text)->hasMore, expected) << text;

    // Without a class the array is kept as it is.
    auto plain = readModel<ZQIMListData>(R"({"list":[1,"a"]})");
    ASSERT_TRUE(plain->list);
    EXPECT_EQ(sys::Value(plain->list), json(R"([1,"a"])"));
    EXPECT_EQ(GroupMemberListData::modelClassStr(), QStringLiteral("User"));
    EXPECT_TRUE(ZQIMListData::modelClassStr().isEmpty());

    // The defaults of a request nobody has filled in. The role is -1 because 0 is a role that
    // replies do use, as in the teacher list above.
    const GetGroupMemberModel request;
    EXPECT_EQ(request.page, 1u);
    EXPECT_EQ(request.pageSize, 30);
    EXPECT_EQ(request.userRole, -1);
    EXPECT_EQ(request.groupId, 0);
}

TEST(GroupDetail, ReadsNestedModelsAndDropsANoticeOfTheWrongKind)
{
    auto detail = readModel<GroupDetail>(R"({"group_id":42,"group_name":"g","description":"about",
        "origin_avatar":"3","is_admin":1,"notice":"text",
        "group_source":{"course":"数学","order_url":"https://example.org/o",
            "major_teacher_list":[{"user_number":7,"is_major":1,"user_name":"李"}]},
        "member_list":[{"user_number":8,"online_status":"1","is_admin":0}]})");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->group_id, 42);
    EXPECT_EQ(detail->detailDescription, QStringLiteral("about"));
    EXPECT_EQ(detail->origin_avatar, 3);
    EXPECT_TRUE(detail->is_admin);
    // The notice was a string, so it is dropped while the rest of the detail survives. The
    // separate GroupNotice below shows that an object does build one.
    EXPECT_FALSE(detail->notice);
    ASSERT_TRUE(detail->group_source);
    EXPECT_EQ(detail->group_source->course, QStringLiteral("数学"));
    ASSERT_EQ(detail->group_source->major_teacher_list.size(), 1u);
    EXPECT_TRUE(detail->group_source->major_teacher_list[0]->is_major);
    ASSERT_EQ(detail->member_list.size(), 1u);
    EXPECT_EQ(detail->member_list[0]->onlineStatus, 1);
    EXPECT_EQ(detail->member_list[0]->user_number, 8);

    auto notice = readModel<GroupNotice>(R"({"id":5,"content":"c","create_date":"2024-01-01"})");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->noticeId, 5);

    auto files = readModel<GroupListFile>(R"({"page_size":20,"total":1,"list":[{"id":3,
        "filename":"a.pdf","show_delete":true,"support_preview":0,"filesize":"1024"}]})");
    ASSERT_TRUE(files);
    ASSERT_EQ(files->list.size(), 1u);
    EXPECT_EQ(files->list[0]->fileId, 3);
    EXPECT_EQ(files->list[0]->filesize, 1024);
    EXPECT_TRUE(files->list[0]->show_delete);
    EXPECT_FALSE(files->list[0]->support_preview);
}

TEST(AutoResponseList, EnableMustBeANumberOrBoolean)
{
    // The int has three states: -1 expects no setting at all, 0 and 1 give the expected enable. In
    // the first row the text "1" voids the whole setting, while the second row's content_id "2",
    // also text, does no harm.
    const std::pair<const char *, int> cases[] = {
        {R"({"setting":{"enable":"1","content_id":2}})", -1},  // unreadable: no setting
        {R"({"setting":{"enable":true,"content_id":"2"}})", 1},
        {R"({"setting":{"enable":1}})", 1},
        {R"({"setting":{"enable":0}})", 0},
    };
    for (const auto &[text, expected] : cases) {
        auto list = readModel<AutoResponseList>(text);
        ASSERT_TRUE(list) << text;
        // Without the continue, the assertion below would end the test on the row that rightly has
        // no setting.
        if (expected < 0) {
            EXPECT_FALSE(list->setting) << text;
            continue;
        }
        ASSERT_TRUE(list->setting) << text;
        EXPECT_EQ(list->setting->enable, expected == 1) << text;
    }

    auto items = readModel<AutoResponseList>(R"({"vip_level":2,"list":[{"id":1,"selected":1,
        "content":"稍后回复","create_time":20240101}]})");
    ASSERT_TRUE(items);
    EXPECT_EQ(items->vipLevel, 2);
    ASSERT_EQ(items->list.size(), 1u);
    EXPECT_EQ(items->list[0]->createTime, QStringLiteral("20240101"));
    // The second item fails and takes the valid first one with it, as with users in a polling
    // result, but the model itself is still built.
    auto badItem
        = readModel<AutoResponseList>(R"({"list":[{"id":1,"selected":1},{"selected":"1"}]})");
    ASSERT_TRUE(badItem);
    EXPECT_TRUE(badItem->list.empty());

    // Here the text "1" is read as a number, unlike enable above.
    auto online = readModel<IMUserOnlieStatusResult>(R"({"online_status":"1"})");
    ASSERT_TRUE(online);
    EXPECT_EQ(online->onlineStatus, 1);
}
