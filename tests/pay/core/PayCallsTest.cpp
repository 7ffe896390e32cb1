// Every payment, bank, password and study-coin call: the path and the fields it sends with
// their wire texts, as the payment host receives them, and the argument checks that answer at
// once without sending anything.
#include "pay/core/PayServerTestSupport.h"
#include "pay/core/ZQPAccountManager.h"
#include "pay/core/ZQPApiCommonParams.h"
#include "pay/core/ZQPBankWrapper.h"
#include "pay/core/ZQPJSONAdapter.h"
#include "pay/core/ZQPOrderInfoModel.h"
#include "pay/core/ZQPPasswordWrapper.h"
#include "pay/core/ZQPPayCardModel.h"
#include "pay/core/ZQPPayResultModel.h"
#include "pay/core/ZQPPayWrapper.h"
#include "pay/core/ZQPStudyCoinWrapper.h"
#include "pay/core/ZQPVendorPayModel.h"
#include "support/TestSupport.h"
#include "sys/Json.h"

#include <gtest/gtest.h>

#include <QSet>

#include <map>
#include <mutex>

using namespace paytest;
using namespace platformserver;

namespace {

using Fields = std::map<QString, QString>;
using ErrorSink = std::function<void(const std::optional<ZQPError> &)>;

// The paths that get a recording route. A call to a path not listed here leaves no record, so
// sentTo() would wait in vain; add the path of a new call here as well as its row in the table.
const QStringList kCallPaths
    = {"pay/bankPay", "pay/bankPayVerify", "pay/keyPay", "pay/fastPay", "pay/fastPayVerify",
        "pay/thirdPay", "pay/posPay", "pay/cardInfo", "order/orderInfo", "order/getPurchase",
        "pay/unionReturn", "system/notice", "pay/suggestBank", "pay/supportBankList",
        "auth/sendMobileVerify", "auth/mobileVerify", "pay/setPayPassword", "order/studyCoin"};

// The price is handed over as text on purpose: "12.50" shows which calls pass the text on as it is
// and which send the number, 12.5.
std::shared_ptr<ZQPOrderInfoModel> order(const char *price = "12.50")
{
    return ZQPOrderInfoModel::orderInfoWithOrderId(
        "P2026120001", "", "", "钢琴启蒙班", QString::fromLatin1(price));
}

// A complete new-card form that passes the argument checks. Credit and debit differ in the bank
// and in two more fields, so a test can spoil a single field and know which check will answer.
std::shared_ptr<ZQPCardInfoModel> cardForm(bool credit)
{
    auto form = std::make_shared<ZQPCardInfoModel>();
    form->name = QStringLiteral("林晓");
    form->idNum = QStringLiteral("110101199003071234");
    form->phone = QStringLiteral("13800000001");
    form->cardNum = QStringLiteral("6222020200112233");
    form->bankInfo = std::make_shared<ZQPBankInfoModel>();
    form->bankInfo->cardType = credit ? QStringLiteral("C") : QStringLiteral("D");
    // This code, not the bank's display name, is what goes out as `card_name`.
    form->bankInfo->code = credit ? QStringLiteral("CMB") : QStringLiteral("ICBC");
    form->bankInfo->name = credit ? QStringLiteral("招商银行") : QStringLiteral("工商银行");
    // A debit form leaves both fields empty, and its payment is then expected to have no `cvv` or
    // `exp` at all.
    if (credit) {
        form->cardCode = QStringLiteral("123");
        form->periodDate = QStringLiteral("1228");
    }
    return form;
}

// Builds the card through the JSON adapter, the way a host's answer would be read. `type` is put
// in as "C" or "D"; the ids 502 and "u-502" are what the expected fields below repeat.
std::shared_ptr<ZQPPayCardModel> savedCard(const char *type)
{
    ZQPError error;
    return ZQPJSONAdapter::modelOfClass<ZQPPayCardModel>(
        sys::Json::parse(
            QStringLiteral(R"({"card_id": 502, "unique_id": "u-502", "card_type": "%1"})")
                .arg(QLatin1String(type))
                .toUtf8(),
            {.mutableContainers = true}),
        &error);
}

// Swaps the host's answers for recording stubs, so the tests look at what the client sends and not
// at what the payment host makes of it.
class PayCallsTest : public PayServerTest {
protected:
    void SetUp() override
    {
        // The base class starts a host first; it is stopped and started again below because the
        // extra routes have to be set before a start.
        PayServerTest::SetUp();
        // Every call's path answers an empty success and keeps the fields it was sent.
        stopHost();
        // Captures the shared record by value, not the fixture, so the handlers keep it alive on
        // their own.
        _extraRoutes = [sent = _sent](PayHost &host) {
            for (const QString &path : kCallPaths) {
                host.route(path, [sent](PayRequest &request) {
                    // The handlers write this record while the test reads it, so both sides take
                    // the same mutex.
                    std::lock_guard lock(sent->mutex);
                    Fields fields;
                    // Values are turned to text here, so the tables compare wire texts: a periods
                    // argument of 6 is expected as "6".
                    for (const auto &[key, value] : request.params->items())
                        fields[key] = value.toString();
                    // A later request to the same path overwrites the earlier one.
                    sent->byPath[request.path] = fields;
                    return PayReply::ok(sys::Dictionary::create());
                });
            }
        };
        startHost();
        // The common fields are taken from the client itself instead of being listed, so a new
        // common parameter does not break the tables below.
        const sys::DictionaryPtr common = ZQPApiCommonParams::commonParams();
        for (const auto &[key, value] : common->items())
            _common.insert(key);
        // Added by name so that it is filtered out too; no row of the table lists it.
        _common.insert(QStringLiteral("obxtime"));
    }

    // The fields of the last request of `path` without the common ones; nullopt when none came.
    std::optional<Fields> sentTo(const QString &path)
    {
        // Polls until the path has a record. The lock is taken anew for each look and released in
        // between, so the handler can get in to write.
        if (!testsupport::waitUntil(
                [this, &path] {
                    std::lock_guard lock(_sent->mutex);
                    return _sent->byPath.count(path) > 0;
                },
                15000))
            return std::nullopt;
        // Locked again, because the lock inside the wait ended with the predicate.
        std::lock_guard lock(_sent->mutex);
        Fields own;
        for (const auto &[key, value] : _sent->byPath[path]) {
            // Filters by name alone: a call's own field that shares a name with a common one would
            // not appear in the result.
            if (!_common.contains(key))
                own[key] = value;
        }
        return own;
    }

    // The record shared by the route handlers and the test: for each path, the fields of its
    // latest request, guarded by the mutex.
    struct Sent {
        std::mutex mutex;
        std::map<QString, Fields> byPath;
    };
    // Shared ownership, since the handlers hold it as well as the fixture.
    std::shared_ptr<Sent> _sent = std::make_shared<Sent>();
    // Names of the fields to leave out of a comparison; filled once in SetUp and only read
    // afterwards.
    QSet<QString> _common;
};

}  // namespace

TEST_F(PayCallsTest, EachCallSendsItsFieldsWithTheirWireTexts)
{
    // Created outside the table so that the same form can be examined after its payment; the other
    // rows build theirs inside the call.
    const std::shared_ptr<ZQPCardInfoModel> creditForm = cardForm(true);
    // One row for each call to make: the path to wait for and the complete set of its own fields.
    // The maps are compared whole, so an extra field fails a row just as a missing one does.
    const struct {
        const char *name;
        QString path;
        std::function<void()> call;
        Fields fields;
    } cases[] = {
        {"new debit card", "pay/bankPay",
            [] {
                // The order's "12.50" goes out as "12.5" here, because a new-card payment sends
                // the amount as a number's text. The saved-card rows further down keep "12.50".
                ZQPPayWrapper::payWithCardInfo(
                    cardForm(false), order(), "123456", "bankpay", "tok", [](const auto &) {});
            },
            {{"purchase_id", "P2026120001"}, {"owner_name", "林晓"},
                {"owner_id", "110101199003071234"}, {"owner_mobile", "13800000001"},
                {"card_type", "D"}, {"card_name", "ICBC"}, {"money", "12.5"},
                {"sms_code", "123456"}, {"third_type", "bankpay"}, {"token", "tok"},
                {"card_num", "6222020200112233"}}},
        {"new credit card", "pay/bankPay",
            [creditForm] {
                // The same call as for a debit card; the form's type alone adds `cvv` and `exp`.
                ZQPPayWrapper::payWithCardInfo(
                    creditForm, order(), "123456", "bankpay", "tok", [](const auto &) {});
            },
            {{"purchase_id", "P2026120001"}, {"owner_name", "林晓"},
                {"owner_id", "110101199003071234"}, {"owner_mobile", "13800000001"},
                {"card_type", "C"}, {"card_name", "CMB"}, {"money", "12.5"}, {"sms_code", "123456"},
                {"third_type", "bankpay"}, {"token", "tok"}, {"card_num", "6222020200112233"},
                {"cvv", "123"}, {"exp", "1228"}}},
        {"new card's code", "pay/bankPayVerify",
            [] { ZQPPayWrapper::getBankPayVerify(order("2400"), cardForm(true), [](auto...) {}); },
            {{"purchase_id", "P2026120001"}, {"owner_name", "林晓"},
                {"owner_id", "110101199003071234"}, {"owner_mobile", "13800000001"},
                {"card_type", "C"}, {"card_name", "CMB"}, {"money", "2400"},
                {"card_num", "6222020200112233"}, {"cvv", "123"}, {"exp", "1228"}}},
        {"one-key", "pay/keyPay",
            [] {
                // Paying by password identifies the card twice, by `unique_id` and by `card_id`,
                // and needs no message code.
                ZQPPayWrapper::passwordPayWithOrderInfo(
                    order(), savedCard("C"), "246810", [](auto...) {});
            },
            {{"purchase_id", "P2026120001"}, {"unique_id", "u-502"}, {"card_type", "C"},
                {"pay_password", "246810"}, {"money", "12.50"}, {"card_id", "502"}}},
        {"saved credit card", "pay/fastPay",
            [] {
                // The four texts are the third type, the token, the message code and the card's
                // check code, in this order. The last two have the same type and are easily
                // swapped, hence the distinct values 654321 and 321.
                ZQPPayWrapper::cvsAndSmsPayWithCardInfo(
                    savedCard("C"), order(), "fastpay", "tok", "654321", "321", [](auto...) {});
            },
            {{"purchase_id", "P2026120001"}, {"unique_id", "u-502"}, {"card_type", "C"},
                {"money", "12.50"}, {"sms_code", "654321"}, {"token", "tok"},
                {"third_type", "fastpay"}, {"cvv", "321"}}},
        {"saved debit card", "pay/fastPay",
            [] {
                // The debit counterpart: same path and fields, but no `cvv` is sent, not even an
                // empty one.
                ZQPPayWrapper::smsPayWithCardInfo(
                    savedCard("D"), order(), "fastpay", "tok", "654321", [](auto...) {});
            },
            {{"purchase_id", "P2026120001"}, {"unique_id", "u-502"}, {"card_type", "D"},
                {"money", "12.50"}, {"sms_code", "654321"}, {"token", "tok"},
                {"third_type", "fastpay"}}},
        {"saved card's code", "pay/fastPayVerify",
            [] {
                // The card is a debit card ("D"), yet with the flag set to true the request says
                // "C": the flag decides the type sent, not the card.
                ZQPPayWrapper::verifyPaySmsWithCardInfo(
                    savedCard("D"), order(), true, [](auto...) {});
            },
            {{"purchase_id", "P2026120001"}, {"unique_id", "u-502"}, {"card_type", "C"},
                {"money", "12.50"}}},
        {"huabai", "pay/thirdPay",
            [] {
                // For huabai the password argument is not sent and `periods` is. The coinpay row
                // that follows is the reverse: it sends `pay_password` even when empty, and no
                // `periods`.
                ZQPPayWrapper::thirdPayByOrderId(
                    "P1", "12.50", "huabai", "secret", 6, [](auto...) {});
            },
            {{"purchase_id", "P1"}, {"money", "12.50"}, {"pay_method", "huabai"},
                {"periods", "6"}}},
        {"study coins", "pay/thirdPay",
            [] { ZQPPayWrapper::thirdPayByOrderId("P2", QString(), "coinpay", 0, [](auto...) {}); },
            {{"purchase_id", "P2"}, {"money", ""}, {"pay_method", "coinpay"},
                {"pay_password", ""}}},
        {"balance", "pay/thirdPay",
            [] { ZQPPayWrapper::balancePayByOrderId("P3", "9.9", "246810", [](auto...) {}); },
            {{"purchase_id", "P3"}, {"money", "9.9"}, {"pay_password", "246810"},
                {"pay_method", "balancepay"}}},
        {"pos", "pay/posPay", [] { ZQPPayWrapper::posPayByOrderId("P4", [](auto...) {}); },
            {{"purchase_id", "P4"}}},
        {"card details", "pay/cardInfo", [] { ZQPPayWrapper::getPayCardInfo(502, [](auto...) {}); },
            {{"card_id", "502"}}},
        {"order", "order/orderInfo",
            [] { ZQPPayWrapper::getOrderWithOrderId("P5", [](auto...) {}); },
            {{"purchase_id", "P5"}, {"can_show_fenqi", "1"}}},
        {"order state", "order/getPurchase",
            [] { ZQPPayWrapper::getOrderPayStatusWithOrderId("P6", [](auto...) {}); },
            {{"purchase_id", "P6"}}},
        {"union pay report", "pay/unionReturn",
            [] {
                // Only the two fields set here are expected in the report; the rest of the model
                // stays out of it.
                auto up = std::make_shared<ZQPVendorPayUPModel>();
                up->orderNumber = "N1";
                up->orderTime = "20261216";
                // This call takes no callback, so the host's record is the one sign that it went
                // out.
                ZQPPayWrapper::reportVendorPayStatus(up);
            },
            {{"orderNumber", "N1"}, {"orderTime", "20261216"}}},
        {"notice", "system/notice", [] { ZQPPayWrapper::getSystemNotice([](auto...) {}); }, {}},
        {"bank of a number", "pay/suggestBank",
            [] { ZQPBankWrapper::getBankSuggestWithBankNum("622575", [](auto...) {}); },
            {{"bank_num", "622575"}}},
        {"bank lists", "pay/supportBankList",
            [] { ZQPBankWrapper::getBankListWithResul([](auto...) {}); }, {}},
        {"password code", "auth/sendMobileVerify",
            [] { ZQPPasswordWrapper::sendMobileVerify([](auto...) {}); }, {}},
        {"code check", "auth/mobileVerify",
            [] { ZQPPasswordWrapper::verifyMobileCode("778899", [](auto...) {}); },
            {{"sms_code", "778899"}}},
        {"password", "pay/setPayPassword",
            [] { ZQPPasswordWrapper::setPayPwd("246810", "778899", [](auto...) {}); },
            {{"sms_code", "778899"}, {"pay_password", "246810"}}},
        {"coin products without an order", "order/studyCoin",
            [] { ZQPStudyCoinWrapper::getRechargeProductList([](auto...) {}, QString()); },
            {{"purchase_id", "0"}}},
    };
    // The rows run one after another against the same host and record.
    for (const auto &c : cases) {
        {
            // The lock has a block of its own, so it is released before the call; a handler would
            // otherwise wait for the mutex.
            std::lock_guard lock(_sent->mutex);
            // Several rows share a path, such as the two for pay/bankPay. Without clearing, a
            // later row would be satisfied by the request of an earlier one.
            _sent->byPath.clear();
        }
        c.call();
        const std::optional<Fields> sent = sentTo(c.path);
        // ASSERT, as the comparison dereferences the result; a missing request would end the test
        // here with the name of its row.
        ASSERT_TRUE(sent) << c.name;
        EXPECT_EQ(*sent, c.fields) << c.name;
    }
    // The credit card's security code went with its payment and no longer stays in the form;
    // the expiry, no secret, stays.
    EXPECT_TRUE(creditForm->cardCode.isEmpty());
    EXPECT_EQ(creditForm->periodDate, "1228");
    // The card number is kept too.
    EXPECT_EQ(creditForm->cardNum, "6222020200112233");
}

TEST_F(PayCallsTest, ArgumentChecksAnswerAtOnceAndSendNothing)
{
    // Adapts calls that answer with a result model to the table's error sink. A null model becomes
    // an error with a text of its own, which no row expects, so it fails the comparison of reasons
    // instead of crashing the test.
    const auto resultError = [](const ErrorSink &sink) {
        return [sink](const std::shared_ptr<ZQPPayResultModel> &r) {
            sink(r ? r->error()
                   : std::optional<ZQPError>(ZQPError::errorWithCode(0, "no result model")));
        };
    };
    // Each of these three forms has exactly one flaw, so just one check can be the one that
    // answers.
    auto noId = cardForm(false);
    noId->idNum.clear();
    auto noCvv = cardForm(true);
    noCvv->cardCode.clear();
    auto badExpiry = cardForm(true);
    // cardForm's "1228" is accepted, while "1328" would mean a thirteenth month.
    badExpiry->periodDate = "1328";
    // Each row holds the exact text shown to the user and a call that should produce it. Where two
    // arguments are bad, the row also fixes the order of the checks: setPayPwd with code and
    // password both empty complains about the code.
    const struct {
        const char *reason;
        std::function<void(const ErrorSink &)> call;
    } cases[] = {
        {"订单不能为空",
            [&](const ErrorSink &s) {
                // A null order, with an otherwise valid form and arguments.
                ZQPPayWrapper::payWithCardInfo(
                    cardForm(false), nullptr, "1", "t", "k", resultError(s));
            }},
        {"身份证号不能为空",
            [&](const ErrorSink &s) {
                ZQPPayWrapper::payWithCardInfo(noId, order(), "1", "t", "k", resultError(s));
            }},
        {"请输入手机验证码",
            [&](const ErrorSink &s) {
                // The form and order are complete; only the message code is empty.
                ZQPPayWrapper::payWithCardInfo(
                    cardForm(false), order(), "", "t", "k", resultError(s));
            }},
        {"参数错误",
            [&](const ErrorSink &s) {
                // An empty token is nothing the user typed, so the answer is the general parameter
                // error instead of a request for input.
                ZQPPayWrapper::payWithCardInfo(
                    cardForm(false), order(), "1", "t", "", resultError(s));
            }},
        {"请输入信用卡校验码",
            [&](const ErrorSink &s) {
                // This callback has three arguments, of which only the last, the error, concerns
                // the test.
                ZQPPayWrapper::getBankPayVerify(order(), noCvv, [s](auto, auto, auto e) { s(e); });
            }},
        {"请输入合法的信用卡有效期",
            [&](const ErrorSink &s) {
                // The expiry is present but impossible, so the check must look at its value and
                // not just at whether it is empty.
                ZQPPayWrapper::getBankPayVerify(
                    order(), badExpiry, [s](auto, auto, auto e) { s(e); });
            }},
        {"支付密码不能为空",
            [](const ErrorSink &s) {
                ZQPPayWrapper::passwordPayWithOrderInfo(
                    order(), savedCard("C"), "", [s](auto, auto e) { s(e); });
            }},
        {"银行卡不能为空",
            [](const ErrorSink &s) {
                // A null card is reported as an error, not dereferenced.
                ZQPPayWrapper::passwordPayWithOrderInfo(
                    order(), nullptr, "246810", [s](auto, auto e) { s(e); });
            }},
        {"订单不能为空",
            [&](const ErrorSink &s) {
                ZQPPayWrapper::cvsAndSmsPayWithCardInfo(
                    savedCard("C"), nullptr, "f", "t", "1", "123", resultError(s));
            }},
        {"请先获取手机验证码",
            [&](const ErrorSink &s) {
                // An empty third type means that no code was requested yet, so the user is told to
                // get one first. The next row has that value but no code, and is told to fill it
                // in.
                ZQPPayWrapper::cvsAndSmsPayWithCardInfo(
                    savedCard("C"), order(), "", "t", "1", "123", resultError(s));
            }},
        {"请填写手机验证码",
            [&](const ErrorSink &s) {
                ZQPPayWrapper::smsPayWithCardInfo(
                    savedCard("D"), order(), "f", "t", "", resultError(s));
            }},
        {"请输入卡校验码",
            [&](const ErrorSink &s) {
                // The check code is needed only on this credit-card call; smsPayWithCardInfo takes
                // no such argument.
                ZQPPayWrapper::cvsAndSmsPayWithCardInfo(
                    savedCard("C"), order(), "f", "t", "1", "", resultError(s));
            }},
        {"订单不能为空",
            [&](const ErrorSink &s) {
                ZQPPayWrapper::smsPayWithCardInfo(
                    savedCard("D"), nullptr, "f", "t", "1", resultError(s));
            }},
        {"银行卡不能为空",
            [](const ErrorSink &s) {
                // A missing card is caught before the flag for the card type plays any part.
                ZQPPayWrapper::verifyPaySmsWithCardInfo(
                    nullptr, order(), false, [s](auto, auto, auto e) { s(e); });
            }},
        {"参数错误 订单不能为空",
            [](const ErrorSink &s) {
                // The order id is the one bad argument; method and password are filled in.
                ZQPPayWrapper::thirdPayByOrderId(
                    "", "1", "coinpay", "246810", 0, [s](auto, auto e) { s(e); });
            }},
        {"支付密码不能为空",
            [](const ErrorSink &s) {
                ZQPPayWrapper::balancePayByOrderId("P1", "1", "", [s](auto, auto e) { s(e); });
            }},
        {"参数错误 订单不能为空",
            [](const ErrorSink &s) {
                ZQPPayWrapper::posPayByOrderId("", [s](auto, auto e) { s(e); });
            }},
        {"银行卡id不能为空",
            [](const ErrorSink &s) {
                // Zero counts as no card id.
                ZQPPayWrapper::getPayCardInfo(0, [s](auto, auto e) { s(e); });
            }},
        {"参数错误 订单不能为空",
            [](const ErrorSink &s) {
                ZQPPayWrapper::getOrderWithOrderId("", [s](auto, auto e) { s(e); });
            }},
        {"参数错误 订单不能为空",
            [](const ErrorSink &s) {
                // This callback brings a status instead of a model, and on a refused argument it
                // must be 0. Any other status is turned into an error with the text "status",
                // which fails the comparison of reasons.
                ZQPPayWrapper::getOrderPayStatusWithOrderId("", [s](qint64 status, auto e) {
                    s(status == 0 ? e
                                  : std::optional<ZQPError>(ZQPError::errorWithCode(0, "status")));
                });
            }},
        {"验证码不能为空", [](const ErrorSink &s) { ZQPPasswordWrapper::verifyMobileCode("", s); }},
        {"验证码不能为空", [](const ErrorSink &s) { ZQPPasswordWrapper::setPayPwd("", "", s); }},
        {"密码不能为空",
            [](const ErrorSink &s) { ZQPPasswordWrapper::setPayPwd("", "778899", s); }},
        {"银行卡号不能为空！",
            [](const ErrorSink &s) {
                // An empty card number prefix is refused locally, so no bank lookup is made for
                // it.
                ZQPBankWrapper::getBankSuggestWithBankNum("", [s](auto, auto e) { s(e); });
            }},
    };
    for (const auto &c : cases) {
        int calls = 0;
        std::optional<ZQPError> error;
        // There is no wait after the call: the sink writes to locals of this loop round, and the
        // checks right below expect the answer to have come before the call returned.
        c.call([&calls, &error](const std::optional<ZQPError> &e) {
            ++calls;
            error = e;
        });
        // Exactly one answer: 0 would mean a silent or late refusal, 2 a check that reports and
        // then carries on.
        EXPECT_EQ(calls, 1) << c.reason;
        // Also catches a call that answered without an error, before the error is dereferenced.
        ASSERT_TRUE(error) << c.reason;
        EXPECT_EQ(error->code(), ZQPError::kCodeParameter) << c.reason;
        EXPECT_EQ(error->reason(), QString::fromUtf8(c.reason));
    }
    // Checked once after all rows, since a single request from any of them would show up in the
    // host's list.
    EXPECT_TRUE(_host->receivedPaths().empty());
}
