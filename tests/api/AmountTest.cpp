// The two amount readers every money screen uses.
#include "api/Amount.h"
#include "sys/Value.h"

#include <gtest/gtest.h>

namespace {

struct AmountCase {
    const char *name;
    sys::Value value;
    // Compared as text without trailing zeros, so "12.50" is expected as 12.5.
    std::optional<QString> exact;  // the amount's shortest text, or nothing
    QString shown;
};

// GoogleTest prints a parameter through this operator, so a failure shows the row's name.
std::ostream &operator<<(std::ostream &os, const AmountCase &c)
{
    return os << c.name;
}

class AmountTest : public ::testing::TestWithParam<AmountCase> { };

TEST_P(AmountTest, ReadsExactlyOrNotAtAll)
{
    const AmountCase &c = GetParam();
    const std::optional<sys::Decimal> read = Amount::strict(c.value);
    // Has to be an ASSERT: the block below dereferences c.exact after testing only read, which is
    // sound only when both are present or both absent.
    ASSERT_EQ(read.has_value(), c.exact.has_value());
    if (read) {
        EXPECT_EQ(read->toString(), *c.exact);
    }
    EXPECT_EQ(Amount::display(c.value), c.shown);
    if (c.value.isString()) {
        // The reader for plain text must agree with the one for values, also when both refuse.
        EXPECT_EQ(Amount::strict(c.value.toString()), read);
    }
}

// Display rounds halves away from zero: 254.745 gives 254.75 and -0.005 gives -0.01. Text is read
// whole or not at all, so "12abc" does not become 12, and seven decimals are refused rather than
// rounded.
const AmountCase kCases[] = {
    {"integer", sys::Value(qint64(3000)), QString("3000"), "3000.00"},
    {"doubleByItsShortestText", sys::Value(99.9), QString("99.9"), "99.90"},
    {"text", sys::Value("12.50"), QString("12.5"), "12.50"},
    {"negativeText", sys::Value("-0.005"), QString("-0.005"), "-0.01"},
    {"leadingPoint", sys::Value(".5"), QString("0.5"), "0.50"},
    {"sixDecimals", sys::Value("254.745"), QString("254.745"), "254.75"},
    {"tooPrecise", sys::Value("1.0000001"), std::nullopt, "--"},
    {"exponent", sys::Value("1e3"), std::nullopt, "--"},
    {"plusSign", sys::Value("+5"), std::nullopt, "--"},
    {"spaces", sys::Value(" 12.5"), std::nullopt, "--"},
    {"currency", sys::Value("￥12"), std::nullopt, "--"},
    {"separator", sys::Value("1,000"), std::nullopt, "--"},
    {"twoPoints", sys::Value("1.2.3"), std::nullopt, "--"},
    {"leadingNumberOnly", sys::Value("12abc"), std::nullopt, "--"},
    {"emptyText", sys::Value(""), std::nullopt, "--"},
    {"pointAlone", sys::Value("."), std::nullopt, "--"},
    {"beyondTheRange", sys::Value("99999999999999"), std::nullopt, "--"},
    {"boolean", sys::Value(true), std::nullopt, "--"},
    {"nil", sys::Value(), std::nullopt, "--"},
    {"null", sys::Value::null(), std::nullopt, "--"},
    {"dictionary", sys::Value(sys::Dictionary::create()), std::nullopt, "--"},
};

// The names become part of the test names, where GoogleTest wants unique ones without spaces,
// hence the camel case.
INSTANTIATE_TEST_SUITE_P(Values, AmountTest, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<AmountCase> &info) { return std::string(info.param.name); });

TEST(AmountDisplay, ShowsTheDecimalsAskedFor)
{
    // With one decimal, 0.05 is again a half and goes up to 0.1.
    EXPECT_EQ(Amount::display(Amount::strict(QStringLiteral("0.05")), 1), "0.1");
    EXPECT_EQ(Amount::display(std::optional<sys::Decimal>(), 1), Amount::kUnreadableText);
}

}  // namespace
