// The order figures of the home screen and the conversion statistics against the local platform
// server, through the app's own calls: the one-to-one charges students pay move them by the
// orders and the exact income paid, each in the period the payment falls in.
#include "api/APIInstitutionWrapper.h"
#include "api/APIWrapper.h"
#include "api/PlatformServerTestSupport.h"
#include "server/core/FacePayRoutes.h"
#include "sys/Decimal.h"

#include <QDate>

using namespace platformserver;
using namespace platformtest;

namespace {

// Checks that the order counts and income reported by two statistics calls rise by exactly what is
// paid. Each app call runs through ask; charge yields a payment URL, and figures gathers both
// answers into one snapshot. The test signs in, keeps the seeded snapshot, pays through the
// server's store and compares later snapshots with earlier ones, so most expectations are
// differences. It then re-dates a single payment in the store to probe the edges of each period.
// Everything in the test shares that store, so a later snapshot still contains the earlier
// payments.
class PlatformServerFiguresTest : public PlatformServerFixture {
protected:
    // The blocks write into the local o through its address, so the wait has to come before the
    // return. A failed call is recorded with EXPECT only, so the caller still gets o and carries
    // on with whatever data it holds.
    ServerOutcome ask(const std::function<void(APISuccessBlock, APIFailureBlock)> &send)
    {
        ServerOutcome o;
        send(serverSucceedInto(&o), serverFailInto(&o));
        EXPECT_TRUE(wait(o));
        EXPECT_TRUE(o.succeeded) << qPrintable(o.error.message);
        return o;
    }

    // The payment URL of a new one-to-one charge of `fee` for 周雅琴's piano lesson.
    QString charge(const QString &fee)
    {
        const ServerOutcome o = ask([&](APISuccessBlock s, APIFailureBlock f) {
            APIWrapper::createPayUrlWithID(QStringLiteral("3001"), QStringLiteral("FP1001"),
                QStringLiteral("钢琴一对一"), *sys::Decimal::fromString("1"),
                QStringLiteral("online"), *sys::Decimal::fromString(fee), s, f, &_context);
        });
        return o.data["url"].toString();
    }

    // Incomes are sys::Decimal and not floating point, so a sum such as 28650.5 + 199.8 compares
    // equal without rounding.
    struct Figures {
        qint64 recentOrders = 0;
        qint64 weekOrders = 0;
        qint64 twoWeekOrders = 0;
        qint64 totalOrders = 0;
        sys::Decimal twoWeekIncome;
        sys::Decimal totalIncome;
        QString twoWeekRate;
    };
    // Takes two requests one after the other, so a snapshot is consistent only if nothing is paid
    // between them.
    Figures figures()
    {
        const ServerOutcome home = ask([this](APISuccessBlock s, APIFailureBlock f) {
            APIInstitutionWrapper::homeGetDataWithSuccess(s, f, &_context);
        });
        const ServerOutcome conversion = ask([this](APISuccessBlock s, APIFailureBlock f) {
            APIInstitutionWrapper::dataTransformStatisticsWithSuccess(s, f, &_context);
        });
        // An income that doesn't convert fails the test with its raw value, then counts as a
        // default Decimal so the other figures are still compared.
        const auto decimal = [](const sys::Value &v) {
            const std::optional<sys::Decimal> d = sys::Decimal::fromValue(v);
            EXPECT_TRUE(d) << qPrintable(v.toString());
            return d.value_or(sys::Decimal());
        };
        // The values are matched to the fields of Figures by position. Swapping two counts here,
        // or two fields there, would still compile and mix up the periods.
        return {home.data["ytNewOrder"].toInt(), home.data["weekOrder"].toInt(),
            conversion.data["14"]["order_count"].toInt(),
            conversion.data["total"]["order_count"].toInt(),
            decimal(conversion.data["14"]["income"]), decimal(conversion.data["total"]["income"]),
            conversion.data["14"]["order_rate"].toString()};
    }

    static sys::Decimal money(const char *text) { return *sys::Decimal::fromString(text); }
    // The sum is dereferenced unchecked, as is the parse in money, so both are meant for literals
    // known to be decimals.
    static sys::Decimal plus(const sys::Decimal &a, const char *b) { return *a.add(money(b)); }
};

TEST_F(PlatformServerFiguresTest, PaidChargesMoveTheOrderFiguresInTheirPeriods)
{
    signIn();
    const Figures seeded = figures();
    EXPECT_EQ(seeded.recentOrders, 6);
    EXPECT_EQ(seeded.weekOrders, 23);
    EXPECT_EQ(seeded.twoWeekIncome, money("28650.5"));
    EXPECT_EQ(seeded.totalIncome, money("2500000"));

    // Two students pay one charge, a review adds no order, an opened charge nobody pays counts
    // nothing.
    const QString paid = charge(QStringLiteral("99.9"));
    ASSERT_TRUE(payFacePayOrder(_server->store(), paid, false));
    ASSERT_TRUE(payFacePayOrder(_server->store(), paid, false));
    ASSERT_TRUE(payFacePayOrder(_server->store(), paid, true));
    ASSERT_FALSE(charge(QStringLiteral("500")).isEmpty());
    const Figures now = figures();
    EXPECT_EQ(now.recentOrders, seeded.recentOrders + 2);
    EXPECT_EQ(now.weekOrders, seeded.weekOrders + 2);
    EXPECT_EQ(now.twoWeekOrders, seeded.twoWeekOrders + 2);
    EXPECT_EQ(now.totalOrders, seeded.totalOrders + 2);
    // 199.8 is 2 × 99.9: the third call, made with true, adds no income either.
    EXPECT_EQ(now.twoWeekIncome, plus(seeded.twoWeekIncome, "199.8"));
    EXPECT_EQ(now.totalIncome, plus(seeded.totalIncome, "199.8"));
    EXPECT_EQ(now.twoWeekRate, seeded.twoWeekRate);

    // A payment dated back falls out of the periods it is older than, one at a time.
    const QString older = charge(QStringLiteral("0.1"));
    ASSERT_TRUE(payFacePayOrder(_server->store(), older, false));
    // Moves the first payer of the older charge to the given day. Order, payer list and payer are
    // each copied, changed from the inside out and then saved, so the store sees one complete
    // replacement.
    const auto payerAt = [&](const QDate &day) {
        const std::optional<InstitutionRecord> found
            = _server->store().anyRecordWhere(QStringLiteral("face_pay_orders"),
                QStringLiteral("token"), older.section(QStringLiteral("token="), 1));
        ASSERT_TRUE(found);
        const sys::DictionaryPtr order = found->data->mutableCopy();
        const sys::ArrayPtr payers = order->value("payers").array()->mutableCopy();
        const sys::DictionaryPtr payer = payers->at(0).dictionary()->mutableCopy();
        // One hour past local midnight, in milliseconds, puts the payment inside the day and not
        // on its boundary.
        payer->set(QStringLiteral("pay_time"), day.startOfDay().addSecs(3600).toMSecsSinceEpoch());
        payers->replace(0, payer);
        order->set(QStringLiteral("payers"), payers);
        ASSERT_TRUE(_server->store().saveRecord(found->institution,
            QStringLiteral("face_pay_orders"), order->value("id").toInt(), order));
    };
    const QDate today = QDate::currentDate();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday: a Wednesday goes back 2 days, a Sunday 6,
    // a Monday none.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    // The week column depends on the day the test runs: yesterday is in this week except on a
    // Monday, and two days ago only from Wednesday on. Thirteen days ago can't be, as Monday is at
    // most 6 days back. The two-week period counts today, so day -13 is its last and -14 is out.
    const struct {
        QDate day;
        bool recent, week, twoWeeks;
    } cases[] = {
        {today.addDays(-1), true, monday <= today.addDays(-1), true},
        {today.addDays(-2), false, monday <= today.addDays(-2), true},
        {today.addDays(-13), false, false, true},
        {today.addDays(-14), false, false, false},
        {today.addDays(-400), false, false, false},
    };
    // Each round re-dates the same payment, so the rounds don't add up and each compares with now
    // plus at most one order.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        // An ASSERT inside the lambda leaves only the lambda; this wrapper ends the test as well,
        // so no figures are read after a failed save.
        ASSERT_NO_FATAL_FAILURE(payerAt(c.day));
        const Figures f = figures();
        EXPECT_EQ(f.recentOrders, now.recentOrders + c.recent);
        EXPECT_EQ(f.weekOrders, now.weekOrders + c.week);
        EXPECT_EQ(f.twoWeekOrders, now.twoWeekOrders + c.twoWeeks);
        EXPECT_EQ(f.twoWeekIncome, c.twoWeeks ? plus(now.twoWeekIncome, "0.1") : now.twoWeekIncome);
        EXPECT_EQ(f.totalOrders, now.totalOrders + 1);
        EXPECT_EQ(f.totalIncome, plus(now.totalIncome, "0.1"));
    }
}

}  // namespace
