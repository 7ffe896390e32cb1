// An order's Huabai instalment offer: the models read from the answer, with exact amounts, and
// the offer the local payment host computes for the seeded orders.
#include "api/Amount.h"
#include "pay/core/PayServerTestSupport.h"
#include "pay/core/ZQPHuabaiModel.h"
#include "pay/core/ZQPHuabaiViewModel.h"
#include "pay/core/ZQPJSONAdapter.h"
#include "server/pay/PayDesk.h"
#include "support/TestSupport.h"
#include "sys/Json.h"

#include <gtest/gtest.h>

using namespace paytest;

namespace {

// The parse result is dereferenced without a check, so pass only literals that are valid decimal
// numbers.
sys::Decimal money(const char *text)
{
    return *sys::Decimal::fromString(QString::fromLatin1(text));
}

// Parses and maps in one step, as a reply would be mapped. A refused mapping gives a null pointer
// and leaves its reason in `error`, which the edge cases below rely on.
std::shared_ptr<ZQPHuabaiModel> offerOf(const QString &json, ZQPError *error)
{
    return ZQPJSONAdapter::modelOfClass<ZQPHuabaiModel>(
        sys::Json::parse(json.toUtf8(), {.mutableContainers = true}), error);
}

// Fixture for the tests that go through the local payment host; the plain HuabaiModelTest cases
// above need no host, since they map literal JSON.
class HuabaiOfferTest : public PayServerTest {
protected:
    struct Answer {
        // Kept apart from the other two so that a callback that never ran can be told from one
        // that brought neither model nor error.
        bool called = false;
        std::shared_ptr<ZQPHuabaiModel> model;
        std::optional<ZQPError> error;
    };

    // Turns the asynchronous call into a plain return value. The callback writes into the local
    // `answer` by reference, so the function has to wait for it before it returns; the view model
    // stays alive for the same time.
    Answer ask(const QString &orderId)
    {
        ZQPHuabaiViewModel viewModel;
        viewModel.orderId = orderId;
        Answer answer;
        viewModel.networkFQOrderInfoResult([&answer](const auto &model, const auto &error) {
            answer.called = true;
            answer.model = model;
            answer.error = error;
        });
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot stand in a function that returns an Answer.
        EXPECT_TRUE(testsupport::waitUntil([&answer] { return answer.called; }, 15000));
        return answer;
    }
};

}  // namespace

TEST(HuabaiModelTest, AmountsAreExactFromNumbersAndNumericStrings)
{
    // The same amounts arrive here as JSON numbers and as strings (`1033.05` and `"1033.05"`), and
    // periods as `"12"` and as 3, so both spellings have to end in the same field values.
    ZQPError error;
    const auto offer = offerOf(QStringLiteral(R"({
        "can_use_fenqi": 1, "course_name": "钢琴启蒙班", "plat_fee": 0,
        "fenqi_total_money": 1033.05, "purchase_id": "P1", "purchase_money": "1000.10",
        "fenqi_detail": [
            {"every_period_fee": 2.75, "every_periods_repayment": "86.09",
             "fenqi_need_all_money": "1033.05", "fenqi_total_money": 1033.05,
             "total_fee": "32.95", "fenqi_need_all_rate_fee": "32.95", "periods": "12"},
            {"periods": 3, "fenqi_need_all_money": "20.5元"}],
        "fenqi_message": "",
        "chosed_fenqi_type": {"periods": 12, "fenqi_need_all_money": 1033.05,
             "fenqi_total_money": "1033.05", "every_period_fee": "2.75"}
    })"),
        &error);
    ASSERT_TRUE(offer) << qPrintable(error.reason());
    EXPECT_TRUE(offer->canFq);
    // The fee is held as text: the JSON number 0 becomes "0", not an empty string.
    EXPECT_EQ(offer->platFee, "0");
    // A 32-bit float would make 1033.05 into 1033.0500488…; the exact decimal keeps the cents.
    EXPECT_EQ(offer->totalMoney, money("1033.05"));
    // Decimals compare by value, so the trailing zero of "1000.10" makes no difference.
    EXPECT_EQ(offer->orderMoney, money("1000.1"));
    // ASSERT, since the lines below index both plans.
    ASSERT_EQ(offer->detailList.size(), 2u);
    const auto &plan = *offer->detailList[0];
    EXPECT_EQ(plan.periods, 12);
    EXPECT_EQ(plan.everyPerFee, "2.75");
    EXPECT_EQ(plan.needAllMoney, money("1033.05"));
    EXPECT_EQ(Amount::display(plan.totalMoney), "1033.05");
    // A string that is not exactly a number is no amount: shown as such, never as 20.5 or 0.
    EXPECT_FALSE(offer->detailList[1]->needAllMoney);
    EXPECT_EQ(Amount::display(offer->detailList[1]->needAllMoney), Amount::kUnreadableText);
    // The keys of the nested `chosed_fenqi_type` object land in flat `choosed…` fields of the
    // offer itself, not in a plan object.
    EXPECT_EQ(offer->choosedPeriods, 12);
    EXPECT_EQ(offer->choosedNeedAllMoney, money("1033.05"));
    EXPECT_EQ(offer->choosedfqTotalMoney, money("1033.05"));
    EXPECT_EQ(offer->choosedEveryPerFee, "2.75");
}

TEST(HuabaiModelTest, EdgeCasesOfTheOffer)
{
    // One reply and what should become of it. `plans` is compared only when `maps` is true, so it
    // has no meaning in the refused rows.
    struct Case {
        const char *name;
        const char *json;
        bool maps;
        size_t plans;
    };
    // The rows mark where tolerance ends: a plan list of the wrong kind counts as an empty list,
    // but an object or array in place of an amount refuses the whole offer, even when that amount
    // sits inside the chosen plan.
    const Case cases[] = {
        {"no instalments", R"({"can_use_fenqi": false, "course_name": "书法", "purchase_money": 36,
            "fenqi_message": "不支持分期"})",
            true, 0},
        {"empty plan list", R"({"can_use_fenqi": true, "fenqi_detail": []})", true, 0},
        {"plans that are no list", R"({"fenqi_detail": "none", "course_name": "书法"})", true, 0},
        {"amount as an object", R"({"purchase_money": {"a": 1}, "course_name": "书法"})", false, 0},
        {"amount as an array", R"({"purchase_money": [1]})", false, 0},
        {"plan amount as an object", R"({"chosed_fenqi_type": {"fenqi_total_money": {"a": 1}}})",
            false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZQPError error;
        const auto offer = offerOf(QString::fromUtf8(c.json), &error);
        // ASSERT, because a mapped case is dereferenced below.
        ASSERT_EQ(bool(offer), c.maps);
        if (!c.maps) {
            // A refusal has to say why; the exact text is left open here.
            EXPECT_FALSE(error.reason().isEmpty());
            continue;
        }
        EXPECT_EQ(offer->detailList.size(), c.plans);
        // No chosen plan: its fields stay empty and its periods match no plan.
        EXPECT_EQ(offer->choosedPeriods, 0);
        EXPECT_TRUE(offer->choosedEveryPerFee.isEmpty());
        EXPECT_FALSE(offer->choosedNeedAllMoney);
    }
    // A refused instalment is still a complete offer: course, price and the message to show all
    // map. The price comes as the string "36" here, against the number 36 in the table.
    ZQPError error;
    const auto refused = offerOf(QStringLiteral(R"({"can_use_fenqi": false, "course_name":
        "书法", "purchase_money": "36", "fenqi_message": "不支持分期"})"),
        &error);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->canFq);
    EXPECT_EQ(refused->courseName, "书法");
    EXPECT_EQ(refused->orderMoney, money("36"));
    EXPECT_EQ(refused->noFQMessage, "不支持分期");
}

TEST_F(HuabaiOfferTest, TheHostOffersTheInstitutionsPlansOfAnInstalmentOrder)
{
    // Fetches the offer over the host, so the figures below are computed there and then mapped by
    // the same models as above.
    const Answer answer = ask(QStringLiteral("P2026120001"));  // 12.50
    ASSERT_FALSE(answer.error) << qPrintable(answer.error->reason());
    ASSERT_TRUE(answer.model);
    const ZQPHuabaiModel &offer = *answer.model;
    EXPECT_TRUE(offer.canFq);
    EXPECT_EQ(offer.orderId, "P2026120001");
    EXPECT_EQ(offer.courseName, "钢琴启蒙班");
    EXPECT_EQ(offer.orderMoney, money("12.5"));
    // Fee rates 2.3 %, 4.5 % and 7.5 % of 12.50, each to the cent.
    struct Plan {
        // The expected figures of one plan. For 3 periods: 12.50 × 2.3 % = 0.2875, so the fee is
        // 0.29 and the total 12.79; per period that is 0.29 / 3 = 0.10 and 12.79 / 3 = 4.26. Each
        // figure is rounded by itself, so three repayments of 4.26 make 12.78 and not the total.
        qint64 periods;
        const char *fee, *total, *perFee, *perRepayment;
    };
    const Plan plans[] = {
        {3, "0.29", "12.79", "0.10", "4.26"},
        {6, "0.56", "13.06", "0.09", "2.18"},
        {12, "0.94", "13.44", "0.08", "1.12"},
    };
    // Must stop the test on a mismatch, as the loop indexes the list by the rows of `plans`.
    ASSERT_EQ(offer.detailList.size(), std::size(plans));
    for (size_t i = 0; i < std::size(plans); ++i) {
        const ZQPHuabaiDetailModel &got = *offer.detailList[i];
        // Names the failing plan by its number of periods.
        SCOPED_TRACE(plans[i].periods);
        EXPECT_EQ(got.periods, plans[i].periods);
        // Fees and per-period figures are compared as text, so their two decimals count ("0.10",
        // not "0.1"); the totals are decimals and compare by value.
        EXPECT_EQ(got.needAllRete, plans[i].fee);
        EXPECT_EQ(got.totalMoney, money(plans[i].total));
        EXPECT_EQ(got.needAllMoney, money(plans[i].total));
        EXPECT_EQ(got.everyPerFee, plans[i].perFee);
        EXPECT_EQ(got.everyPerRepayment, plans[i].perRepayment);
    }
    // The host preselects the 3-period plan, and the chosen total repeats that plan's 12.79.
    EXPECT_EQ(offer.choosedPeriods, 3);
    EXPECT_EQ(offer.choosedfqTotalMoney, money("12.79"));
}

TEST_F(HuabaiOfferTest, OrdersWithoutInstalmentsOrUnknownAreAnsweredSo)
{
    // An order that exists but has no instalments gives a model, not an error: its price is filled
    // in, the plan list is empty and a message explains the refusal.
    const Answer plain = ask(QStringLiteral("P2026120003"));
    ASSERT_TRUE(plain.model);
    EXPECT_FALSE(plain.model->canFq);
    EXPECT_TRUE(plain.model->detailList.empty());
    EXPECT_FALSE(plain.model->noFQMessage.isEmpty());
    EXPECT_EQ(plain.model->orderMoney, money("3600"));
    EXPECT_EQ(plain.model->choosedPeriods, 0);

    // No order id is sent as an empty one, which names no order.
    for (const QString &orderId : {QStringLiteral("P-none"), QString()}) {
        const Answer unknown = ask(orderId);
        EXPECT_FALSE(unknown.model);
        ASSERT_TRUE(unknown.error);
        EXPECT_EQ(unknown.error->code(), platformserver::kPayCodeOrderMissing);
        EXPECT_EQ(unknown.error->reason(), "订单不存在");
    }
    // One request for the plain order and one for each of the two unknown ids. The count shows
    // that the empty id also reached the host and was not turned away by the client.
    EXPECT_EQ(received(QStringLiteral("order/fqOrderInfo")), 3);
}
