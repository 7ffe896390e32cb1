/*
 * Runs tables of sample texts through the text predicates and converters and compares each answer
 * with the expected one. The first test pairs a predicate with a text in every row; the others
 * give one text to several functions at once, so that the rows also show where those functions
 * disagree. No state passes from one test to the next. A failing row doesn't stop the rows after
 * it, because the checks are EXPECT rather than ASSERT.
 */
#include "api/NSObjectCategory.h"
#include "api/NSStringValid.h"
#include "api/NSStringdetectionLegal.h"
#include "api/NSStringuntils.h"
#include "api/NSStringutils.h"

#include <gtest/gtest.h>

#include <functional>

using namespace NSStringdetectionLegal;
using sys::Value;

namespace {

// One row of the pattern table. std::function lets plain functions and the two-argument phone
// check, wrapped in a lambda, sit in the same array.
struct PatternCase {
    const char *rule;
    std::function<bool(const QString &)> check;
    // Held as UTF-8 bytes and decoded with fromUtf8 before the check, so Chinese and full-width
    // samples arrive as real characters.
    const char *text;
    // The raw return value, whose sense changes with the rule. For the isNoLegal checks true means
    // the text is refused, and isEmployeeUsername works that way too: "123456789#01" gives false
    // because it is well formed. For isOnlyNum, isChinese or isUrl true means it matches.
    bool answer;
};

}  // namespace

TEST(TextChecks, PatternTable)
{
    // The flag narrows the phone check: with true, eleven digits starting with 1 pass; with false,
    // plain digit runs of 7 and 20 pass, while 6 digits or a leading plus are refused.
    auto mobile = [](const QString &t) { return isNoLegalPhone(t, true); };
    auto anyPhone = [](const QString &t) { return isNoLegalPhone(t, false); };
    const PatternCase cases[] = {
        {"mobile", mobile, "13800138000", false},
        {"mobile", mobile, "23800138000", true},
        {"mobile", mobile, "1380013800", true},
        {"mobile", mobile, "138001380001", true},
        {"phone", anyPhone, "1234567", false},
        {"phone", anyPhone, "12345678901234567890", false},
        {"phone", anyPhone, "123456", true},
        {"phone", anyPhone, "+8613800138000", true},
        {"employee", isEmployeeUsername, "123456789#01", false},
        {"employee", isEmployeeUsername, "123456789#1", true},
        {"employee", isEmployeeUsername, "123456789#012", true},
        {"password", isNoLegalPassword, "abc123", false},
        {"password", isNoLegalPassword, "a_1", false},
        {"password", isNoLegalPassword, "abc!", false},
        {"password", isNoLegalPassword, "abcdef", true},
        {"password", isNoLegalPassword, "123456", true},
        {"password", isNoLegalPassword, "!@#$", true},
        {"password", isNoLegalPassword, "abc 123", true},
        {"password", isNoLegalPassword, "", true},
        {"idcard", isNoLegalIDCard, "123456789012345", false},
        {"idcard", isNoLegalIDCard, "123456789012345678", false},
        {"idcard", isNoLegalIDCard, "12345678901234567X", false},
        {"idcard", isNoLegalIDCard, "12345678901234567x", false},
        {"idcard", isNoLegalIDCard, "1234567890123456", true},
        {"idcard", isNoLegalIDCard, "12345678901234567Y", true},
        {"domain", isNoLegalDomain, "abc12", false},
        {"domain", isNoLegalDomain, "", true},
        {"domain", isNoLegalDomain, "ab-c", true},
        {"numword", isNumAndWord, "", true},
        {"numword", isNumAndWord, "aZ9", true},
        {"numword", isNumAndWord, "a_9", false},
        {"num", isOnlyNum, "", true},
        {"num", isOnlyNum, "0123", true},
        {"num", isOnlyNum, "１２", false},
        {"letter", isOnlyLetter, "", true},
        {"letter", isOnlyLetter, "abZ", true},
        {"letter", isOnlyLetter, "ab1", false},
        {"name", isNoLegalName, "张三 Li_Si-2", false},
        {"name", isNoLegalName, "", false},
        {"name", isNoLegalName, "张三!", true},
        {"name", isNoLegalName, "龦", true},  // just past U+9FA5
        {"group", isNOLegalGroupName, "一龥", false},
        {"group", isNOLegalGroupName, "a\tb", true},
        {"chinese", NSStringValid::isChinese, "中文", true},
        {"chinese", NSStringValid::isChinese, "", false},
        {"chinese", NSStringValid::isChinese, "中文a", false},
        {"mainland", NSStringutils::isPhoneMobile, "13800138000", true},
        {"mainland", NSStringutils::isPhoneMobile, "1380013800", false},
        {"url", NSStringutils::isUrl, "http://www.example.com", true},
        {"url", NSStringutils::isUrl, "https://a.b.cn:8080/p/q.html", true},
        {"url", NSStringutils::isUrl, "ftp://192.168.1.1/x", true},
        {"url", NSStringutils::isUrl, "www.example.com", false},
        {"url", NSStringutils::isUrl, "http://localhost", false},
        {"url", NSStringutils::isUrl, "http://example.com/a b", false},
        {"url2", NSStringuntils::isUrl, "http://x.org", true},
    };
    for (const PatternCase &c : cases)
        EXPECT_EQ(c.check(QString::fromUtf8(c.text)), c.answer) << c.rule << ": " << c.text;
    // The pattern has to cover the whole text: "^a" matches only the first letter of "ab", so the
    // answer is false.
    EXPECT_TRUE(evaluateWithRegex(QStringLiteral("ab"), QStringLiteral("^a")) == false);
    // An unclosed bracket is no valid pattern, and that reads as no match instead of an error.
    EXPECT_FALSE(evaluateWithRegex(QStringLiteral("a"), QStringLiteral("(")));
}

TEST(TextChecks, NothingNullAndBlank)
{
    // Three notions of nothing that must stay apart. A null text is nil for isNil, yet notNull
    // accepts it; an empty text is blank but not nil. getStrByNil replaces what isNil reports and
    // hands the rest back unchanged, so blanks keep their characters and 5 stays a number.
    const struct {
        const char *what;
        Value value;
        bool isNil;
        bool isBlank;
        bool notNull;
        Value byNil;
    } cases[] = {
        {"nil", Value(), true, true, false, ""},
        {"null", Value::null(), true, true, false, ""},
        {"null text", QString(), true, true, true, ""},
        {"empty", "", false, true, true, ""},
        {"blanks", " \t\n\r ", false, true, true, " \t\n\r "},
        {"text", " x ", false, false, true, " x "},
        {"number", 5, false, false, true, 5},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(NSStringutils::isNil(c.value), c.isNil) << c.what;
        EXPECT_EQ(NSStringutils::isBlankString(c.value), c.isBlank) << c.what;
        EXPECT_EQ(NSObjectCategory::notNull(c.value), c.notNull) << c.what;
        EXPECT_EQ(NSStringutils::getStrByNil(c.value), c.byNil) << c.what;
    }
    // Only nil and null take the default. An empty text is kept, and a number comes back as its
    // text.
    EXPECT_EQ(NSStringutils::defaultString(Value::null(), "d"), "d");
    EXPECT_EQ(NSStringutils::defaultString(Value(), "d"), "d");
    EXPECT_EQ(NSStringutils::defaultString("", "d"), "");
    EXPECT_EQ(NSStringutils::defaultString(7, "d"), "7");
}

TEST(TextChecks, HtmlTags)
{
    // A tag runs from a "<" to the next ">" with at least one character between. So "<>" stays,
    // "<<b>x>" loses "<<b>" and keeps "x>", and "a < b > c" keeps the blanks on both sides of the
    // removed part.
    const struct {
        const char *text;
        bool hasTag;
        const char *stripped;
    } cases[] = {
        {"<b>word</b>", true, "word"},
        {"a < b > c", true, "a  c"},
        {"<<b>x>", true, "x>"},
        {"1 < 2", false, "1 < 2"},
        {"<>", false, "<>"},
        {"<p class=\"x\">段落</p><br/>", true, "段落"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(NSStringutils::containsHTMLTag(text), c.hasTag) << c.text;
        EXPECT_EQ(NSStringutils::stringByStrippingHTML(text), QString::fromUtf8(c.stripped))
            << c.text;
    }
}

TEST(TextChecks, PercentEscapeTable)
{
    // Each row is checked in both directions. Escapes are made per UTF-8 byte, so one Chinese
    // character becomes three of them.
    const struct {
        const char *text;
        const char *encoded;
    } cases[] = {
        {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {"a b", "a%20b"},
        {"汉", "%E6%B1%89"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(NSStringutils::encodeToPercentEscapeString(QString::fromUtf8(c.text)),
            QString::fromUtf8(c.encoded));
        EXPECT_EQ(NSStringutils::decodeFromPercentEscapeString(QString::fromUtf8(c.encoded)),
            QString::fromUtf8(c.text));
    }
    // Decoding turns a bare plus into a space. The round trip still holds because encoding writes
    // a real plus as %2B.
    EXPECT_EQ(NSStringutils::decodeFromPercentEscapeString("a+b%20c"), "a b c");
    // These are the first two of the three bytes of 汉, so the sequence is incomplete and the
    // result is a null string, not a partial text.
    EXPECT_TRUE(NSStringutils::decodeFromPercentEscapeString("%E6%B1").isNull());
}
