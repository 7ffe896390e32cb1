#include "pay/core/PayCoreTestSupport.h"

#include "pay/core/NSUserDefaultszqp.h"
#include "pay/core/ZQPAPIUrlDeploy.h"
#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPCustomData.h"
#include "support/TestSupport.h"
#include "sys/Clock.h"
#include "sys/Keychain.h"
#include "sys/UserDefaults.h"

#include <QFile>

namespace {

using paytest::PayCoreTest;

ZQPAccountManager *account()
{
    return ZQPAccountManager::shareInstance();
}

sys::Value loginAnswer(const sys::Value &token, qint64 expireTime)
{
    auto data = sys::Dictionary::create({{"mobile", "13800138000"}, {"expire_time", expireTime}});
    data->set("token", token);
    return sys::Value(data);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST_F(PayCoreTest, PayTokenIsUsedUntilFiveMinutesBeforeItExpires)
{
    testsupport::VirtualClockScope clock(1'700'000'000);
    registerComplete("app-token-1");
    EXPECT_FALSE(account()->isLogin());

    account()->loginAndUpdateCache(loginAnswer("pay-token-1", 7200), "app-token-1");
    EXPECT_DOUBLE_EQ(account()->expireTime(), 1'700'000'000 + 7200.0);
    EXPECT_EQ(account()->authToken(), "pay-token-1");
    EXPECT_EQ(account()->mobile(), "13800138000");
    EXPECT_EQ(account()->appAuthToken(), "app-token-1");
    sys::Clock::advance(7200 - 301);
    EXPECT_TRUE(account()->isLogin());
    sys::Clock::advance(2);
    EXPECT_FALSE(account()->isLogin());

    // Another app token makes the stored pay token useless.
    account()->loginAndUpdateCache(loginAnswer("pay-token-2", 7200), "app-token-1");
    EXPECT_TRUE(account()->isLogin());
    ASSERT_TRUE(ZQPCustomData::shareInstance()->registerUserId("10086", 6, "app-token-2"));
    EXPECT_FALSE(account()->isLogin());
    EXPECT_EQ(account()->authToken(), "pay-token-2");

    // An answer to a login asked with the earlier app token, or without a token, stores nothing.
    account()->loginAndUpdateCache(loginAnswer("pay-token-3", 7200), "app-token-1");
    account()->loginAndUpdateCache(loginAnswer(sys::Value(), 7200), "app-token-2");
    EXPECT_EQ(account()->authToken(), "pay-token-2");
    EXPECT_EQ(payLog().last(), "错误登录信息有误 authToken、expireTime不合法");
    account()->loginAndUpdateCache(loginAnswer(12345, 600), "app-token-2");
    EXPECT_EQ(account()->authToken(), "12345");  // a number is read as its text
    EXPECT_TRUE(account()->isLogin());
    // A token of a short life is stored too; it is simply not used (the next request logs in).
    for (const qint64 life : {300, 200, -5}) {
        account()->loginAndUpdateCache(loginAnswer("pay-token-short", life), "app-token-2");
        EXPECT_EQ(account()->authToken(), "pay-token-short") << life;
        EXPECT_DOUBLE_EQ(account()->expireTime(), sys::Clock::now() + double(life)) << life;
        EXPECT_FALSE(account()->isLogin()) << life;
    }
    account()->loginAndUpdateCache(loginAnswer("pay-token-301", 301), "app-token-2");
    EXPECT_EQ(account()->authToken(), "pay-token-301");
    EXPECT_TRUE(account()->isLogin());
}

TEST_F(PayCoreTest, TokensAreSealedInTheKeychainNotInTheSuiteFile)
{
    registerComplete("app-token-in-the-clear");
    account()->loginAndUpdateCache(
        loginAnswer("pay-token-in-the-clear", 7200), "app-token-in-the-clear");
    sys::UserDefaults *suite = NSUserDefaultszqp::zqpDefaultUserDefaults();
    ASSERT_TRUE(suite);
    ASSERT_TRUE(suite->synchronize());
    const QByteArray onDisk = fileBytes(suite->filePath());
    ASSERT_TRUE(onDisk.contains("zqp_Account"));
    ASSERT_TRUE(onDisk.contains("13800138000"));
    EXPECT_FALSE(onDisk.contains("token-in-the-clear")) << onDisk.constData();
    const QByteArray keychain = fileBytes(sys::Keychain::defaultKeychain().storePath());
    ASSERT_FALSE(keychain.isEmpty());
    EXPECT_FALSE(keychain.contains("token-in-the-clear"));
    const sys::DictionaryPtr stored = suite->dictionaryForKey("zqp_Account");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->keys(), QStringList({"appAuthToken", "authToken", "expireTime", "mobile"}));
    EXPECT_EQ(stored->value("authToken"), sys::Value(""));

    // After a restart the login is read back whole.
    sys::UserDefaults::resetForTesting();
    EXPECT_EQ(account()->authToken(), "pay-token-in-the-clear");
    EXPECT_TRUE(account()->isLogin());
    NSUserDefaultszqp::zqp_setAccountInfo(nullptr);
    EXPECT_FALSE(NSUserDefaultszqp::zqp_AccountInfo());
    EXPECT_TRUE(
        sys::Keychain::defaultKeychain().accounts(NSUserDefaultszqp::kKeychainService).isEmpty());
}

TEST_F(PayCoreTest, EachUserRoleAndEnvironmentHasItsOwnSuite)
{
    EXPECT_FALSE(NSUserDefaultszqp::zqpDefaultUserDefaults());
    EXPECT_FALSE(account()->isLogin());
    EXPECT_TRUE(payLog().contains("错误userId为空，请先通过ZQPaySdk注册用户"));

    registerComplete("app-token-1");
    ASSERT_TRUE(NSUserDefaultszqp::zqpDefaultUserDefaults());
    EXPECT_EQ(NSUserDefaultszqp::zqpDefaultUserDefaults()->suiteName(), "10086-6");
    account()->loginAndUpdateCache(loginAnswer("pay-token-1", 7200), "app-token-1");
    EXPECT_TRUE(account()->isLogin());

    ZQPAPIUrlDeploy::setDeployEnvType(1);
    EXPECT_EQ(NSUserDefaultszqp::zqpDefaultUserDefaults()->suiteName(), "10086-6-1");
    EXPECT_FALSE(account()->isLogin());
    ZQPAPIUrlDeploy::setDeployEnvType(0);
    EXPECT_TRUE(account()->isLogin());

    // A user id that is not all digits never names a file of its own choosing.
    for (const char *userId : {"../../Library/x", "com.orbilo.institution", "a/b", "用户"}) {
        ASSERT_TRUE(ZQPCustomData::shareInstance()->registerUserId(userId, 6, "app-token-1"));
        const QString name = NSUserDefaultszqp::zqpDefaultUserDefaults()->suiteName();
        EXPECT_TRUE(name.startsWith("zqp-") && name.size() == 36) << name.toStdString();
        EXPECT_FALSE(account()->isLogin());
    }
}

TEST_F(PayCoreTest, OrderAnswersRefreshFlagsBalanceAndUserFacts)
{
    registerComplete("app-token-1");
    EXPECT_FALSE(account()->hasPayPwd());
    EXPECT_TRUE(account()->needPayPwd());
    EXPECT_EQ(account()->coinBalance(), sys::Decimal());

    account()->updateWithAddtional(
        sys::Value(sys::Dictionary::create({{"has_pay_password", true}, {"coin_balance", 99.9},
            {"agreement_web_url", "https://pay.example.com/agreement"},
            {"user_info", sys::Dictionary::create({{"name", "张三"}, {"owner_id", 778899}})}})),
        "app-token-1");
    EXPECT_TRUE(account()->hasPayPwd());
    EXPECT_TRUE(account()->needPayPwd());  // absent: still asked
    EXPECT_EQ(account()->coinBalance(), sys::Decimal::fromString("99.9"));
    EXPECT_EQ(account()->name(), "张三");
    EXPECT_EQ(account()->ownerId(), "778899");
    EXPECT_EQ(account()->agreementWebUrl(), "https://pay.example.com/agreement");
    EXPECT_TRUE(account()->payKeyWebUrl().isNull());

    // Without "user_info" the stored facts hold only the URLs; the whole entry is replaced.
    account()->updateWithAddtional(
        sys::Value(sys::Dictionary::create({{"need_pay_passwd", "0"}, {"coin_balance", "12.50"},
            {"pay_key_web_url", "https://pay.example.com/key"}})),
        "app-token-1");
    EXPECT_FALSE(account()->hasPayPwd());
    EXPECT_FALSE(account()->needPayPwd());
    EXPECT_EQ(account()->coinBalance(), sys::Decimal::fromString("12.5"));
    EXPECT_EQ(NSUserDefaultszqp::zqp_UserInfo()->keys(), QStringList{"payKeyUrl"});
    EXPECT_TRUE(account()->name().isNull());

    // An answer to an earlier user's request changes nothing; a balance that is not an exact
    // amount is refused, never rounded.
    account()->updateWithAddtional(
        sys::Value(sys::Dictionary::create({{"has_pay_password", true}})), "app-token-0");
    EXPECT_FALSE(account()->hasPayPwd());
    account()->updateWithAddtional(
        sys::Value(sys::Dictionary::create({{"coin_balance", "1.0000001"}})), "app-token-1");
    EXPECT_FALSE(account()->coinBalance()) << "unread, never 0";
    EXPECT_TRUE(payLog().last().startsWith("错误coin_balance不合法"));
}

// The holder's national ID number is kept across restarts with the user's facts, sealed in the
// keychain and never in the suite's file; the in-memory facts of one sign-in (pay-password
// flags, coins) are none of the next one's.
TEST_F(PayCoreTest, TheHoldersIdIsKeptSealedAndTheFactsEndWithTheSignIn)
{
    registerComplete("app-token-1");
    account()->updateWithAddtional(
        sys::Value(sys::Dictionary::create({{"has_pay_password", true}, {"need_pay_passwd", false},
            {"coin_balance", "88"},
            {"user_info",
                sys::Dictionary::create({{"name", "张三"}, {"owner_id", "330106199001011234"}})}})),
        "app-token-1");
    EXPECT_EQ(account()->ownerId(), "330106199001011234");
    sys::UserDefaults *suite = NSUserDefaultszqp::zqpDefaultUserDefaults();
    ASSERT_TRUE(suite);
    ASSERT_TRUE(suite->synchronize());
    const QByteArray onDisk = fileBytes(suite->filePath());
    ASSERT_TRUE(onDisk.contains("张三")) << "the name is kept";
    EXPECT_FALSE(onDisk.contains("330106199001011234"));
    EXPECT_FALSE(fileBytes(sys::Keychain::defaultKeychain().storePath()).contains("3301061990"));

    // After a restart it is read back; an answer without it forgets it.
    sys::UserDefaults::resetForTesting();
    EXPECT_EQ(account()->ownerId(), "330106199001011234");
    EXPECT_EQ(account()->name(), "张三");

    // An ID number an earlier version left in the suite is read, and sealed on the way.
    suite = NSUserDefaultszqp::zqpDefaultUserDefaults();
    auto old = suite->dictionaryForKey(NSUserDefaultszqp::kUserInfoKey)->mutableCopy();
    old->set(QString::fromLatin1(ZQPAccountManager::kOwnerIdKey), "330106199001019999");
    suite->setValue(NSUserDefaultszqp::kUserInfoKey, sys::Value(old));
    ASSERT_TRUE(suite->synchronize());
    EXPECT_EQ(account()->ownerId(), "330106199001019999");
    ASSERT_TRUE(suite->synchronize());
    EXPECT_FALSE(fileBytes(suite->filePath()).contains("330106199001019999"));
    EXPECT_EQ(account()->ownerId(), "330106199001019999");

    account()->updateWithAddtional(
        sys::Value(sys::Dictionary::create({{"user_info", sys::Dictionary::create()}})),
        "app-token-1");
    EXPECT_TRUE(account()->ownerId().isNull());
    EXPECT_TRUE(
        sys::Keychain::defaultKeychain().accounts(NSUserDefaultszqp::kKeychainService).isEmpty());

    // Signed out (the registration cleared), then another sign-in: nothing of the first.
    ZQPCustomData::shareInstance()->setAppAuthToken(QString());
    for (const char *token : {"", "app-token-2"}) {
        if (*token)
            registerComplete(token);
        EXPECT_FALSE(account()->hasPayPwd()) << token;
        EXPECT_TRUE(account()->needPayPwd()) << token;
        EXPECT_EQ(account()->coinBalance(), sys::Decimal()) << token;
    }
    account()->setHasPayPwd(true);
    EXPECT_TRUE(account()->hasPayPwd()) << "set for the sign-in of now";
}
