// The wallet overview: its sections read from the answer (numbers for texts and back, missing
// sections), the order the screen relies on when an answer arrives, the per-account cache, a
// fine that comes and goes, and a failing reload that keeps the figures.
#include "api/ZQCache.h"
#include "pay/adapter/ZQPayTool.h"
#include "pay/core/ZQPError.h"
#include "server/pay/PayDesk.h"
#include "server/pay/PayHost.h"
#include "support/TestSupport.h"
#include "sys/Json.h"
#include "wallet/WalletManageViewModel.h"
#include "wallet/WalletOverviewModels.h"
#include "wallet/WalletTesting.h"

#include <gtest/gtest.h>

namespace {

using wallettest::WalletServerTest;

// Checks the view model that supplies the wallet overview, first on JSON given to it directly and
// then against the local payment host. An answer is split into optional sections, and the amounts
// inside keep their text until they are asked for as decimals. The server tests load a model, wait
// for its request to end and then look at sections, error and cache; one also edits the stored
// wallet between loads. The cache belongs to the current account, so a model created later can
// start with figures that an earlier one stored.
sys::DictionaryPtr overviewJson(const char *json)
{
    return sys::Json::parse(QByteArray(json)).dictionary();
}

// A failed request ends in this state too, so callers look at error() afterwards. The state stays
// ended after an answer, so a wait that follows a reload relies on the reload having left that
// state first.
bool waitForAnswer(WalletManageViewModel &model)
{
    return testsupport::waitUntil(
        [&model] { return model.requestState() == BaseViewModel::kRequestEnded; });
}

TEST(WalletOverviewSections, ReadNumbersForTextsAndTextsForCountsAndLeaveMissingSectionsEmpty)
{
    WalletManageViewModel model;
    // Texts accept numbers, so 3000 becomes the text 3000, and counts accept texts, so is_tx reads
    // 1 from a quoted 1. A field that is absent, like month_income, is left empty.
    model.setData(overviewJson(R"({
        "account_info": {"balance": 3000, "income": 12.5, "expected_earning": "0.08",
                         "week_income": "", "is_tx": "1"},
        "card_info": {"pay_card_count": "2", "withdraw_card_count": 1},
        "draw_cash_limit": {"drawLimit": 3, "drawLeft": "0"},
        "owe": "not an object",
        "bank": {"withdraw_list": [{"card_no": "6222 **** **** 1234"}]}})"));
    ASSERT_TRUE(model.accountInfo());
    EXPECT_EQ(model.accountInfo()->balance, QStringLiteral("3000"));
    EXPECT_EQ(model.accountInfo()->income, QStringLiteral("12.5"));
    EXPECT_EQ(model.accountInfo()->expected_earning, QStringLiteral("0.08"));
    EXPECT_TRUE(model.accountInfo()->month_income.isEmpty());
    EXPECT_EQ(model.accountInfo()->is_tx, 1u);
    ASSERT_TRUE(model.cardInfo());
    EXPECT_EQ(model.cardInfo()->pay_card_count, 2u);
    EXPECT_EQ(model.cardInfo()->withdraw_card_count, 1u);
    ASSERT_TRUE(model.drawCashLimit());
    EXPECT_EQ(model.drawCashLimit()->drawLeft, 0u);
    EXPECT_FALSE(model.owe()) << "a section that is no object gives none";
    ASSERT_TRUE(model.banks());
    EXPECT_EQ(model.banks()->count(), 1);

    // A new answer replaces the old sections and is not merged into them: those it lacks become
    // null. A section that is present but empty still exists, with its counts at 0.
    model.setData(overviewJson(R"({"card_info": {}})"));
    EXPECT_FALSE(model.accountInfo());
    EXPECT_FALSE(model.drawCashLimit());
    EXPECT_FALSE(model.banks());
    ASSERT_TRUE(model.cardInfo());
    EXPECT_EQ(model.cardInfo()->pay_card_count, 0u);

    // Null differs from an empty answer: data() is cleared, while the sections read before stay in
    // place.
    model.setData(nullptr);
    EXPECT_FALSE(model.data());
    EXPECT_TRUE(model.cardInfo()) << "no answer leaves the sections as they were";
}

struct AmountCase {
    const char *json;  // the value of "balance" and "owemoney"
    // In millionths, so 12.5 is 12'500'000.
    std::optional<qint64> micros;  // the amount read, none when refused
    const char *fine;  // the fine line
};

class WalletAmounts : public ::testing::TestWithParam<AmountCase> { };

TEST_P(WalletAmounts, AreExactOrRefusedAndTheFineShowsItsShortestForm)
{
    const AmountCase c = GetParam();
    const QByteArray value(c.json);
    // The value is spliced in as raw JSON, so a row decides by its own quotes whether the models
    // meet a text or a number. One object serves both models, each taking the field it knows.
    const sys::Value section = sys::Json::parse(
        "{\"balance\": " + value + ", \"owemoney\": " + value + ", \"msg\": \"m\"}");
    const AccountInfoPtr account = AccountInfo::fromJSON(section);
    ASSERT_TRUE(account);
    const std::optional<sys::Decimal> amount = account->balanceAmount();
    // Stops on a mismatch, so the expected amount is not read when a row has none.
    ASSERT_EQ(amount.has_value(), c.micros.has_value()) << c.json;
    if (amount) {
        EXPECT_EQ(amount->micros(), *c.micros) << c.json;
    }
    const OwePtr owe = Owe::fromJSON(section);
    ASSERT_TRUE(owe);
    EXPECT_EQ(owe->fineText(), QString::fromUtf8(c.fine)) << c.json;
}

// Six decimals are the finest an amount can hold: 0.1234567 has seven and is refused, not rounded.
// The last row is far beyond what 64-bit micros can hold and is refused too, not wrapped. A
// refused amount shows dashes in the fine line, while a negative one such as -3 is valid and keeps
// its sign.
INSTANTIATE_TEST_SUITE_P(Texts, WalletAmounts,
    ::testing::Values(AmountCase{R"("12.5")", 12'500'000, "应缴罚款：￥12.5"},
        AmountCase{"12.5", 12'500'000, "应缴罚款：￥12.5"},
        AmountCase{R"("0.08")", 80'000, "应缴罚款：￥0.08"},
        AmountCase{R"("-3")", -3'000'000, "应缴罚款：￥-3"},
        // What is there but not exactly an amount is shown as unread, never as 0 or 1000.
        AmountCase{R"("")", std::nullopt, "应缴罚款：￥--"},
        AmountCase{R"("abc")", std::nullopt, "应缴罚款：￥--"},
        AmountCase{R"("1e3")", std::nullopt, "应缴罚款：￥--"},
        AmountCase{"123456.78", 123'456'780'000, "应缴罚款：￥123456.78"},
        AmountCase{"50", 50'000'000, "应缴罚款：￥50"},
        AmountCase{R"("0.1234567")", std::nullopt, "应缴罚款：￥--"},
        AmountCase{R"("99999999999999999999999999.5")", std::nullopt, "应缴罚款：￥--"}));

class WalletOverviewTest : public WalletServerTest { };

TEST_F(WalletOverviewTest, AFreshAccountLoadsTheFiguresAndKeepsThemForTheNextScreen)
{
    WalletManageViewModel model;
    EXPECT_FALSE(model.data()) << "nothing cached yet";
    EXPECT_TRUE(model.firstRequest());
    std::vector<std::pair<quint64, bool>> seen;  // state, firstRequest
    bool dataBeforeEnd = false;
    // The flag and the data are captured inside the signal, because what counts is what a listener
    // sees at that moment; once the wait is over, firstRequest has already changed.
    QObject::connect(&model, &BaseViewModel::requestStateChanged, &model, [&](quint64 state) {
        seen.emplace_back(state, model.firstRequest());
        if (state == BaseViewModel::kRequestEnded)
            dataBeforeEnd = model.data() != nullptr;
    });
    model.loadData();
    ASSERT_TRUE(waitForAnswer(model));
    ASSERT_FALSE(model.error()) << qPrintable(model.error()->failureReason);
    // Exactly one start and one end, in that order. The flag turns false only after the end has
    // been announced, so a screen handling the end can still tell the first answer from later
    // ones, and the data is already in place by then.
    const std::vector<std::pair<quint64, bool>> expected
        = {{BaseViewModel::kRequestStarted, true}, {BaseViewModel::kRequestEnded, true}};
    EXPECT_EQ(seen, expected) << "firstRequest still reads YES when the first answer ends";
    EXPECT_TRUE(dataBeforeEnd);
    EXPECT_FALSE(model.firstRequest());

    ASSERT_TRUE(model.accountInfo());
    EXPECT_EQ(model.accountInfo()->balance, QStringLiteral("3000.00"));
    EXPECT_FALSE(model.accountInfo()->income.isEmpty());
    ASSERT_TRUE(model.cardInfo());
    EXPECT_EQ(model.cardInfo()->pay_card_count, 2u);
    EXPECT_EQ(model.cardInfo()->withdraw_card_count, 1u);
    ASSERT_TRUE(model.banks());
    EXPECT_EQ(model.banks()->count(), 1);
    ASSERT_TRUE(model.drawCashLimit());
    EXPECT_GT(model.drawCashLimit()->drawLeft, 0u);
    EXPECT_FALSE(model.owe()) << "the demo wallet owes nothing";

    // The cache entry may appear after the request has ended, so it is polled for before a second
    // model is created.
    ASSERT_TRUE(testsupport::waitUntil([] {
        return !ZQCache::objectForKeyOfCurrentProfile(sys::Value(WalletManageViewModel::kCacheKey))
                    .isNil();
    }));
    // Never loaded: its figures come from the cache at construction. firstRequest belongs to the
    // model and not to the cache, so it is still true here.
    WalletManageViewModel next;
    ASSERT_TRUE(next.accountInfo()) << "the next screen opens with the cached figures";
    EXPECT_EQ(next.accountInfo()->balance, QStringLiteral("3000.00"));
    EXPECT_TRUE(next.firstRequest());
}

TEST_F(WalletOverviewTest, AFineComesAndGoesAndAFailedReloadKeepsAndStoresTheFigures)
{
    platformserver::InstitutionData institution = seedInstitution();
    // Works on a mutable copy, so the fine reaches the server's data only through saveRecord,
    // which has to happen before the model loads.
    const sys::DictionaryPtr wallet
        = institution.recordsAfter(platformserver::kPayWalletKind).front()->mutableCopy();
    wallet->set(QStringLiteral("owe"),
        sys::Value(sys::Dictionary::create(
            {{"owemoney", 123456.78}, {"msg", "违规发布课程"}, {"url", "https://fine"}})));
    ASSERT_TRUE(institution.saveRecord(
        platformserver::kPayWalletKind, wallet->value("id").toInt(), wallet));

    WalletManageViewModel model;
    model.loadData();
    ASSERT_TRUE(waitForAnswer(model));
    ASSERT_TRUE(model.owe());
    EXPECT_EQ(model.owe()->fineText(), QStringLiteral("应缴罚款：￥123456.78"));
    EXPECT_EQ(model.owe()->msg, QStringLiteral("违规发布课程"));

    // The same copy is used again, so apart from the missing fine the wallet is saved back
    // unchanged.
    wallet->remove(QStringLiteral("owe"));
    ASSERT_TRUE(institution.saveRecord(
        platformserver::kPayWalletKind, wallet->value("id").toInt(), wallet));
    model.reloadData();
    // The fine going away proves that the second answer was read; the ended state alone could
    // still be that of the first load.
    ASSERT_TRUE(testsupport::waitUntil([&model] { return !model.owe(); }));
    ASSERT_TRUE(waitForAnswer(model));

    // Removes what the earlier loads stored, so an entry found at the end must have been written
    // after this point.
    ZQCache::cacheOfCurrentProfile()->removeObjectForKey(
        sys::Value(WalletManageViewModel::kCacheKey));
    // Has to be in place before the reload. The host then answers with this code and message, and
    // both must reach the model's error unchanged.
    _host->addFault(WalletManageViewModel::kPath,
        platformserver::PayFault::answering(
            2003000500, QStringLiteral("服务器开小差了，请稍后重试")));
    model.reloadData();
    ASSERT_TRUE(waitForAnswer(model));
    ASSERT_TRUE(model.error());
    EXPECT_EQ(model.error()->domain, QStringLiteral("NUVO"));
    EXPECT_EQ(model.error()->code, 2003000500);
    EXPECT_EQ(model.error()->failureReason, QStringLiteral("服务器开小差了，请稍后重试"));
    ASSERT_TRUE(model.accountInfo()) << "the figures shown stay";
    EXPECT_EQ(model.accountInfo()->balance, QStringLiteral("3000.00"));
    EXPECT_TRUE(testsupport::waitUntil([] {
        return !ZQCache::objectForKeyOfCurrentProfile(sys::Value(WalletManageViewModel::kCacheKey))
                    .isNil();
    })) << "and are stored again";
}

TEST_F(WalletOverviewTest, WithoutARegisteredUserTheModuleRefusesAndNothingIsShown)
{
    ZQPayTool::clearUserRegistration();
    WalletManageViewModel model;
    model.loadData();
    // A refusal inside the module ends the request like an answer does, so the same wait works
    // although the host is never asked.
    ASSERT_TRUE(waitForAnswer(model));
    ASSERT_TRUE(model.error());
    EXPECT_EQ(model.error()->code, ZQPError::kCodeCustomInfoIncomplete);
    EXPECT_EQ(model.error()->failureReason, QStringLiteral("客户端注册信息不完整，请检查"));
    EXPECT_FALSE(model.accountInfo());
    EXPECT_TRUE(_host->receivedPaths().empty()) << "nothing was sent";
}

}  // namespace
