/*
 * Pins down a decimal number kept as a signed 64-bit count of millionths. Input from text, JSON or
 * a plain number is either held exactly or refused with a code; nothing is rounded on the way in.
 * Multiplying and dividing round to the nearest millionth, halves away from zero, and a result
 * that doesn't fit comes back as an empty optional. The tables run from input through the stored
 * count to the printed text, so a change to parsing, range or rounding shows up as one failing
 * row.
 */
#include "sys/Decimal.h"

#include "sys/Json.h"
#include "sys/Value.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using sys::Decimal;

// A text that can't be read marks the test as failed but doesn't stop it: the caller goes on with
// zero, so later mismatches in the same test may only be echoes of this one.
Decimal dec(const char *text)
{
    const std::optional<Decimal> d = Decimal::fromString(QString::fromLatin1(text));
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Decimal());
}

// The refusal's code, or 0 when the input was taken.
qint64 refusalOf(const sys::Value &input)
{
    sys::Error error;
    return Decimal::fromValue(input, &error) ? 0 : error.code;
}

}  // namespace

TEST(Decimal, ReadsTextsAndJsonNumbersExactly)
{
    // The middle column is the value times 1,000,000: 12.50 is stored as 12,500,000 and 25E-6 as
    // 25. A zero stays zero whatever its exponent, so "0e999999999999999" must not be refused for
    // range.
    const struct {
        sys::Value input;
        qint64 micros;
        const char *shortest;
    } cases[] = {
        {"12.50", 12'500'000, "12.5"},
        {"-1", -1'000'000, "-1"},
        {"0.0009", 900, "0.0009"},
        {"+.5", 500'000, "0.5"},
        {"3.", 3'000'000, "3"},
        {"-0", 0, "0"},
        {"0.10000000", 100'000, "0.1"},  // zeros beyond the sixth decimal lose nothing
        {"1.5e2", 150'000'000, "150"},
        {"25E-6", 25, "0.000025"},
        {"0e999999999999999", 0, "0"},
        {"123456.78", 123'456'780'000, "123456.78"},
        {"9223372036854.775807", std::numeric_limits<qint64>::max(), "9223372036854.775807"},
        {"-9223372036854.775807", -std::numeric_limits<qint64>::max(), "-9223372036854.775807"},
        // JSON numbers by their shortest round-trip text, never by the binary value.
        {0.1, 100'000, "0.1"},
        {99.9, 99'900'000, "99.9"},
        {12.5, 12'500'000, "12.5"},
        {-1, -1'000'000, "-1"},
        {50, 50'000'000, "50"},
        {0.000001, 1, "0.000001"},
        {1e12, 1'000'000'000'000'000'000, "1000000000000"},
    };
    for (const auto &c : cases) {
        const std::optional<Decimal> d = Decimal::fromValue(c.input);
        // Has to stop the test here, since the lines below dereference the optional.
        ASSERT_TRUE(d.has_value()) << c.input.description().toStdString();
        EXPECT_EQ(d->micros(), c.micros) << c.input.description().toStdString();
        EXPECT_EQ(d->toString().toStdString(), c.shortest);
        EXPECT_EQ(Decimal::fromString(d->toString()), d) << "the shortest text reads back";
    }
    // The last two need more than six decimals even in their shortest form: 1e-7 has seven and
    // 0.30000000000000004 has seventeen. They are refused, not rounded to 0 and 0.3.
    const sys::Value json = sys::Json::parse("[0.1, 99.9, 1e-7, 0.30000000000000004]");
    EXPECT_EQ(Decimal::fromValue(json.at(0)), dec("0.1"));
    EXPECT_EQ(Decimal::fromValue(json.at(1)), dec("99.9"));
    EXPECT_EQ(refusalOf(json.at(2)), Decimal::TooPrecise);
    EXPECT_EQ(refusalOf(json.at(3)), Decimal::TooPrecise);
}

TEST(Decimal, RefusesWhatItCannotHoldExactly)
{
    // The limit is 2^63 - 1 millionths. 9223372036855 as an integer is small enough for 64 bits,
    // but times 1,000,000 it passes that limit. Infinity counts as out of range while NaN is not a
    // number, and true is refused instead of being read as 1.
    const struct {
        sys::Value input;
        qint64 code;
    } cases[] = {
        {"0.0000001", Decimal::TooPrecise},
        {"1.2345678", Decimal::TooPrecise},
        {"1e-7", Decimal::TooPrecise},
        {1.2345678, Decimal::TooPrecise},
        {"9223372036854.775808", Decimal::OutOfRange},
        {"1e13", Decimal::OutOfRange},
        {"1e999999999999999999999", Decimal::OutOfRange},
        {1e300, Decimal::OutOfRange},
        {qint64(9'223'372'036'855), Decimal::OutOfRange},
        {sys::Value::unsignedInt(std::numeric_limits<quint64>::max()), Decimal::OutOfRange},
        {std::numeric_limits<double>::infinity(), Decimal::OutOfRange},
        {"abc", Decimal::NotANumber},
        {"", Decimal::NotANumber},
        {".", Decimal::NotANumber},
        {"-", Decimal::NotANumber},
        {" 12.5", Decimal::NotANumber},
        {"12.5 ", Decimal::NotANumber},
        {"1,000.5", Decimal::NotANumber},
        {"12.5abc", Decimal::NotANumber},
        {"1e", Decimal::NotANumber},
        {"1.2.3", Decimal::NotANumber},
        {"NaN", Decimal::NotANumber},
        {"１２", Decimal::NotANumber},  // full-width digits
        {std::numeric_limits<double>::quiet_NaN(), Decimal::NotANumber},
        {true, Decimal::NotANumber},
        {sys::Value(), Decimal::NotANumber},
        {sys::Value::null(), Decimal::NotANumber},
        {sys::Value(sys::Array::create({1})), Decimal::NotANumber},
    };
    for (const auto &c : cases) {
        // Made anew for each row, so a code left by the row before can't satisfy the checks.
        sys::Error error;
        EXPECT_FALSE(Decimal::fromValue(c.input, &error)) << c.input.description().toStdString();
        EXPECT_EQ(error.domain, Decimal::kErrorDomain);
        EXPECT_EQ(error.code, c.code) << c.input.description().toStdString();
    }
    // The range is symmetric. The lowest 64-bit value has no positive counterpart, so admitting it
    // would let a negation overflow.
    EXPECT_FALSE(Decimal::fromMicros(std::numeric_limits<qint64>::min()));
}

TEST(Decimal, ArithmeticIsExactAndChecked)
{
    // 99.9 x 3 x 85 / 100: a discount of a price bought three times, exact all the way.
    const Decimal total = dec("99.9").multiply(3)->multiply(85)->divide(dec("100")).value();
    EXPECT_EQ(total, dec("254.745"));
    EXPECT_EQ(total.toFixed(2), "254.75");
    EXPECT_EQ(dec("1000").divide(dec("3")), dec("333.333333"));
    EXPECT_EQ(dec("2").divide(dec("3")), dec("0.666667"));
    EXPECT_EQ(dec("-2").divide(dec("3")), dec("-0.666667"));
    // Half a millionth rounds up to a whole one here, while the 0.4 of a millionth further down
    // rounds to zero.
    EXPECT_EQ(dec("0.000001").multiply(dec("0.5")), dec("0.000001"));  // half away from zero
    EXPECT_EQ(dec("-0.000001").multiply(dec("0.5")), dec("-0.000001"));
    EXPECT_EQ(dec("0.000001").multiply(dec("0.4")), Decimal());
    EXPECT_EQ(dec("12.5").multiply(dec("0.8")), dec("10"));
    EXPECT_EQ(dec("0.1").add(dec("0.2")), dec("0.3"));
    EXPECT_EQ(dec("0.1").subtract(dec("0.3")), dec("-0.2"));
    EXPECT_EQ(dec("5").negated(), dec("-5"));

    const Decimal max = Decimal::fromMicros(std::numeric_limits<qint64>::max()).value();
    sys::Error error;
    EXPECT_FALSE(max.add(dec("0.000001"), &error));
    EXPECT_EQ(error.code, Decimal::OutOfRange);
    // One millionth below the negated maximum is -2^63, which a 64-bit integer could hold, yet it
    // must be refused to keep the range symmetric.
    EXPECT_FALSE(max.negated().subtract(dec("0.000001")));
    EXPECT_FALSE(max.multiply(2));
    EXPECT_FALSE(max.multiply(dec("1.000001")));
    EXPECT_FALSE(max.divide(dec("0.5")));
    // The error still holds OutOfRange from above, so the next check also shows that a new failure
    // overwrites the old code.
    EXPECT_FALSE(dec("1").divide(Decimal(), &error));
    EXPECT_EQ(error.code, Decimal::DivisionByZero);
    // The integer itself fits in 64 bits, but its count of millionths doesn't.
    EXPECT_FALSE(Decimal::fromInteger(std::numeric_limits<qint64>::max()));
    EXPECT_EQ(Decimal::fromInteger(-7), dec("-7"));

    EXPECT_LT(dec("0.1"), dec("0.2"));
    EXPECT_GT(dec("-0.1"), dec("-0.2"));
    EXPECT_EQ(dec("12.50"), dec("12.5"));
    EXPECT_NE(dec("12.5"), dec("12.500001"));
    EXPECT_TRUE(dec("-0.5").isNegative());
    EXPECT_TRUE(dec("0.000").isZero());
}

TEST(Decimal, FixedTextsRoundHalfAwayFromZero)
{
    // Rounding happens once, from the full value: 0.124999 gives 0.12 and doesn't climb through
    // 0.125 to 0.13. A carry may add a digit, as 9.95 does in becoming 10.0. The last two rows
    // round past the largest storable value: 9223372036855 would be 9,223,372,036,855,000,000
    // millionths, so the rounded result can't be put back into the 64-bit count before printing.
    const struct {
        const char *value;
        int places;
        const char *text;
    } cases[] = {
        {"254.745", 2, "254.75"},
        {"0.125", 2, "0.13"},
        {"-0.125", 2, "-0.13"},
        {"0.124999", 2, "0.12"},
        {"-0.004", 2, "0.00"},  // no "-0.00" for money
        {"12.5", 2, "12.50"},
        {"12.25", 1, "12.3"},
        {"-12.25", 1, "-12.3"},
        {"9.95", 1, "10.0"},
        {"0.5", 0, "1"},
        {"-2.5", 0, "-3"},
        {"0.000001", 6, "0.000001"},
        {"7", 9, "7.000000"},  // no more decimals than a decimal holds
        {"9223372036854.775807", 2, "9223372036854.78"},
        {"-9223372036854.775807", 0, "-9223372036855"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dec(c.value).toFixed(c.places).toStdString(), c.text)
            << c.value << " to " << c.places;
}
