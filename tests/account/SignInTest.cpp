// The two sign-ins against a local server: what is sent, what is stored and in which order,
// the IM sign-in only with code 23, and a failure that stores nothing.
#include "account/AccountTestSupport.h"
#include "account/UserAccountManager.h"
#include "api/Common.h"
#include "api/LoginUserData.h"
#include "api/NSUserDefaultsnuvo.h"
#include "api/ZQUserAccount.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using accounttest::AccountFixture;

// Notes, at event 11, which of the stored values already exist.
struct LoginEventProbe : ZQDataDelegate {
    // Keeps a reference to the fixture's step list, so the event lands in the same sequence as the
    // IM and payment steps.
    explicit LoginEventProbe(accounttest::Steps &steps) : steps(steps) { }
    void dataEvent(ZQData *, qint64, qint64 ope, const QString &, const sys::Value &) override
    {
        // Other operations are ignored; only the login event may add a line.
        if (ope != kZQDataOpeLogin)
            return;
        // Both values are tested for existence, not content. A master gives "event11 remember=true
        // info=false": the remembered sign-in is stored before the event, the user info after it.
        steps.list << QStringLiteral("event11 remember=%1 info=%2")
                          .arg(NSUserDefaultsnuvo::loginSuccessRemeberPhone() ? "true" : "false")
                          .arg(NSUserDefaultsnuvo::loginUserInfo() ? "true" : "false");
    }
    accounttest::Steps &steps;
};

// One row of the table. The employee flag picks the endpoint, the form and the completion type,
// and expectedSteps is compared as a whole. The account type doubles as the outcome:
// kAccountTypeNone marks a sign-in that must fail.
struct SignInCase {
    const char *name;
    bool employee;
    QByteArray reply;
    QStringList expectedSteps;
    int accountType;
};

// Joins the account fixture, with its local server and step list, to the table's parameter.
class SignInTest : public AccountFixture, public ::testing::WithParamInterface<SignInCase> { };

TEST_P(SignInTest, SendsTheFormAndStoresTheAnswerInOrder)
{
    const SignInCase &c = GetParam();
    const QString path = c.employee ? QStringLiteral("/app/orgInfo/cascadeLogin.do")
                                    : QStringLiteral("/app/orgInfo/login.do");
    // Only the path this case should use gets the reply.
    _server.routeReply("POST", path, testsupport::Reply::json(c.reply));
    LoginEventProbe probe(_steps);
    ZQUserAccount *account = Common::shareInstance()->mainAccount();
    // Added before the sign-in starts, as the event is raised while the answer is being handled.
    account->addDelegate(&probe);
    UserAccountManager *manager = UserAccountManager::defaultManager();

    LoginUserData form(c.employee ? QStringLiteral("zhangwei") : QStringLiteral("13800000001"),
        QStringLiteral("orbilo2026"));
    form.setCountyCode(QStringLiteral("+86"));
    bool done = false;
    sys::Error error;
    sys::DictionaryPtr answer;
    if (c.employee) {
        // The employee completion carries an error only, so answer stays null in this branch.
        manager->loginEmployeeWithAccount(form, [&](const sys::Error &e) {
            done = true;
            error = e;
        });
    } else {
        manager->loginWithAccount(form, [&](const sys::DictionaryPtr &a, const sys::Error &e) {
            done = true;
            answer = a;
            error = e;
        });
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));

    // The sign-in must still be the last recorded request here; one sent after it would take its
    // place and break the form checks.
    const testsupport::RecordedRequest &request = _server.lastRequest();
    EXPECT_EQ(request.path, path);
    EXPECT_EQ(request.formField("password"), QStringLiteral("orbilo2026"));
    if (c.employee) {
        EXPECT_EQ(request.formField("userName"), QStringLiteral("zhangwei"));
    } else {
        EXPECT_EQ(request.formField("mobile"), QStringLiteral("13800000001"));
        EXPECT_EQ(request.formField("countryCode"), QStringLiteral("+86"));
    }
    // Whole lists are compared, so an additional step or a changed order fails as well. For the
    // failing cases the list must be empty, which means that not even the login event was raised.
    EXPECT_EQ(_steps.list, c.expectedSteps);
    EXPECT_EQ(account->accountType(), c.accountType);

    // Failing cases stop here. A wrong password and a success code without an account both have to
    // end with a non-zero error and none of the stored values.
    if (c.accountType == ZQUserAccount::kAccountTypeNone) {
        EXPECT_NE(error.code, 0);
        EXPECT_FALSE(answer);
        EXPECT_FALSE(NSUserDefaultsnuvo::loginUserInfo());
        EXPECT_FALSE(NSUserDefaultsnuvo::loginSuccessRemeberPhone());
        EXPECT_TRUE(NSUserDefaultsnuvo::loginUserName().isEmpty());
        EXPECT_TRUE(NSUserDefaultsnuvo::employeeLoginUserName().isEmpty());
        return;
    }
    EXPECT_EQ(error.code, 0);
    EXPECT_TRUE(account->isLogin());
    EXPECT_EQ(account->personId(), 5000000001);
    // The probe saw no user info at the event, yet it exists by the time the completion has run,
    // so it is stored in between.
    ASSERT_TRUE(NSUserDefaultsnuvo::loginUserInfo());
    EXPECT_EQ(NSUserDefaultsnuvo::loginUserInfo()->value("short_name").toString(),
        QStringLiteral("阳光琴行"));
    if (c.employee) {
        EXPECT_EQ(NSUserDefaultsnuvo::employeeLoginUserName(), QStringLiteral("zhangwei"));
        EXPECT_FALSE(NSUserDefaultsnuvo::loginSuccessRemeberPhone())
            << "an employee's sign-in leaves the remembered master sign-in alone";
    } else {
        ASSERT_TRUE(answer);
        EXPECT_EQ(NSUserDefaultsnuvo::loginUserName(), QStringLiteral("13800000001"));
        // The remembered sign-in holds what the user typed, not what the server answered: mobile,
        // password and country code come from the form.
        const sys::DictionaryPtr remembered = NSUserDefaultsnuvo::loginSuccessRemeberPhone();
        ASSERT_TRUE(remembered);
        EXPECT_EQ(remembered->value("mobile").toString(), QStringLiteral("13800000001"));
        EXPECT_EQ(remembered->value("password").toString(), QStringLiteral("orbilo2026"));
        EXPECT_EQ(remembered->value("countryCode").toString(), QStringLiteral("+86"));
    }
    account->removeDelegate(&probe);
}

// Has no "auth" list, and the master is signed in to IM all the same: the code 23 condition
// applies to employees.
const QByteArray kMasterAnswer = R"({"code": 0, "data": {"user_number": 5000000001,
    "auth_token": "tok-m", "im_token": "im-m", "short_name": "阳光琴行", "audit_status": 2,
    "name": "孙老师", "avatar": ""}})";
// Differs from the next reply only in code 23, so any difference in the steps comes from that
// code.
const QByteArray kEmployeeWithChat = R"({"code": 0, "data": {"user_number": 5000000001,
    "auth_token": "tok-e", "im_token": "im-e", "short_name": "阳光琴行", "name": "张伟",
    "auth": [13, 23]}})";
const QByteArray kEmployeeWithoutChat = R"({"code": 0, "data": {"user_number": 5000000001,
    "auth_token": "tok-e", "im_token": "im-e", "short_name": "阳光琴行", "name": "张伟",
    "auth": [13]}})";
// The non-zero code alone makes this a failure; there is no data to read.
const QByteArray kWrongPassword = R"({"code": 20001, "msg": "账号或密码错误"})";
// A success envelope without an account in it.
const QByteArray kNoAnswer = R"({"code": 0, "data": "ok"})";

// In "im:login im-m 5000000001 孙老师 6" the token, the number and the name come from the reply, and
// the mode step precedes the login. Without code 23 both IM steps drop out while "pay" stays. The
// last argument names each test after its row, so row names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Accounts, SignInTest,
    ::testing::Values(SignInCase{"Master", false, kMasterAnswer,
                          {"event11 remember=true info=false", "im:mode 2",
                              "im:login im-m 5000000001 孙老师 6", "pay"},
                          ZQUserAccount::kAccountTypeMaster},
        SignInCase{"EmployeeWithChat", true, kEmployeeWithChat,
            {"event11 remember=false info=false", "im:mode 2", "im:login im-e 5000000001 张伟 6",
                "pay"},
            ZQUserAccount::kAccountTypeEmployee},
        SignInCase{"EmployeeWithoutChat", true, kEmployeeWithoutChat,
            {"event11 remember=false info=false", "pay"}, ZQUserAccount::kAccountTypeEmployee},
        SignInCase{
            "MasterWrongPassword", false, kWrongPassword, {}, ZQUserAccount::kAccountTypeNone},
        SignInCase{
            "EmployeeWrongPassword", true, kWrongPassword, {}, ZQUserAccount::kAccountTypeNone},
        SignInCase{"MasterWithoutAnswer", false, kNoAnswer, {}, ZQUserAccount::kAccountTypeNone}),
    [](const ::testing::TestParamInfo<SignInCase> &info) { return std::string(info.param.name); });

// Runs on the plain fixture, as it needs neither the table nor the probe.
TEST_F(AccountFixture, WithoutIMFacadeOrPaymentTheStepsAreSkippedNotReportedDone)
{
    // Both providers are taken away after the fixture's setup, so the sign-in meets null for each
    // of them.
    ZQIMManagerAccountInterface::setProvider(nullptr);
    ZQPayToolInterface::setShared(nullptr);
    _server.routeReply("POST", "/app/orgInfo/login.do", testsupport::Reply::json(kMasterAnswer));
    bool done = false;
    UserAccountManager::defaultManager()->loginWithAccount(
        LoginUserData(QStringLiteral("13800000001"), QStringLiteral("orbilo2026")),
        [&done](const sys::DictionaryPtr &, const sys::Error &) { done = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    // No step may be recorded for a provider that is gone, and the sign-in itself must still
    // succeed.
    EXPECT_TRUE(_steps.list.isEmpty());
    EXPECT_TRUE(Common::shareInstance()->mainAccount()->isLogin());
}

}  // namespace
