// The desktop's vendor pay apps against the local payment host: a confirmed payment counts as
// the vendor's success only once the server accepted the vendor's notice; a declined one is a
// cancel, and a refused or lost notice is never a success.
#include "pay/core/PayServerTestSupport.h"
#include "pay/core/ZQPPayWrapper.h"
#include "pay/core/ZQPVendorPayManager.h"
#include "pay/core/ZQPVendorPayModel.h"
#include "server/pay/PayDesk.h"
#include "support/TestSupport.h"
#include "sys/UrlOpener.h"
#include "vendor/ShareKit.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

using namespace paytest;
using namespace platformserver;

namespace {

// All payments in this file are for this order, so the tests reopen it wherever a payment may have
// settled it and another follows.
const QString kStandInOrderId = QStringLiteral("P2026120001");

// Drives the desktop's own vendor services rather than scripted fakes. confirmWith() stands in for
// the user at the payment window, payWith() runs one payment through the matching service, and the
// service's notice to the host decides the answer. orderStatus() then asks the host separately, so
// a test can compare what the vendor claimed with what the server holds.
class VendorStandInTest : public PayServerTest {
protected:
    void SetUp() override
    {
        PayServerTest::SetUp();
        // The manager installs the vendors' notifier.
        ZQPVendorPayManager::shareInstance();
        // URL schemes and handlers live in a shared object, so those of an earlier test are
        // cleared before this one sets its own.
        sys::UrlOpener::shared().reset();
    }

    void TearDown() override
    {
        // The confirm function installed by confirmWith() captures the fixture, so it has to go
        // before the fixture does.
        vendor::setPayConfirm(nullptr);
        sys::UrlOpener::shared().reset();
        PayServerTest::TearDown();
    }

    // Answers each prompt at once with the same decision and keeps the prompt for later checks.
    // The setting holds until it is replaced or TearDown clears it.
    void confirmWith(bool confirmed)
    {
        vendor::setPayConfirm([this, confirmed](const vendor::PayPrompt &prompt, QObject *,
                                  std::function<void(bool)> answer) {
            _prompts.append(prompt);
            answer(confirmed);
        });
    }

    // Gets the server's model for a payment without instalments. The result is null when the
    // server gave none; payWith() then matches no vendor and fails when its wait for an answer
    // runs out.
    sys::ModelPtr issue(const char *method)
    {
        sys::ModelPtr out;
        bool done = false;
        ZQPPayWrapper::thirdPayByOrderId(kStandInOrderId, QStringLiteral("12.50"),
            QString::fromLatin1(method), 0, [&](const auto &model, const auto &) {
                out = model;
                done = true;
            });
        EXPECT_TRUE(testsupport::waitUntil([&done] { return done; }, 15000));
        return out;
    }

    // Changes the stored order directly, without a request to the host. If an ASSERT fails, only
    // this helper ends and the test goes on.
    void reopenOrder()
    {
        InstitutionData data = _store->of(_store->accountById(_accountA)->institution);
        const sys::DictionaryPtr order
            = data.recordWhere(kPayOrderKind, "purchase_id", kStandInOrderId);
        ASSERT_TRUE(order);
        order->set(QStringLiteral("status"), kPayOrderUnpaid);
        ASSERT_TRUE(data.saveRecord(kPayOrderKind, order->value("id").toInt(), order));
    }

    qint64 orderStatus()
    {
        // -1 means no answer yet, and the wait ends with the first status of 0 or more. If none
        // comes, the expectation fails.
        qint64 status = -1;
        ZQPPayWrapper::getOrderPayStatusWithOrderId(
            kStandInOrderId, [&status](qint64 s, const auto &) { status = s; });
        EXPECT_TRUE(testsupport::waitUntil([&status] { return status >= 0; }, 15000));
        return status;
    }

    // What each vendor's stand-in answers for one payment: the Alipay status, the UnionPay
    // result, the WeChat return code.
    QString payWith(const char *method)
    {
        const sys::ModelPtr model = issue(method);
        QString answer;
        QObject context;
        // The type of the issued model picks the service, not the method name, so a model of the
        // wrong vendor shows up as an unexpected answer.
        if (const auto ali = std::dynamic_pointer_cast<ZQPVendorPayAliModel>(model)) {
            vendor::DesktopAlipayService().payOrder(ali->query, QStringLiteral("orbiloalipay"),
                &context, [&answer](const sys::DictionaryPtr &result) {
                    answer = result->value(vendor::AlipayService::kResultStatusKey).toString();
                });
        } else if (const auto up = std::dynamic_pointer_cast<ZQPVendorPayUPModel>(model)) {
            struct Presenter final : vendor::UPPayPresenter {
                QWidget *presentingWidget() const override { return nullptr; }
            } presenter;
            struct Delegate final : vendor::UPPayPluginDelegate {
                QString *out;
                void UPPayPluginResult(const QString &result) override { *out = result; }
            } delegate;
            delegate.out = &answer;
            EXPECT_TRUE(vendor::DesktopUPPayPlugin().startPay(
                up->tn, QStringLiteral("00"), &presenter, &delegate, &context, up->money));
            // UnionPay waits here rather than at the end of the method because the presenter and
            // the delegate are local to this branch. Leaving it earlier would let the plugin call
            // a delegate that no longer exists.
            EXPECT_TRUE(testsupport::waitUntil([&answer] { return !answer.isEmpty(); }, 15000));
            return answer;
        } else if (const auto wx = std::dynamic_pointer_cast<ZQPVendorPayWXModel>(model)) {
            // WeChat returns on the app's own scheme, the registered app id.
            QUrl url;
            sys::UrlOpener &opener = sys::UrlOpener::shared();
            // QUrl turns schemes into lower case, so the app id registered below as
            // wxOrbiloDesktop comes back as wxorbilodesktop, and the opener has to know it in that
            // form.
            opener.setAppSchemes({QStringLiteral("wxorbilodesktop")});
            opener.setAppHandler(&context, [&url](const QUrl &opened) {
                url = opened;
                return true;
            });
            vendor::DesktopShareKit kit;
            EXPECT_TRUE(static_cast<vendor::WeChatApi &>(kit).registerApp(
                QStringLiteral("wxOrbiloDesktop"), QString()));
            vendor::WeChatPayRequest request;
            request.prepayId = wx->prepayid;
            request.partnerId = wx->partnerid;
            request.amount = wx->money;
            EXPECT_TRUE(kit.sendReq(request));
            // The answer arrives as an opened URL instead of a callback. The wait stays inside the
            // branch so that the kit and the captured url are still alive when it comes.
            EXPECT_TRUE(testsupport::waitUntil([&url] { return !url.isEmpty(); }, 15000));
            EXPECT_EQ(url.scheme(), "wxorbilodesktop");
            EXPECT_EQ(url.host(), "pay");
            // The return code is the ret parameter: "0" for success, "-1" for a failure and "-2"
            // for a cancel.
            return QUrlQuery(url).queryItemValue(QStringLiteral("ret"));
        }
        EXPECT_TRUE(testsupport::waitUntil([&answer] { return !answer.isEmpty(); }, 15000));
        return answer;
    }

    QList<vendor::PayPrompt> _prompts;
};

}  // namespace

TEST_F(VendorStandInTest, OnlyAnAcceptedNoticeIsASuccess)
{
    struct Case {
        const char *name;
        bool confirm;
        std::optional<PayFault> fault;  // on the vendor's notice
        const char *alipay;
        const char *unionPay;
        const char *weChat;
    };
    // Alipay is the only vendor that tells a refused notice (4000) from a lost one (6002).
    // UnionPay answers fail and WeChat -1 in both cases.
    const Case cases[] = {
        {"declined", false, std::nullopt, "6001", "cancel", "-2"},
        {"refused", true,
            PayFault::answering(kPayCodeServerError, QStringLiteral("服务器开小差了")), "4000",
            "fail", "-1"},
        {"lost", true, PayFault::dropped(), "6002", "fail", "-1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        confirmWith(c.confirm);
        // The host's count carries on from case to case, so the check after the inner loop
        // compares with this value.
        const int notices = received(QStringLiteral("vendor/notify"));
        for (const auto &[method, expected] : {std::pair{"alipay", c.alipay},
                 std::pair{"unionpay", c.unionPay}, std::pair{"weixinpay", c.weChat}}) {
            SCOPED_TRACE(method);
            // Qt's HTTP client sends a request again (several times) when its connection closes
            // before any answer: every attempt meets the fault.
            const int faults = c.fault ? (c.fault->drop ? 8 : 1) : 0;
            for (int i = 0; i < faults; ++i)
                _host->addFault(QStringLiteral("vendor/notify"), *c.fault);
            EXPECT_EQ(payWith(method), QString::fromLatin1(expected));
            // Dropped faults that no attempt used up would otherwise hit the next vendor's notice.
            _host->clearFaults();
            // A lost answer may still have settled the order; a refused or declined one not.
            if (!c.fault || !c.fault->drop) {
                EXPECT_EQ(orderStatus(), kPayOrderUnpaid);
            }
            reopenOrder();
        }
        // The count must grow when the payment was confirmed and stay the same when it was
        // declined: a cancel sends the server no notice.
        EXPECT_EQ(received(QStringLiteral("vendor/notify")) > notices, c.confirm);
    }
}

TEST_F(VendorStandInTest, AConfirmedPaymentIsSettledByTheServerBeforeItSucceeds)
{
    confirmWith(true);
    const struct {
        const char *method;
        const char *answer;
    } cases[] = {{"alipay", "9000"}, {"unionpay", "success"}, {"weixinpay", "0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(payWith(c.method), QString::fromLatin1(c.answer));
        // Checked on the server after the vendor's success, so a service that claims success
        // without an accepted notice fails here.
        EXPECT_EQ(orderStatus(), kPayOrderPaid);
        reopenOrder();
    }
    // The prompts add up over the loop, one for each vendor in the order of the table, so the
    // first one is Alipay's.
    ASSERT_EQ(_prompts.size(), 3);
    EXPECT_EQ(_prompts.front().vendor, vendor::PayAppVendor::Alipay);
    // Every vendor's window shows what is paid.
    for (const vendor::PayPrompt &prompt : std::as_const(_prompts))
        EXPECT_EQ(prompt.amount, "12.50") << int(prompt.vendor);
}

// A deployment without WeChat keys registers no WeChat id: the stand-in still opens and pays
// (the module learns the outcome from the server), and returns only on a registered id, the
// payment module's or the share set-up's.
TEST_F(VendorStandInTest, WeChatPaysWithoutARegisteredIdAndReturnsOnTheShareSetUpsId)
{
    confirmWith(true);
    QList<QUrl> returned;
    QObject context;
    sys::UrlOpener &opener = sys::UrlOpener::shared();
    // Set before any id is registered, so an early return URL would reach the handler and show up
    // in the list.
    opener.setAppSchemes({QStringLiteral("wxshareid")});
    opener.setAppHandler(&context, [&returned](const QUrl &opened) {
        returned.append(opened);
        return true;
    });
    vendor::DesktopShareKit kit;
    // Each call issues a fresh model and sends it through the same kit. The partner id is left
    // out, unlike in payWith(). True only means that the request was accepted; the outcome has to
    // be read from the server or the return URL.
    const auto pay = [&]() {
        const auto wx = std::dynamic_pointer_cast<ZQPVendorPayWXModel>(issue("weixinpay"));
        EXPECT_TRUE(wx);
        if (!wx)
            return false;
        vendor::WeChatPayRequest request;
        request.prepayId = wx->prepayid;
        request.amount = wx->money;
        return kit.sendReq(request);
    };
    EXPECT_TRUE(kit.weChatAppId().isEmpty());
    ASSERT_TRUE(pay());
    // No return URL can come without an id, so the server is polled. Each poll is a full status
    // request that runs the loop itself.
    EXPECT_TRUE(testsupport::waitUntil([this] { return orderStatus() == kPayOrderPaid; }, 15000));
    ASSERT_EQ(_prompts.size(), 1);
    EXPECT_EQ(_prompts.front().vendor, vendor::PayAppVendor::WeChat);
    EXPECT_EQ(_prompts.front().amount, "12.50");
    // The order is already paid at this point, so an empty list shows that the payment went
    // through without any return.
    EXPECT_TRUE(returned.isEmpty());
    // The order has to be unpaid again before pay() can issue the second payment.
    reopenOrder();

    // The share set-up asks for each platform's settings through the callback, and the WeChat id
    // is supplied there instead of through the payment module's registerApp().
    kit.registerApp(QStringLiteral("key"), {vendor::SharePlatform::WeChatSession}, nullptr,
        [](int platform, const sys::DictionaryPtr &config) {
            if (platform == vendor::SharePlatform::WeChat)
                config->set(vendor::ShareKit::kAppIdKey, sys::Value(QStringLiteral("wxShareId")));
        });
    // The mixed-case wxShareId is kept in lower case, which matches the scheme of the return URL
    // checked below.
    EXPECT_EQ(kit.weChatAppId(), QStringLiteral("wxshareid"));
    ASSERT_TRUE(pay());
    ASSERT_TRUE(testsupport::waitUntil([&returned] { return !returned.isEmpty(); }, 15000));
    EXPECT_EQ(returned.front().toString(), QStringLiteral("wxshareid://pay/?ret=0"));
    EXPECT_EQ(orderStatus(), kPayOrderPaid);
    // The kit has to recognise the very URL it produced as its own pay return.
    EXPECT_TRUE(kit.handleOpenUrl(returned.front()));
}

TEST_F(VendorStandInTest, InstalledStateIsASettingAndTheReturnUrlIsReadNarrowly)
{
    // The same object is used as share kit and as WeChat API; the reference selects the payment
    // side's overloads of methods such as registerApp().
    vendor::DesktopShareKit kit;
    vendor::WeChatApi &weChat = kit;
    EXPECT_TRUE(weChat.isWXAppInstalled());
    vendor::setPayAppInstalled(vendor::PayAppVendor::WeChat, false);
    EXPECT_FALSE(weChat.isWXAppInstalled());
    // Even with a prepay id the request is refused while the app counts as not installed.
    EXPECT_FALSE(weChat.sendReq({QString(), QStringLiteral("prepay"), {}, {}, 0, {}, {}}));
    // The setting is not tied to this kit, so it has to be put back or WeChat would stay missing
    // for later payments.
    vendor::setPayAppInstalled(vendor::PayAppVendor::WeChat, true);

    weChat.registerApp(QStringLiteral("wxapp"), QString());
    // Keeps the responses in a list, so a URL that should be ignored can be shown to have told the
    // delegate nothing.
    struct Recorder final : vendor::WeChatApiDelegate {
        QList<vendor::WeChatResponse> responses;
        void onResp(const vendor::WeChatResponse &r) override { responses.append(r); }
    } recorder;
    // A pay return needs both the registered id as scheme, in either case, and pay as host. A ret
    // that is missing or not a number, such as abc, becomes -1 and not 0, so a broken URL cannot
    // read as success. The code of the two unhandled rows is not compared.
    const struct {
        const char *url;
        bool handled;
        int code;
    } cases[] = {
        {"wxapp://pay/?ret=0", true, 0},
        {"WXAPP://pay/?ret=-2", true, -2},
        {"wxapp://pay/?ret=abc", true, -1},
        {"wxapp://pay/", true, -1},
        {"wxapp://share/?ret=0", false, 0},
        {"other://pay/?ret=0", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        // One recorder serves all rows, so the responses of the previous URL are removed before
        // the count is checked.
        recorder.responses.clear();
        EXPECT_EQ(weChat.handleOpenURL(QUrl(QString::fromLatin1(c.url)), &recorder), c.handled);
        ASSERT_EQ(recorder.responses.size(), c.handled ? 1 : 0);
        if (c.handled) {
            EXPECT_EQ(recorder.responses.front().errCode, c.code);
        }
    }
    // The app's URL entry hands pay returns over without a delegate: consumed, nothing told.
    EXPECT_TRUE(kit.handleOpenUrl(QUrl(QStringLiteral("wxapp://pay/?ret=0"))));
}
