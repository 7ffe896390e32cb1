// The payment QR screen: the code's text, polling every two seconds, the payer rows, the
// balance button and the pay password on the way to the wallet.
#include "signup/SignUpTestSupport.h"

#include "api/APIManager.h"
#include "api/ZQDeployEnv.h"
#include "common/ZQTimer.h"
#include "framework/CusAlertView.h"
#include "framework/CustomBaseCell.h"
#include "kit/ZQPayPasswordView.h"
#include "shell/ViewControllerManager.h"
#include "signup/FacePayResultViewController.h"
#include "sys/BarcodeDecoder.h"
#include "sys/Timer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/testing/Driver.h"

#include <QPainter>

namespace {

using namespace signuptest;
using testsupport::Reply;

// Checks the payment QR screen: the text its code carries, when it polls for payers, how the
// answers change rows and buttons, and how the pay password leads to the wallet. The poll timer
// follows a virtual clock that the test moves, while requests and answers take real time, so a
// test first advances the clock and then waits for the answer. answerPayers() decides what later
// polls receive. The wallet is a plain controller from a factory set by the fixture, which counts
// how often it is opened.
const QString kPayUrl = QStringLiteral("https://pay.test/pay/order?no=7&token=ab&x=?");

// The virtual clock is a member, so it is in force from construction on, before SetUp runs and
// before a screen can start its timer.
class PaymentQRTest : public SignUpFixture {
protected:
    void SetUp() override
    {
        SignUpFixture::SetUp();
        // The wallet screen is made by name through this static registry, so an empty controller
        // is enough to show that it was asked for.
        ViewControllerManager::setScreenFactory(QStringLiteral("WalletManageViewController"),
            [this](const ViewControllerManager::ScreenArguments &) {
                ++walletOpened;
                return new ui::ViewController;
            });
        // The default answer, so that a poll made before a test sets its own finds no payers.
        answerPayers(R"([])");
    }
    void TearDown() override
    {
        // The factory captures this fixture and the registry is static, so it must be cleared here
        // or a later test could call into a destroyed object.
        ViewControllerManager::setScreenFactory(
            QStringLiteral("WalletManageViewController"), nullptr);
        SignUpFixture::TearDown();
    }
    void answerPayers(const QByteArray &list, int delayMs = 0)
    {
        Reply reply = Reply::json(okAnswer(R"({"list": )" + list + "}"));
        // The delay runs in real time; advancing the virtual clock does not shorten it.
        reply.delayMs = delayMs;
        server.routeReply("POST", kStatusPath, reply);
    }
    // The price given here, 49.95, is the amount the rows of paid payers are expected to show.
    FacePayResultViewController *openResult()
    {
        auto *screen = new FacePayResultViewController(kPayUrl, QStringLiteral("周雅琴"), QString(),
            QStringLiteral("钢琴一对一"), QStringLiteral("在线授课"),
            *sys::Decimal::fromString(QStringLiteral("49.95")));
        open(screen);
        return screen;
    }
    // Runs the loop in real time until `ready` holds: the screen's requests and their answers
    // travel in real time, while its poll timer waits on the virtual clock, so every poll is one
    // the test asked for.
    static bool waitFor(const std::function<bool()> &ready)
    {
        const bool done = testsupport::waitUntil(ready, 15000);
        // Laid out after the wait, even after one that ran out, so that what a test reads next
        // reflects the latest answer.
        ui::test::layoutAll();
        return done;
    }
    // A request may be connected or still waiting for its turn, so both queues have to be empty.
    // The manager is shared, so this covers requests of other screens too.
    static bool idle()
    {
        const APIManager *queue = APIManager::shareInstance();
        return queue->connectionQueue().empty() && queue->waitConnectionQueue().empty();
    }
    // One poll interval of virtual time, then its answer.
    bool nextPoll()
    {
        // Taken before the clock moves; afterwards the new poll might already be counted, and the
        // wait would then look for one more.
        const int before = server.requestCount(kStatusPath);
        ui::test::advance(FacePayResultViewController::kPollSeconds);
        return waitFor([&] { return server.requestCount(kStatusPath) > before && idle(); });
    }
    // Polls until `ready` holds, a few intervals at most.
    bool pollUntil(const std::function<bool()> &ready)
    {
        // `ready` is tried before each poll, so nothing is sent when it already holds. A poll that
        // gets no answer in time ends the loop at once.
        for (int polls = 0; polls < 5 && !ready(); ++polls) {
            if (!nextPoll())
                return false;
        }
        return ready();
    }
    // Prefers the attributed text and falls back to the plain one. A row without a CustomBaseCell
    // gives a null string, which fails the comparison instead of crashing.
    static QString rightText(FacePayResultViewController *screen, int row)
    {
        auto *cell = qobject_cast<CustomBaseCell *>(
            screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
        if (!cell)
            return QString();
        const auto attributed = cell->rightLabel()->attributedText();
        return attributed ? attributed->text() : cell->rightLabel()->text();
    }

    // Polls tick only when the test moves the clock.
    testsupport::VirtualClockScope clock;
    int walletOpened = 0;
};

TEST_F(PaymentQRTest, TheCodeCarriesThePageAddressUnescaped)
{
    FacePayResultViewController *screen = openResult();
    // The payment address goes in raw. It contains "?", "&" and "=", so percent-encoding any of
    // them would change the text and fail the test.
    const QString expected
        = ZQDeployEnv::sharedInstance()->hostMobileStation() + "/pay/facePayDetail?url=" + kPayUrl;
    EXPECT_EQ(FacePayResultViewController::payPageText(kPayUrl), expected);
    const QImage code = screen->imageView()->image().pixels();
    ASSERT_EQ(code.size(), QSize(200, 200));
    // Gives the code a white margin of 40 pixels on each side (40 + 200 + 40 = 280), because a QR
    // reader needs a quiet zone around the symbol.
    QImage page(280, 280, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the margin has to be painted.
    page.fill(Qt::white);
    // The temporary painter ends with this statement, so the page is no longer being painted on
    // when it is decoded.
    QPainter(&page).drawImage(40, 40, code);
    const auto symbol = sys::BarcodeDecoder({sys::BarcodeDecoder::Symbology::QRCode}).decode(page);
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->text, expected);
    EXPECT_EQ(screen->subTitle()->text(), QStringLiteral("钢琴一对一 在线授课"));
    EXPECT_TRUE(screen->balanceButton()->isHidden());
    EXPECT_FALSE(screen->helpButton()->isHidden());
    screenshot(QStringLiteral("payment_qr_waiting"));
}

TEST_F(PaymentQRTest, PollsEveryTwoSecondsAlsoWhileOneIsSlowAndStopsOnLeaving)
{
    FacePayResultViewController *screen = openResult();
    EXPECT_DOUBLE_EQ(screen->timer()->timer()->interval(), 2.0);
    // 1.9 and then 0.1 seconds make up exactly one interval, which pins the first poll to its end.
    // idle() also rules out a request that is queued but has not arrived.
    ui::test::advance(1.9);
    EXPECT_TRUE(idle());
    EXPECT_EQ(server.requestCount(kStatusPath), 0) << "the first poll waits an interval";
    ui::test::advance(0.1);
    ASSERT_TRUE(waitFor([this] { return server.requestCount(kStatusPath) == 1 && idle(); }));
    EXPECT_EQ(paramOf(server.lastRequest(), "url"), kPayUrl);

    // Slow answers: every tick sends its poll while the earlier ones are still out.
    answerPayers(R"([{"user_name": "学员1"}])", 3000);
    // Waits just for each poll to arrive and not for its answer. The answers take three real
    // seconds, so the polls overlap.
    for (int sent = 2; sent <= 4; ++sent) {
        ui::test::advance(2);
        ASSERT_TRUE(waitFor([this, sent] { return server.requestCount(kStatusPath) == sent; }))
            << sent;
    }
    EXPECT_FALSE(idle()) << "the first slow poll is still out";
    ASSERT_TRUE(waitFor(idle));
    ASSERT_TRUE(screen->resultList());
    EXPECT_EQ(screen->resultList()->count(), 1);
    answerPayers(R"([])");
    ASSERT_TRUE(nextPoll());
    // One poll at the start, three slow ones and this one make five; the slow answers caused no
    // extra requests.
    EXPECT_EQ(server.requestCount(kStatusPath), 5);

    nav->popViewController(false);
    settle();
    // Lets a poll that was already out finish first, so that the count taken next is final.
    ASSERT_TRUE(waitFor(idle));
    const int left = server.requestCount(kStatusPath);
    // More than two intervals, so a timer still running would have sent at least two polls.
    ui::test::advance(4.5);
    EXPECT_EQ(server.requestCount(kStatusPath), left);
}

TEST_F(PaymentQRTest, PayerRowsAndTheBalanceButton)
{
    FacePayResultViewController *screen = openResult();
    answerPayers(R"([{"user_name": "学员1", "status": false, "comment_flag": false}])");
    // The list is null until an answer names a payer, so the pointer is tested before any row is
    // read.
    ASSERT_TRUE(pollUntil([screen] { return screen->resultList() && idle(); }));
    EXPECT_EQ(rightText(screen, 0), QStringLiteral("支付中…"));
    EXPECT_TRUE(screen->balanceButton()->isHidden());
    EXPECT_FALSE(screen->helpButton()->isHidden());

    // Flags come as booleans and as 0 or 1, and both forms must work. The second payer has no
    // comment_flag, which counts as not commented.
    answerPayers(R"([
        {"user_name": "学员1", "status": 0, "comment_flag": true},
        {"user_name": "学员2", "status": true},
        {"user_name": "学员3", "status": 1, "comment_flag": 1}])");
    ASSERT_TRUE(pollUntil([screen] { return screen->resultList()->count() == 3 && idle(); }));
    // The amount line appears for a payer who has paid, and "已评价" takes the place of the status
    // text. An unpaid payer with a comment therefore shows "已评价" alone.
    EXPECT_EQ(rightText(screen, 0), QStringLiteral("已评价"));
    EXPECT_EQ(rightText(screen, 1), QStringLiteral("￥49.95\n支付成功"));
    EXPECT_EQ(rightText(screen, 2), QStringLiteral("￥49.95\n已评价"));
    EXPECT_FALSE(screen->balanceButton()->isHidden());
    EXPECT_TRUE(screen->helpButton()->isHidden());
    screenshot(QStringLiteral("payment_qr_payers"));

    // Once shown, the button stays whatever later answers hold.
    answerPayers(R"([])");
    // An answer without payers leaves a null list, not an empty one.
    ASSERT_TRUE(pollUntil([screen] { return !screen->resultList() && idle(); }));
    EXPECT_FALSE(screen->balanceButton()->isHidden());
    EXPECT_TRUE(screen->helpButton()->isHidden());
}

TEST_F(PaymentQRTest, WithoutTheWalletPermissionNoBalanceButton)
{
    signInAsEmployee({1, 2, 23});
    FacePayResultViewController *screen = openResult();
    answerPayers(R"([{"user_name": "学员2", "status": true}])");
    // The balance button stays hidden here, so it cannot tell when the paid answer was taken; the
    // help button, which goes away on payment, can.
    ASSERT_TRUE(pollUntil([screen] { return screen->helpButton()->isHidden(); }));
    EXPECT_TRUE(screen->balanceButton()->isHidden());

    // The same paid answer is still on the route, so the different permission number is what
    // brings the button up.
    signInAsEmployee({28});
    FacePayResultViewController *allowed = openResult();
    ASSERT_TRUE(pollUntil([allowed] { return !allowed->balanceButton()->isHidden(); }));
    EXPECT_TRUE(allowed->helpButton()->isHidden());
}

TEST_F(PaymentQRTest, PayPasswordLeadsToTheWallet)
{
    FacePayResultViewController *screen = openResult();
    server.routeReply(
        "POST", kPasswordPath, Reply::json(failAnswer(1, QStringLiteral("支付密码错误"))));
    // Calls the button's action directly, so no payer has to pay first.
    screen->showBalanceAction(nullptr);
    settle();
    ASSERT_TRUE(screen->passwordAlert());
    EXPECT_EQ(screen->passwordAlert()->titleLabel()->text(), QStringLiteral("请输入支付密码"));
    ZQPayPasswordView *password = screen->passwordView();
    ASSERT_TRUE(password);
    EXPECT_EQ(password->frame().size(), ui::Size(200, 40));
    // Typed text goes to the first responder of the active window, so both steps come before
    // typing.
    ui::test::activate();
    password->becomeFirstResponder();
    ui::test::typeText(QStringLiteral("13579"));
    settle();
    screenshot(QStringLiteral("payment_qr_password"));
    ui::test::advance(1);
    EXPECT_EQ(server.requestCount(kPasswordPath), 0) << "five digits send nothing";
    // The sixth digit sends the password without a confirming tap: "13579" and "1" arrive as
    // "135791".
    ui::test::typeText(QStringLiteral("1"));
    ASSERT_TRUE(until([this] { return server.requestCount(kPasswordPath) == 1; }));
    EXPECT_EQ(paramOf(server.lastRequest(), "password"), QStringLiteral("135791"));
    ASSERT_TRUE(until([screen] { return toastOn(screen->view()) == u"支付密码错误"; }));
    // The alert may be gone altogether or merely no longer visible; either counts as closed.
    EXPECT_FALSE(screen->passwordAlert() && screen->passwordAlert()->isVisible());
    EXPECT_EQ(walletOpened, 0);
    ui::test::advance(4);

    server.routeReply("POST", kPasswordPath, Reply::json(okAnswer("{}")));
    screen->showBalanceAction(nullptr);
    settle();
    // Hands the password over directly, as typing it was covered above.
    screen->sendPayPassword(QStringLiteral("135790"));
    ASSERT_TRUE(until([this] { return walletOpened == 1; }));
    EXPECT_NE(top(), screen);
}

}  // namespace
