// Vendor app payments against the local payment host: scripted vendor apps, the server's order
// state as the judge of every outcome, lost answers asked for again on a virtual clock, and the
// records a killed run leaves behind.
#include "pay/core/PayServerTestSupport.h"
#include "pay/core/ZQPCustomData.h"
#include "pay/core/ZQPPayWrapper.h"
#include "pay/core/ZQPPendingPayments.h"
#include "pay/core/ZQPVendorPayManager.h"
#include "pay/core/ZQPVendorPayModel.h"
#include "server/pay/PayDesk.h"
#include "server/pay/PayVendorDesk.h"
#include "support/PaySignatureVectors.h"
#include "support/TestSupport.h"
#include "sys/Clock.h"
#include "sys/UrlOpener.h"
#include "vendor/ShareKit.h"
#include "vendor/testing/FakePayApps.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

using namespace paytest;
using namespace platformserver;

namespace {

// Nearly all payments below are for this one order, so a loop that settles it has to set it back
// to unpaid with reopenOrder() before the next case pays it again.
const QString kOrderId = QStringLiteral("P2026120001");  // 12.50, instalments allowed
using M = ZQPVendorPayManager;

// Collects what the callback of one start delivered. The count makes a second report visible,
// while status and error hold only the latest one.
struct Reported {
    int calls = 0;
    qint64 status = -1;
    std::optional<ZQPError> error;
};

// Runs the shared payment manager against scripted vendor apps and a local payment host. A typical
// test gets a vendor model with issue(), sets the server's verdict with settle(), hands the model
// to the manager with start(), and then lets a vendor answer, an activation or the clock move
// things on. The manager works asynchronously, so results are read through asked() and
// reportedOnce(), which keep the event loop running. The manager is a shared instance, so a
// payment left pending by one case is still there when the next one starts.
class VendorPayManagerTest : public PayServerTest {
protected:
    void SetUp() override
    {
        PayServerTest::SetUp();
        // The fakes take the place of the shared vendor services that the manager calls. The
        // fixture keeps plain pointers for scripting them, and these are of use only until
        // TearDown resets the shared instances.
        _weChat = vendor::testing::installFakeWeChatApi();
        _alipay = vendor::testing::installFakeAlipayService();
        _unionPay = vendor::testing::installFakeUPPayPlugin();
        // The scheme has to be set before a payment starts, because it is handed to Alipay with
        // the order; PaidByVendorAndServerIsReportedOnce checks that it arrives.
        ZQPCustomData::shareInstance()->setAlipayScheme(QStringLiteral("orbiloalipay"));
        _manager = M::shareInstance();
    }

    void TearDown() override
    {
        vendor::WeChatApi::setShared(nullptr);
        vendor::AlipayService::setShared(nullptr);
        vendor::UPPayPlugin::setShared(nullptr);
        vendor::setPayConfirm(nullptr);
        // A test can end with the virtual clock still on, either by design as in
        // UndecidedPaymentIsAskedAfter2_4_8And16Seconds or because a fatal assertion left its loop
        // early. Real time has to be back before the next test.
        if (sys::Clock::isVirtual())
            sys::Clock::setVirtual(false);
        PayServerTest::TearDown();
    }

    // Turns the asynchronous order request into a plain call by running the loop until the
    // callback sets done. A missing model is recorded as a failure but does not stop the test, so
    // the caller may receive null. The amount follows from the method alone: huabai has to be
    // called with 6 periods to match 13.06, while the other methods stay at 12.50 whatever periods
    // says.
    sys::ModelPtr issue(const char *method, qint64 periods = 0)
    {
        sys::ModelPtr out;
        bool done = false;
        // Huabai pays the 6-period plan's total to repay (12.50 and its fee).
        const QString money = QLatin1String(method) == u"huabai" ? QStringLiteral("13.06")
                                                                 : QStringLiteral("12.50");
        ZQPPayWrapper::thirdPayByOrderId(kOrderId, money, QString::fromLatin1(method), periods,
            [&](const auto &model, const auto &) {
                out = model;
                done = true;
            });
        EXPECT_TRUE(testsupport::waitUntil([&done] { return done; }, 15000));
        EXPECT_TRUE(out) << method;
        return out;
    }

    // Starts the payment and records each report. The callback keeps the raw pointer, so
    // `reported` has to live for as long as a report can still arrive.
    void start(const sys::ModelPtr &model, Reported *reported, const QString &orderId = kOrderId)
    {
        _manager->starVendorPay(model, orderId, &_presenter,
            [reported](qint64 status, const std::optional<ZQPError> &error) {
                ++reported->calls;
                reported->status = status;
                reported->error = error;
            });
    }

    // The order unpaid again, for the next case.
    void reopenOrder()
    {
        // The status is written straight into the store, so reopening adds nothing to the request
        // counts that the tests compare. An ASSERT in this helper leaves only the helper: the test
        // itself runs on with the order in its old state.
        InstitutionData data = _store->of(_store->accountById(_accountA)->institution);
        const sys::DictionaryPtr order = data.recordWhere(kPayOrderKind, "purchase_id", kOrderId);
        ASSERT_TRUE(order);
        order->set(QStringLiteral("status"), kPayOrderUnpaid);
        ASSERT_TRUE(data.saveRecord(kPayOrderKind, order->value("id").toInt(), order));
    }

    // The server's state of the order, as a vendor's server would set it.
    void settle(bool paid)
    {
        // The tests issue a vendor payment for the order before they call this, because it decides
        // a pending vendor order. True makes the order paid and false makes it failed; an order
        // that is never settled stays unpaid.
        QString error;
        ASSERT_TRUE(decidePendingVendorOrder(*_store, kOrderId, paid, &error)) << qPrintable(error);
    }

    // Waits for the first report and then requires that it is the only one so far. A timeout also
    // gives false. A second report that comes later is not seen here, so a test that cares has to
    // run the loop again and compare calls, as LateVendorAnswerAfterTheFinishCallsNothing does.
    bool reportedOnce(const Reported &r) const
    {
        return testsupport::waitUntil([&r] { return r.calls > 0; }, 15000) && r.calls == 1;
    }

    // Runs the loop until `count` state questions reached the host (then a moment for their
    // answers).
    bool asked(int count)
    {
        // The count is the total since the host began counting, not an increase, which is why
        // callers with earlier questions pass before + 1.
        const bool reached = testsupport::waitUntil(
            [this, count] { return received("order/getPurchase") >= count; }, 15000);
        // The predicate is never true, so the loop runs for the whole timeout and the answers can
        // reach the manager. This also makes asked(0) a plain pause, since a count of 0 is reached
        // at once.
        testsupport::waitUntil([] { return false; }, 300);
        return reached;
    }

    // Posts the notification the manager observes while a payment is pending; it then asks the
    // server for the order's state.
    void becomeActive()
    {
        sys::NotificationCenter::defaultCenter().post(M::kDidBecomeActiveNotification);
    }

    // Has no widget to offer, which is enough here because the fake UnionPay plugin shows no
    // window.
    struct Presenter final : vendor::UPPayPresenter {
        QWidget *presentingWidget() const override { return nullptr; }
    } _presenter;
    vendor::testing::FakeWeChatApi *_weChat = nullptr;
    vendor::testing::FakeAlipayService *_alipay = nullptr;
    vendor::testing::FakeUPPayPlugin *_unionPay = nullptr;
    M *_manager = nullptr;
};

}  // namespace

TEST_F(VendorPayManagerTest, CheckTable)
{
    struct Case {
        qint64 action;
        bool installed;
        bool supports;
        bool answer;
        QString reason;
    };
    // The two WeChat flags matter for action 2 alone. Actions 1, 3 and 8 pass with both flags
    // false, and the unsupported actions are refused with both true, so their refusal can only
    // come from the action number.
    const Case cases[] = {
        {2, true, true, true, {}},
        {2, false, true, false, M::kWeChatMissingReason},
        {2, true, false, false, M::kWeChatUnsupportedReason},
        {1, false, false, true, {}},
        {3, false, false, true, {}},
        {8, false, false, true, {}},
        {0, true, true, false, M::kUnsupportedReason},
        {4, true, true, false, M::kUnsupportedReason},
        {5, true, true, false, M::kUnsupportedReason},
        {6, true, true, false, M::kUnsupportedReason},
        {7, true, true, false, M::kUnsupportedReason},
        {9, true, true, false, M::kUnsupportedReason},
        {-1, true, true, false, M::kUnsupportedReason},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        _weChat->setInstalled(c.installed);
        _weChat->setSupportsApi(c.supports);
        std::optional<ZQPError> error;
        EXPECT_EQ(_manager->checkVendorPayCanUse(c.action, &error), c.answer);
        // The error is set exactly when the answer is no; a usable action has to leave it empty.
        EXPECT_EQ(error.has_value(), !c.answer);
        if (error) {
            EXPECT_EQ(error->code(), ZQPError::kCodeDefault);
            EXPECT_EQ(error->reason(), c.reason);
        }
    }
}

TEST_F(VendorPayManagerTest, StartFailuresAreReportedAtOnceWithoutAskingTheServer)
{
    // Both models are issued once and used again in several cases. That works because a failed
    // start neither settles the order nor leaves a pending record.
    const sys::ModelPtr weChat = issue("weixinpay");
    const sys::ModelPtr unionPay = issue("unionpay");
    struct Case {
        const char *name;
        std::function<void()> script;
        sys::ModelPtr model;
        qint64 code;
        QString reason;
    };
    // The scripts build on each other: the fakes are not reset between cases. The second case has
    // to install WeChat again, or the start would stop at the missing app and never reach the
    // refused request.
    const Case cases[] = {
        {"WeChat missing", [this] { _weChat->setInstalled(false); }, weChat,
            ZQPError::kCodeVendorStartFailed, M::kWeChatStartReason},
        {"WeChat refuses",
            [this] {
                _weChat->setInstalled(true);
                _weChat->setSendAccepted(false);
            },
            weChat, ZQPError::kCodeWeixinRequestRefused, M::kWeChatRefusedReason},
        {"UnionPay not started", [this] { _unionPay->setStarts(false); }, unionPay,
            ZQPError::kCodeVendorStartFailed, M::kUnionStartReason},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.script();
        Reported r;
        start(c.model, &r);
        // The loop has not run since start(), so a count of 1 shows that the failure is reported
        // before start() returns.
        EXPECT_EQ(r.calls, 1);
        EXPECT_EQ(r.status, M::kOutcomeFailed);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->code(), c.code);
        EXPECT_EQ(r.error->reason(), c.reason);
        EXPECT_FALSE(_manager->isPending());
        // A record left here would make the order look like a payment still in progress at the
        // next start or registration.
        EXPECT_FALSE(ZQPPendingPayments::shareInstance()->record(kOrderId));
    }
    EXPECT_EQ(received("order/getPurchase"), 0);
    // Two cases start a WeChat payment, but the one without the app stops before sending. The
    // single request is therefore the refused one, and it carries the prepay id that the server
    // issued.
    ASSERT_EQ(_weChat->requests().size(), 1);
    EXPECT_EQ(_weChat->requests().front().prepayId,
        std::dynamic_pointer_cast<ZQPVendorPayWXModel>(weChat)->prepayid);
}

// Paid by the vendor and by the server: reported paid once; only UnionPay is reported back.
TEST_F(VendorPayManagerTest, PaidByVendorAndServerIsReportedOnce)
{
    const struct {
        const char *method;
        const char *unionReturns;
    } cases[] = {{"alipay", "0"}, {"huabai", "0"}, {"unionpay", "1"}, {"weixinpay", "0"}};
    // The host's count runs through all cases, so the expectation is a running total: 0 after
    // alipay, 0 after huabai, 1 after unionpay and still 1 after weixinpay.
    int unionReturns = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        const sys::ModelPtr model = issue(c.method, 6);
        // Settled before the start, so the manager's first question already finds the order paid
        // and no retry is needed.
        settle(true);
        Reported r;
        start(model, &r);
        // The WeChat answer is handed to the manager directly here, while the Alipay and UnionPay
        // fakes deliver their own results.
        if (std::dynamic_pointer_cast<ZQPVendorPayWXModel>(model))
            _manager->onResp({vendor::WeChatApi::kSuccess, {}});
        ASSERT_TRUE(reportedOnce(r));
        EXPECT_EQ(r.status, M::kOutcomePaid);
        EXPECT_FALSE(r.error);
        unionReturns += QByteArray(c.unionReturns).toInt();
        EXPECT_TRUE(testsupport::waitUntil(
            [&] { return received("pay/unionReturn") == unionReturns; }, 15000));
        EXPECT_FALSE(ZQPPendingPayments::shareInstance()->record(kOrderId));
        reopenOrder();
    }
    // Alipay and huabai both go through the Alipay service, which makes two orders. The first is
    // the plain payment and the last is the huabai one, whose order string must carry the 6
    // periods passed to issue().
    EXPECT_EQ(_alipay->orders().size(), 2);
    EXPECT_EQ(_alipay->orders().front().scheme, "orbiloalipay");
    EXPECT_TRUE(_alipay->orders().back().orderString.contains("hb_fq_num=6"));
    ASSERT_EQ(_unionPay->starts().size(), 1);
    EXPECT_EQ(_unionPay->starts().front().mode, "00");
}

// The vendor's answer against the server's state: the server decides, an unknown state stays
// pending and is asked again on the clock until the server knows.
TEST_F(VendorPayManagerTest, VendorAnswerIsConfirmedByTheServer)
{
    struct Case {
        const char *name;
        int alipayStatus;
        std::optional<bool> serverPaid;  // none: still unpaid
        bool dropFirstAnswer;
        std::optional<qint64> outcome;  // none: pending
        QString reason;
    };
    // An unpaid order means different things depending on the vendor's answer. After 9000 the
    // payment stays pending, because the server may simply not know yet. After 6002 it ends as
    // failed with the vendor's reason. A paid order wins even over 4000.
    const Case cases[] = {
        {"paid, server unpaid", 9000, std::nullopt, false, std::nullopt, {}},
        {"paid, answer lost", 9000, true, true, std::nullopt, {}},
        {"failed, server paid", 4000, true, false, M::kOutcomePaid, {}},
        {"failed, server unpaid", 6002, std::nullopt, false, M::kOutcomeFailed,
            M::kAlipayNetworkReason},
        {"failed, server failed", 4000, false, false, M::kOutcomeFailed, M::kAlipayFailedReason},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Virtual time has to be on before the start, so that the retry fires only when the test
        // advances the clock and not during the waits on the loop.
        sys::Clock::setVirtual(true);
        const sys::ModelPtr model = issue("alipay");
        if (c.serverPaid)
            settle(*c.serverPaid);
        // Qt's HTTP client sends a request again (several times) when its connection closes
        // before any answer: every attempt of the first question meets the fault.
        for (int i = 0; c.dropFirstAnswer && i < 8; ++i)
            _host->addFault(QStringLiteral("order/getPurchase"), PayFault::dropped());
        _alipay->setStatus(c.alipayStatus);
        // Questions from earlier cases are still in the host's count, so this case is measured
        // from here.
        const int before = received("order/getPurchase");
        Reported r;
        start(model, &r);
        ASSERT_TRUE(asked(before + 1));
        if (c.outcome) {
            ASSERT_TRUE(reportedOnce(r));
            EXPECT_EQ(r.status, *c.outcome);
            // An empty expected reason stands for no error at all, as in the case where the server
            // says paid although the vendor failed.
            EXPECT_EQ(r.error ? r.error->reason() : QString(), c.reason);
            EXPECT_FALSE(_manager->isPending());
        } else {
            EXPECT_EQ(r.calls, 0);
            EXPECT_TRUE(ZQPPendingPayments::shareInstance()->record(kOrderId));
            // Faults that were not used up would also hit the second question, so they go before
            // the clock moves.
            _host->clearFaults();
            // Asked again after 2 s; a paid order then ends the payment.
            if (!c.serverPaid)
                settle(true);
            sys::Clock::advance(2);
            ASSERT_TRUE(asked(before + 2));
            ASSERT_TRUE(reportedOnce(r));
            EXPECT_EQ(r.status, M::kOutcomePaid);
        }
        // Back to real time before the next case issues its model; the next pass switches virtual
        // time on again.
        sys::Clock::setVirtual(false);
        reopenOrder();
    }
}

TEST_F(VendorPayManagerTest, UndecidedPaymentIsAskedAfter2_4_8And16Seconds)
{
    sys::Clock::setVirtual(true);
    _alipay->setStatus(9000);
    Reported r;
    start(issue("alipay"), &r);
    ASSERT_TRUE(asked(1));
    // Each pair holds the wait since the previous question and the total expected after it. For
    // {8.0, 4} the clock first moves 7.5 s and the total must still be 3; the last 0.5 s brings
    // the fourth question. Counted from the first question, the retries fall at 2, 6, 14 and 30 s.
    for (const auto &[wait, total] :
        {std::pair{2.0, 2}, std::pair{4.0, 3}, std::pair{8.0, 4}, std::pair{16.0, 5}}) {
        sys::Clock::advance(wait - 0.5);
        asked(0);
        EXPECT_EQ(received("order/getPurchase"), total - 1);
        sys::Clock::advance(0.5);
        ASSERT_TRUE(asked(total));
    }
    // Far longer than the last wait of 16 s, so a fifth retry would show up as a sixth question.
    sys::Clock::advance(120);
    asked(0);
    EXPECT_EQ(received("order/getPurchase"), 5);
    EXPECT_EQ(r.calls, 0);
    // Then only activations ask.
    becomeActive();
    ASSERT_TRUE(asked(6));
    // Running out of retries does not end the payment: it stays pending without a report until the
    // server decides.
    EXPECT_TRUE(_manager->isPending());
}

TEST_F(VendorPayManagerTest, ActivationAsksTheServerWhenTheReturnUrlIsIgnored)
{
    struct Case {
        const char *name;
        std::optional<bool> serverPaid;
        bool requestFails;
        std::optional<qint64> outcome;
    };
    // Only a decided order ends the payment. An unpaid order and a failed request both leave it
    // pending, so a server error is not taken for a failed payment.
    const Case cases[] = {
        {"paid", true, false, M::kOutcomePaid},
        {"failed", false, false, M::kOutcomeFailed},
        {"unpaid", std::nullopt, false, std::nullopt},
        {"request fails", std::nullopt, true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reopened at the top because the previous case may have left the order paid or failed; on
        // the first pass this changes nothing.
        reopenOrder();
        Reported r;
        // WeChat accepts the request but onResp() is not called in this test, which is what the
        // manager sees when the user comes back without the return URL.
        start(issue("weixinpay"), &r);
        if (c.serverPaid)
            settle(*c.serverPaid);
        if (c.requestFails)
            _host->addFault(QStringLiteral("order/getPurchase"),
                PayFault::answering(kPayCodeServerError, QStringLiteral("服务器开小差了")));
        const int before = received("order/getPurchase");
        becomeActive();
        ASSERT_TRUE(asked(before + 1));
        if (c.outcome) {
            ASSERT_TRUE(reportedOnce(r));
            EXPECT_EQ(r.status, *c.outcome);
            if (*c.outcome == M::kOutcomeFailed) {
                ASSERT_TRUE(r.error);
                // With no vendor answer there is no vendor text to pass on, so the general failure
                // reason is expected.
                EXPECT_EQ(r.error->reason(), M::kPayFailedReason);
            }
        } else {
            EXPECT_EQ(r.calls, 0);
            EXPECT_TRUE(_manager->isPending());
        }
    }
}

TEST_F(VendorPayManagerTest, LateVendorAnswerAfterTheFinishCallsNothing)
{
    // An empty status makes the fake hold its callback back; release() delivers it later and
    // returns how many callbacks were waiting.
    _alipay->setStatus(std::nullopt);
    _unionPay->setResult(std::nullopt);
    Reported r;
    start(issue("alipay"), &r);
    settle(true);
    becomeActive();
    ASSERT_TRUE(reportedOnce(r));
    // The payment has already ended through the activation check. The held Alipay callback still
    // fires, but it must neither report again nor ask the server a second time.
    EXPECT_EQ(_alipay->release(9000), 1);
    asked(1);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(received("order/getPurchase"), 1);
    // The same for a result that reaches the manager directly.
    _manager->UPPayPluginResult(QStringLiteral("success"));
    _manager->processAlipayCallback(vendor::DesktopAlipayService::result(4000));
    asked(1);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(received("order/getPurchase"), 1);
}

TEST_F(VendorPayManagerTest, ObservesOnceAndAModelOfNoVendorStaysPending)
{
    // Only differences from this number are checked, so observers registered elsewhere do not
    // matter.
    const qsizetype observers = sys::NotificationCenter::defaultCenter().observerCount();
    Reported first;
    Reported second;
    // The manager has no vendor app to open for this model, so the start reaches neither Alipay
    // nor UnionPay and no vendor answer can come.
    auto none = std::make_shared<ZQPVendorPayPosModel>();
    start(none, &first);
    start(none, &second);
    // Two starts add two observers in total, not two each: the second start must not register
    // again, or one activation would be handled twice.
    EXPECT_EQ(sys::NotificationCenter::defaultCenter().observerCount(), observers + 2);
    EXPECT_TRUE(_manager->isPending());
    EXPECT_TRUE(_alipay->orders().isEmpty());
    EXPECT_TRUE(_unionPay->starts().isEmpty());
    // Only the activation check can end it.
    issue("alipay");
    settle(true);
    becomeActive();
    // The second start took over the payment, so its callback gets the outcome and the first is
    // dropped without a report. Finishing also removes the observers.
    ASSERT_TRUE(reportedOnce(second));
    EXPECT_EQ(second.status, M::kOutcomePaid);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(sys::NotificationCenter::defaultCenter().observerCount(), observers);
}

TEST_F(VendorPayManagerTest, ResultTablesOfAlipayAndWeChat)
{
    struct Case {
        const char *name;
        std::function<void(M *)> answer;
        qint64 outcome;
        std::optional<QString> reason;  // none: no error
    };
    // Only WeChat's -2 and UnionPay's cancel count as cancelled, and they carry no error. Alipay's
    // 6001 is a failure, and an unreadable status is treated like 4000. WeChat's text becomes the
    // reason for -1, while for code 5 the text "x" is discarded and no error is given.
    const Case cases[] = {
        {"Alipay 6002",
            [](M *m) { m->processAlipayCallback(vendor::DesktopAlipayService::result(6002)); },
            M::kOutcomeFailed, M::kAlipayNetworkReason},
        {"Alipay 4000",
            [](M *m) { m->processAlipayCallback(vendor::DesktopAlipayService::result(4000)); },
            M::kOutcomeFailed, M::kAlipayFailedReason},
        {"Alipay 6001 is no cancel",
            [](M *m) { m->processAlipayCallback(vendor::DesktopAlipayService::result(6001)); },
            M::kOutcomeFailed, M::kAlipayFailedReason},
        {"Alipay unreadable",
            [](M *m) {
                m->processAlipayCallback(sys::Dictionary::create({{"resultStatus", "x"}}));
            },
            M::kOutcomeFailed, M::kAlipayFailedReason},
        {"WeChat -2",
            [](M *m) {
                m->onResp({-2, {}});
            },
            M::kOutcomeCancelled, std::nullopt},
        {"WeChat -1",
            [](M *m) {
                m->onResp({-1, QStringLiteral("签名错误")});
            },
            M::kOutcomeFailed, QStringLiteral("签名错误")},
        {"WeChat 5",
            [](M *m) {
                m->onResp({5, QStringLiteral("x")});
            },
            M::kOutcomeFailed, std::nullopt},
        {"UnionPay cancel", [](M *m) { m->UPPayPluginResult(QStringLiteral("cancel")); },
            M::kOutcomeCancelled, std::nullopt},
        {"UnionPay other", [](M *m) { m->UPPayPluginResult(QStringLiteral("odd")); },
            M::kOutcomeFailed, std::nullopt},
    };
    // The Alipay fake must stay silent, or its own answer could end the payment before the case
    // delivers the one it tests.
    _alipay->setStatus(std::nullopt);
    // One Alipay model serves the WeChat and UnionPay rows as well, since the manager takes a
    // result from whichever vendor's entry is called. The order is never settled, so the server
    // has no paid state to put in place of the vendor's result.
    const sys::ModelPtr model = issue("alipay");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reported r;
        start(model, &r);
        c.answer(_manager);
        ASSERT_TRUE(reportedOnce(r));
        EXPECT_EQ(r.status, c.outcome);
        EXPECT_EQ(r.error.has_value(), c.reason.has_value());
        if (r.error && c.reason) {
            EXPECT_EQ(r.error->code(), ZQPError::kCodeDefault);
            EXPECT_EQ(r.error->reason(), *c.reason);
        }
    }
}

TEST_F(VendorPayManagerTest, ANewStartForAPaidPendingOrderChargesNothing)
{
    // UnionPay gives no result, so the first payment stays pending and its record is kept.
    _unionPay->setResult(std::nullopt);
    Reported earlier;
    start(issue("unionpay"), &earlier);
    ASSERT_TRUE(ZQPPendingPayments::shareInstance()->record(kOrderId));
    settle(true);
    Reported again;
    // Taken after the first start, so an unchanged count at the end means that UnionPay was not
    // opened a second time.
    const int unionStarts = int(_unionPay->starts().size());
    // The model is for another vendor and empty. The manager has to find the pending record and
    // ask the server first; Alipay would otherwise receive an order. The new callback gets the
    // paid outcome and the earlier one stays silent.
    start(std::make_shared<ZQPVendorPayAliModel>(), &again);
    ASSERT_TRUE(reportedOnce(again));
    EXPECT_EQ(again.status, M::kOutcomePaid);
    EXPECT_EQ(earlier.calls, 0);
    EXPECT_TRUE(_alipay->orders().isEmpty());
    EXPECT_EQ(_unionPay->starts().size(), unionStarts);
    // The earlier UnionPay order is the one reported back.
    EXPECT_TRUE(testsupport::waitUntil([this] { return received("pay/unionReturn") == 1; }, 15000));
}

TEST_F(VendorPayManagerTest, RecordsOfAKilledRunAreDecidedAtTheNextRegistration)
{
    ZQPPendingPayments *pending = ZQPPendingPayments::shareInstance();
    // Issued for its order number and time, which go into the records below.
    const sys::ModelPtr up = issue("unionpay");
    const auto unionPay = std::dynamic_pointer_cast<ZQPVendorPayUPModel>(up);
    const double now = sys::Clock::now();
    // Writes a record directly, as an earlier run would have left it, with the start time set back
    // by age in seconds. The user id is the current one.
    auto record = [&](const QString &order, const QString &vendor, double age) {
        ZQPPendingPayment p;
        p.orderId = order;
        p.vendor = vendor;
        p.orderNumber = unionPay->orderNumber;
        p.orderTime = unionPay->orderTime;
        p.userId = ZQPCustomData::shareInstance()->userId();
        p.startTime = now - age;
        pending->add(p);
    };
    settle(true);
    record(kOrderId, QStringLiteral("unionpay"), 60);  // paid: cleared and reported
    record(QStringLiteral("P2026120003"), QStringLiteral("alipay"), 60);  // unpaid: kept
    record(QStringLiteral("P-gone-1"), QStringLiteral("alipay"), 25 * 3600);  // too old: dropped
    // Makes sure that all three records are stored, so the single one left later is the result of
    // the check and not of a failed add().
    ASSERT_EQ(pending->records().size(), 3);
    // Completing the registration is what sets off the check of the stored records; nothing is
    // started here.
    registerComplete(_appTokenA, testsupport::kPayVectorAppKey);
    ASSERT_TRUE(asked(3));
    // The paid record and the one of 25 hours go, and the unpaid one of 60 seconds stays for a
    // later check.
    ASSERT_TRUE(testsupport::waitUntil([&] { return pending->records().size() == 1; }, 15000));
    EXPECT_EQ(pending->records().front().orderId, "P2026120003");
    EXPECT_TRUE(testsupport::waitUntil([this] { return received("pay/unionReturn") == 1; }, 15000));
}
