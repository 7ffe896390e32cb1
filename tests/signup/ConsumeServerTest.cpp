// The local platform's side of lesson consumption, through the app's own calls: the seeded
// teachers and orders, the fee check (exact, to the cent), the confirmation's two flags and the
// order-centre page.
#include "signup/SignUpTestSupport.h"

#include "api/APIWrapper.h"
#include "server/core/ConsumeRoutes.h"
#include "server/core/PlatformServer.h"
#include "sys/Decimal.h"

#include <QDateTime>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace signuptest;

// Drives the local platform in process and checks how lesson hours and money leave an order. The
// fixture turns the app's callback-style calls into outcomes a test can read in line, while web
// pages are fetched by handing a built request straight to the platform. An order and a fee become
// a confirmation URL, which is opened, confirmed and asked for its flags; the order's detail then
// shows what was taken. Creating a URL leaves the hours untouched until it is confirmed, so the
// order of these calls matters.
sys::Decimal consumeDec(const char *text)
{
    // Dereferenced without a check, so pass nothing but well-formed decimal literals.
    return *sys::Decimal::fromString(QString::fromLatin1(text));
}

class ConsumeServerTest : public SignUpPlatformFixture {
protected:
    // The caller states the hours and the platform prices them from the order. Both values travel
    // as decimals, since a binary double could not hold a fee such as 449.991 exactly.
    CallOutcome createByLength(const char *purchaseId, const char *length, const char *fee)
    {
        return call([&](APISuccessBlock s, APIFailureBlock f) {
            APIWrapper::createSubmitPayUrlWithTimeLength(consumeDec(length), consumeDec(fee),
                QString::fromLatin1(purchaseId), s, f, &context);
        });
    }
    // Names a lesson instead of a length, so the platform has to take the hours from that lesson
    // before it can check the fee.
    CallOutcome createByLesson(const char *purchaseId, const char *serial, const char *fee)
    {
        return call([&](APISuccessBlock s, APIFailureBlock f) {
            APIWrapper::createSubmitPayUrlWithSerialNumber(QString::fromLatin1(serial),
                consumeDec(fee), QString::fromLatin1(purchaseId), s, f, &context);
        });
    }
    CallOutcome status(const QString &url)
    {
        return call([&](APISuccessBlock s, APIFailureBlock f) {
            APIWrapper::checkStatus(url, s, f, &context);
        });
    }
    CallOutcome detail(const char *purchaseId)
    {
        return call([&](APISuccessBlock s, APIFailureBlock f) {
            APIWrapper::purchaseDetail(QString::fromLatin1(purchaseId), s, f, &context);
        });
    }
    // Skips the network. The inner URL has a question mark of its own and stands unescaped in
    // rawTarget, and no parsed query is filled in, so the handler has to cut the URL out of the
    // raw text. GET opens the page, POST confirms.
    platformserver::HttpReply page(const QByteArray &method, const QString &url)
    {
        platformserver::HttpRequest request;
        request.method = method;
        request.path = QStringLiteral("/pay/faceSubmitDetail");
        request.rawTarget = "/pay/faceSubmitDetail?url=" + url.toUtf8();
        if (method == "POST")
            request.form = {{QStringLiteral("confirm"), QStringLiteral("1")}};
        return platform.handle(request);
    }
};

TEST_F(ConsumeServerTest, TeachersOrdersAndDetail)
{
    const CallOutcome teachers = call([&](APISuccessBlock s, APIFailureBlock f) {
        APIWrapper::teacherListSuccess(s, f, &context);
    });
    ASSERT_TRUE(teachers.succeeded) << qPrintable(teachers.error.message);
    const sys::ArrayPtr list = teachers.data["list"].array();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 3) << "teachers with open orders only";
    EXPECT_EQ(list->at(0)["teacher_user_id"].toString(), QStringLiteral("3001"));
    EXPECT_EQ(list->at(0)["count"].toInt(), 2);
    EXPECT_EQ(list->at(2)["count"].toInt(), 1) << "the finished order is not counted";

    const CallOutcome orders = call([&](APISuccessBlock s, APIFailureBlock f) {
        APIWrapper::teacherUnfinishedP2POrder(QStringLiteral("3002"), s, f, &context);
    });
    ASSERT_TRUE(orders.data["list"].array());
    ASSERT_EQ(orders.data["list"].array()->count(), 2);
    EXPECT_EQ(orders.data["list"].array()->at(0)["purchase_id"].toString(),
        QStringLiteral("S2026120103"));
    EXPECT_EQ(orders.data["list"].array()->at(1)["use_plat_ensure"].toInt(), 0);

    const CallOutcome d = detail("S2026120104");
    ASSERT_TRUE(d.succeeded);
    EXPECT_EQ(sys::Decimal::fromValue(d.data["detail"]["pay_money"]), consumeDec("1000"));
    EXPECT_EQ(sys::Decimal::fromValue(d.data["detail"]["allow_lesson_length"]), consumeDec("3"));
    EXPECT_EQ(d.data["detail"]["teacher_user_id"].toInt(), 3002);
    ASSERT_TRUE(d.data["order"].array());
    EXPECT_EQ(d.data["order"].array()->count(), 1);
    // The array pointer is null here instead of pointing at zero rows, so callers must test it
    // before count().
    EXPECT_FALSE(detail("S2026120101").data["order"].array()) << "an empty list is dropped";
    EXPECT_FALSE(detail("S0").succeeded);
}

TEST_F(ConsumeServerTest, TheFeeIsRecomputedFromTheOrder)
{
    struct Case {
        const char *order;
        const char *lengthOrSerial;
        const char *fee;
        bool accepted;
    };
    // The hourly price is the order's money over its hours, kept to six decimals. For S2026120101
    // that is 900 / 3 = 300, so 1.5 hours cost 450; 449.991 is 0.009 short and passes, 449.99 is
    // 0.01 short and does not. For S2026120104, 1.5 hours give 499.9999995, which rounds to
    // 500.000000. The 3.5-hour row has a fitting fee (1166.6666655 before rounding), so the
    // allowance of 3 hours is what refuses it.
    const Case byLength[] = {
        {"S2026120101", "1.5", "450", true},  // 900 over 3 hours
        {"S2026120101", "1.5", "449.991", true},
        {"S2026120101", "1.5", "449.99", false},  // a whole cent off
        {"S2026120101", "1.5", "450.01", false},
        {"S2026120104", "1.5", "500", true},  // 1.5 × 333.333333, half away from zero
        {"S2026120104", "3", "999.999999", true},
        {"S2026120104", "3.5", "1166.67", false},  // beyond the allowance
        {"S2026120101", "0", "0", false},
        {"S2026120105", "1", "0", true},  // an order without hours has no price
        {"S2026112001", "1", "150", false},  // finished
    };
    for (const Case &c : byLength) {
        SCOPED_TRACE(std::string(c.order) + " " + c.lengthOrSerial + " " + c.fee);
        const CallOutcome o = createByLength(c.order, c.lengthOrSerial, c.fee);
        EXPECT_EQ(o.succeeded, c.accepted) << qPrintable(o.error.message);
        if (c.accepted) {
            EXPECT_TRUE(o.data["url"].toString().startsWith(platform.baseUrl() + "/pay/submit?"));
        }
    }
    // 333.33 fits one hour at 333.333333, while 333.34 is refused although it is only 0.006667
    // above that. The last row's lesson and fee are accepted for S2026120103 in the next test, so
    // the mismatch of order and lesson is what fails.
    const Case byLesson[] = {
        {"S2026120104", "L2026120401", "333.33", true},
        {"S2026120104", "L2026120401", "333.34", false},
        {"S2026120104", "L2026120301", "400", false},  // another order's lesson
    };
    for (const Case &c : byLesson) {
        SCOPED_TRACE(std::string(c.lengthOrSerial) + " " + c.fee);
        EXPECT_EQ(createByLesson(c.order, c.lengthOrSerial, c.fee).succeeded, c.accepted);
    }
}

// Follows one confirmation through its flags: 0/0 after creation, 1/0 once the page is opened, 1/1
// once it is confirmed.
TEST_F(ConsumeServerTest, OpeningAndConfirmingSetTheFlagsOnce)
{
    const CallOutcome created = createByLesson("S2026120103", "L2026120301", "400");
    ASSERT_TRUE(created.succeeded) << qPrintable(created.error.message);
    const QString url = created.data["url"].toString();
    CallOutcome o = status(url);
    ASSERT_TRUE(o.succeeded);
    EXPECT_EQ(o.data["open_status"].toInt(), 0);
    EXPECT_EQ(o.data["status"].toInt(), 0);

    // The station page, with the URL after "url=" unescaped as the QR code carries it.
    const platformserver::HttpReply opened = page("GET", url);
    EXPECT_EQ(opened.status, 200);
    EXPECT_TRUE(opened.body.contains("确认")) << opened.body.constData();
    EXPECT_TRUE(opened.body.contains("400.00"));
    // Fetching the page is what set open_status; nothing else was called since the last reading.
    o = status(url);
    EXPECT_EQ(o.data["open_status"].toInt(), 1);
    EXPECT_EQ(o.data["status"].toInt(), 0);

    EXPECT_TRUE(page("POST", url).body.contains("确认成功"));
    o = status(url);
    EXPECT_EQ(o.data["open_status"].toInt(), 1);
    EXPECT_EQ(o.data["status"].toInt(), 1);
    const CallOutcome after = detail("S2026120103");
    // At 1200 for 6 hours an hour costs 200. With 4 hours and 800 left before, this two-hour
    // lesson leaves 2 hours and 400.
    EXPECT_EQ(sys::Decimal::fromValue(after.data["detail"]["last_length"]), consumeDec("2"));
    EXPECT_EQ(sys::Decimal::fromValue(after.data["detail"]["last_pay_money"]), consumeDec("400"));
    ASSERT_TRUE(after.data["order"].array());
    EXPECT_EQ(after.data["order"].array()->count(), 1) << "the lesson is consumed";

    // A confirmation counts once, whoever confirms it again.
    EXPECT_FALSE(platformserver::confirmConsumeConfirmation(platform.store(), url));
    EXPECT_TRUE(page("POST", url).body.contains("已确认"));
    EXPECT_EQ(sys::Decimal::fromValue(detail("S2026120103").data["detail"]["last_length"]),
        consumeDec("2"));

    // The command line's side: both flags in one go on a fresh free-length confirmation, which
    // also cuts the allowance down to the hours left.
    const CallOutcome free = createByLength("S2026120101", "2.5", "750");
    ASSERT_TRUE(free.succeeded);
    const QString freeUrl = free.data["url"].toString();
    EXPECT_TRUE(platformserver::openConsumeConfirmation(platform.store(), freeUrl));
    EXPECT_TRUE(platformserver::confirmConsumeConfirmation(platform.store(), freeUrl));
    o = status(freeUrl);
    EXPECT_EQ(o.data["status"].toInt(), 1);
    EXPECT_EQ(sys::Decimal::fromValue(detail("S2026120101").data["detail"]["allow_lesson_length"]),
        consumeDec("0.5"));

    // One extra character makes it another URL: the lookup must match the whole of it, not a
    // prefix.
    EXPECT_FALSE(platformserver::openConsumeConfirmation(platform.store(), url + "0"));
    EXPECT_FALSE(status(QStringLiteral("https://elsewhere/pay/submit?token=zz")).succeeded);
    EXPECT_EQ(page("GET", QStringLiteral("nothing")).status, 404);
}

// Hours are checked again at confirmation because a URL reserves nothing: both URLs below are
// accepted at creation, and the one confirmed first takes the hours.
TEST_F(ConsumeServerTest, TheSameHoursAreConfirmedOnce)
{
    // Two confirmations of the order's last three hours: the second finds them taken.
    const QString first = createByLength("S2026120101", "3", "900").data["url"].toString();
    const QString second = createByLength("S2026120101", "3", "900").data["url"].toString();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_TRUE(page("POST", first).body.contains("确认成功"));
    const platformserver::HttpReply refused = page("POST", second);
    EXPECT_TRUE(refused.body.contains("确认失败：订单剩余课时不足，本次消课无效"))
        << refused.body.constData();
    // The optional out-parameter receives the same sentence the page shows.
    QString reason;
    EXPECT_FALSE(platformserver::confirmConsumeConfirmation(platform.store(), second, &reason));
    EXPECT_EQ(reason, QStringLiteral("订单剩余课时不足，本次消课无效"));
    EXPECT_EQ(status(second).data["status"].toInt(), 0);
    const CallOutcome after = detail("S2026120101");
    // 3 - 3 hours and 900 - 900 money; counting the second confirmation too would have gone below
    // zero.
    EXPECT_EQ(sys::Decimal::fromValue(after.data["detail"]["last_length"]), consumeDec("0"));
    EXPECT_EQ(sys::Decimal::fromValue(after.data["detail"]["last_pay_money"]), consumeDec("0"));
    // Figures leave the server as exact decimal text.
    EXPECT_EQ(after.data["detail"]["pay_money"].toString(), QStringLiteral("900"));

    // Taps on one confirmation from every worker at once take its hours once.
    const QString lesson = createByLength("S2026120104", "1.5", "500").data["url"].toString();
    ASSERT_FALSE(lesson.isEmpty());
    std::atomic<int> confirmed = 0;
    std::vector<std::thread> taps;
    for (int i = 0; i < 8; ++i) {
        taps.emplace_back([&] {
            if (platformserver::confirmConsumeConfirmation(platform.store(), lesson))
                ++confirmed;
        });
    }
    // The count is final only after the joins. The threads also hold references to this test's
    // locals, and destroying a thread that is still joinable would end the process.
    for (std::thread &tap : taps)
        tap.join();
    EXPECT_EQ(confirmed.load(), 1);
    EXPECT_EQ(sys::Decimal::fromValue(detail("S2026120104").data["detail"]["last_length"]),
        consumeDec("1.5"));
}

TEST_F(ConsumeServerTest, TheOrderCentrePageNeedsALiveToken)
{
    const QString token = platform.store().issueToken(1);
    const auto open = [&](const QString &auth, const QString &purchaseId) {
        platformserver::HttpRequest request;
        request.method = "GET";
        request.path = QStringLiteral("/service/jumpOrderCenter.do");
        request.query = {{QStringLiteral("purchaseId"), purchaseId},
            {QStringLiteral("tid"), QStringLiteral("3001")}, {QStringLiteral("auth_token"), auth}};
        return platform.handle(request);
    };
    const platformserver::HttpReply shown = open(token, QStringLiteral("S2026120101"));
    EXPECT_EQ(shown.status, 200);
    EXPECT_TRUE(shown.body.contains("S2026120101"));
    EXPECT_TRUE(shown.body.contains("钢琴一对一"));
    EXPECT_EQ(open(token, QStringLiteral("S404")).status, 404);
    // What counts is that the course name stays out of the page; the status of a refusal is not
    // pinned down here.
    const platformserver::HttpReply refused = open(QStringLiteral("forged"), "S2026120101");
    EXPECT_FALSE(refused.body.contains("钢琴一对一"));
}

TEST_F(ConsumeServerTest, TheOrderCentrePageShowsTheWholeOrderAndItsStatesActions)
{
    // 订单管理's rows open this page: all the order's particulars, the money as money, and
    // the teacher's actions of its state, which the page hands to the app's bridge.
    const QString token = platform.store().issueToken(1);
    // Every text in shown must appear, and actions lists the only buttons allowed, so an empty
    // list means none of them.
    struct Case {
        const char *purchaseId;
        const char *createdSeconds;  // empty: the order keeps no time
        std::vector<const char *> shown;
        std::vector<const char *> actions;
    };
    // The last row can be worked out: the 4 hours left at 200 an hour are worth 800, and the
    // lesson from 10:00 to 12:00 costs 400.
    const Case cases[] = {
        {"SO900101", "1765400000",
            {"待支付", "一对一订单", "少儿钢琴启蒙", "2.5小时", "周雅琴", "严子墨", "￥2980.00",
                "微信支付"},
            {"OrderChangePrice", "OrderControlCancel"}},
        {"SO900102", "1765309900",
            {"进行中", "小提琴一对一", "1小时", "林子航", "夏雨桐", "￥1280.50", "支付宝"},
            {"OrderControlLesson", "OrderAppeal"}},
        {"SO900103", "1765219800", {"待评价", "班课订单", "少儿美术班", "￥899.00", "余额支付"},
            {"OrderControlComment"}},
        {"SO900104", "1765129700", {"已完成", "视频课订单", "硬笔书法视频课", "￥199.00"}, {}},
        {"S2026120103", "1764730800",
            {"进行中", "编程一对一", "学生上门", "6小时", "剩余课时", "4小时", "￥1200.00",
                "￥800.00", "2026-12-20 10:00:00 至 12:00:00", "￥400.00"},
            {"OrderControlLesson", "OrderAppeal"}},
    };
    // The union of the actions above, so that the loop also finds buttons an order should not
    // have.
    const char *const everyAction[] = {"OrderChangePrice", "OrderControlCancel",
        "OrderControlLesson", "OrderControlComment", "OrderAppeal"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.purchaseId);
        platformserver::HttpRequest request;
        request.method = "GET";
        request.path = QStringLiteral("/service/jumpOrderCenter.do");
        request.query = {{QStringLiteral("purchaseId"), QString::fromLatin1(c.purchaseId)},
            {QStringLiteral("tid"), QStringLiteral("3001")}, {QStringLiteral("auth_token"), token}};
        const platformserver::HttpReply page = platform.handle(request);
        ASSERT_EQ(page.status, 200);
        const QString body = QString::fromUtf8(page.body);
        EXPECT_TRUE(body.contains(QString::fromLatin1(c.purchaseId)));
        // Formatted in the machine's own time zone, so the page has to use local time as well for
        // the texts to agree.
        const QString created
            = QDateTime::fromSecsSinceEpoch(QString::fromLatin1(c.createdSeconds).toLongLong())
                  .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        EXPECT_TRUE(body.contains(created)) << qPrintable(created);
        for (const char *text : c.shown)
            EXPECT_TRUE(body.contains(QString::fromUtf8(text))) << text;
        for (const char *event : everyAction) {
            // Compared by content, because equal string literals need not share one address.
            const bool wanted = std::find_if(c.actions.begin(), c.actions.end(),
                                    [event](const char *a) { return qstrcmp(a, event) == 0; })
                != c.actions.end();
            // Looks for the whole call with its quotes, so an action's name standing elsewhere in
            // the page does not count as a button.
            EXPECT_EQ(body.contains(QStringLiteral("raise('%1')").arg(QString::fromLatin1(event))),
                wanted)
                << event;
        }
    }
}

}  // namespace
