// The coupon pages of the in-app browser against the running server: the discover page's list,
// each batch's page and the form of a new batch, whose posts are answered with redirects and
// which makes one batch per form.
#include "api/PlatformServerTestSupport.h"

#include <QRegularExpression>

#include <mutex>
#include <set>
#include <thread>

#include <httplib.h>

using namespace platformserver;
using namespace platformtest;

namespace {

class PlatformServerCouponTest : public PlatformServerFixture {
protected:
    httplib::Headers cookieOf(const QString &token)
    {
        return {{"Cookie", "ORG_AUTH_TOKEN=" + token.toStdString()}};
    }
    std::vector<sys::DictionaryPtr> stored()
    {
        return _server->store().of(Store::kSeedInstitution).recordsAfter(QStringLiteral("coupons"));
    }
};

// A form page as served: its body, its token and its proof.
struct CouponForm {
    QString body;
    QString token;
    QString proof;
    std::string cacheControl;
};

CouponForm couponForm(
    httplib::SSLClient &client, const std::string &path, const httplib::Headers &cookie)
{
    CouponForm form;
    const httplib::Result page = client.Get(path, cookie);
    if (!page || page->status != 200)
        return form;
    form.body = QString::fromStdString(page->body);
    form.cacheControl = page->get_header_value("Cache-Control");
    static const QRegularExpression token(QStringLiteral("name='token' value='([0-9a-f]+)'"));
    static const QRegularExpression proof(QStringLiteral("name='proof' value='([0-9a-f]+)'"));
    form.token = token.match(form.body).captured(1);
    form.proof = proof.match(form.body).captured(1);
    return form;
}

TEST_F(PlatformServerCouponTest, TheDiscoverCouponPageListsMakesAndHandsOutBatches)
{
    // From 发现 the coupon page has no chat to send into: its rows open each batch's own page
    // (with "发给学员" while it can be handed out) and a new batch is made on its form.
    const QString token = signIn();
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    const httplib::Headers cookie = {{"Cookie", "ORG_AUTH_TOKEN=" + token.toStdString()}};
    const size_t seeded = stored().size();
    ASSERT_GE(seeded, 5u);

    const httplib::Result list
        = client.Get("/coupon-m/couponList.html?userRole=6&platform=app&from=list", cookie);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->status, 200);
    // Never shown again from the history: back from a batch just made, the list is asked for
    // again (and a list the engine kept whole is reloaded when shown).
    EXPECT_EQ(list->get_header_value("Cache-Control"), "no-store");
    const QString html = QString::fromStdString(list->body);
    EXPECT_TRUE(html.contains(QStringLiteral("if (e.persisted) location.reload();")));
    EXPECT_FALSE(html.contains(QStringLiteral("sendCouponToIm")));
    EXPECT_TRUE(html.contains(QStringLiteral("href='/coupon-m/couponCreate.html'")));
    // Every batch, the expired one too, links to its own page.
    for (const sys::DictionaryPtr &coupon : stored()) {
        const qint64 id = coupon->value("id").toInt();
        EXPECT_TRUE(html.contains(QStringLiteral("href='%1/c/%2'").arg(_server->baseUrl()).arg(id)))
            << id;
        EXPECT_TRUE(html.contains(coupon->value("name").toString())) << id;
    }
    // A batch of usable coupons is handed out from its page; an expired one is not.
    struct PageCase {
        const char *path;
        bool handedOut;
        const char *shown;
    };
    for (const PageCase &c : {PageCase{"/c/1", true, "满500元使用"}, PageCase{"/c/2", true, "9折"},
             PageCase{"/c/4", false, "优惠券已失效"}}) {
        const httplib::Result page = client.Get(c.path, cookie);
        ASSERT_TRUE(page) << c.path;
        const QString body = QString::fromStdString(page->body);
        EXPECT_EQ(body.contains(QStringLiteral("toSendCouponPage")), c.handedOut) << c.path;
        EXPECT_TRUE(body.contains(QString::fromUtf8(c.shown))) << c.path;
    }

    const CouponForm form = couponForm(client, "/coupon-m/couponCreate.html", cookie);
    ASSERT_FALSE(form.proof.isEmpty());
    ASSERT_FALSE(form.token.isEmpty());
    struct PostCase {
        const char *proof;  // "page": the form's own
        const char *value;
        const char *count;
        const char *require;
        const char *expire;
        const char *refusal;  // empty: made
    };
    const PostCase cases[] = {
        {"forged", "50", "10", "", "2027-01-31", "页面已过期，请重新提交"},
        {"", "50", "10", "", "2027-01-31", "页面已过期，请重新提交"},
        {"page", "", "10", "", "2027-01-31", "请输入面值"},
        // Face values are whole yuan: a fraction is refused as one, not as a missing value.
        {"page", "5.5", "10", "", "2027-01-31", "面值须为整数元"},
        {"page", "50", "1.5", "", "2027-01-31", "张数须为整数"},
        {"page", "2001", "10", "", "2027-01-31", "面值范围在5~2000"},
        {"page", "50", "", "", "2027-01-31", "请输入张数"},
        {"page", "50", "1001", "", "2027-01-31", "张数最多1000张"},
        {"page", "50", "10", "", "2026-12-31", "有效期错误"},
        {"page", "50", "10", "'><script>", "2027-01-31", "使用条件须为整数元"},
        // A coupon may not take off as much as the spend it asks for, or more.
        {"page", "50", "10", "20", "2027-01-31", "使用条件须大于面值：满20元不能减50元"},
        {"page", "50", "10", "50", "2027-01-31", "使用条件须大于面值：满50元不能减50元"},
        {"page", "50", "10", "300", "2027-01-31", ""},
    };
    for (const PostCase &c : cases) {
        SCOPED_TRACE(c.value + std::string(" ") + c.count + " " + c.require + " " + c.proof);
        const httplib::Params fields = {{"token", form.token.toStdString()},
            {"proof", qstrcmp(c.proof, "page") == 0 ? form.proof.toStdString() : c.proof},
            {"value", c.value}, {"totalCount", c.count}, {"requireVal", c.require},
            {"effectTime", "2027-01-01"}, {"expireTime", c.expire}};
        const size_t before = stored().size();
        const httplib::Result posted = client.Post("/coupon-m/couponCreate.html", cookie, fields);
        ASSERT_TRUE(posted);
        // Every post is answered with a redirect: the history never holds a post.
        EXPECT_EQ(posted->status, 303);
        const QString location = QString::fromStdString(posted->get_header_value("Location"));
        if (*c.refusal) {
            EXPECT_EQ(stored().size(), before);
            ASSERT_TRUE(location.startsWith(QStringLiteral("/coupon-m/couponCreate.html?")))
                << qPrintable(location);
            // The address carries what was typed, never the message.
            EXPECT_FALSE(location.contains(QString::fromUtf8(c.refusal)));
            const CouponForm again = couponForm(client, location.toStdString(), cookie);
            EXPECT_TRUE(again.body.contains(QString::fromUtf8(c.refusal)))
                << qPrintable(again.body);
            EXPECT_TRUE(again.body.contains(QStringLiteral("value=\"%1\"").arg(c.value)));
            // What was typed comes back in the form, never as markup.
            EXPECT_FALSE(again.body.contains(QStringLiteral("'><script>")));
            // The corrected form is the same form: it still makes only one batch.
            if (qstrcmp(c.proof, "page") == 0) {
                EXPECT_EQ(again.token, form.token);
            }
            continue;
        }
        ASSERT_EQ(stored().size(), before + 1);
        const sys::DictionaryPtr made = stored().back();
        EXPECT_EQ(made->value("value").toInt(), 50);
        EXPECT_EQ(made->value("totalCount").toInt(), 10);
        EXPECT_EQ(made->value("requireVal").toInt(), 300);
        EXPECT_EQ(made->value("expireTime").toString(), QStringLiteral("2027-01-31"));
        EXPECT_EQ(location, QStringLiteral("/c/%1?created=1").arg(made->value("id").toInt()));
        const httplib::Result shown = client.Get(location.toStdString(), cookie);
        ASSERT_TRUE(shown);
        const QString page = QString::fromStdString(shown->body);
        EXPECT_TRUE(page.contains(QStringLiteral("data-total='10' data-recv='0' data-money='50'")));
        EXPECT_TRUE(page.contains(QStringLiteral("满300元使用")));
    }
    // Without a session nothing is made.
    const size_t before = stored().size();
    const httplib::Result anonymous = client.Post("/coupon-m/couponCreate.html",
        httplib::Params{{"token", form.token.toStdString()}, {"proof", form.proof.toStdString()},
            {"value", "50"}, {"totalCount", "10"}, {"effectTime", "2027-01-01"},
            {"expireTime", "2027-01-31"}});
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(stored().size(), before);
    EXPECT_TRUE(QString::fromStdString(anonymous->body).contains(QStringLiteral("请先登录")));
}

TEST_F(PlatformServerCouponTest, OneFormMakesOneBatchAndGoingBackNeverOffersItAgain)
{
    const httplib::Headers cookie = cookieOf(signIn());
    httplib::SSLClient client("127.0.0.1", _port);
    client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
    const CouponForm form = couponForm(client, "/coupon-m/couponCreate.html", cookie);
    ASSERT_FALSE(form.token.isEmpty());
    // The browser keeps no copy to show again, and restores nothing typed into it.
    EXPECT_EQ(form.cacheControl, "no-store");
    EXPECT_TRUE(form.body.contains(QStringLiteral("autocomplete='off'")));
    // Each blank form is a form of its own.
    EXPECT_NE(couponForm(client, "/coupon-m/couponCreate.html", cookie).token, form.token);

    const httplib::Params fields = {{"token", form.token.toStdString()},
        {"proof", form.proof.toStdString()}, {"value", "30"}, {"totalCount", "5"},
        {"requireVal", "200"}, {"effectTime", "2027-01-01"}, {"expireTime", "2027-01-31"}};
    const size_t before = stored().size();
    // A double tap, or the same page sent again from several workers at once.
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::set<std::string> locations;
    for (int i = 0; i < 6; ++i) {
        threads.emplace_back([&] {
            httplib::SSLClient own("127.0.0.1", _port);
            own.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
            const httplib::Result posted = own.Post("/coupon-m/couponCreate.html", cookie, fields);
            std::lock_guard lock(mutex);
            if (posted && posted->status == 303)
                locations.insert(posted->get_header_value("Location"));
        });
    }
    for (std::thread &t : threads)
        t.join();
    ASSERT_EQ(stored().size(), before + 1);
    const qint64 made = stored().back()->value("id").toInt();
    EXPECT_EQ(locations,
        std::set<std::string>{QStringLiteral("/c/%1?created=1").arg(made).toStdString()});

    // Back to a refused form's address after the batch was made: a blank form with a new token.
    const std::string refusedAddress = "/coupon-m/couponCreate.html?token="
        + form.token.toStdString() + "&value=30&totalCount=5&requireVal=20&check=1";
    const CouponForm back = couponForm(client, refusedAddress, cookie);
    ASSERT_FALSE(back.token.isEmpty());
    EXPECT_NE(back.token, form.token);
    EXPECT_FALSE(back.body.contains(QStringLiteral("value=\"30\"")));
    EXPECT_TRUE(back.body.contains(QStringLiteral("<p class='error' id='error'></p>")));
    // The form's script checks the same rules before anything is sent.
    EXPECT_TRUE(back.body.contains(QStringLiteral("Number(q) <= Number(v)")));
    EXPECT_TRUE(back.body.contains(QStringLiteral("return '面值须为整数元'")));

    // Another session (an employee's with the coupon right) cannot send the form served to this
    // one.
    giveEmployee("[1,2,3,4,5,9,23]");
    const std::string otherCookieSession = "ORG_AUTH_TOKEN=" + employeeToken().toStdString();
    const httplib::Result foreign = client.Post("/coupon-m/couponCreate.html",
        httplib::Headers{{"Cookie", otherCookieSession}},
        httplib::Params{{"token", back.token.toStdString()}, {"proof", back.proof.toStdString()},
            {"value", "30"}, {"totalCount", "5"}, {"effectTime", "2027-01-01"},
            {"expireTime", "2027-01-31"}});
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->status, 303);
    EXPECT_NE(foreign->get_header_value("Location").find("expired=1"), std::string::npos);
    EXPECT_EQ(stored().size(), before + 1);
}

TEST_F(PlatformServerCouponTest, TheAppsCreationRefusesWhatIsNotAWholeNumberOrBeyondALimit)
{
    const QString owner = signIn();
    struct Case {
        const char *value;
        const char *count;
        const char *require;
        const char *maxRecv;
        const char *refusal;  // empty: made
    };
    for (const Case &c : {
             // A coupon may not take off as much as the spend it asks for, or more.
             Case{"50", "3", "20", "1", "使用条件须大于面值：满20元不能减50元"},
             Case{"50", "3", "50", "1", "使用条件须大于面值：满50元不能减50元"},
             Case{"50", "3", "0", "1", "使用条件须大于面值：满0元不能减50元"},
             Case{"50", "3", "51", "1", ""},
             Case{"50", "3", "-1", "1", ""},
             // What is not a whole number is refused, never read as "no condition" or 0.
             Case{"50", "3", "abc", "1", "使用条件须为整数元"},
             Case{"50", "3", "-5", "1", "使用条件须为整数元"},
             Case{"50", "3", "99.5", "1", "使用条件须为整数元"},
             Case{"abc", "3", "-1", "1", "面值须为整数元"},
             Case{"5.5", "3", "-1", "1", "面值须为整数元"},
             Case{"50", "3.0", "-1", "1", "张数须为整数"},
             Case{"50", "1e3", "-1", "1", "张数须为整数"},
             // Nobody receives more of a batch than it has.
             Case{"50", "3", "-1", "x", "每人限领张数须为整数"},
             Case{"50", "3", "-1", "0", "每人限领张数须在1~3之间"},
             Case{"50", "3", "-1", "4", "每人限领张数须在1~3之间"},
             Case{"50", "3", "-1", "99999999999", "每人限领张数须在1~3之间"},
             Case{"50", "3", "-1", "3", ""},
         }) {
        SCOPED_TRACE(std::string(c.value) + " " + c.count + " " + c.require + " " + c.maxRecv);
        const httplib::Params fields = {{"value", c.value}, {"totalCount", c.count},
            {"requireVal", c.require}, {"effectTime", "2027-01-01"}, {"expireTime", "2027-01-31"},
            {"maxRecvCount", c.maxRecv}};
        const size_t before = stored().size();
        if (*c.refusal) {
            EXPECT_EQ(refusalOf(QStringLiteral("/app/coupon/add.do"), owner, fields),
                QString::fromUtf8(c.refusal));
            EXPECT_EQ(stored().size(), before);
        } else {
            EXPECT_TRUE(dataOf(QStringLiteral("/app/coupon/add.do"), owner, fields)["id"].toInt());
            ASSERT_EQ(stored().size(), before + 1);
            EXPECT_EQ(stored().back()->value("requireVal").toInt(), QByteArray(c.require).toInt());
            EXPECT_EQ(
                stored().back()->value("maxRecvCount").toInt(), QByteArray(c.maxRecv).toInt());
        }
    }
}

}  // namespace
