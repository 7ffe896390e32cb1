// Inputs the fuzz targets (fuzz/) found faults with, kept as tests of the normal suite.
#include "sys/HttpRequest.h"
#include "sys/Json.h"
#include "sys/PercentCoding.h"
#include "sys/PropertyList.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sys;

// A UTF-8 sequence cut off by the end of the text: the reader took its continuation bytes past
// the end of the buffer (a heap overflow under AddressSanitizer) before refusing it.
TEST(FuzzFindings, JsonWithATruncatedUtf8SequenceAtTheEndIsRefused)
{
    for (const QByteArray &text : {QByteArray("\"{\xf0"), QByteArray("\"\xe4\xb8"),
             QByteArray("[\"\xf4\x8f\xbf"), QByteArray("{\"\xc3")}) {
        QString error;
        EXPECT_TRUE(Json::parse(text, {.allowFragments = true}, &error).isNil())
            << text.toHex().toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

// A negative zero was written as "-0", which reads back as the integer 0.
TEST(FuzzFindings, NegativeZeroKeepsItsSignThroughJson)
{
    const QByteArray written = Json::serialize(Value(-0.0), {});
    EXPECT_EQ(written, "-0.0");
    const Value back = Json::parse(written, {.allowFragments = true});
    ASSERT_TRUE(back.isDouble());
    EXPECT_TRUE(std::signbit(back.toDouble()));
    EXPECT_EQ(Json::serialize(back, {}), written);
    EXPECT_EQ(Json::serialize(Value(0.0), {}), "0");
}

// The UTF-8 decoder dropped an escaped U+FEFF at the start as if it were a byte-order mark.
TEST(FuzzFindings, PercentDecodingKeepsALeadingFeff)
{
    const QString text = QString(QChar(0xfeff)) + QStringLiteral("abc");
    EXPECT_EQ(PercentCoding::decodeStrict(QStringLiteral("%EF%BB%BFabc")), text);
    EXPECT_EQ(PercentCoding::decodeStrict(QString::fromLatin1(percentEncode(text))), text);
    EXPECT_EQ(PercentCoding::decodeStrict(text), text);
}

// libplist aborts the process (an assertion in its string getters) on a binary list whose
// string or key holds a NUL; such a list is refused before it reaches them.
TEST(FuzzFindings, BinaryPropertyListsWithANulInTextAreRefused)
{
    const char *hostile[] = {
        // {"k": "v\0w"}
        "62706c6973743030d10102516b53760077080b0d00000000000001010000000000000003000000000000000000"
        "00000000000011",
        // {"a\0b": "x"}
        "62706c6973743030d10102536100625178080b0f00000000000001010000000000000003000000000000000000"
        "00000000000011",
        // ["中\0"] as UTF-16
        "62706c6973743030a101624e2d0000080a00000000000001010000000000000002000000000000000000000000"
        "0000"
        "000f",
    };
    for (const char *hex : hostile) {
        QString error;
        EXPECT_TRUE(PropertyList::read(QByteArray::fromHex(hex), &error).isNil()) << hex;
        EXPECT_TRUE(error.contains(QStringLiteral("NUL"))) << error.toStdString();
    }
    // The same list with a space instead reads.
    const QByteArray fine = QByteArray::fromHex(
        "62706c6973743030d10102516b53762077080b0d000000000000010100000000000000030000000000000000"
        "0000000000000011");
    QString error;
    const Value v = PropertyList::read(fine, &error);
    EXPECT_EQ(v[QStringLiteral("k")].toString(), QStringLiteral("v w")) << error.toStdString();
}

// A binary date before 2001 came back up to two seconds later: libplist drops the sign of the
// fraction of a negative time.
TEST(FuzzFindings, BinaryDatesBefore2001KeepTheirFraction)
{
    // {"d": 1990-01-01 00:00:00.25 UTC}, as Python's plistlib writes it
    const QByteArray list
        = QByteArray::fromHex("62706c6973743030d10102516433c1b4b12affc00000080b0d000000"
                              "0000000101000000000000000300000000000000000000000000000016");
    QString error;
    const Value v = PropertyList::read(list, &error);
    ASSERT_TRUE(v[QStringLiteral("d")].isDate()) << error.toStdString();
    EXPECT_NEAR(v[QStringLiteral("d")].toDate(), 631152000.25, 1e-6);
    const Value again
        = PropertyList::read(PropertyList::write(v, nullptr, PropertyList::Format::Binary), &error);
    EXPECT_NEAR(again[QStringLiteral("d")].toDate(), 631152000.25, 1e-6);
}

// A binary date at a whole microsecond came back a microsecond lower: libplist hands a date over
// as whole seconds and a fraction cut toward zero, and the double it keeps for 100.0015 s is a
// hair below. A fraction between microseconds is written to the nearest one.
TEST(FuzzFindings, BinaryDatesComeBackAtTheMicrosecondTheyWereWrittenWith)
{
    constexpr double k2001 = 978307200;
    const struct {
        double since2001;
        double expected;
    } cases[] = {
        {100.0015, 100.0015},
        {100.0015004, 100.0015},
        {100.0014996, 100.0015},
        {-5.25, -5.25},
        {820000000.000001, 820000000.000001},
    };
    for (const auto &c : cases) {
        const Value original = Value::date(k2001 + c.since2001);
        QString error;
        const QByteArray written
            = PropertyList::write(original, &error, PropertyList::Format::Binary);
        ASSERT_FALSE(written.isEmpty()) << qPrintable(error);
        const Value back = PropertyList::read(written, &error);
        ASSERT_TRUE(back.isDate()) << qPrintable(error);
        EXPECT_NEAR(back.toDate() - k2001, c.expected, 3e-7) << c.since2001;
        EXPECT_EQ(PropertyList::write(back, nullptr, PropertyList::Format::Binary), written)
            << c.since2001;
    }
}
