// The local platform's order-info orders through the app's own calls: the list's filters and
// pages, the detail, the refund pre-check and the refund rules (paid or asked back, a course
// that allows it, nothing awaiting confirmation, a fresh pay-password check of the session).
#include "signup/SignUpTestSupport.h"

#include "api/APIInstitutionWrapper.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ZQUserAccount.h"
#include "server/core/OrderInfoRoutes.h"
#include "server/core/PayPassword.h"
#include "server/core/PlatformServer.h"
#include "support/DeployHosts.h"
#include "sys/Decimal.h"

#include <QRegularExpression>

namespace {

using namespace signuptest;

// Drives the app's order-info calls against the local platform server and checks the answers.
// SetUp ties the server's order-info clock to `_now` and signs an account in; small helpers then
// wrap one API call each and return its CallOutcome. Refunds depend on state that earlier calls
// leave behind: the password check, the session it was made in and the time since, so the order of
// calls inside a test matters. Moving `_now` is how a test lets time pass.
class OrderInfoServerTest : public PlatformServerFixture {
protected:
    void SetUp() override
    {
        PlatformServerFixture::SetUp();
        // The lambda reads `_now` at each call, so changing the member moves the server's time at
        // once and no test has to wait.
        platformserver::setOrderInfoClockForTesting([this] { return _now; });
        signInAs(1, ZQUserAccount::kAccountTypeMaster);
    }
    void TearDown() override
    {
        // The clock captures this fixture and is set through a free function, so it must go while
        // the fixture still lives; left in place, it would read a destroyed object later.
        platformserver::setOrderInfoClockForTesting(nullptr);
        PlatformServerFixture::TearDown();
    }
    // Issues a new token on each call, so signing in the same account twice gives two sessions;
    // RefundRules relies on that. The store takes the plain account id, while the login gets it
    // plus 100000, so account 2 logs in as 100002.
    void signInAs(qint64 accountId, qint64 type)
    {
        Common::shareInstance()->mainAccount()->loginWithPerson(100000 + accountId,
            platform.store().issueToken(accountId), type, nullptr, QStringLiteral("晓林艺术"), 4);
    }

    // The page size is fixed at 20, and the page counts expected below rest on it.
    CallOutcome query(qint64 page, qint64 status, qint64 type, const QString &key)
    {
        return call([&](APISuccessBlock s, APIFailureBlock f) {
            APIInstitutionWrapper::netWorkSearchOrderListWithpageNum(
                page, status, 20, type, key, s, f, &context);
        });
    }
    CallOutcome detail(qint64 id)
    {
        return call([&](APISuccessBlock s, APIFailureBlock f) {
            APIInstitutionWrapper::netWorkOrderDetailInfoWithPurchaseId(id, s, f, &context);
        });
    }
    CallOutcome refundMoney(qint64 id)
    {
        return call([&](APISuccessBlock s, APIFailureBlock f) {
            APIInstitutionWrapper::netWorkOrderDetailGetRefundMoneyWithPurchaseId(
                id, s, f, &context);
        });
    }
    CallOutcome refund(qint64 id)
    {
        return call([&](APISuccessBlock s, APIFailureBlock f) {
            APIInstitutionWrapper::netWorkOrderRefundMoneyWithPurchaseId(id, s, f, &context);
        });
    }
    CallOutcome password(const QString &digits)
    {
        return call([&](APISuccessBlock s, APIFailureBlock f) {
            APIInstitutionWrapper::validePayPasswordParam(
                sys::Dictionary::create({{"password", digits}}), s, f, &context);
        });
    }
    // Keeps the order of the answer. An answer without an `items` array gives an empty list, just
    // like a page without orders, so check `succeeded` first where the difference matters.
    static QList<qint64> ids(const CallOutcome &o)
    {
        QList<qint64> list;
        if (const sys::ArrayPtr items = o.data["items"].array())
            for (const sys::Value &item : items->items())
                list << item["purchaseId"].toString().toLongLong();
        return list;
    }

    // Counted in seconds, since the password window in seconds is added to it. The fixed start
    // keeps results independent of the machine's time.
    qint64 _now = 1'800'000'000;
};

TEST_F(OrderInfoServerTest, ListFiltersAndPages)
{
    const CallOutcome first = query(1, 200, 0, QString());
    ASSERT_TRUE(first.succeeded) << qPrintable(first.error.message);
    EXPECT_EQ(ids(first).size(), 20);
    EXPECT_TRUE(first.data["pager"]["has_more"].toBool());
    EXPECT_EQ(first.data["pager"]["next_page"].toInt(), 2);
    const CallOutcome second = query(2, 200, 0, QString());
    // 20 rows on the first page and 4 here make 24 orders in the seeded data; adding an order to
    // it changes this number.
    EXPECT_EQ(ids(second).size(), 4);
    EXPECT_FALSE(second.data["pager"]["has_more"].toBool());

    struct Case {
        qint64 status;
        qint64 type;
        const char *key;
        // Compared as a list, so the order counts too: 8813 has to come before 8803.
        QList<qint64> expected;
    };
    const Case cases[] = {
        {5, 0, nullptr, {8813, 8803}},
        {0, 11, nullptr, {8812}},
        {1, 11, "严子墨", {8804}},
        {200, 0, "8806", {8806}},
        {200, 12, "常书瑶", {8801}},
        {200, 0, "13900001004", {8805}},  // a mobile
        {1, 0, "没有这个人", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key ? c.key : "no key");
        const CallOutcome o
            = query(1, c.status, c.type, c.key ? QString::fromUtf8(c.key) : QString());
        // A keyword that matches nothing is still a successful answer, with no rows, and not an
        // error.
        ASSERT_TRUE(o.succeeded);
        EXPECT_EQ(ids(o), c.expected);
    }
}

TEST_F(OrderInfoServerTest, DetailAndPreCheck)
{
    const CallOutcome d = detail(8801);
    ASSERT_TRUE(d.succeeded);
    EXPECT_EQ(d.data["studentName"].toString(), QStringLiteral("常书瑶"));
    EXPECT_EQ(d.data["orderStatus"].toInt(), 1);
    // An unknown id is a failure, not an empty record.
    EXPECT_FALSE(detail(1).succeeded);

    CallOutcome pre = refundMoney(8801);
    ASSERT_TRUE(pre.succeeded);
    EXPECT_TRUE(pre.data["havePwd"].toBool());
    EXPECT_EQ(sys::Decimal::fromValue(pre.data["refundMoney"]), sys::Decimal::fromString("1234.5"));
    EXPECT_FALSE(pre.data["havePendingConfirm"].toBool());
    // The pre-check still answers for such an order and merely flags it; the refusal comes from
    // the refund call, which RefundRules tries with this same order.
    EXPECT_TRUE(refundMoney(8810).data["havePendingConfirm"].toBool());

    // The pay password is the institution's: the employee has it too, and without one nobody.
    signInAs(2, ZQUserAccount::kAccountTypeEmployee);
    pre = refundMoney(8801);
    ASSERT_TRUE(pre.succeeded);
    EXPECT_TRUE(pre.data["havePwd"].toBool());
    // Stays at the end because the password is not put back: any later password check in this test
    // would find none.
    ASSERT_TRUE(platform.store().setInstitutionSetting(platformserver::Store::kSeedInstitution,
        platformserver::kPayPasswordSetting, sys::Value::null()));
    EXPECT_FALSE(refundMoney(8801).data["havePwd"].toBool());
}

// The pattern spans the whole text and wants two to six decimals and no sign, so "0" fails and
// "0.00" passes. The sum checked is courseTotalPrice minus coupon, appleChannelCost and poundage,
// which must equal realIncome.
TEST_F(OrderInfoServerTest, EveryOrdersAmountsAreMoneyTextsThatAddUp)
{
    // 订单详情 shows each amount as the answer writes it ("￥%@"): a bare "1260" or "0" reads
    // unlike "7.56" beside it, and the rows must come to what was paid.
    static const QRegularExpression money(QStringLiteral("\\A[0-9]+\\.[0-9]{2,6}\\z"));
    const CallOutcome all = query(1, 200, 0, QString());
    ASSERT_TRUE(all.succeeded);
    QList<qint64> orders = ids(all);
    // The first answer's has_more decides whether to page at all; after that the loop ends at the
    // first empty page, or after page 9.
    for (qint64 page = 2; all.data["pager"]["has_more"].toBool() && page < 10; ++page) {
        const QList<qint64> more = ids(query(page, 200, 0, QString()));
        if (more.isEmpty())
            break;
        orders << more;
    }
    // Keeps the loop below from passing merely because it had no orders to look at.
    ASSERT_GE(orders.size(), 20);
    for (const qint64 id : orders) {
        SCOPED_TRACE(id);
        const CallOutcome d = detail(id);
        ASSERT_TRUE(d.succeeded);
        for (const char *key : {"coursePrice", "courseTotalPrice", "coupon", "appleChannelCost",
                 "poundage", "realIncome", "hasConfirmed", "pendingConfirm"}) {
            EXPECT_TRUE(money.match(d.data[key].toString()).hasMatch())
                << key << " " << qPrintable(d.data[key].toString());
        }
        // An amount that cannot be read counts as zero here; the pattern check above has already
        // reported it.
        const auto amount = [&d](const char *key) {
            return sys::Decimal::fromString(d.data[key].toString()).value_or(sys::Decimal());
        };
        // Each subtraction gives an optional. `value()` throws on an empty one, so a step that
        // cannot be computed fails the test; an empty last result compares unequal to the income.
        const std::optional<sys::Decimal> rest = amount("courseTotalPrice")
                                                     .subtract(amount("coupon"))
                                                     .value()
                                                     .subtract(amount("appleChannelCost"))
                                                     .value()
                                                     .subtract(amount("poundage"));
        EXPECT_EQ(rest, amount("realIncome"));
    }
    // A list row carries the paid amount the same way.
    for (const sys::Value &row : all.data["items"].array()->items())
        EXPECT_TRUE(money.match(row["realIncome"].toString()).hasMatch())
            << qPrintable(row["realIncome"].toString());
}

TEST_F(OrderInfoServerTest, RefundRules)
{
    // No password check yet.
    EXPECT_FALSE(refund(8801).succeeded);

    // A wrong password passes nothing.
    EXPECT_FALSE(password(QStringLiteral("000000")).succeeded);
    EXPECT_FALSE(refund(8801).succeeded);

    // Orders that cannot be refunded, each after a good check.
    for (const qint64 id : {8803, 8812, 8811, 8810}) {  // refunded, unpaid, rule 100, pending
        SCOPED_TRACE(id);
        // Checked anew for each order, so that the refusal is due to the order and not to a
        // missing or used check.
        ASSERT_TRUE(password(QStringLiteral("135790")).succeeded);
        EXPECT_FALSE(refund(id).succeeded);
    }

    // A check older than five minutes is stale.
    ASSERT_TRUE(password(QStringLiteral("135790")).succeeded);
    // One second past the window. The refunds further down succeed at exactly the window's length,
    // so the limit itself still counts as fresh.
    _now += platformserver::kOrderInfoPasswordWindowSeconds + 1;
    EXPECT_FALSE(refund(8801).succeeded);

    // A check of another session of the same account does not count.
    ASSERT_TRUE(password(QStringLiteral("135790")).succeeded);
    // Same account but a new token: the check made a line earlier belongs to the old session.
    signInAs(1, ZQUserAccount::kAccountTypeMaster);
    EXPECT_FALSE(refund(8801).succeeded);

    // A fresh check allows one refund: paid and asked-back orders become refunded.
    for (const qint64 id : {8801, 8802}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(password(QStringLiteral("135790")).succeeded);
        _now += platformserver::kOrderInfoPasswordWindowSeconds;
        const CallOutcome o = refund(id);
        ASSERT_TRUE(o.succeeded) << qPrintable(o.error.message);
        // Read back through the detail call, which shows that the new status was stored and not
        // just answered.
        EXPECT_EQ(detail(id).data["orderStatus"].toInt(), 5);
    }
    // The check was used up.
    EXPECT_FALSE(refund(8814).succeeded);
}

}  // namespace
