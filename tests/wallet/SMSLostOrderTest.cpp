// The SMS purchase's order against a server that drops the answer: the order is asked for
// once more before anything is shown, a refusal is shown as it came, and only a second lost
// answer shows the failure.
#include "wallet/CouponTestSupport.h"

#include "ui/Button.h"
#include "wallet/ZQSMSPayViewController.h"

namespace smslostordertest {
namespace {

using testsupport::RecordedRequest;
using testsupport::Reply;

const QString kOrderPath = QStringLiteral("/app/message/genPurchase.do");

class SMSLostOrder : public coupontest::CouponFixture { };

TEST_F(SMSLostOrder, ALostAnswerIsAskedAgainBeforeTheUserHearsOfIt)
{
    signIn(true);
    struct Case {
        const char *name;
        QList<Reply> replies;  // in order; the last one answers every later request
        int requests;
        QString toast;  // empty: none shows
    };
    const QByteArray refusal = R"({"code": 400, "msg": "购买数量错误"})";
    // An answer without an order id opens no checkout: what is asked is what is checked here.
    const QByteArray answered = R"({"code": 0, "data": {"purchaseId": ""}})";
    const Case cases[] = {
        {"lost, then answered", {Reply::drop(), Reply::json(answered)}, 2, QString()},
        {"refused", {Reply::json(refusal)}, 1, QStringLiteral("购买数量错误")},
        {"lost twice", {Reply::drop()}, 2, QStringLiteral("*")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = int(requestsTo(kOrderPath).size());
        auto replies = std::make_shared<QList<Reply>>(c.replies);
        server.route("POST", kOrderPath, [replies](const RecordedRequest &) {
            return replies->size() > 1 ? replies->takeFirst() : replies->first();
        });
        auto *purchase = new ZQSMSPayViewController;
        purchase->setUnitPirce(QStringLiteral("0.1"));
        show(purchase);
        purchase->payAction();
        ASSERT_TRUE(waitForRequests(kOrderPath, before + c.requests));
        settle();
        if (c.toast.isEmpty()) {
            EXPECT_TRUE(toastOn(purchase->view()).isEmpty())
                << qPrintable(toastOn(purchase->view()));
        } else {
            ASSERT_TRUE(testsupport::waitUntil(
                [purchase] { return !toastOn(purchase->view()).isEmpty(); }, 15000));
            if (c.toast != u"*") {
                EXPECT_EQ(toastOn(purchase->view()), c.toast);
            }
        }
        EXPECT_EQ(int(requestsTo(kOrderPath).size()), before + c.requests);
    }
}

}  // namespace
}  // namespace smslostordertest
