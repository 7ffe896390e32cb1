// The local platform's sign-up requests: the course lines recomputed from the institution's own
// prices with their refusals, the sign-up of a collected fee and of a new one, cash, the text
// message and the quick-charge page.
#include "signup/SignUpTestSupport.h"

#include "api/APIInstitutionWrapper.h"
#include "api/JsonUtils.h"
#include "api/NSErrorAPIResponse.h"
#include "server/core/SignUpFormRoutes.h"
#include "server/core/Store.h"
#include "signup/SignUpList.h"
#include "sys/Json.h"

#include <QDateTime>
#include <QNetworkAccessManager>

#include <limits>

namespace {

using namespace signuptest;
using platformserver::checkSignUpCourses;

// Courses by number: 99.9 and 0.1 a unit.
sys::DictionaryPtr signUpTestCourse(const QString &number)
{
    // A's price is a number and B's is text, so the check has to read both forms.
    if (number == u"A")
        return sys::Dictionary::create({{"originPrice", 99.9}, {"courseName", "甲"}});
    if (number == u"B")
        return sys::Dictionary::create({{"originPrice", "0.1"}, {"courseName", "乙"}});
    // No record means an unknown course, which the check refuses with the line's number, as for
    // "Z" below.
    return nullptr;
}

TEST(SignUpCourseCheckTest, RecomputesEachLineAndTheTotal)
{
    // A line's amount is list price × count × discount / 100 − preferential. The first case is
    // 99.9 × 3 × 85 / 100 = 254.745. Left out or empty, the fields count as 1, 100 and 0, which
    // gives 0.3 + 99.9 = 100.2 in the third. A total of 99.89 against 99.9 is a full cent off and
    // is refused. The lines with discount 150, count -1 or preferential -5 carry the amount the
    // formula gives, so it is the range that refuses them.
    const struct {
        const char *lines;
        const char *total;
        const char *refusal;  // empty: accepted
        const char *kept;  // the kept total when accepted
    } cases[] = {
        {R"([{"orgCourseNumber":"A","count":"3","discount":"85","preferential":"","payPrice":"254.745"}])",
            "254.745", "", "254.745"},
        // A difference below a cent on a line or the total is taken; the server keeps its own.
        {R"([{"orgCourseNumber":"A","count":3,"discount":85,"preferential":0,"payPrice":254.74}])",
            "254.749", "", "254.745"},
        {R"([{"orgCourseNumber":"B","count":3,"discount":100,"preferential":0,"payPrice":"0.3"},
            {"orgCourseNumber":"A","payPrice":99.9}])",
            "100.2", "", "100.2"},
        // A client price lower than the list price is no discount.
        {R"([{"orgCourseNumber":"A","originPrice":1,"count":1,"payPrice":"1"}])", "1",
            "第1门课程应收费用有误", ""},
        {R"([{"orgCourseNumber":"A","count":1,"payPrice":"99.9"}])", "99.89", "课程总金额有误", ""},
        {R"([{"orgCourseNumber":"A","count":1,"payPrice":"99.9"}])", "abc", "课程总金额有误", ""},
        {R"([{"orgCourseNumber":"A","count":1,"preferential":"100","payPrice":"-0.1"}])", "-0.1",
            "第1门课程应收费用不能小于0", ""},
        {R"([{"orgCourseNumber":"A","discount":150,"payPrice":"149.85"}])", "149.85",
            "第1门课程数量、折扣或优惠有误", ""},
        {R"([{"orgCourseNumber":"A","count":"-1","payPrice":"-99.9"}])", "-99.9",
            "第1门课程数量、折扣或优惠有误", ""},
        {R"([{"orgCourseNumber":"A","preferential":"-5","payPrice":"104.9"}])", "104.9",
            "第1门课程数量、折扣或优惠有误", ""},
        {R"([{"orgCourseNumber":"Z","payPrice":"1"}])", "1", "第1门课程不存在", ""},
        {R"([{"payPrice":"1"}])", "1", "第1门课程不存在", ""},
        {R"([{"orgCourseNumber":"B","payPrice":"0.1"},{"orgCourseNumber":"B","payPrice":"0.1"}])",
            "0.2", "第2门课程重复", ""},
        {R"([])", "0", "请选择报名课程", ""},
        {R"({"orgCourseNumber":"A"})", "0", "请选择报名课程", ""},
        {R"(not json)", "0", "请选择报名课程", ""},
        {R"([1])", "0", "第1门课程格式错误", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lines);
        // The lookup is passed in as a function, so the rules are tested here without a store or a
        // running platform.
        const platformserver::SignUpCourseCheck check = checkSignUpCourses(
            QByteArray(c.lines), QString::fromLatin1(c.total), &signUpTestCourse);
        EXPECT_EQ(check.refusal, QString::fromUtf8(c.refusal));
        if (check.refusal.isEmpty()) {
            // Compared as text, so the total must be the exact decimal: 0.3 + 99.9 has to read
            // "100.2", with no binary rounding left in it.
            EXPECT_EQ(check.total.toString(), QString::fromLatin1(c.kept));
        }
    }
}

class SignUpFormServerTest : public SignUpPlatformFixture {
protected:
    // "courseInfos" goes in as JSON text inside a string, not as an array of dictionaries.
    sys::DictionaryPtr form(const char *lines, const char *total)
    {
        return sys::Dictionary::create(
            {{"studentName", QStringLiteral("宋小川")}, {"studentMobile", "13900001111"},
                {"totalPrice", total}, {"courseInfos", QString::fromUtf8(lines)}});
    }
    CallOutcome signUp(const sys::DictionaryPtr &param)
    {
        return call([param](APISuccessBlock s, APIFailureBlock f) {
            APIInstitutionWrapper::baoMingWithParam(param, s, f, nullptr);
        });
    }
    // Gives -1 when the list has no such record, so a missing sign-up does not pass for one with a
    // status.
    qint64 statusOf(const QString &id)
    {
        const sys::Value record = recordOf(id);
        return record.isNothing() ? -1 : record["status"].toInt();
    }
    // The stored record of a sign-up id through the records list.
    sys::Value recordOf(const QString &id)
    {
        SignUpList list;
        list.setType(QStringLiteral("0"));
        list.setSearchKey(QString());
        bool done = false;
        const auto finished
            = [&done](ZQListData *, qint64, qint64, const sys::Value &) { done = true; };
        // `finished` refers to the local `done`, so each request has to be waited for before the
        // function goes on.
        list.refresh(&list, finished);
        EXPECT_TRUE(until([&done] { return done; }));
        while (list.hasMore()) {
            // Set back before the next page is asked for; otherwise the wait below would end at
            // once on the previous page's answer.
            done = false;
            list.getMore(&list, finished);
            EXPECT_TRUE(until([&done] { return done; }));
        }
        for (const sys::Value &record : list.list()->items()) {
            if (record["signupPurchaseId"].toString() == id)
                return record;
        }
        // An empty value says that no page held the id; statusOf turns it into -1.
        return sys::Value();
    }
};

// Two ways to 800: OC3107 at 400 a unit × 2, and C0005 at 1800 × 50 / 100 − 100. Together they
// make the 1600 that the tests send as the total.
const char kTwoLines[]
    = R"([{"orgCourseNumber":"OC3107","count":"2","discount":"100","preferential":"","payPrice":"800"},
    {"orgCourseNumber":"C0005","count":1,"discount":50,"preferential":"100","payPrice":"800"}])";

TEST_F(SignUpFormServerTest, ACollectedFeeSignsUpOnlyForItsOwnAmount)
{
    // SP700003 collected 800: the lines sum to 1600.
    sys::DictionaryPtr param = form(kTwoLines, "1600");
    // The form sends the id inside an array of one, while the answer gives it back as plain text.
    param->set(QStringLiteral("signupPurchaseId"), sys::Array::create({sys::Value("SP700003")}));
    CallOutcome refused = signUp(param);
    // Checked apart from `succeeded`, which is also false when no answer has come at all.
    ASSERT_TRUE(refused.done);
    EXPECT_FALSE(refused.succeeded);
    // The lines and their total agree with each other, so the refusal can only come from comparing
    // 1600 with the 800 already collected.
    EXPECT_EQ(
        NSErrorAPIResponse::reason(refused.error), QStringLiteral("课程总金额必须和已收费用一致"));

    // One line of 2 × 400 = 800 now matches the collected fee. Discount and reduction are left out
    // and take their defaults.
    param = form(R"([{"orgCourseNumber":"OC3107","count":2,"payPrice":"800"}])", "800");
    param->set(QStringLiteral("signupPurchaseId"), sys::Array::create({sys::Value("SP700003")}));
    const CallOutcome done = signUp(param);
    ASSERT_TRUE(done.succeeded) << qPrintable(NSErrorAPIResponse::reason(done.error));
    EXPECT_EQ(done.data["signupPurchaseId"].toString(), QStringLiteral("SP700003"));
    EXPECT_EQ(done.data["status"].toInt(), 1);
    // The form sent only number, count and amount; the server added the name from its own course
    // record.
    EXPECT_EQ(done.data["courseInfos"].array()->at(0)["courseName"].toString(),
        QStringLiteral("国画入门"));
    EXPECT_EQ(statusOf(QStringLiteral("SP700003")), 1);
    // The voucher's way and time of payment: those of the fee taken before the form.
    EXPECT_EQ(done.data["payTypeStr"].toString(), QStringLiteral("当面收款"));
    // The answer's "signUpTime" is the time of payment. The stored record, checked below, keeps
    // the later moment of signing up under that same name.
    EXPECT_EQ(done.data["signUpTime"].toInt(), 1765050400000);
    // The student signs up now; the fee keeps its own time.
    const sys::DictionaryPtr kept
        = platform.store()
              .of(platformserver::Store::kSeedInstitution)
              .recordWhere(QStringLiteral("signups"), QStringLiteral("signupPurchaseId"),
                  QStringLiteral("SP700003"));
    EXPECT_EQ(kept->value("payTime").toInt(), 1765050400000);
    EXPECT_GT(kept->value("signUpTime").toInt(), 1765050400000);
    // Signed up once: the same fee cannot be used again, nor a fee awaiting payment.
    for (const char *id : {"SP700003", "SP700002", "nope"}) {
        // The form is otherwise the one just accepted, so only the fee decides. An unknown id gets
        // the same reason as a used or unpaid fee.
        param->set(QStringLiteral("signupPurchaseId"), sys::Array::create({sys::Value(id)}));
        EXPECT_EQ(NSErrorAPIResponse::reason(signUp(param).error),
            QStringLiteral("该收费记录不能办理报名"));
    }
}

TEST_F(SignUpFormServerTest, EverySeededLineHasItsListPriceAndTheLinesMakeTheTotal)
{
    // The voucher shows each line's list price, discount, reduction and receivable amount: the
    // seed's lines are what the server itself would accept from the form.
    platformserver::InstitutionData demo
        = platform.store().of(platformserver::Store::kSeedInstitution);
    // A course may be kept under either kind; the first match wins, with "courses" searched first.
    // Without a match the check would refuse the line as unknown.
    const auto courseByNumber = [&demo](const QString &number) -> sys::DictionaryPtr {
        for (const char *kind : {"courses", "signup_courses"}) {
            for (const sys::DictionaryPtr &course : demo.recordsAfter(QString::fromLatin1(kind))) {
                if (course->value("orgCourseNumber").toString() == number)
                    return course;
            }
        }
        return nullptr;
    };
    // Counts the sign-ups really compared, so the test cannot pass just because the loop skipped
    // every record.
    int checked = 0;
    for (const sys::DictionaryPtr &signUp : demo.recordsAfter(QStringLiteral("signups"))) {
        const sys::ArrayPtr lines = signUp->value("courseInfos").array();
        // A record without course lines has nothing to recompute, and the check would refuse an
        // empty list.
        if (!lines || lines->isEmpty())
            continue;
        SCOPED_TRACE(qPrintable(signUp->value("signupPurchaseId").toString()));
        // The stored lines are turned back into JSON text because the check takes them as the form
        // sends them. A total that cannot be read becomes a default decimal.
        const platformserver::SignUpCourseCheck check
            = checkSignUpCourses(sys::Json::serialize(sys::Value(lines)),
                sys::Decimal::fromValue(signUp->value("totalPrice"))
                    .value_or(sys::Decimal())
                    .toString(),
                courseByNumber);
        ++checked;
        // Stops here on a refusal, since the loop below reads the check's recomputed lines by
        // index.
        ASSERT_EQ(check.refusal, QString());
        for (qsizetype i = 0; i < lines->count(); ++i) {
            // Compared as decimals, so a price stored as text equals the same price stored as a
            // number.
            EXPECT_EQ(sys::Decimal::fromValue(lines->at(i)["originPrice"]),
                sys::Decimal::fromValue(check.lines->at(i)["originPrice"]));
            // Stricter than the check itself, which lets a difference below a cent pass: the seed
            // must hold the very amount the server computes.
            EXPECT_EQ(sys::Decimal::fromValue(lines->at(i)["payPrice"]),
                sys::Decimal::fromValue(check.lines->at(i)["payPrice"]));
        }
    }
    EXPECT_GT(checked, 0);
}

TEST_F(SignUpFormServerTest, ANewSignUpAwaitsItsFeeThenCashOrTextPaysIt)
{
    // Without a "signupPurchaseId" the form starts a new sign-up. It gets its payment number at
    // once but waits for the fee with status 2.
    const CallOutcome created = signUp(form(kTwoLines, "1600"));
    ASSERT_TRUE(created.succeeded) << qPrintable(NSErrorAPIResponse::reason(created.error));
    const QString id = created.data["signupPurchaseId"].toString();
    EXPECT_FALSE(id.isEmpty());
    EXPECT_FALSE(created.data["tradeNo"].toString().isEmpty());
    EXPECT_EQ(created.data["totalPrice"].toString(), QStringLiteral("1600"));
    EXPECT_EQ(created.data["status"].toInt(), 2);

    // Empty, ten digits, twelve digits, a letter at the end, and eleven digits that do not start
    // with 1: each is refused before the valid number is tried on the same sign-up.
    for (const char *mobile : {"", "1390000111", "139000011112", "1390000111a", "23900001111"}) {
        SCOPED_TRACE(mobile);
        const CallOutcome sms = call([id, mobile](APISuccessBlock s, APIFailureBlock f) {
            APIInstitutionWrapper::baoMingSendSmsPayWithMobile(
                QString::fromLatin1(mobile), id, s, f, nullptr);
        });
        EXPECT_EQ(NSErrorAPIResponse::reason(sms.error), QStringLiteral("请输入正确的手机号"));
    }
    // Sending the message does not mark the sign-up paid: cash is still accepted for the same id
    // below.
    const CallOutcome sms = call([id](APISuccessBlock s, APIFailureBlock f) {
        APIInstitutionWrapper::baoMingSendSmsPayWithMobile(
            QStringLiteral("13900001111"), id, s, f, nullptr);
    });
    EXPECT_TRUE(sms.succeeded);

    const auto cash = [this](const QString &which) {
        return call([which](APISuccessBlock s, APIFailureBlock f) {
            APIInstitutionWrapper::baoMingPayCashWithSignUpPurchaseId(which, s, f, nullptr);
        });
    };
    EXPECT_TRUE(cash(id).succeeded);
    EXPECT_EQ(statusOf(id), 1);
    // A second payment is refused, so the same sign-up cannot be paid twice. SP700003, whose fee
    // was collected before any form, counts as paid in the same way.
    EXPECT_EQ(NSErrorAPIResponse::reason(cash(id).error), QStringLiteral("该报名已付款"));
    EXPECT_EQ(NSErrorAPIResponse::reason(cash(QStringLiteral("SP700003")).error),
        QStringLiteral("该报名已付款"));
    EXPECT_EQ(NSErrorAPIResponse::reason(cash(QStringLiteral("nope")).error),
        QStringLiteral("报名记录不存在"));

    // A sign-up that waited without a payment number gets one with its payment.
    ASSERT_TRUE(recordOf(QStringLiteral("SP700002"))["tradeNo"].toString().isEmpty());
    EXPECT_TRUE(cash(QStringLiteral("SP700002")).succeeded);
    const sys::Value paid = recordOf(QStringLiteral("SP700002"));
    EXPECT_TRUE(paid["tradeNo"].toString().startsWith(u'T'))
        << qPrintable(paid["tradeNo"].toString());
    // Cash records its own way of payment, unlike the 当面收款 of the fee collected earlier.
    EXPECT_EQ(paid["payTypeStr"].toString(), QStringLiteral("现金"));
}

TEST_F(SignUpFormServerTest, CashKeepsTheSignUpTimeAndShowsOnePaymentTimeFirst)
{
    // SP700012 signed up on 2025-12-09 and waits for its fee.
    const platformserver::InstitutionData demo
        = platform.store().of(platformserver::Store::kSeedInstitution);
    // Reads the record as it is stored. recordOf and the voucher show the times as the platform
    // sends them to the app, which may differ.
    const auto stored = [&demo](const char *id) {
        return demo.recordWhere(
            QStringLiteral("signups"), QStringLiteral("signupPurchaseId"), QString::fromLatin1(id));
    };
    const qint64 signedUp = stored("SP700012")->value("signUpTime").toInt();
    ASSERT_EQ(signedUp, 1765277200000);
    // Taken before the call, so that with the clock read afterwards it encloses the payment time
    // the server sets.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const CallOutcome cash = call([](APISuccessBlock s, APIFailureBlock f) {
        APIInstitutionWrapper::baoMingPayCashWithSignUpPurchaseId(
            QStringLiteral("SP700012"), s, f, nullptr);
    });
    ASSERT_TRUE(cash.succeeded);
    // Kept: the student's own sign-up time, and the payment's time beside it.
    const sys::DictionaryPtr kept = stored("SP700012");
    EXPECT_EQ(kept->value("signUpTime").toInt(), signedUp);
    const qint64 paid = kept->value("payTime").toInt();
    EXPECT_GE(paid, before);
    EXPECT_LE(paid, QDateTime::currentMSecsSinceEpoch());

    // The list's row (the later of its two times) and the voucher (its "signUpTime") show that
    // one payment time.
    const sys::Value row = recordOf(QStringLiteral("SP700012"));
    // The row shows the later of its two times, and that must be the payment's time exactly, not
    // merely one close to it.
    EXPECT_EQ(std::max(row["signUpTime"].toInt(), row["updateTime"].toInt()), paid);
    const CallOutcome voucher = call([](APISuccessBlock s, APIFailureBlock f) {
        APIInstitutionWrapper::baoMingDetailWithSignUpPurchaseId(
            QStringLiteral("SP700012"), s, f, nullptr);
    });
    ASSERT_TRUE(voucher.succeeded);
    // The voucher gives the payment's time as "signUpTime", although the stored "signUpTime" was
    // just shown to be unchanged.
    EXPECT_EQ(voucher.data["signUpTime"].toInt(), paid);
    EXPECT_EQ(voucher.data["payTime"].toInt(), paid);

    // Paid today, it heads the completed tab, above records paid long before with higher ids.
    SignUpList done;
    done.setType(QStringLiteral("1"));
    done.setSearchKey(QString());
    bool loaded = false;
    done.refresh(
        &done, [&loaded](ZQListData *, qint64, qint64, const sys::Value &) { loaded = true; });
    ASSERT_TRUE(until([&loaded] { return loaded; }));
    // With fewer records the order checked below would prove little.
    ASSERT_GE(done.list()->count(), 3);
    EXPECT_EQ(done.list()->at(0)["signupPurchaseId"].toString(), QStringLiteral("SP700012"));
    // Starts at the largest value, so the first record always passes; after that no row may be
    // later than the one above it, while equal times are allowed.
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const sys::Value &record : done.list()->items()) {
        const qint64 shown = std::max(record["signUpTime"].toInt(), record["updateTime"].toInt());
        EXPECT_LE(shown, previous) << qPrintable(record["signupPurchaseId"].toString());
        previous = shown;
    }
}

TEST_F(SignUpFormServerTest, ARecordKeptBeforePaymentTimesReadsTheTimeItsRowShowed)
{
    // A data folder from before: SP700001 has no "payTime"; its row showed the later of its
    // two times (07:16), and now its voucher shows that one too.
    const platformserver::InstitutionData demo
        = platform.store().of(platformserver::Store::kSeedInstitution);
    const sys::DictionaryPtr old = demo.recordWhere(
        QStringLiteral("signups"), QStringLiteral("signupPurchaseId"), QStringLiteral("SP700001"));
    ASSERT_TRUE(old);
    // Works on a copy, so `old` stays as it was read and still gives the id to save under and to
    // read back.
    const sys::DictionaryPtr before = old->mutableCopy();
    before->remove(QStringLiteral("payTime"));
    // Saved under the same id, so the record without "payTime" takes the place of the seeded one
    // for the requests below.
    ASSERT_TRUE(demo.saveRecord(QStringLiteral("signups"), old->value("id").toInt(), before));

    const CallOutcome voucher = call([](APISuccessBlock s, APIFailureBlock f) {
        APIInstitutionWrapper::baoMingDetailWithSignUpPurchaseId(
            QStringLiteral("SP700001"), s, f, nullptr);
    });
    ASSERT_TRUE(voucher.succeeded);
    EXPECT_EQ(voucher.data["signUpTime"].toInt(), 1765005400000);
    const sys::Value row = recordOf(QStringLiteral("SP700001"));
    // The row and the voucher must agree on this time even though no payment time is stored.
    EXPECT_EQ(std::max(row["signUpTime"].toInt(), row["updateTime"].toInt()), 1765005400000);
    // Nothing kept was rewritten by reading it.
    EXPECT_FALSE(demo.record(QStringLiteral("signups"), old->value("id").toInt())
                     ->contains(QStringLiteral("payTime")));
}

TEST_F(SignUpFormServerTest, TheFormsOwnFieldsAreChecked)
{
    // The course lines and the total are valid in each case, so only the name or the mobile number
    // can cause the refusal. The numbers are one digit short and eleven characters ending in a
    // letter.
    const struct {
        const char *name;
        const char *mobile;
        const char *reason;
    } cases[] = {
        {"", "13900001111", "请输入学生姓名"},
        {"宋小川", "1390000111", "手机号输入错误"},
        {"宋小川", "1390000111x", "手机号输入错误"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        sys::DictionaryPtr param = form(kTwoLines, "1600");
        param->set(QStringLiteral("studentName"), QString::fromUtf8(c.name));
        param->set(QStringLiteral("studentMobile"), QString::fromLatin1(c.mobile));
        // The form has its own wording for a wrong mobile number, different from the one the text
        // message request gives.
        EXPECT_EQ(NSErrorAPIResponse::reason(signUp(param).error), QString::fromUtf8(c.reason));
    }
}

}  // namespace
