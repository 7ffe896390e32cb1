/*
 * Checks the text helpers for card, phone, password and name input: validators, masking, digit
 * grouping with a moving cursor, and text measuring. The first three tests run tables of inputs
 * and expected results, and two of them keep a function pointer in each row so that helpers of the
 * same signature share one loop. The helpers work on the text they are given, so spaces, line
 * breaks and full-width digits matter to the result.
 */
#include "pay/core/NSStringzqpBankNum.h"
#include "pay/core/NSStringzqpPhone.h"
#include "pay/core/NSStringzqpPredicate.h"
#include "pay/core/NSStringzqpUtils.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace NSStringzqpBankNum;
using namespace NSStringzqpPhone;
using namespace NSStringzqpPredicate;
using namespace NSStringzqpUtils;

TEST(NSStringzqp, ValidatorsOfTheCardAndPasswordScreens)
{
    const QString ideographs21 = QString(21, QChar(0x4E2D));
    const struct {
        const char *name;
        bool (*check)(const QString &);
        QString text;
        bool expected;
    } cases[] = {
        {"16 digits", zqp_isLegalBankNum, "6222020200112233", true},
        {"14 digits", zqp_isLegalBankNum, "62220202001122", true},
        {"eight zeros in a row", zqp_isLegalBankNum, "6222000000001234", false},
        {"13 characters", zqp_isLegalBankNum, "6222020200112", false},
        {"grouped with spaces", zqp_isLegalBankNum, "6222 0000 0000 1234", true},
        {"phone", zqp_isLegalPhone, "13800138000", true},
        {"phone of ten digits", zqp_isLegalPhone, "1380013800", false},
        {"phone not starting with 1", zqp_isLegalPhone, "23800138000", false},
        {"phone and a line break", zqp_isLegalPhone, "13800138000\n", false},
        {"expiry 1225", zqp_isLegalCardPeriod, "1225", true},
        {"expiry 1325", zqp_isLegalCardPeriod, "1325", false},
        {"expiry 0025", zqp_isLegalCardPeriod, "0025", true},
        {"expiry 12/25", zqp_isLegalCardPeriod, "12/25", false},
        {"card code 123", zqp_isLegalCardCode, "123", true},
        {"card code 12345", zqp_isLegalCardCode, "12345", false},
        {"ID 17 digits and X", zqp_isLegalOwnerId, "11010519491231002X", true},
        {"ID 15 digits", zqp_isLegalOwnerId, "110105491231002", true},
        {"ID 19 characters", zqp_isLegalOwnerId, "11010519491231002XX", false},
        {"two ideographs", zqp_isLegalOwnerName, "张三", true},
        {"ideograph and asterisk", zqp_isLegalOwnerName, "张*", true},
        {"Latin letters", zqp_isLegalOwnerName, "Zhang", false},
        {"21 ideographs", zqp_isLegalOwnerName, ideographs21, false},
        {"empty name", zqp_isLegalOwnerName, "", false},
        {"only digits", zqp_isOnlyNumber, "0123", true},
        {"empty is only digits", zqp_isOnlyNumber, "", true},
        {"full-width digits", zqp_isOnlyNumber, "１２", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.check(c.text), c.expected) << c.name;

    // With a length of 3, the 222 in "1222" counts as a repeat, but an added letter turns the
    // answer to false.
    EXPECT_FALSE(zqp_isRepeatNum("1111", 1));
    EXPECT_TRUE(zqp_isRepeatNum("1222", 3));
    EXPECT_FALSE(zqp_isRepeatNum("1222a", 3));
    // The pattern must cover the whole text: "abcd" fails although its first three characters
    // match.
    EXPECT_TRUE(zqp_evaluateWithRegex("abc", "a.c"));
    EXPECT_FALSE(zqp_evaluateWithRegex("abcd", "a.c"));
    EXPECT_FALSE(zqp_evaluateWithRegex("a(", "a("));  // an invalid pattern matches nothing
}

// The phone mask keeps three characters, puts four asterisks for the next five and appends the
// rest, so 11 digits end in three and 12 in four. Fewer than 11 give an empty text, while a short
// ID comes back unchanged. zqp_bankNumHasSpace adds a space after each full group, also at the
// end.
TEST(NSStringzqp, MaskingsAndTheCardNumberForms)
{
    const struct {
        const char *name;
        QString (*transform)(const QString &);
        QString text;
        QString expected;
    } cases[] = {
        {"phone of 11", zqp_maintainPhoneStr, "13800138000", "138****000"},
        {"phone of 12", zqp_maintainPhoneStr, "138001380001", "138****0001"},
        {"phone of 10", zqp_maintainPhoneStr, "1380013800", ""},
        {"ID number", zqp_idNumhiddenStr, "11010519491231002X", "110****002X"},
        {"short ID", zqp_idNumhiddenStr, "1234567", "1234567"},
        {"groups", zqp_bankNumHasSpace, "12345678", "1234 5678 "},
        {"groups and a rest", zqp_bankNumHasSpace, "123456789", "1234 5678 9"},
        {"short number", zqp_bankNumHasSpace, "123", "123"},
        {"without spaces", zqp_bankNumNormal, "6222 0202 0011", "622202020011"},
        {"digits only", zqp_removeNonNumberStr, "-12a3４", "123"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.transform(c.text), c.expected) << c.name;
    EXPECT_TRUE(zqp_hasSpaceBankNum("1234 5"));
    EXPECT_FALSE(zqp_hasSpaceBankNum("12345"));
    // Leading spaces are skipped and reading stops at the first character that is no digit. Text
    // without a number gives 0, which a caller cannot tell from a real 0.
    EXPECT_EQ(zqp_errorIntegerValue("  -42abc"), -42);
    EXPECT_EQ(zqp_errorIntegerValue("abc"), 0);
}

// The cursor keeps its place among the digits, not among the characters. In "1234a5" with the
// cursor at 6, the letter takes one away and the new space adds one, so it stays at 6. Unlike the
// plain grouping above, a full last group gets no trailing space.
TEST(NSStringzqp, GroupingKeepsTheCursorWhereTheUserTyped)
{
    const struct {
        QString text;
        qsizetype cursor;
        QString grouped;
        qsizetype cursorAfter;
    } cases[] = {
        {"12345678", 6, "1234 5678", 7},
        {"1234a5", 6, "1234 5", 6},
        {"1234 5678 9", 11, "1234 5678 9", 11},
        {"12 34", 1, "1234", 1},
        {"", 0, "", 0},
        {"123456789012", 0, "1234 5678 9012", 0},
        {"123456789012", 12, "1234 5678 9012", 14},
    };
    for (const auto &c : cases) {
        // The function writes the new position back through its argument, so it gets a copy and
        // the table row stays as it is.
        qsizetype cursor = c.cursor;
        EXPECT_EQ(zqp_insertSpacesWithPreserveCursorPosition(c.text, cursor), c.grouped)
            << c.text.toStdString();
        EXPECT_EQ(cursor, c.cursorAfter) << c.text.toStdString();
    }
    qsizetype cursor = 4;
    // Before position 4 stand "1-2-", which hold two digits, so the cursor lands at 2.
    EXPECT_EQ(zqp_removeNonDigitsWithPreserveCursorPosition("1-2-34", cursor), "1234");
    EXPECT_EQ(cursor, 2);
}

TEST(NSStringzqp, TextMeasuresRoundUp)
{
    const ui::Font font = ui::Font::system(16);
    const QString text = QStringLiteral("支付成功，请在订单详情中查看您的课程");
    const ui::Size oneLine = zqp_maxSizeWithConstrainedSize(
        text, ui::Size(10000, 10000), font, ui::LineBreak::WordWrap);
    // A number equals its own ceiling only when it is whole. Rounding up matters because a box
    // rounded down could be narrower than its text.
    EXPECT_EQ(oneLine.width(), std::ceil(oneLine.width()));
    EXPECT_EQ(zqp_widthWithSize(text, ui::Size(10000, 10000), font, ui::LineBreak::WordWrap),
        oneLine.width());
    // A width limit of 100 forces the same text onto several lines, so the height grows while the
    // width stays within the limit.
    const ui::Size wrapped = zqp_maxSizeWithConstrainedSize(
        text, ui::Size(100, 10000), font, ui::ParagraphStyle{.lineSpacing = 4});
    EXPECT_LE(wrapped.width(), 100);
    EXPECT_GT(wrapped.height(), oneLine.height() * 2);
    EXPECT_EQ(wrapped.height(), std::ceil(wrapped.height()));
    EXPECT_GT(zqp_sizeWithFont(text, font, 100).height(), oneLine.height());
}
