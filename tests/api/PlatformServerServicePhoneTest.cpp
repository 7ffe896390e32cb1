// The local platform server's hotline numbers and recommended-student mobile: what the phone
// screens write is what the telephone screen and the next visit read back.
#include "api/PlatformServerTestSupport.h"

#include <gtest/gtest.h>

using namespace platformserver;

namespace {

// Drives the phone endpoints with signed posts and compares each write's answer code with what a
// later read returns. In two of the tests an acceptable value is written first, so that the
// refused ones after it can be shown to have left it alone. The remaining test goes the other way
// round: it edits the stored institution record directly and then looks at how the endpoints
// answer the session that is already open.
class PlatformServerServicePhoneTest : public platformtest::PlatformServerFixture { };

TEST_F(PlatformServerServicePhoneTest, HotlineNumbersAreTheTelephoneText)
{
    const QString token = signIn();
    const sys::DictionaryPtr has400 = signedPost(QStringLiteral("/service/has400.do"), token, {});
    ASSERT_TRUE(has400);
    EXPECT_TRUE(has400->value("data")["has400"].toBool()) << "the demo institution has a line";
    const auto read = [&] {
        const sys::DictionaryPtr answer
            = signedPost(QStringLiteral("/app/auth/mobile.do"), token, {{"mobileOptType", "1"}});
        return answer ? answer->value("data")["mobile"].toString() : QStringLiteral("<none>");
    };
    const struct {
        std::string mobile;
        qint64 code;
    } writes[] = {
        {"01012345678,13800001002,", 0},
        {"1,2,3,4,5,6", 400},
        {"1;2", 400},
        {"1,,2", 400},
        // Numbers the line cannot ring: no area code, too short, abroad.
        {"057188886666,12345,", 400},
        {"88886666,", 400},
        {"+8613800001002,", 400},
    };
    // The accepted row has to run first. Each later row is refused, so the read after the loop
    // finds the first row's text only if none of them was saved, even in part.
    for (const auto &w : writes) {
        SCOPED_TRACE(w.mobile);
        const sys::DictionaryPtr answer
            = signedPost(QStringLiteral("/app/auth/update400.do"), token, {{"mobile", w.mobile}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->value("code").toInt(), w.code);
    }
    EXPECT_EQ(read(), QStringLiteral("01012345678,13800001002,"))
        << "refused writes change nothing";
    // The telephone screen saves back what it reads.
    EXPECT_EQ(signedPost(QStringLiteral("/app/auth/mobile.do"), token,
                  {{"mobileOptType", "2"}, {"mobile", "01012345678,13800001002,"}})
                  ->value("code")
                  .toInt(),
        0);
    EXPECT_EQ(read(), QStringLiteral("01012345678,13800001002,"));
}

TEST_F(PlatformServerServicePhoneTest, HotlineNeedsALine)
{
    const QString token = signIn();
    sys::DictionaryPtr profile = _server->store().record(
        Store::kSeedInstitution, QStringLiteral("institution"), Store::kSeedInstitution);
    ASSERT_TRUE(profile);
    // The change is made on a copy and reaches the store through saveProfile; the endpoints must
    // then report has400 as false without a new sign-in.
    profile = profile->mutableCopy();
    profile->set(QStringLiteral("has400"), false);
    ASSERT_TRUE(InstitutionData(_server->store(), Store::kSeedInstitution).saveProfile(profile));
    EXPECT_FALSE(signedPost(QStringLiteral("/service/has400.do"), token, {})
                     ->value("data")["has400"]
                     .toBool());
    EXPECT_NE(signedPost(QStringLiteral("/app/auth/update400.do"), token, {{"mobile", "1"}})
                  ->value("code")
                  .toInt(),
        0);
}

TEST_F(PlatformServerServicePhoneTest, OpportunityPhoneIsOneMainlandMobile)
{
    const QString path = QStringLiteral("/app/auth/updateOpportunityPhone.do");
    EXPECT_NE(signedPost(path, QString(), {{"value", "13800001002"}})->value("code").toInt(), 0)
        << "no session, no change";
    const QString token = signIn();
    const struct {
        std::string value;
        qint64 code;
    } writes[] = {
        {"13800001002", 0},
        {"138000010021", 400},
        {"23800001002", 400},
        {"1380000 1002", 400},
    };
    // Only the first value is exactly eleven digits starting with 1. The others have twelve
    // digits, start with 2 or hold a space, and 13800001002 must still be there when the loop
    // ends.
    for (const auto &w : writes) {
        SCOPED_TRACE(w.value);
        EXPECT_EQ(signedPost(path, token, {{"value", w.value}})->value("code").toInt(), w.code);
    }
    const sys::DictionaryPtr answer
        = signedPost(QStringLiteral("/app/auth/getOpportunityPhone.do"), token, {});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->value("data")["value"].toString(), QStringLiteral("13800001002"));
}

}  // namespace
