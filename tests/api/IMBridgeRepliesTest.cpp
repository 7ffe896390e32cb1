// The local platform's quick and automatic replies: the demo account starts with the seeded
// ones, and what the app adds, edits and deletes is read back the same after a restart.
#include "api/IMBridgeTestSupport.h"
#include "server/core/IMBridge.h"
#include "server/core/PlatformServer.h"
#include "support/TestSupport.h"
#include "support/im/FakeIMServer.h"
#include "sys/Json.h"

#include <httplib.h>

using namespace platformserver;

namespace {

constexpr qint64 kRepliesMasterAccountId = 1;

class IMBridgeRepliesTest : public apitest::IMBridgeFixture {
protected:
    void SetUp() override
    {
        IMBridgeFixture::SetUp();
        signIn();
    }
    void signIn() { _token = _server->store().issueToken(-kRepliesMasterAccountId); }

    // A form POST with the sign-in's IM token.
    sys::Value post(const QString &path, httplib::Params params = {})
    {
        params.emplace("auth_token", _token.toStdString());
        params.emplace("im_version", "4.3.0");
        return IMBridgeFixture::post(path, params);
    }

    QStringList quickReplies()
    {
        QStringList texts;
        const sys::Value reply = post(QStringLiteral("/tessel/getQuickResponseList"));
        EXPECT_EQ(reply["code"].toInt(-1), 0);
        if (const sys::ArrayPtr list = reply["data"]["list"].array()) {
            for (const sys::Value &item : list->items())
                texts << item["content"].toString();
        }
        return texts;
    }

    // The automatic replies with "*" before the one in use, and whether the feature is on.
    QStringList autoReplies(bool *enabled)
    {
        QStringList texts;
        const sys::Value reply = post(QStringLiteral("/tessel/getAutoResponseList"),
            {{"user_number", "100001"}, {"user_role", "6"}});
        EXPECT_EQ(reply["code"].toInt(-1), 0);
        *enabled = reply["data"]["setting"]["enable"].toBool();
        if (const sys::ArrayPtr list = reply["data"]["list"].array()) {
            for (const sys::Value &item : list->items())
                texts << (item["selected"].toBool() ? "*" : "") + item["content"].toString();
        }
        return texts;
    }

    QString _token;
};

TEST_F(IMBridgeRepliesTest, SeededRepliesAndChangesSurviveARestart)
{
    // As many as an ordinary account may keep (2), so that the list never shows more than the
    // limit its alert states.
    EXPECT_EQ(
        quickReplies(), (QStringList{"您好，请问有什么可以帮您？", "课程表已发送给您，请查收。"}));
    bool enabled = false;
    EXPECT_EQ(autoReplies(&enabled),
        (QStringList{"*您好，老师正在上课，下课后第一时间回复您。",
            "现在是休息时间，明天上午九点后回复您，谢谢理解。"}));
    EXPECT_TRUE(enabled);

    const qint64 added = post(
        QStringLiteral("/tessel/addQuickResponse"), {{"content", " 新的快捷回复"}})["data"]["id"]
                             .toInt();
    ASSERT_GT(added, 0);
    const sys::ArrayPtr list
        = post(QStringLiteral("/tessel/getQuickResponseList"))["data"]["list"].array();
    ASSERT_TRUE(list && list->count() == 3);
    const QString second = list->at(1)["id"].toString();
    const QString last = list->at(2)["id"].toString();
    EXPECT_EQ(post(QStringLiteral("/tessel/updateQuickResponse"),
                  {{"id", second.toStdString()}, {"content", "改过的回复"}})["code"]
                  .toInt(-1),
        0);
    EXPECT_EQ(
        post(QStringLiteral("/tessel/deleteQuickResponse"), {{"id", last.toStdString()}})["code"]
            .toInt(-1),
        0);
    const qint64 autoId = post(QStringLiteral("/tessel/addAutoResponse"),
        {{"user_number", "100001"}, {"user_role", "6"}, {"content", "假期中"}})["data"]["id"]
                              .toInt();
    post(QStringLiteral("/tessel/setAutoResponse"),
        {{"user_number", "100001"}, {"user_role", "6"}, {"content_id", std::to_string(autoId)}});
    post(QStringLiteral("/tessel/setAutoResponse"),
        {{"user_number", "100001"}, {"user_role", "6"}, {"enable", "0"}});

    const QStringList quickBefore = quickReplies();
    EXPECT_EQ(quickBefore, (QStringList{" 新的快捷回复", "改过的回复"}));
    const QStringList autoBefore = autoReplies(&enabled);
    start();
    signIn();
    EXPECT_EQ(quickReplies(), quickBefore);
    EXPECT_EQ(autoReplies(&enabled), autoBefore);
    EXPECT_TRUE(autoBefore.contains(QStringLiteral("*假期中")));
    EXPECT_FALSE(enabled);
}

}  // namespace
