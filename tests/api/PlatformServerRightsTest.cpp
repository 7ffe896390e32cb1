// The rights of the platform's money and coupon routes, tried as an employee: each route needs
// the permission code that the app's screens check before they send it, refuses an account
// holding none with the app's own words (a page of the in-app browser says them), and changes
// nothing then; the screen's right lets the request through to the route's own checks.
#include "api/PlatformServerTestSupport.h"

#include "server/core/RouteRights.h"

using namespace platformserver;
using namespace platformtest;

namespace {

class PlatformServerRightsTest : public PlatformServerFixture {
protected:
    // How many records of the kinds a refused request could have made or changed.
    std::vector<size_t> counts()
    {
        const InstitutionData seed = _server->store().of(Store::kSeedInstitution);
        std::vector<size_t> found;
        for (const char *kind : {"coupons", "signups", "pay_orders", "consume_confirmations"})
            found.push_back(seed.recordsAfter(QString::fromLatin1(kind)).size());
        return found;
    }
    httplib::Result page(const std::string &path, const QString &token)
    {
        httplib::SSLClient client("127.0.0.1", _port);
        client.set_ca_cert_path(_server->tlsFiles().caCertificate.toStdString().c_str());
        return client.Get(path, {{"Cookie", "ORG_AUTH_TOKEN=" + token.toStdString()}});
    }
};

// Rights of other screens only: the home page's, the schedule's and the chats'.
constexpr const char *kOtherRights = "[1,2,5,7,13,23]";

TEST_F(PlatformServerRightsTest, AnEmployeeWithoutTheScreensRightIsRefusedAndChangesNothing)
{
    struct Case {
        const char *path;
        httplib::Params fields;
        const char *needs;  // employee rights that let it through, as the platform keeps them
        bool succeeds = true;  // through, it is served (else refused by the route's own checks)
    };
    const Case cases[] = {
        {"/app/baoming/list.do", {{"type", "0"}}, "[4]"},
        {"/app/baoming/signup.do",
            {{"studentName", "李雷"}, {"studentMobile", "13912340066"},
                {"courseInfos",
                    R"([{"orgCourseNumber": "OC3103", "count": 1, "discount": 100,)"
                    R"( "preferential": "0", "payPrice": "80.3"}])"},
                {"totalPrice", "80.3"}},
            "[4]"},
        {"/app/baoming/payByCash.do", {{"signupPurchaseId", "SP700002"}}, "[4]"},
        {"/app/purchase/moneyThreshold.do", {}, "[4]"},
        {"/app/purchase/createSubmitPayUrl.do",
            {{"purchase_id", "S2026120102"}, {"length", "0.1"}, {"pay_money", "10"}}, "[4]"},
        {"/app/orderinfo/query.do", {}, "[3]"},
        {"/service/getOrgOrder.do", {{"next_cursor", "1"}}, "[3]"},
        {"/app/finance/validatePayPwd.do", {{"password", "000000"}}, "[3]", false},
        {"/app/finance/validatePayPwd.do", {{"password", "000000"}}, "[28]", false},
        {"/app/coupon/list.do", {{"next_cursor", "1"}, {"status", "0"}}, "[26]"},
        {"/app/coupon/add.do",
            {{"value", "50"}, {"totalCount", "3"}, {"requireVal", "-1"}, {"maxRecvCount", "1"},
                {"effectTime", "2027-01-01"}, {"expireTime", "2027-01-31"}},
            "[9]"},
        {"/app/message/genPurchase.do", {{"smsCount", "100"}}, "[6]"},
        {"/app/message/records.do", {{"page", "1"}}, "[9]"},
    };
    const QString employee = employeeToken();
    ASSERT_FALSE(employee.isEmpty());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.needs);
        giveEmployee(kOtherRights);
        const std::vector<size_t> before = counts();
        const sys::DictionaryPtr refused
            = signedPost(QString::fromLatin1(c.path), employee, c.fields);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->value("code").toInt(), kCodeForbidden);
        EXPECT_EQ(refused->value("msg").toString(), kNoRightText);
        EXPECT_EQ(counts(), before);

        giveEmployee(c.needs);
        const sys::DictionaryPtr through
            = signedPost(QString::fromLatin1(c.path), employee, c.fields);
        ASSERT_TRUE(through);
        const qint64 code = through->value("code").toInt(-1);
        EXPECT_NE(code, kCodeForbidden);
        EXPECT_EQ(code == 0, c.succeeds) << qPrintable(through->value("msg").toString());
    }
}

TEST_F(PlatformServerRightsTest, TheCouponPagesNeedTheRightOfTheEntryTheyOpenFrom)
{
    // The discover page's 优惠券 (permission 9) lists, makes and hands out batches; a chat's
    // coupon entry (permission 26) lists the batches to send into the chat.
    const QString employee = employeeToken();
    const std::string discover = "/coupon-m/couponList.html?userRole=6&platform=app&from=list";
    const std::string chat = "/coupon-m/couponList.html?userRole=6&platform=app&from=Im";
    const std::string create = "/coupon-m/couponCreate.html";
    struct Case {
        const char *rights;
        bool discover;
        bool chat;
    };
    for (const Case &c :
        {Case{kOtherRights, false, false}, Case{"[9]", true, false}, Case{"[26]", false, true}}) {
        SCOPED_TRACE(c.rights);
        giveEmployee(c.rights);
        for (const auto &[path, open] : {std::pair{discover, c.discover},
                 std::pair{create, c.discover}, std::pair{chat, c.chat}}) {
            SCOPED_TRACE(path);
            const httplib::Result shown = page(path, employee);
            ASSERT_TRUE(shown);
            const QString body = QString::fromStdString(shown->body);
            EXPECT_EQ(shown->status, open ? 200 : 403);
            EXPECT_EQ(body.contains(kNoRightText), !open);
            EXPECT_EQ(
                body.contains(QStringLiteral("满500元使用")) || body.contains(u"生成优惠券"), open);
        }
    }
    // The owner holds every right.
    const httplib::Result owner = page(chat, signInAs(kMasterMobile, kPassword));
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->status, 200);
}

}  // namespace
