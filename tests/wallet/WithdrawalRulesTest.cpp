// The wallet's rules as tables: where the withdraw button leads, the amount field's filter at
// any caret, the withdrawal checks in their order, the success text, the card number's
// grouping and the binding form's checks in their order.
#include "api/Amount.h"
#include "sys/Json.h"
#include "wallet/BindBankViewController.h"
#include "wallet/CashSucViewController.h"
#include "wallet/CashViewController.h"
#include "wallet/WalletManageViewController.h"
#include "wallet/WalletManageViewModel.h"

#include <gtest/gtest.h>

namespace {

// The text must be a valid number, since the result is dereferenced unchecked; it is meant for
// literals in the tests.
sys::Decimal money(const char *text)
{
    return *sys::Decimal::fromString(QString::fromLatin1(text));
}

TEST(WithdrawButton, RefusesAMissingBalanceThenNoDrawsLeftThenOpensTheFormOrTheBankList)
{
    using Step = WalletManageViewController::WithdrawStep;
    // A balance of 0.00 still opens the form, as only a missing balance is refused. A missing
    // limit counts as no draws left, and a missing card list as an empty one. The first case has
    // draws and a card, so nothing but the balance can be the reason.
    const struct {
        const char *overview;
        Step step;
    } cases[] = {
        {R"({"draw_cash_limit": {"drawLeft": 2}, "bank": {"withdraw_list": [{}]}})",
            Step::NoBalance},
        {R"({"account_info": {"balance": "0.00"}, "draw_cash_limit": {"drawLeft": 2},
             "bank": {"withdraw_list": [{}]}})",
            Step::Cash},
        {R"({"account_info": {"balance": "50.00"}, "draw_cash_limit": {"drawLeft": 0},
             "bank": {"withdraw_list": [{}]}})",
            Step::NoDrawsLeft},
        {R"({"account_info": {"balance": "50.00"}, "bank": {"withdraw_list": [{}]}})",
            Step::NoDrawsLeft},
        {R"({"account_info": {"balance": "50.00"}, "draw_cash_limit": {"drawLeft": 1},
             "bank": {"withdraw_list": []}})",
            Step::SelectBank},
        {R"({"account_info": {"balance": "50.00"}, "draw_cash_limit": {"drawLeft": 1}})",
            Step::SelectBank},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.overview);
        WalletManageViewModel model;
        // The overview goes into a fresh model as if the server had answered, so no case sees the
        // data of the one before.
        model.setData(sys::Json::parse(QByteArray(c.overview)).dictionary());
        EXPECT_EQ(WalletManageViewController::withdrawStep(model), c.step);
    }
}

TEST(AmountFilter, AppliesTheRulesToTheTextAfterTheEditWhereverTheCaretIs)
{
    // Location and length mark the text being replaced, and the rule judges the result. A point
    // put at 1 turns "125" into "1.25", which is allowed, but "1234" into "1.234", which has three
    // decimals. Deleting the first character of "1.5" leaves ".5", refused for its leading point,
    // while deleting the last of "12.34" leaves "12.3".
    const struct {
        const char *text;
        int location;
        int length;
        const char *replacement;
        bool allowed;
    } cases[] = {
        // Typing at the end, as the rules were first written.
        {"", 0, 0, ".", false},
        {"", 0, 0, "0", true},
        {"0", 1, 0, ".", true},
        {"0", 1, 0, "5", false},
        {"0", 1, 0, "a", false},
        {"0", 0, 1, "", true},
        {"12", 2, 0, "3", true},
        {"12", 2, 0, ".", true},
        {"1.2", 3, 0, ".", false},
        {"1.2", 3, 0, "3", true},
        {"12.34", 5, 0, "5", false},
        {"12.34", 4, 1, "", true},
        {"0.5", 3, 0, "1", true},
        // Edits elsewhere and pastes.
        {"1.5", 1, 0, ".", false},
        {"12.5", 0, 0, ".", false},
        {"125", 1, 0, ".", true},
        {"1234", 1, 0, ".", false},
        {"12.34", 0, 0, "9", true},
        {"5", 0, 0, "0", false},
        {"1.5", 0, 1, "", false},
        {"", 0, 0, "2.1.5", false},
        {"", 0, 0, "3.999", false},
        {"", 0, 0, "88.25", true},
        {"12.3", 0, 4, "7", true},
        // Digits and one point only: what is typed is the amount sent.
        {"1", 1, 0, "e3", false},
        {"", 0, 0, "1e3", false},
        {"1", 1, 0, "e", false},
        {"", 0, 0, "+5", false},
        {"", 0, 0, "-5", false},
        {"5", 1, 0, " ", false},
        {"", 0, 0, "1,000", false},
        // A full-width digit.
        {"", 0, 0, "\xEF\xBC\x91", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("\"%1\" at %2+%3 with \"%4\"")
                         .arg(QLatin1String(c.text))
                         .arg(c.location)
                         .arg(c.length)
                         .arg(QString::fromUtf8(c.replacement))
                         .toStdString());
        // The replacement is decoded as UTF-8 because of the full-width digit, whose three bytes
        // are one character. Read as Latin-1 it would become three other characters, and the case
        // would test something else.
        EXPECT_EQ(CashViewController::amountEditAllowed(QString::fromLatin1(c.text),
                      ui::TextRange{c.location, c.length}, QString::fromUtf8(c.replacement)),
            c.allowed);
    }
}

TEST(WithdrawalChecks, RunInOrderBalanceAmountLimitDrawsLeftCode)
{
    // All rows run against a balance of 100.00 and a limit of 50. An amount of 120 breaks both,
    // and the balance is reported, even with no draws left. 60 is within the balance and over the
    // limit. 50 equals the limit and passes, so the limit itself may be withdrawn.
    const struct {
        const char *amount;
        qint64 left;
        const char *code;
        QString refusal;
    } cases[] = {
        {"120", 1, "", CashViewController::kNoBalance},
        {"0", 1, "123456", CashViewController::kNoAmount},
        {"", 1, "123456", CashViewController::kNoAmount},
        {"abc", 1, "123456", CashViewController::kNoAmount},
        {"60", 1, "123456", CashViewController::kOverLimit},
        {"50", 1, "", CashViewController::kNoCode},
        {"50", 1, "123456", QString()},
        {"50.00", 1, "123456", QString()},
        {"50", 0, "123456", CashViewController::kNoDrawsLeft},
        {"120", 0, "123456", CashViewController::kNoBalance},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(CashViewController::checkCash(QString::fromLatin1(c.amount), money("100.00"),
                      money("50"), c.left, QString::fromLatin1(c.code)),
            c.refusal);
    }
    // Compared exactly: the whole balance is never a rounding step above itself.
    EXPECT_TRUE(
        CashViewController::checkCash("100", money("100.00"), money("100.00"), 1, "1").isNull());
    // The number of decimals does not matter: 0.3 and 0.30 are the same amount. A pass is a null
    // string, which is stricter than an empty one.
    EXPECT_TRUE(CashViewController::checkCash("0.3", money("0.3"), money("0.30"), 1, "1").isNull());
    // A limit that could not be read refuses the withdrawal with the reason.
    EXPECT_EQ(CashViewController::checkCash("50", money("100"), std::nullopt, 1, "1"),
        Amount::kUnreadableMessage);
    // Only a plain amount is read: never "1e3" as 1000.
    EXPECT_EQ(CashViewController::checkCash("1e1", money("100"), money("100"), 1, "1"),
        CashViewController::kNoAmount);
}

TEST(WithdrawalSuccess, NamesTheCardsLastFourDigitsOfFiveOrMoreAndTheAmountWithTwoDecimals)
{
    // The last four digits of 6222020200 are 0200, and the amount 50 gets its two decimals.
    EXPECT_EQ(CashSucViewController::infoText(
                  QStringLiteral("工商银行"), QStringLiteral("6222020200"), money("50")),
        QStringLiteral("工商银行（尾号0200）￥50.00"));
    // Three digits are too few to name a tail: the brackets stay, with no digits in them.
    EXPECT_EQ(CashSucViewController::infoText(
                  QStringLiteral("工商银行"), QStringLiteral("123"), money("12.5")),
        QStringLiteral("工商银行（尾号）￥12.50"));
}

TEST(CardNumber, RegroupsInFoursAndKeepsThirtyDigits)
{
    // Spaces already in the text are dropped before grouping, so a grouped number comes out
    // unchanged. There is no space after the last group, even a short one. The third row has 31
    // digits and loses the last.
    const struct {
        QString typed;
        QString shown;
    } cases[] = {
        {QStringLiteral("6222020200112345678"), QStringLiteral("6222 0202 0011 2345 678")},
        {QStringLiteral("6222 0202 0011 2345 6789"), QStringLiteral("6222 0202 0011 2345 6789")},
        {QStringLiteral("1234567890123456789012345678901"),
            QStringLiteral("1234 5678 9012 3456 7890 1234 5678 90")},
        {QStringLiteral("123456"), QStringLiteral("1234 56")},
        {QStringLiteral("1234567"), QStringLiteral("1234 567")},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(BindBankViewController::regroupCardNumber(c.typed), c.shown);
    }
    // Thirty digits make seven full groups and two digits more, with seven spaces between them: 37
    // characters, the longest text the field can show.
    EXPECT_EQ(BindBankViewController::regroupCardNumber(QString(31, u'9')).size(),
        BindBankViewController::kMaxCardText);
}

TEST(BindingForm, ChecksCardThenNameThenRegion)
{
    // The digits are counted without the spaces: 6 are too few, 7 are enough, 31 are too many.
    // Only the first problem is reported, so a bad card hides a missing name, and a missing name
    // hides a missing region. The last row passes and gives an empty refusal.
    const struct {
        const char *card;
        QString name;
        QString region;
        QString refusal;
    } cases[] = {
        {"1234 56", QString(), QString(), BindBankViewController::kBadCard},
        {"1234 56", QStringLiteral("林晓"), QStringLiteral("杭州市"),
            BindBankViewController::kBadCard},
        {"1234 5678 9012 3456 7890 1234 5678 901", QStringLiteral("林晓"), QStringLiteral("杭州市"),
            BindBankViewController::kBadCard},
        {"1234 567", QString(), QStringLiteral("杭州市"), BindBankViewController::kNoName},
        {"1234 567", QString(), QString(), BindBankViewController::kNoName},
        {"1234 567", QStringLiteral("林晓"), QString(), BindBankViewController::kNoRegion},
        {"1234 567", QStringLiteral("林晓"), QStringLiteral("杭州市"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.card);
        EXPECT_EQ(BindBankViewController::checkInput(QString::fromLatin1(c.card), c.name, c.region),
            c.refusal);
    }
}

}  // namespace
