// The local platform's side of the one-to-one charge, through the app's own calls: seeded
// teachers and courses, the fee checks (exact), the payment page and the payer states.
#include "signup/SignUpTestSupport.h"

#include "api/APIInstitutionWrapper.h"
#include "api/APISetup.h"
#include "api/APIWrapper.h"
#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/ZQUserAccount.h"
#include "server/core/FacePayRoutes.h"
#include "server/core/PlatformServer.h"
#include "support/LocalPlatform.h"
#include "sys/Decimal.h"

namespace {

using namespace signuptest;

// Checks one-to-one charges against the local platform, signed in as the demo master. A fee and a
// way of paying go in through the app's call and come back as a payment URL. That URL is the key
// to everything after it: loading its page adds a payer, paying sets the payer's status, and a
// review sets the comment flag, each read back by asking for the payers again. The remaining tests
// cover what the charge screen asks for beforehand, such as courses and the limit, and the pay
// password.
class FacePayServerTest : public PlatformServerFixture {
protected:
    // The platform must be up before anyone can sign in, so the base SetUp goes first.
    void SetUp() override
    {
        PlatformServerFixture::SetUp();
        testsupport::signInDemoMaster(platform);
    }

    // Teacher, course and the 1.5 hours stay fixed, so a refusal can be put down to the fee or the
    // way.
    CallOutcome create(const QString &fee, const QString &way = QStringLiteral("online"))
    {
        return call([&](APISuccessBlock s, APIFailureBlock f) {
            APIWrapper::createPayUrlWithID(QStringLiteral("3001"), QStringLiteral("FP1001"),
                QStringLiteral("钢琴一对一"), *sys::Decimal::fromString("1.5"), way,
                *sys::Decimal::fromString(fee), s, f, &context);
        });
    }
    CallOutcome payers(const QString &url)
    {
        return call([&](APISuccessBlock s, APIFailureBlock f) {
            APIWrapper::checkPayStatus(url, s, f, &context);
        });
    }
};

TEST_F(FacePayServerTest, TeachersCoursesAndTheLimit)
{
    const CallOutcome limit = call([&](APISuccessBlock s, APIFailureBlock f) {
        APIWrapper::getMoneyThreshold(s, f, &context);
    });
    EXPECT_EQ(limit.data["money"].toInt(), 1000);
    struct Case {
        const char *teacher;
        int courses;
        bool priced;
    };
    // Two priced courses, two without a price, and a teacher with none. The last is still a
    // success, unlike the unknown teacher further down.
    for (const Case &c : {Case{"3001", 2, true}, Case{"3002", 2, false}, Case{"3003", 0, false}}) {
        SCOPED_TRACE(c.teacher);
        const CallOutcome o = call([&](APISuccessBlock s, APIFailureBlock f) {
            APIWrapper::getCourseListWithTeacherID(QString::fromLatin1(c.teacher), s, f, &context);
        });
        ASSERT_TRUE(o.succeeded) << qPrintable(o.error.message);
        // The app's transport drops an empty list.
        const sys::ArrayPtr list = o.data["list"].array();
        ASSERT_EQ(list ? list->count() : 0, c.courses);
        if (c.courses) {
            EXPECT_EQ(o.data["list"].array()->at(0)["price"].isDictionary(), c.priced);
        }
    }
    const CallOutcome unknown = call([&](APISuccessBlock s, APIFailureBlock f) {
        APIWrapper::getCourseListWithTeacherID(QStringLiteral("9999"), s, f, &context);
    });
    EXPECT_FALSE(unknown.succeeded);
}

TEST_F(FacePayServerTest, FeesAreCheckedExactly)
{
    struct Case {
        const char *fee;
        const char *way;
        bool accepted;
    };
    // The range is above 0 up to and including 1000. A fee of 1000.000001 is over by a millionth
    // and is refused, so nothing is rounded to cents before the check. The last row's 49.95 is
    // within the range, which leaves the way as the ground for refusal.
    const Case cases[] = {
        {"0", "online", false}, {"1000.000001", "online", false}, {"1000.01", "online", false},
        {"1000", "online", true}, {"0.01", "online", true},
        {"49.95", "student", false},  // a way the course does not offer
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fee);
        const CallOutcome o = create(QString::fromLatin1(c.fee), QString::fromLatin1(c.way));
        EXPECT_EQ(o.succeeded, c.accepted) << qPrintable(o.error.message);
        if (c.accepted) {
            EXPECT_TRUE(o.data["url"].toString().startsWith(platform.baseUrl() + "/pay/order?no="));
        }
    }
}

TEST_F(FacePayServerTest, PayersOpenPayAndReview)
{
    const CallOutcome created = create(QStringLiteral("49.95"));
    ASSERT_TRUE(created.succeeded);
    const QString url = created.data["url"].toString();
    EXPECT_FALSE(payers(url).data["list"].array()) << "no payer yet";

    // The student's page, with the URL after "url=" unescaped as the QR code carries it.
    const platformserver::HttpReply page = [&] {
        platformserver::HttpRequest request;
        request.method = "GET";
        request.path = QStringLiteral("/pay/facePayDetail");
        request.rawTarget = "/pay/facePayDetail?url=" + url.toUtf8();
        return platform.handle(request);
    }();
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("支付"));
    EXPECT_TRUE(page.body.contains("49.95"));
    // The platform's look, whose rules are written out as CSS (no format escape left in them).
    EXPECT_TRUE(page.body.contains("width:100%;"));
    EXPECT_FALSE(page.body.contains("%%"));
    CallOutcome o = payers(url);
    // Loading the page once has added a payer, who has not paid yet.
    ASSERT_EQ(o.data["list"].array()->count(), 1);
    EXPECT_FALSE(o.data["list"].array()->at(0)["status"].toBool());

    // The last argument says whether the payer also leaves a review; with false only the paid
    // status changes.
    ASSERT_TRUE(platformserver::payFacePayOrder(platform.store(), url, false));
    o = payers(url);
    ASSERT_EQ(o.data["list"].array()->count(), 1);
    EXPECT_TRUE(o.data["list"].array()->at(0)["status"].toBool());
    EXPECT_FALSE(o.data["list"].array()->at(0)["comment_flag"].toBool());
    // A second call on the paid order succeeds and adds the review.
    ASSERT_TRUE(platformserver::payFacePayOrder(platform.store(), url, true));
    o = payers(url);
    EXPECT_TRUE(o.data["list"].array()->at(0)["comment_flag"].toBool());
    // A URL longer by one character belongs to no order.
    EXPECT_FALSE(platformserver::payFacePayOrder(platform.store(), url + "0", false));
    EXPECT_FALSE(payers(QStringLiteral("https://elsewhere/pay/order?token=zz")).succeeded);
}

TEST_F(FacePayServerTest, PayPassword)
{
    // The two passwords differ in the last digit alone, so a check of length or form would not
    // tell them apart.
    for (const auto &[password, right] : {std::pair{"135790", true}, std::pair{"135791", false}}) {
        // Named again, since a lambda may not capture a structured binding under clang.
        const QString typed = QString::fromLatin1(password);
        const CallOutcome o = call([&](APISuccessBlock s, APIFailureBlock f) {
            APIInstitutionWrapper::validePayPasswordParam(
                sys::Dictionary::create({{"password", typed}}), s, f, &context);
        });
        EXPECT_EQ(o.succeeded, right) << password;
    }
}

}  // namespace
