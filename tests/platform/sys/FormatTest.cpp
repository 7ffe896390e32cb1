/*
 * Checks sys::format, a printf-like formatter that also takes %@ for objects, by comparing its
 * output with literal UTF-8 texts. The tests build tables of lambdas, and the formatting happens
 * only when expectCases walks a table, so locals captured by reference have to outlive that call.
 * A few checks stand outside the tables because their text holds an address that changes from run
 * to run. The last test switches the numeric locale of the whole process, formats under it and
 * sets the old locale back before it checks anything.
 */
#include "sys/Format.h"

#include <QObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace {

// Holds the call itself instead of its result, so the formatting runs inside the checking loop,
// where a mismatch is reported under the case's name.
struct Case {
    const char *name;
    std::function<QString()> run;
    const char *expected;
};

// A sys::Object whose description differs from its class name, so the expected text of %@ shows
// which of the two gets printed.
class Named final : public sys::Object {
public:
    QString className() const override { return QStringLiteral("Named"); }
    QString description() const override { return QStringLiteral("<Named: 张三>"); }
};

// Uses EXPECT, so one wrong case does not hide those after it. Both sides become std::string
// because gtest prints that type as readable text when they differ.
void expectCases(const std::vector<Case> &cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(c.run().toStdString(), std::string(c.expected)) << c.name;
}

}  // namespace

TEST(Format, TextsOfTheApp)
{
    const QString name = QStringLiteral("张三");
    // Five digits under %011ld gain six zeros, which gives 00000012345.
    const qint64 id = 12345;
    // The values sit on edges. 0.125 is exact in binary, so two decimals are a true tie and go to
    // the even digit, 0.12. 2.3f widened to double is slightly below 2.3, and the six significant
    // digits of %g hide that. In %015.3lf the width counts the point and decimals too: 12345.001
    // has 9 characters and gets 6 zeros. -9007199254740993 lies beyond 2^53, so a detour through
    // double would change its last digit.
    expectCases({
        {"object and long", [&] { return sys::format("%@ failed: %ld", name, 42L); },
            "张三 failed: 42"},
        {"money", [] { return sys::format("￥%.2f", 12.5f); }, "￥12.50"},
        {"money rounds", [] { return sys::format("￥%.2f", 0.125); }, "￥0.12"},
        {"hours %g", [] { return sys::format("剩余%g小时", 1.5f); }, "剩余1.5小时"},
        {"hours %g whole", [] { return sys::format("%g小时", 2.0); }, "2小时"},
        {"hours %g float noise", [] { return sys::format("%g", 2.3f); }, "2.3"},
        {"teacher count %zi", [] { return sys::format("授课：%zi", size_t(7)); }, "授课：7"},
        {"server id", [&] { return sys::format("%011ld", id); }, "00000012345"},
        {"local id", [] { return sys::format("%015.3lf", 12345.001); }, "00000012345.001"},
        {"local id 4", [] { return sys::format("%015.4lf", 12345.0001); }, "0000012345.0001"},
        {"folder", [] { return sys::format("%@/%ld-%ld-%ld", "/docs", 2018L, 3L, 7L); },
            "/docs/2018-3-7"},
        {"address and port", [] { return sys::format("%@:%tu", "ws://h", size_t(8080)); },
            "ws://h:8080"},
        {"two digits", [] { return sys::format("%02ld:%02ld", 5L, 30L); }, "05:30"},
        {"hex byte", [] { return sys::format("%02X%02x", 0xA, 0xbc); }, "0Abc"},
        {"escaped percent", [] { return sys::format("%d%%", 50); }, "50%"},
        {"like with percents",
            [] { return sys::format(" msgId like '%%.%%' and msg_t = %ld", 4L); },
            " msgId like '%.%' and msg_t = 4"},
        {"file name", [] { return sys::format("%@.%@", "2016-03-0514:22:07123", "txt"); },
            "2016-03-0514:22:07123.txt"},
        {"c string", [] { return sys::format("%s=%d", "键", -3); }, "键=-3"},
        {"unsigned long", [] { return sys::format("%lu/%llu", 3UL, 18446744073709551615ULL); },
            "3/18446744073709551615"},
        {"long long", [] { return sys::format("%lld", std::int64_t(-9007199254740993)); },
            "-9007199254740993"},
    });
}

TEST(Format, FloatingPointRoundingAndForms)
{
    // Exact ties go to the even digit: 2.5 gives 2, 3.5 gives 4, and 2.75 at one decimal gives
    // 2.8. The double nearest to 0.05 is slightly above it, so that case is no tie and rounds up
    // to 0.1. Arguments of another type are converted first: the integer 3 prints as 3.00, and a
    // string gives its leading number, with the text after it ignored.
    expectCases({
        {"%.f rounds half to even", [] { return sys::format("%.f", 2.5); }, "2"},
        {"%.f rounds up", [] { return sys::format("%.f", 2.51); }, "3"},
        {"%.0f", [] { return sys::format("%.0f", 3.5); }, "4"},
        {"%0.0f", [] { return sys::format("%0.0f", 0.4); }, "0"},
        {"%.1f", [] { return sys::format("%.1f", 0.05); }, "0.1"},
        {"%f default six", [] { return sys::format("%f", 1.0 / 3); }, "0.333333"},
        {"%e", [] { return sys::format("%e", 12345.678); }, "1.234568e+04"},
        {"%E", [] { return sys::format("%.2E", 0.000123); }, "1.23E-04"},
        {"%0.1g", [] { return sys::format("%0.1g", 0.26); }, "0.3"},
        {"%G large", [] { return sys::format("%G", 1e20); }, "1E+20"},
        {"%#g keeps zeros", [] { return sys::format("%#g", 2.0); }, "2.00000"},
        {"%+.1f", [] { return sys::format("%+.1f", 3.0); }, "+3.0"},
        {"negative zero", [] { return sys::format("%.1f", -0.0); }, "-0.0"},
        {"integer to %f", [] { return sys::format("%.2f", 3); }, "3.00"},
        {"string to %f", [] { return sys::format("%.1f", QStringLiteral("2.75元")); }, "2.8"},
        {"width and left", [] { return sys::format("[%-8.2f]", 3.14159); }, "[3.14    ]"},
    });
}

TEST(Format, IntegersFlagsAndWidths)
{
    // The length modifier decides how many bits are read, whatever the argument's own type.
    // 4294967297 is 2^32 + 1, so %d keeps the low 32 bits and prints 1 while %ld prints it whole;
    // 300 is 256 + 44, so %hhd prints 44. The sign counts towards a zero-padded width, so -42 in
    // %05d gets two zeros, not three. A negative star width means left alignment in its absolute
    // value.
    expectCases({
        {"width", [] { return sys::format("[%5d]", 42); }, "[   42]"},
        {"left", [] { return sys::format("[%-5d]", 42); }, "[42   ]"},
        {"zero pad negative", [] { return sys::format("[%05d]", -42); }, "[-0042]"},
        {"plus", [] { return sys::format("%+d %+d", 5, -5); }, "+5 -5"},
        {"space", [] { return sys::format("[% d]", 5); }, "[ 5]"},
        {"precision on int", [] { return sys::format("%.3d", 7); }, "007"},
        {"alternate hex", [] { return sys::format("%#x %#o", 255, 8); }, "0xff 010"},
        {"octal", [] { return sys::format("%o", 64); }, "100"},
        {"star width", [] { return sys::format("[%*d]", 4, 7); }, "[   7]"},
        {"negative star width aligns left", [] { return sys::format("[%*d]", -4, 7); }, "[7   ]"},
        {"star precision", [] { return sys::format("%.*f", 1, 2.25); }, "2.2"},
        {"%d reads 32 bits", [] { return sys::format("%d", qint64(4294967297LL)); }, "1"},
        {"%ld reads 64 bits", [] { return sys::format("%ld", qint64(4294967297LL)); },
            "4294967297"},
        {"%x of -1", [] { return sys::format("%x", -1); }, "ffffffff"},
        {"%lx of -1", [] { return sys::format("%lx", -1L); }, "ffffffffffffffff"},
        {"%hhd wraps", [] { return sys::format("%hhd", 300); }, "44"},
        {"%hu wraps", [] { return sys::format("%hu", -1); }, "65535"},
        {"%u of negative", [] { return sys::format("%u", -1); }, "4294967295"},
        {"%D is long", [] { return sys::format("%D", qint64(1) << 40); }, "1099511627776"},
        {"bool as number", [] { return sys::format("%d%d", true, false); }, "10"},
        {"double to %ld truncates", [] { return sys::format("%ld", -3.9); }, "-3"},
        {"string to %ld reads its number",
            [] { return sys::format("%ld", QStringLiteral(" 12ab")); }, "12"},
        {"text without number to %d", [] { return sys::format("%d", "abc"); }, "0"},
        {"value string to %lld", [] { return sys::format("%lld", sys::Value("-77")); }, "-77"},
        {"enum",
            [] {
                // A scoped enumeration has no implicit conversion to int, so this case needs the
                // formatter to take the enumerator's number itself.
                enum class E { A = 3 };
                return sys::format("%d", E::A);
            },
            "3"},
    });
}

TEST(Format, ObjectsAndStrings)
{
    const auto named = std::make_shared<Named>();
    const auto dict = sys::Dictionary::create({{QStringLiteral("a"), 1}});
    // A plain QObject is no sys::Object, so %@ has to describe it by another route than
    // description().
    QObject qobj;
    qobj.setObjectName(QStringLiteral("box"));
    // A null QString prints (null) but an empty one prints nothing, so the two must stay distinct.
    // A QByteArray is shown as hex data by %@ (a and b are 61 and 62) and read as UTF-8 by %s.
    // Widths and precisions count characters: 中文 is two characters in six bytes, so %4@ adds two
    // spaces, where counting bytes would add none.
    expectCases({
        {"integer to %@", [] { return sys::format("%@", 42); }, "42"},
        {"double to %@", [] { return sys::format("%@", 0.1); }, "0.1"},
        {"bool to %@", [] { return sys::format("%@", true); }, "1"},
        {"value to %@", [] { return sys::format("%@", sys::Value(2.5)); }, "2.5"},
        {"dictionary to %@", [&] { return sys::format("%@", dict); }, "{a = 1;}"},
        {"nil value", [] { return sys::format("%@", sys::Value()); }, "(null)"},
        {"null string", [] { return sys::format("[%@]", QString()); }, "[(null)]"},
        {"empty string", [] { return sys::format("[%@]", QStringLiteral("")); }, "[]"},
        {"nullptr", [] { return sys::format("%@|%s", nullptr, nullptr); }, "(null)|(null)"},
        {"null c string", [] { return sys::format("%s", static_cast<const char *>(nullptr)); },
            "(null)"},
        {"object", [&] { return sys::format("%@", named); }, "<Named: 张三>"},
        {"raw object pointer", [&] { return sys::format("%@", named.get()); }, "<Named: 张三>"},
        {"std string", [] { return sys::format("%@", std::string("中文")); }, "中文"},
        {"bytes as %@ are data", [] { return sys::format("%@", QByteArray("ab")); }, "<6162>"},
        {"bytes as %s are text", [] { return sys::format("%s", QByteArray("文")); }, "文"},
        {"qstring as %s", [] { return sys::format("%s", QStringLiteral("好")); }, "好"},
        {"string width counts characters", [] { return sys::format("[%4@]", "中文"); }, "[  中文]"},
        {"string left", [] { return sys::format("[%-4s]", "ab"); }, "[ab  ]"},
        {"string precision cuts", [] { return sys::format("%.2@", "中文字"); }, "中文"},
        {"char", [] { return sys::format("%c%c", 'o', 'k'); }, "ok"},
        {"unichar", [] { return sys::format("%C", QChar(0x4E2D)); }, "中"},
        {"char width", [] { return sys::format("[%3c]", 'x'); }, "[  x]"},
        {"first char of text", [] { return sys::format("%C", QStringLiteral("中文")); }, "中"},
        {"pointer", [] { return sys::format("%p", reinterpret_cast<const void *>(0x1f)); }, "0x1f"},
        {"null pointer", [] { return sys::format("%p", static_cast<const void *>(nullptr)); },
            "0x0"},
    });
    // The object's address lies between these two parts and differs from run to run, so only the
    // start and the end can be compared.
    EXPECT_TRUE(sys::format("%@", &qobj).startsWith(QStringLiteral("<QObject: 0x")));
    EXPECT_TRUE(sys::format("%@", &qobj).endsWith(QStringLiteral("name = box>")));
}

TEST(Format, PositionsMissingArgumentsAndOddTexts)
{
    // A conversion without an argument prints nothing, not even its padding. An unknown one is
    // copied as it stands and takes no argument, so %k%d with 5 gives %k5, whereas %n writes
    // nothing but does use one up: the %d after it prints 2. In x%3Dy the %3D reads as a long in
    // width 3. The huge width is checked by the length of its result, which stops at 4096
    // characters.
    expectCases({
        {"positions swap", [] { return sys::format("%2$@ 在 %1$@", "北京", "我"); }, "我 在 北京"},
        {"position repeats", [] { return sys::format("%1$d+%1$d=%2$d", 2, 4); }, "2+2=4"},
        {"positional width", [] { return sys::format("[%1$*2$d]", 7, 3); }, "[  7]"},
        {"missing argument prints nothing", [] { return sys::format("a%@b%ldc"); }, "abc"},
        {"missing second", [] { return sys::format("%d-%d", 1); }, "1-"},
        {"missing padded argument", [] { return sys::format("[%05d]"); }, "[]"},
        {"position past the end", [] { return sys::format("%3$@|", "x"); }, "|"},
        {"missing star", [] { return sys::format("[%*d]"); }, "[]"},
        {"extra arguments ignored", [] { return sys::format("%d", 1, 2, 3); }, "1"},
        {"trailing percent", [] { return sys::format("100%"); }, "100%"},
        {"unknown conversion kept", [] { return sys::format("%k%d", 5); }, "%k5"},
        {"escaped url is a conversion", [] { return sys::format("x%3Dy", 1L); }, "x  1y"},
        {"percent n writes nothing", [] { return sys::format("a%nb%d", 1, 2); }, "ab2"},
        {"huge width is bounded",
            [] { return QString::number(sys::format("%99999999d", 1).size()); }, "4096"},
        {"no format arguments", [] { return sys::format(QStringLiteral("plain 文字")); },
            "plain 文字"},
    });
}

// Builds a German locale (decimal comma) in a temporary folder, since test machines often
// carry only the C locale.
TEST(Format, PointIsTheDecimalSeparatorInEveryLocale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
        {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
            QStringLiteral("UTF-8"), dir.filePath(QStringLiteral("de_DE.UTF-8"))});
    // waitForFinished is false when the tool never started as well as when it ran out of time.
    // Either way there is no locale to test with, so the test is skipped instead of failed.
    if (!localedef.waitForFinished(30000) || localedef.exitCode() != 0)
        GTEST_SKIP() << "localedef cannot build a German locale here";
    const QByteArray oldPath = qgetenv("LOCPATH");
    // Set before setlocale, because the C library consults LOCPATH at the moment it loads a
    // locale.
    qputenv("LOCPATH", dir.path().toLocal8Bit());
    // Copied into a string, since the buffer setlocale returns may be overwritten by the next call
    // to it.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    char probe[16];
    // The C library's own output serves as the control: without a comma here, the formatter's
    // point would prove nothing.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    const QString formatted = sys::format("%.2f|%g|%@", 1.5, 0.25, 0.5);
    // Set back before the checks, so that the rest of the test and the tests after it run under
    // the old locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    qputenv("LOCPATH", oldPath);
    EXPECT_STREQ(probe, "1,5");  // the locale really writes a comma
    EXPECT_EQ(formatted.toStdString(), "1.50|0.25|0.5");
}
