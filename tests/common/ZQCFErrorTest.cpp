/*
 * Checks how errors get their code, domain and reason. A composed code is a configured prefix
 * followed by four digits of the original code; wrapping a system error composes its code and
 * picks a reason to show, while the original code and text stay readable. The configuration is a
 * process-wide singleton, so the fixture resets it around each test.
 */
#include "common/ZQCFError.h"
#include "common/ZQCFErrorConfig.h"
#include "sys/Singleton.h"
#include "sys/UrlError.h"

#include <gtest/gtest.h>

namespace {

// Every test starts from the default configuration.
class ZQCFErrorTest : public ::testing::Test {
protected:
    void SetUp() override { sys::Singleton<ZQCFErrorConfig>::reset(); }
    void TearDown() override { sys::Singleton<ZQCFErrorConfig>::reset(); }
};

}  // namespace

TEST_F(ZQCFErrorTest, ComposedCodesTable)
{
    // The default prefix is 100101. The sign is dropped and the last four digits are kept, padded
    // with zeros: 7 gives 0007, 123456 gives 3456. The last row is the smallest qint64, whose
    // magnitude 9223372036854775808 does not fit the type; it must still end in 5808.
    const struct {
        qint64 code;
        qint64 composed;
    } cases[] = {
        {-1009, 1001011009},
        {7, 1001010007},
        {123456, 1001013456},
        {0, 1001010000},
        {10000, 1001010000},
        {-9223372036854775807LL - 1, 1001015808},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZQCFError::errorCodeWithCode(c.code), c.composed) << c.code;
}

TEST_F(ZQCFErrorTest, ConfigurationChangesPrefixAndDomain)
{
    // Built before the configuration changes, to show the default domain.
    const ZQCFError before = ZQCFError::errorWithCode(5, QStringLiteral("r"));
    EXPECT_EQ(before.domain(), QStringLiteral("NUVO-Foundation"));
    ZQCFError::configDefaultWithDomain(
        QStringLiteral("X"), QStringLiteral("2"), QStringLiteral("003"), QStringLiteral("04"));
    // "2" + "003" + "04" + "1001".
    EXPECT_EQ(ZQCFError::errorCodeWithCode(-1001), 2003041001LL);
    const ZQCFError after = ZQCFError::errorWithCode(-1001, QStringLiteral("r"));
    EXPECT_EQ(after.domain(), QStringLiteral("X"));
    EXPECT_EQ(after.code(), -1001);  // not composed
    // Nothing was wrapped, so the original fields stay at zero and null.
    EXPECT_EQ(after.originalCode(), 0);
    EXPECT_TRUE(after.originalReason().isNull());
}

TEST_F(ZQCFErrorTest, WrappingSystemErrors)
{
    const struct {
        sys::Error error;
        QString reason;
        QString originalReason;
    } cases[] = {
        {sys::UrlError::make(sys::UrlError::kNotConnectedToInternet, QStringLiteral("offline")),
            ZQCFError::kNetworkReason, QStringLiteral("offline")},
        {sys::Error(QStringLiteral("Other"), 42, QStringLiteral("desc")), ZQCFError::kUnknownReason,
            QStringLiteral("desc")},
        // An empty failure reason is still the original reason, but not the shown one.
        {sys::Error(QStringLiteral("Other"), 42, QStringLiteral("desc"), QStringLiteral("")),
            ZQCFError::kUnknownReason, QStringLiteral("")},
        {sys::Error(QStringLiteral("Other"), 42, QStringLiteral("desc"), QStringLiteral("为何")),
            QStringLiteral("为何"), QStringLiteral("为何")},
    };
    for (const auto &c : cases) {
        const ZQCFError wrapped = ZQCFError::errorWithError(c.error);
        EXPECT_EQ(wrapped.domain(), c.error.domain);
        EXPECT_EQ(wrapped.code(), ZQCFError::errorCodeWithCode(c.error.code));
        EXPECT_EQ(wrapped.reason(), c.reason);
        EXPECT_EQ(wrapped.originalCode(), c.error.code);
        EXPECT_EQ(wrapped.originalReason(), c.originalReason);
        // QString compares null and empty as equal, so the check above cannot tell a missing
        // reason from an empty one.
        EXPECT_EQ(wrapped.originalReason().isNull(), c.originalReason.isNull());
    }
    EXPECT_EQ(ZQCFError::errorWithError(sys::UrlError::make(-1009, QString())).code(), 1001011009);
}
