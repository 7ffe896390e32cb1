// Verification codes on the local platform server: a code serves one successful check, five
// wrong tries end it, a code goes out only for the captcha its device was shown and no more
// often than the app counts down for.
#include "api/PlatformServerTestSupport.h"

using namespace platformtest;

namespace {

class PlatformServerCodesTest : public PlatformServerFixture {
protected:
    ServerOutcome loginByCode(const QString &code)
    {
        return login(sys::Dictionary::create(
            {{"mobile", kMasterMobile}, {"code", code}, {"countryCode", "+86"}}));
    }

    ServerOutcome checkRegistryCode(const QString &mobile, const QString &code)
    {
        ServerOutcome o;
        APIInstitutionWrapper::registerVerifyCodeWithMobile(mobile, QStringLiteral("+86"), code,
            serverSucceedInto(&o), serverFailInto(&o), &_context);
        EXPECT_TRUE(wait(o));
        return o;
    }
};

TEST_F(PlatformServerCodesTest, FiveWrongTriesEndACode)
{
    ASSERT_TRUE(requestCode(CodeFor::Account, kMasterMobile).succeeded);
    const QString code = codeFor(kMasterMobile);
    const QString wrong = code == QStringLiteral("000000") ? "111111" : "000000";
    for (int attempt = 1; attempt <= 4; ++attempt)
        EXPECT_EQ(loginByCode(wrong).error.code, kCodeWrongCode) << attempt;
    // Four wrong tries leave the code; the fifth ends it, so the right one comes too late.
    EXPECT_EQ(loginByCode(wrong).error.code, kCodeWrongCode);
    EXPECT_EQ(loginByCode(code).error.code, kCodeWrongCode);
}

TEST_F(PlatformServerCodesTest, ASuccessfulCheckUsesTheCodeUp)
{
    const QString mobile = QStringLiteral("13700006666");
    ASSERT_TRUE(requestCode(CodeFor::Registration, mobile).succeeded);
    const QString code = codeFor(mobile);
    EXPECT_TRUE(checkRegistryCode(mobile, code).succeeded);
    EXPECT_EQ(checkRegistryCode(mobile, code).error.code, kCodeWrongCode);
}

TEST_F(PlatformServerCodesTest, ACodeGoesOutOnlyForTheRightCaptchaAndNotTooOften)
{
    const QString mobile = QStringLiteral("13700007777");
    // Without a picture, a wrong text, or the right text of a picture already answered.
    EXPECT_EQ(requestCode(CodeFor::Registration, mobile, QStringLiteral("1234")).error.code,
        kCodeWrongCaptcha);
    const QString shown = fetchCaptcha();
    const QString wrong = shown == QStringLiteral("1000") ? "1001" : "1000";
    EXPECT_EQ(requestCode(CodeFor::Registration, mobile, wrong).error.code, kCodeWrongCaptcha);
    EXPECT_EQ(requestCode(CodeFor::Registration, mobile, shown).error.code, kCodeWrongCaptcha);
    EXPECT_TRUE(codeFor(mobile).isEmpty());

    EXPECT_TRUE(requestCode(CodeFor::Registration, mobile).succeeded);
    // Again within the app's count-down: refused; by telephone instead: sent.
    EXPECT_EQ(requestCode(CodeFor::Registration, mobile).error.code, kCodeTooFrequent);
    EXPECT_TRUE(requestCode(CodeFor::Registration, mobile, QString(), "10").succeeded);
}

TEST(CodeGuardTest, LimitsSendsPerNumberAndAddressAndGivesEachCaptchaOneGuess)
{
    CodeGuard guard;
    qint64 now = 1000000;
    guard.setClockForTesting([&now] { return now; });

    EXPECT_TRUE(guard.allowSend("1", "sms", "a"));
    EXPECT_FALSE(guard.allowSend("1", "sms", "a")) << "within the count-down";
    now += CodeGuard::kResendSeconds - 1;
    EXPECT_FALSE(guard.allowSend("1", "sms", "a"));
    now += 1;
    EXPECT_TRUE(guard.allowSend("1", "sms", "a"));
    for (int i = 2; i < CodeGuard::kPerMobilePerHour; ++i) {
        now += CodeGuard::kResendSeconds;
        EXPECT_TRUE(guard.allowSend("1", "sms", "b")) << i;
    }
    now += CodeGuard::kResendSeconds;
    EXPECT_FALSE(guard.allowSend("1", "sms", "c")) << "more than the hour allows one number";
    now += 3600;
    EXPECT_TRUE(guard.allowSend("1", "sms", "c")) << "an hour later";

    // One client sending to many numbers.
    int sent = 0;
    for (int i = 0; i < 2 * CodeGuard::kPerAddressPerHour; ++i)
        sent += guard.allowSend(QString::number(100 + i), "sms", "d");
    EXPECT_EQ(sent, CodeGuard::kPerAddressPerHour);

    guard.rememberCaptcha("dev", "4321");
    EXPECT_FALSE(guard.takeCaptcha("dev", "1234"));
    EXPECT_FALSE(guard.takeCaptcha("dev", "4321")) << "the wrong guess used the picture up";
    guard.rememberCaptcha("dev", "4321");
    now += CodeGuard::kCaptchaSeconds + 1;
    EXPECT_FALSE(guard.takeCaptcha("dev", "4321")) << "expired";
    guard.rememberCaptcha("dev", "4321");
    EXPECT_TRUE(guard.takeCaptcha("dev", " 4321 "));
}

}  // namespace
