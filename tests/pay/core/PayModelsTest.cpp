// The payment models as the payment API's answers fill them: amounts kept as sent and read
// exactly, pay actions by their wire names, flags from texts and numbers, card kinds, nested
// parts that fail quietly, and the per-payment limit rule.
#include "pay/core/PayCoreTestSupport.h"
#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPJSONAdapter.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPayCardModel.h"
#include "pay/core/ZQPPayInfoModel.h"
#include "pay/core/ZQPPayMethodModel.h"
#include "pay/core/ZQPPayResultModel.h"
#include "pay/core/ZQPPayUtils.h"
#include "pay/core/ZQPVendorPayModel.h"
#include "sys/Json.h"

#include <gtest/gtest.h>

using namespace paytest;

namespace {

sys::Value answer(const char *text)
{
    return sys::Json::parse(text, {.mutableContainers = true});
}

// The exact amount of a text; none for nullptr.
std::optional<sys::Decimal> amount(const char *text)
{
    if (!text)
        return std::nullopt;
    // The result is dereferenced at once, so a text given here must parse as a decimal. A missing
    // amount is written as nullptr, not as an empty text.
    return *sys::Decimal::fromString(QString::fromLatin1(text));
}

// ASSERT macros need a void function, so a failed mapping is recorded with its reason and its
// JSON, and null is returned. Tests that go on to several checks assert the pointer first.
template <class T> std::shared_ptr<T> mapped(const char *text)
{
    ZQPError error;
    auto model = ZQPJSONAdapter::modelOfClass<T>(answer(text), &error);
    EXPECT_TRUE(model) << qPrintable(error.reason()) << " for " << text;
    return model;
}

}  // namespace

// An amount is held in two readings: productPrice gives the text as it was sent, and
// productPriceAmount gives a decimal for comparing. "12.50" therefore keeps its trailing zero as
// text and still equals 12.5 as an amount, while the JSON number 12.5 has no zero to keep.
TEST(ZQPPayModels, OrderAmountsKeepTheServersTextAndReadExactly)
{
    const struct {
        const char *json;
        const char *text;
        const char *exact;
    } cases[] = {
        {R"({"need_pay_money": 12.5})", "12.5", "12.5"},
        {R"({"need_pay_money": "12.50"})", "12.50", "12.5"},
        {R"({"need_pay_money": 2400})", "2400", "2400"},
        {R"({"need_pay_money": "0.1", "coin_money": 120})", "0.1", "0.1"},
    };
    for (const auto &c : cases) {
        const auto order = mapped<ZQPOrderInfoModel>(c.json);
        ASSERT_TRUE(order);
        EXPECT_EQ(order->productPrice(), QString::fromLatin1(c.text)) << c.json;
        EXPECT_EQ(order->productPriceAmount(), amount(c.exact)) << c.json;
    }
    const auto coins = mapped<ZQPOrderInfoModel>(
        R"({"purchase_id": 77, "coin_money": 120, "is_xb_pay_course": true, "product_id": "p"})");
    // Ids and coin amounts sent as JSON numbers arrive as texts: 77 becomes "77" and 120 becomes
    // "120".
    EXPECT_EQ(coins->orderId(), "77");
    EXPECT_EQ(coins->coinMoney, "120");
    EXPECT_EQ(coins->coinMoneyAmount(), amount("120"));
    EXPECT_TRUE(coins->tryStudyCoinPay);
    EXPECT_TRUE(coins->productId().isNull());  // never read from an answer
    // A price that is no plain decimal does not fail the order. Words, surrounding spaces, an
    // exponent or a missing key still give a model, only without an amount, so a caller has to
    // handle the empty case.
    for (const char *json : {R"({"need_pay_money": "十二元"})", R"({"need_pay_money": " 8 "})",
             R"({"need_pay_money": "1e2"})", R"({})"})
        EXPECT_FALSE(mapped<ZQPOrderInfoModel>(json)->productPriceAmount()) << json;
}

// Runs on the fixture because it reads the module's log: an empty order id gives a null order and
// leaves its reason only there.
TEST_F(PayCoreTest, AnOrderMadeByTheModuleNeedsItsId)
{
    EXPECT_FALSE(ZQPOrderInfoModel::orderInfoWithOrderId("", "pid", "apple", "课", "9.90"));
    EXPECT_TRUE(payLog().contains(QStringLiteral("错误订单不能为空")))
        << qPrintable(payLog().join('\n'));
    const auto order = ZQPOrderInfoModel::orderInfoWithOrderId("P1", "pid", "apple", "课", "9.90");
    ASSERT_TRUE(order);
    // The notice was not passed in, and the description prints it as "(null)" instead of leaving
    // it blank.
    EXPECT_EQ(order->description(),
        "orderId:P1,appleProductId:apple,productId:pid,productName:课,productPrice:9.90,notice:("
        "null)");
}

// The match is exact and case-sensitive, so "Alipay" falls to 0 like an unknown name. The way back
// is not complete: "balancepay" reads as 7, but actionString(7) is null, so code must not count on
// a round trip for the balance.
TEST(ZQPPayModels, PayActionsFollowTheWireNamesExactly)
{
    const struct {
        const char *method;
        ZQPPayAction action;
        const char *back;  // actionString of the action; null when it has none
    } cases[] = {
        {"alipay", 1, "alipay"},
        {"weixinpay", 2, "weixinpay"},
        {"unionpay", 3, "unionpay"},
        {"bankpay", 4, "bankpay"},
        {"addandpay", 5, "addandpay"},
        {"pospay", 6, "pospay"},
        {"balancepay", 7, nullptr},
        {"huabai", 8, "huabai"},
        {"Alipay", 0, nullptr},
        {"coinpay", 0, nullptr},
        {"", 0, nullptr},
    };
    for (const auto &c : cases) {
        const QString method = QString::fromLatin1(c.method);
        EXPECT_EQ(ZQPPayMethodBankModel::actionType(method), c.action) << c.method;
        EXPECT_EQ(ZQPPayMethodBankModel::actionString(c.action),
            c.back ? QString::fromLatin1(c.back) : QString())
            << c.method;
        // The same name goes through the JSON mapper too, so the static lookup and the mapped
        // entry cannot drift apart. The id and the flag are sent as texts here and must come out
        // as the number 42 and as true.
        const auto entry = mapped<ZQPPayMethodBankModel>(
            QStringLiteral(R"({"action": "%1", "id": "42", "recommend": "true"})")
                .arg(method)
                .toUtf8()
                .constData());
        EXPECT_EQ(entry->action, c.action) << c.method;
        EXPECT_EQ(entry->cardId, 42);
        EXPECT_TRUE(entry->isRecommend());
    }
    // A null name and an entry without an action both give 0, the value of an unknown method, and
    // 9, which is past the known actions, has no name.
    EXPECT_EQ(ZQPPayMethodBankModel::actionType(QString()), 0);
    EXPECT_EQ(mapped<ZQPPayMethodBankModel>(R"({"name": "x"})")->action, 0);
    EXPECT_TRUE(ZQPPayMethodBankModel::actionString(9).isNull());
}

// The flag is reduced to 0 or 1 whatever form it is sent in: the number 2 and the text "true" both
// become 1, while "no" and null become 0. The limit keeps its exact value, with -1 kept as a
// negative amount.
TEST(ZQPPayModels, SavedCardFlagsAndLimitsReadFromTextsOrNumbers)
{
    const struct {
        const char *json;
        qint64 payFlag;
        const char *payEach;
    } cases[] = {
        {R"({"pay_flag": "0", "pay_each": "20000"})", 0, "20000"},
        {R"({"pay_flag": 2, "pay_each": -1})", 1, "-1"},
        {R"({"pay_flag": "true", "pay_each": 100.5})", 1, "100.5"},
        // A limit that is no amount allows no payment at all, rather than reading as 0.
        {R"({"pay_flag": "no", "pay_each": "abc"})", 0, nullptr},
        {R"({"pay_flag": "no", "pay_each": " 100"})", 0, nullptr},
        {R"({"pay_flag": null})", 0, nullptr},
    };
    for (const auto &c : cases) {
        const auto card = mapped<ZQPPayCardModel>(c.json);
        EXPECT_EQ(card->payFlag, c.payFlag) << c.json;
        EXPECT_EQ(card->payEach, amount(c.payEach)) << c.json;
    }
}

// Only a capital "C" or "D" names a kind. A lower-case "c", another letter or a missing type gives
// a null name and counts as no credit card.
TEST(ZQPPayModels, CardKindNames)
{
    const struct {
        const char *json;
        const char *name;
        bool credit;
    } cases[] = {
        {R"({"card_type": "C"})", "信用卡", true},
        {R"({"card_type": "D"})", "储蓄卡", false},
        {R"({"card_type": "c"})", nullptr, false},
        {R"({"card_type": "X"})", nullptr, false},
        {R"({})", nullptr, false},
    };
    for (const auto &c : cases) {
        const auto bank = mapped<ZQPBankInfoModel>(c.json);
        EXPECT_EQ(bank->cardTypeName(), c.name ? QString::fromUtf8(c.name) : QString()) << c.json;
        EXPECT_EQ(bank->isCredit(), c.credit) << c.json;
    }
    const auto card = mapped<ZQPPayCardModel>(
        R"({"card_name": "CMB", "card_type": "C", "pay_each": -1, "pay_day": "5000", "icon_url": "i", "owner_mobile": "13800000001"})");
    // The bank made from a saved card takes the card's card_name as its code, not as its name,
    // which stays null. The limits are carried over, -1 included.
    const auto bank = ZQPBankInfoModel::bankInfoWithPayCardModel(card);
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->code, "CMB");
    EXPECT_EQ(bank->payEach, amount("-1"));
    EXPECT_EQ(bank->payDay, amount("5000"));
    EXPECT_TRUE(bank->name.isNull());
    // Both conversions answer a null card with null instead of an empty model.
    EXPECT_FALSE(ZQPBankInfoModel::bankInfoWithPayCardModel(nullptr));
    EXPECT_FALSE(ZQPCardInfoModel::cardInfoWithPayCard(nullptr));
}

TEST_F(PayCoreTest, ANewCardFormCarriesThePayAccountsNameAndOwnerId)
{
    registerComplete(QStringLiteral("app-token-1"));
    // The account is filled under the same token the module was just registered with.
    ZQPAccountManager::shareInstance()->updateWithAddtional(
        answer(R"({"user_info": {"name": "林晓", "owner_id": "110101199003071234"}})"),
        QStringLiteral("app-token-1"));
    // A form made with no arguments already holds the holder's name and id number, read from the
    // shared pay account. It therefore has to be created after the account was filled.
    const ZQPCardInfoModel form;
    EXPECT_EQ(form.name, "林晓");
    EXPECT_EQ(form.idNum, "110101199003071234");
    const auto fromCard = ZQPCardInfoModel::cardInfoWithPayCard(
        mapped<ZQPPayCardModel>(R"({"owner_mobile": "13800000001", "card_type": "D"})"));
    // From a saved card the form takes the phone and the card type, while the name still comes
    // from the pay account.
    EXPECT_EQ(fromCard->name, "林晓");
    EXPECT_EQ(fromCard->phone, "13800000001");
    EXPECT_EQ(fromCard->bankInfo->cardType, "D");
    // The card form is never written to the module's archive files.
    EXPECT_FALSE(ZQPDataModel::isModelClassRegistered(QStringLiteral("ZQPCardInfoModel")));
}

// The offer needs a flag of exactly 1 and an account without a pay password. A flag of 2 offers
// nothing, so the flag must not be treated as a plain true or false.
TEST_F(PayCoreTest, AResultOffersThePayPasswordOnlyForFlagOneWithoutOne)
{
    const struct {
        qint64 flag;
        bool hasPayPwd;
        bool offer;
    } cases[] = {{1, false, true}, {1, true, false}, {0, false, false}, {2, false, false}};
    for (const auto &c : cases) {
        ZQPAccountManager::shareInstance()->setHasPayPwd(c.hasPayPwd);
        const auto result = ZQPPayResultModel::payResultWithPayFlag(c.flag);
        EXPECT_EQ(result->needPayPwd(), c.offer) << c.flag << " " << c.hasPayPwd;
        EXPECT_FALSE(result->error());
    }
    // The last row above left the account without a pay password, so the missing offer here comes
    // from the failed result and not from a password already set.
    const auto failed
        = ZQPPayResultModel::payResultWithZQPError(ZQPError::errorWithCode(1003013002, "x"));
    ASSERT_TRUE(failed->error());
    EXPECT_FALSE(failed->needPayPwd());
}

// One answer mixes sound and broken parts to show how far a failure reaches: a part that cannot be
// mapped is dropped, its neighbours are filled, and the whole answer still maps without an error.
TEST(ZQPPayModels, NestedPartsThatCannotBeMappedStayEmptyWithoutAnError)
{
    const auto info = mapped<ZQPPayInfoModel>(R"({
        "order": {"purchase_id": "P1", "is_xb_pay_course": [1]},
        "master": {"title": "推荐", "close": 0, "help": {"title": "说明", "content": "内容"},
                   "list": [{"action": "alipay", "id": {"x": 1}}, {"action": "bankpay"}]},
        "other": {"title": "其他", "list": [{"action": "pospay", "recommend": 1}]},
        "bank_list": [{"card_id": "501", "pay_each": 100}, 502],
        "balance": {"title": "余额", "can_use_balance": true, "close": false}
    })");
    ASSERT_TRUE(info);
    // The order's study-coin flag is an array: the order is left out, the answer still maps.
    EXPECT_FALSE(info->orderInfoModel);
    // The saved-card list fails as a whole on its second entry, which is no card.
    EXPECT_TRUE(info->bankInfoList.empty());
    ASSERT_TRUE(info->masterPayMethodModel);
    EXPECT_EQ(info->masterPayMethodModel->helpTitle, "说明");
    EXPECT_EQ(info->masterPayMethodModel->helpContent, "内容");
    ASSERT_EQ(info->masterPayMethodModel->payMethodList.size(), 2u);
    // An id that is an object leaves cardId at 0 and keeps the entry. That is milder than the
    // saved-card list, where an entry that is no object empties the whole list.
    EXPECT_EQ(info->masterPayMethodModel->payMethodList[0]->cardId, 0);
    EXPECT_EQ(info->masterPayMethodModel->payMethodList[1]->action, 4);
    ASSERT_TRUE(info->otherPayMethodModel);
    EXPECT_EQ(info->otherPayMethodModel->payMethodList.at(0)->action, 6);
    ASSERT_TRUE(info->balancePayModel);
    // The balance part sends no action of its own; the model supplies 7.
    EXPECT_EQ(info->balancePayModel->action, 7);
    EXPECT_TRUE(info->balancePayModel->canUseBalance);
    EXPECT_EQ(info->balancePayModel->title, "余额");
}

// The WeChat fields sit inside "query_weixin" and the UnionPay ones inside "query_unionpays", yet
// the models hold them flat, next to keys of the outer object such as "query_unionpay". The
// timestamp is sent as a text and read as an unsigned number.
TEST(ZQPPayModels, VendorOrdersReadTheirWireKeys)
{
    const auto wx = mapped<ZQPVendorPayWXModel>(
        R"({"pay_type": "app", "query_weixin": {"appid": "wx1", "noncestr": "n", "packageValue": "Sign=WXPay", "partnerid": "p", "prepayid": "pp", "sign": "s", "timestamp": "1765000000"}})");
    EXPECT_EQ(wx->appid, "wx1");
    EXPECT_EQ(wx->packageValue, "Sign=WXPay");
    EXPECT_EQ(wx->timeStamp, 1765000000u);
    const auto up = mapped<ZQPVendorPayUPModel>(
        R"({"query_unionpay": "q", "query_unionpays": {"tn": "t", "orderTime": "20261216", "orderNumber": "n"}})");
    EXPECT_EQ(up->query, "q");
    EXPECT_EQ(up->tn, "t");
    EXPECT_EQ(up->orderNumber, "n");
    EXPECT_EQ(mapped<ZQPVendorPayAliModel>(R"({"query": "a=1&b=2"})")->query, "a=1&b=2");
    // A numeric purchase id becomes a text here as well.
    EXPECT_EQ(mapped<ZQPVendorPayPosModel>(R"({"purchase_id": 9})")->purchaseId, "9");
}

// A limit of -1 means no limit and pays even when the amount is unknown. Otherwise both values are
// needed and the amount may not exceed the limit: 100 pays under 100, 100.01 does not. Other
// negative limits such as -2 allow nothing, and a missing limit is not read as unlimited.
TEST(ZQPPayUtils, APerPaymentLimitPaysExactAmounts)
{
    const struct {
        const char *limit;
        const char *amount;
        bool pays;
    } cases[] = {
        {"-1", "1000000", true},
        {"100", "100", true},
        {"100", "100.5", false},
        {"100", "100.01", false},
        {"100.01", "100", true},
        {"0", "0.01", false},
        {"-2", "1", false},
        {nullptr, "1", false},
        {nullptr, nullptr, false},
        {"-1", nullptr, true},
        {"100", nullptr, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ZQPPayUtils::canSupportPayWithEachPay(amount(c.limit), amount(c.amount)), c.pays)
            << (c.limit ? c.limit : "none") << " " << (c.amount ? c.amount : "none");
    }
}
