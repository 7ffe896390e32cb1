// The charging screen and the text-message screen against a scripted server: the three rows,
// the quick-charge address, cash with its confirmation, and the message with its way back.
#include "signup/SignUpTestSupport.h"

#include "shell/WebPageViewController.h"
#include "signup/ChargeOnlineViewController.h"
#include "signup/ChargeViewController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/testing/Driver.h"
#include "ui/web/WebView.h"

#include <QPointer>
#include <QUrlQuery>

namespace {

using namespace signuptest;
using testsupport::RecordedRequest;
using testsupport::Reply;

const QString kCashPath = QStringLiteral("/app/baoming/payByCash.do");
const QString kSmsPath = QStringLiteral("/app/baoming/sendSms.do");
const QString kSignUpDetailPath = QStringLiteral("/app/baoming/getCourseInfo.do");

// The amount is rounded to two places, with 254.745 going up to 254.75 and 0.1 padded to 0.10. In
// the numbers, "&", "=" and "#" become %26, %3D and %23. An empty trade number keeps its key with
// nothing after it.
TEST(ChargeAddressTest, TheAmountHasTwoDecimalsAndTheNumbersCannotAddParameters)
{
    const struct {
        const char *amount;
        const char *purchaseId;
        const char *tradeNo;
        const char *tail;
    } cases[] = {
        {"1280", "SP77", "T77", "&amount=1280.00&purchase_id=SP77&tradeNo=T77"},
        {"254.745", "SP77", "", "&amount=254.75&purchase_id=SP77&tradeNo="},
        {"0.1", "SP7&amount=0", "T#1", "&amount=0.10&purchase_id=SP7%26amount%3D0&tradeNo=T%231"},
    };
    for (const auto &c : cases) {
        const QString address = ChargeViewController::facePayAddress(
            QStringLiteral("https://m.test/quick?a=1"), *sys::Decimal::fromString(c.amount),
            QString::fromLatin1(c.purchaseId), QString::fromLatin1(c.tradeNo));
        EXPECT_EQ(
            address, QStringLiteral("https://m.test/quick?a=1") + QString::fromLatin1(c.tail));
        // Read back, each number is one parameter again.
        const QUrlQuery query(QUrl(address).query());
        // Left unescaped, "SP7&amount=0" would read back as SP7 followed by a second amount.
        EXPECT_EQ(query.queryItemValue(QStringLiteral("purchase_id"), QUrl::FullyDecoded),
            QString::fromLatin1(c.purchaseId));
    }
}

class ChargeTest : public SignUpFixture {
protected:
    void TearDown() override
    {
        // A test that stops at a failed ASSERT can leave its alert up, and the list of visible
        // alerts is not tied to one test. Index 0 is the button that charges nothing in the cash
        // test.
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        SignUpFixture::TearDown();
    }
    // Builds the stack the tests rely on: a plain screen in place of the records screen, with the
    // charging screen above it and pointing back to it. The values are set before the screen
    // opens. An empty fastPayUrl is allowed and leaves the face-to-face row without effect.
    ChargeViewController *openCharge(const QString &fastPayUrl)
    {
        back = new ui::ViewController;
        back->setTitle(QStringLiteral("报名记录"));
        open(back);
        auto *charge = new ChargeViewController;
        charge->setController(back);
        charge->setSignupPurchaseId(QStringLiteral("SP77"));
        charge->setTradeNo(QStringLiteral("T77"));
        charge->setTotalPrice(*sys::Decimal::fromString(QStringLiteral("1280")));
        charge->setFastPayUrl(fastPayUrl);
        open(charge);
        return charge;
    }
    static ui::TableViewCell *row(ChargeViewController *charge, int index)
    {
        return charge->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(index, 0));
    }
    // The last alert in the list is taken as the front one; null when none is showing.
    static ui::AlertView *frontAlert()
    {
        const QList<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }

    // A guarded pointer, because the screen is freed once it leaves the navigation stack. It then
    // turns null, which the text-message test waits for.
    QPointer<ui::ViewController> back;
    // Read by the cash route at each request, so a test can change the answer between taps without
    // routing again.
    bool cashFails = false;
    // The undecoded target of the last /quick request, empty until the page has asked for it.
    QByteArray quickQuery;
};

TEST_F(ChargeTest, RowsAndTheFaceToFacePage)
{
    ChargeViewController *charge = openCharge(QString());
    EXPECT_EQ(charge->title(), QStringLiteral("收款"));
    EXPECT_EQ(charge->tableView()->tableHeaderView(), nullptr) << "the three ways come first";
    const char *titles[] = {"现金收款", "当面收款", "在线收款"};
    const char *details[] = {"", "POS机、微信扫码", "短信"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(row(charge, i));
        EXPECT_EQ(row(charge, i)->textLabel()->text(), QString::fromUtf8(titles[i]));
        EXPECT_EQ(row(charge, i)->detailTextLabel()->text(), QString::fromUtf8(details[i]));
    }
    screenshot(QStringLiteral("charge_rows"));
    // Without an address the face-to-face row does nothing.
    ui::test::tap(row(charge, 1));
    settle();
    EXPECT_EQ(top(), charge);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().isEmpty());
    // Clears the first pair of screens, since openCharge pushes a new pair for the second half.
    nav->popToRootViewController(false);
    settle();

    // The page loads to its end before the test ends: a web view torn down mid-load can crash.
    server.route("GET", QStringLiteral("/quick"), [this](const RecordedRequest &r) {
        quickQuery = r.rawTarget;
        return Reply::text("<!DOCTYPE html><html><head><title>当面收款</title></head></html>", 200,
            "text/html; charset=utf-8");
    });
    // The parameters are appended starting with "&", so the address has to bring its own "?". The
    // page is then asked for as /quick?&amount=1280.00 and so on.
    const QString address = server.url(QStringLiteral("/quick")).toString() + QStringLiteral("?");
    charge = openCharge(address);
    ui::test::tap(row(charge, 1));
    ASSERT_TRUE(until([this] { return qobject_cast<WebPageViewController *>(top()); }));
    auto *page = qobject_cast<WebPageViewController *>(top());
    EXPECT_EQ(page->title(), QStringLiteral("当面收款"));
    EXPECT_TRUE(page->signupCompleted());
    // The web page gets the same screen to return to as the charging screen was given.
    EXPECT_EQ(page->controller(), back.data());
    EXPECT_EQ(
        page->urlPath(), address + QStringLiteral("&amount=1280.00&purchase_id=SP77&tradeNo=T77"));
    // The recorded query shows only that the request arrived, so the wait also covers the end of
    // loading.
    ASSERT_TRUE(until([this, page] {
        return !quickQuery.isEmpty() && page->webView() && !page->webView()->isLoading();
    }));
    EXPECT_TRUE(quickQuery.contains("&amount=1280.00&purchase_id=SP77&tradeNo=T77"))
        << quickQuery.constData();
    nav->popViewController(false);
    settle();
}

TEST_F(ChargeTest, CashAsksFirstAndPopsOnceThePaymentIsRecorded)
{
    // The handler looks at cashFails when a request arrives, not when the route is set.
    server.route("POST", kCashPath, [this](const RecordedRequest &) {
        return Reply::json(
            cashFails ? failAnswer(400, QStringLiteral("该报名已付款")) : okAnswer("{}"));
    });
    // A refusal is checked on the sign-up, which still waits for its fee.
    server.route("POST", kSignUpDetailPath,
        [](const RecordedRequest &) { return Reply::json(okAnswer(R"({"status": 2})")); });
    ChargeViewController *charge = openCharge(QString());
    ui::test::tap(row(charge, 0));
    settle();
    ASSERT_TRUE(frontAlert());
    EXPECT_EQ(frontAlert()->title(), QStringLiteral("现金收费"));
    EXPECT_EQ(frontAlert()->message(), QStringLiteral("确认已收取用户现金？确认后将无法更改"));
    // Button 0 declines: the alert closes and no charge reaches the server. Button 1 confirms.
    ui::test::tap(frontAlert()->buttonAtIndex(0));
    settle();
    EXPECT_EQ(server.requestCount(kCashPath), 0);

    cashFails = true;
    ui::test::tap(row(charge, 0));
    settle();
    ASSERT_TRUE(frontAlert());
    ui::test::tap(frontAlert()->buttonAtIndex(1));
    ASSERT_TRUE(until([charge] { return !toastOn(charge->view()).isEmpty(); }));
    EXPECT_EQ(toastOn(charge->view()), QStringLiteral("付款失败: 该报名已付款"));
    // The last request must name this sign-up, whether it is the charge itself or the state
    // question that follows a refusal.
    EXPECT_EQ(paramOf(server.requests().back(), QStringLiteral("signupPurchaseId")),
        QStringLiteral("SP77"));
    // Waits the refusal out, so that the old toast is gone before the next attempt and the screen
    // is seen to stay open.
    ASSERT_TRUE(until([charge] { return toastOn(charge->view()).isEmpty(); }));
    EXPECT_EQ(top(), charge);

    cashFails = false;
    ui::test::tap(row(charge, 0));
    settle();
    ui::test::tap(frontAlert()->buttonAtIndex(1));
    ASSERT_TRUE(until([charge] { return toastOn(charge->view()) == u"付款成功"; }));
    // The success toast shows while the charging screen is still on top; the return to the earlier
    // screen comes afterwards.
    EXPECT_EQ(top(), charge);
    ASSERT_TRUE(until([this] { return top() == back.data(); }));
}

// The cash charge's answer is lost: the sign-up's state says whether the fee was booked before
// anything is shown, and only an unanswered question says that the outcome is unknown.
TEST_F(ChargeTest, ALostCashAnswerIsCheckedOnTheSignUp)
{
    server.route("POST", kCashPath, [](const RecordedRequest &) { return Reply::drop(); });
    // Status 1 means the fee was booked, so the lost answer ends like a success, with the paid
    // toast and the pop. Status 2 means it was not, and the screen stays. An empty toast here
    // stands for any text that starts with the failure prefix.
    const struct {
        const char *name;
        std::optional<int> status;  // none: the question is lost as well
        QString toast;
        bool pops;
    } cases[] = {
        {"booked", 1, ChargeViewController::kPaidToast, true},
        {"not booked", 2, QString(), false},
        {"unknown", std::nullopt, ChargeViewController::kCashOutcomeUnknown, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.status) {
            // The status is copied into the handler, which runs later, when the request comes in.
            // Each round routes the same path again and relies on the newer handler taking over.
            server.route("POST", kSignUpDetailPath, [status = *c.status](const RecordedRequest &) {
                return Reply::json(okAnswer("{\"status\": " + QByteArray::number(status) + "}"));
            });
        } else {
            server.route(
                "POST", kSignUpDetailPath, [](const RecordedRequest &) { return Reply::drop(); });
        }
        ChargeViewController *charge = openCharge(QString());
        // The server's count runs on across the rounds, so each round compares with its own
        // starting point.
        const int asked = server.requestCount(kSignUpDetailPath);
        ui::test::tap(row(charge, 0));
        settle();
        ASSERT_TRUE(frontAlert());
        ui::test::tap(frontAlert()->buttonAtIndex(1));
        // Takes the first toast to appear. Because the count is read straight after it, a toast
        // shown before the question was sent would fail the next check.
        ASSERT_TRUE(until([charge] { return !toastOn(charge->view()).isEmpty(); }));
        EXPECT_GT(server.requestCount(kSignUpDetailPath), asked) << "asked before telling";
        if (c.toast.isEmpty()) {
            EXPECT_TRUE(toastOn(charge->view()).startsWith(QStringLiteral("付款失败")))
                << qPrintable(toastOn(charge->view()));
        } else {
            EXPECT_EQ(toastOn(charge->view()), c.toast);
        }
        if (c.pops) {
            ASSERT_TRUE(until([this] { return top() == back.data(); }));
        } else {
            ASSERT_TRUE(until([charge] { return toastOn(charge->view()).isEmpty(); }));
            EXPECT_EQ(top(), charge);
        }
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(ChargeTest, TheTextMessageSendsAsTypedAndReturnsToTheController)
{
    // The length is judged by the server alone: anything other than 11 characters is refused with
    // the message that the screen then shows.
    server.route("POST", kSmsPath, [](const RecordedRequest &r) {
        if (paramOf(r, QStringLiteral("mobile")).size() != 11)
            return Reply::json(failAnswer(400, QStringLiteral("请输入正确的手机号")));
        return Reply::json(okAnswer("{}"));
    });
    for (const bool controllerGone : {false, true}) {
        SCOPED_TRACE(controllerGone);
        // Starts the count afresh, so that exactly one message request can be expected in both
        // rounds.
        server.clearRequests();
        ChargeViewController *charge = openCharge(QString());
        ui::test::tap(row(charge, 2));
        ASSERT_TRUE(until([this] { return qobject_cast<ChargeOnlineViewController *>(top()); }));
        auto *online = qobject_cast<ChargeOnlineViewController *>(top());
        EXPECT_EQ(online->title(), QStringLiteral("发送短信"));
        EXPECT_EQ(online->signupPurchaseId(), QStringLiteral("SP77"));
        ui::TextField *mobile = online->mobileTextField();
        EXPECT_TRUE(mobile->isFirstResponder());
        EXPECT_EQ(mobile->text(), QString()) << "the number is typed, not filled in";
        if (!controllerGone)
            screenshot(QStringLiteral("charge_sms"));

        // An empty field still sends; the server's reason is shown and the screen stays.
        ui::test::tap(online->sendButton());
        ASSERT_TRUE(until([online] { return toastOn(online->view()) == u"请输入正确的手机号"; }));
        EXPECT_EQ(server.requestCount(kSmsPath), 1);
        EXPECT_EQ(paramOf(server.requests().back(), QStringLiteral("mobile")), QString(""));
        // The first toast has to go before the second sending, whose own toast is awaited by its
        // text.
        ASSERT_TRUE(until([online] { return toastOn(online->view()).isEmpty(); }));

        mobile->becomeFirstResponder();
        // Thirteen digits are typed and the field keeps the first eleven, dropping the final "22".
        ui::test::typeText(QStringLiteral("1390000111122"));
        settle();
        EXPECT_EQ(mobile->text(), QStringLiteral("13900001111"));
        if (controllerGone) {
            // The records screen has left the stack: the message screen stays after sending.
            QList<ui::ViewController *> stack = nav->viewControllers();
            stack.removeAll(back.data());
            nav->setViewControllers(stack, false);
            // Taking the screen off the stack frees it. Waiting for the pointer to clear makes
            // sure it is really gone before the message is sent.
            ASSERT_TRUE(until([this] { return !back; }));
        }
        ui::test::tap(online->sendButton());
        ASSERT_TRUE(until([online] { return toastOn(online->view()) == u"发送成功"; }));
        EXPECT_EQ(paramOf(server.requests().back(), QStringLiteral("signupPurchaseId")),
            QStringLiteral("SP77"));
        // Once the toast has gone the screen returns to the records screen and is freed.
        const QPointer<ChargeOnlineViewController> sent(online);
        ASSERT_TRUE(until([sent] { return !sent || toastOn(sent->view()).isEmpty(); }));
        settle();
        // With its controller gone the message screen has nowhere to return to and stays on top.
        // Otherwise the records screen comes back to the front and the message screen is freed,
        // perhaps a little later, hence the wait.
        if (controllerGone) {
            EXPECT_EQ(top(), sent.data());
        } else {
            EXPECT_EQ(top(), back.data());
            EXPECT_TRUE(until([sent] { return sent.isNull(); }));
        }
        nav->popToRootViewController(false);
        settle();
    }
}

}  // namespace
