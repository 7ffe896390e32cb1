// The local platform server's initial tasks, teacher invitations, certification state and the
// review of the short name and introduction.
#include "api/PlatformServerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using PlatformServerInitTaskTest = platformtest::PlatformServerFixture;

TEST_F(PlatformServerInitTaskTest, SavesTheTasksAndListsInvitedTeachers)
{
    const QString get = QStringLiteral("/app/index/initTask/get.do");
    const QString save = QStringLiteral("/app/index/initTask/save.do");
    const QString invite = QStringLiteral("/app/index/teacher/invite.do");
    // Has to come before signIn: the empty token stands for a client without a session.
    EXPECT_NE(signedPost(get, QString())->value("code").toInt(), 0) << "no session, no tasks";
    const QString token = signIn();

    sys::Value data = dataOf(get, token);
    EXPECT_TRUE(data["logo"]["url"].toString().startsWith(QStringLiteral("https://127.0.0.1:")))
        << "the seeded logo";
    EXPECT_TRUE(data["jianJie"].isNil()) << "not saved yet";
    EXPECT_TRUE(data["biaoQian"].isNil());
    EXPECT_EQ(data["teachers"].array()->count(), 0);
    // The default is true, so a reply that lacks the field fails here instead of passing as false.
    EXPECT_FALSE(data["inviteTeacher"].toBool(true));

    // Refused because no upload has this id; the save below uses the id of a real one.
    EXPECT_EQ(refusalOf(save, token, {{"logoStorageId", "0123456789abcdef01234567"}}),
        QStringLiteral("机构LOGO不存在"));
    const QString storageId = uploadPicture();
    ASSERT_FALSE(storageId.isEmpty());
    dataOf(save, token,
        {{"logoStorageId", storageId.toStdString()}, {"jianJie", "小班教学"}, {"biaoQian", ""}});
    data = dataOf(get, token);
    EXPECT_TRUE(data["logo"]["url"].toString().endsWith(QStringLiteral("/files/") + storageId));
    EXPECT_EQ(data["jianJie"].toString(), QStringLiteral("小班教学"));
    // The default "x" would appear if the field were missing, so this tells a saved empty text
    // from one never saved, which was nil above.
    EXPECT_EQ(data["biaoQian"].toString("x"), QString("")) << "an empty text is a saved text";

    // Each row breaks one field: no name, a mobile of 7 digits, and a number that is valid under
    // 86 but sent with country code 1.
    const struct {
        const char *name;
        const char *mobile;
        const char *country;
        const char *refusal;
    } refused[] = {
        {"", "13900000001", "86", "请输入老师真实姓名"},
        {"王老师", "1390000", "86", "手机号格式不正确"},
        {"王老师", "13900000001", "1", "手机号格式不正确"},
    };
    for (const auto &c : refused) {
        EXPECT_EQ(refusalOf(invite, token,
                      {{"name", c.name}, {"mobile", c.mobile}, {"countryCode", c.country}}),
            QString::fromUtf8(c.refusal))
            << c.name << " " << c.mobile;
    }
    // Reuses the name and mobile of the refused rows. It can succeed only if they left no
    // invitation behind, since a repeated one is refused, as the next call shows.
    dataOf(invite, token, {{"name", "王老师"}, {"mobile", "13900000001"}, {"countryCode", "86"}});
    EXPECT_EQ(refusalOf(invite, token,
                  {{"name", "王老师"}, {"mobile", "13900000001"}, {"countryCode", "86"}}),
        QStringLiteral("该老师已邀请"));
    data = dataOf(get, token);
    ASSERT_EQ(data["teachers"].array()->count(), 1);
    const sys::Value teacher = data["teachers"].array()->at(0);
    EXPECT_EQ(teacher["name"].toString(), QStringLiteral("王老师"));
    EXPECT_FALSE(teacher["status"].toBool(true)) << "not in effect until they sign in";
    // One teacher is listed now, but an invitation not yet in effect doesn't complete the task.
    EXPECT_FALSE(data["inviteTeacher"].toBool(true));
}

TEST_F(PlatformServerInitTaskTest, AnswersTheCertificationStateAndReviewsProfileTexts)
{
    const QString token = signIn();
    const sys::Value state = dataOf(QStringLiteral("/app/orgInfo/getIdInfo.do"), token);
    // With -1 as the default, a missing field can't pass for a real value; for orgType, where 0 is
    // expected, that makes the difference.
    EXPECT_EQ(state["auditStatus"].toInt(-1), 3) << "the seed's institution is not certified";
    EXPECT_EQ(state["orgType"].toInt(-1), 0);

    // Texts containing a mobile number get status 2, the others 1. The accepted short name comes
    // before the refused one, so the last check can tell which of the two is shown.
    const struct {
        const char *path;
        const char *field;
        const char *object;
        const char *key;
        const char *text;
        qint64 status;
    } cases[] = {
        {"/service/updateShortName.do", "shortName", "name", "shortName", "晓林艺术", 1},
        {"/service/updateShortName.do", "shortName", "name", "shortName", "晓林13912345678", 2},
        {"/service/updateSummery.do", "summery", "summery", "content", "加微信 13912345678 报名",
            2},
        {"/service/updateSummery.do", "summery", "summery", "content", "专注少儿美术十年", 1},
    };
    for (const auto &c : cases) {
        dataOf(QString::fromLatin1(c.path), token, {{c.field, c.text}});
        const sys::Value part = dataOf(QStringLiteral("/service/getBaseInfo.do"), token)[c.object];
        // A refused text is still kept and returned here with its status, so its author sees it
        // beside the reason. Only status 2 carries a reason.
        EXPECT_EQ(part[c.key].toString(), QString::fromUtf8(c.text));
        EXPECT_EQ(part["status"].toInt(), c.status) << c.text;
        EXPECT_EQ(part["reason"].toString().isEmpty(), c.status != 2) << c.text;
    }
    EXPECT_EQ(dataOf(QStringLiteral("/service/getBaseInfo.do"), token)["short_name"].toString(),
        QStringLiteral("晓林艺术"))
        << "a refused name is not shown";
}

}  // namespace
