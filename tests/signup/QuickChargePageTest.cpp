// The local platform's quick-charge page as the app's web page loads it (the session in its
// cookie): the amount and the numbers, 完成收款 marking the sign-up paid and raising
// "finishCharge" with the money received, and nothing of the sign-up without the session.
#include "signup/SignUpTestSupport.h"

#include "api/APIInstitutionWrapper.h"
#include "api/Common.h"
#include "api/ZQUserAccount.h"
#include "server/core/Store.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace {

using namespace signuptest;

class QuickChargePageTest : public SignUpPlatformFixture {
protected:
    // The page's text; the session cookie unless `signedIn` is false.
    QString fetch(const QString &query, bool signedIn = true, const QByteArray &form = {})
    {
        QNetworkRequest request(
            QUrl(platform.baseUrl() + QStringLiteral("/pay/quickCharge?") + query));
        if (signedIn)
            request.setRawHeader("Cookie",
                "ORG_AUTH_TOKEN=" + Common::shareInstance()->mainAccount()->authToken().toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // The platform's own authority, as the app's web view is given it.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(platform.tlsFiles().caCertificate);
        request.setSslConfiguration(tls);
        QNetworkReply *reply = form.isNull() ? network.get(request) : network.post(request, form);
        EXPECT_TRUE(until([reply] { return reply->isFinished(); }));
        EXPECT_EQ(reply->error(), QNetworkReply::NoError) << qPrintable(reply->errorString());
        const QString body = QString::fromUtf8(reply->readAll());
        reply->deleteLater();
        return body;
    }

    QNetworkAccessManager network;
};

TEST_F(QuickChargePageTest, FinishingTheChargeMarksItPaidAndTellsTheApp)
{
    const QString query = QStringLiteral("&amount=1500.50&purchase_id=SP700002&tradeNo=");
    const platformserver::InstitutionData demo
        = platform.store().of(platformserver::Store::kSeedInstitution);
    const auto stored = [&demo] {
        return demo.recordWhere(QStringLiteral("signups"), QStringLiteral("signupPurchaseId"),
            QStringLiteral("SP700002"));
    };
    ASSERT_TRUE(stored()->value("tradeNo").toString().isEmpty());
    const QString open = fetch(query);
    EXPECT_TRUE(open.contains(QStringLiteral("<b>￥1500.50</b>"))) << qPrintable(open);
    EXPECT_TRUE(open.contains(QStringLiteral("完成收款")));
    EXPECT_FALSE(open.contains(QStringLiteral("courier://")));
    // The payment number is given when the page opens, shown, and kept for the payment.
    const QString number = stored()->value("tradeNo").toString();
    EXPECT_TRUE(number.startsWith(u'T')) << qPrintable(number);
    EXPECT_TRUE(open.contains(QStringLiteral("<th>缴费单号：</th><td>%1</td>").arg(number)));
    EXPECT_EQ(fetch(query), open);
    // Styled as the platform's other pages.
    EXPECT_TRUE(open.contains(QStringLiteral("background:#f4f4f6")));
    EXPECT_FALSE(open.contains(QStringLiteral("%%")));

    const QString finished = fetch(query, true, "finish=1");
    EXPECT_TRUE(finished.contains(QStringLiteral("courier://event/finishCharge")));
    EXPECT_TRUE(finished.contains(
        QStringLiteral(R"({"receivedMoney":"1500.5","signupPurchaseId":"SP700002"})")))
        << qPrintable(finished);
    // Paid now: cash has nothing left to take.
    const CallOutcome cash = call([](APISuccessBlock s, APIFailureBlock f) {
        APIInstitutionWrapper::baoMingPayCashWithSignUpPurchaseId(
            QStringLiteral("SP700002"), s, f, nullptr);
    });
    EXPECT_FALSE(cash.succeeded);
    EXPECT_EQ(stored()->value("tradeNo").toString(), number);
    EXPECT_EQ(stored()->value("signUpTime").toInt(), 1765025200000);
    EXPECT_GT(stored()->value("payTime").toInt(), 1765025200000);

    // Without the session the institution's sign-ups are not there; a number is only text.
    EXPECT_TRUE(fetch(query, false).contains(QStringLiteral("报名记录不存在")));
    const QString odd = fetch(QStringLiteral("&purchase_id=%3Cscript%3E"));
    EXPECT_TRUE(odd.contains(QStringLiteral("报名记录不存在")));
    EXPECT_FALSE(odd.contains(QStringLiteral("<script>")));
}

}  // namespace
