// The confirmation QR of lesson consumption on the virtual clock: the code's text, the checks at
// 3 s and then 2 s after each answer, the student block, the result and the order-centre page,
// a failure that ends checking, and leaving the screen.
#include "signup/ConsumeTestSupport.h"

#include "api/APIInstitutionWrapper.h"
#include "api/ZQDeployEnv.h"
#include "kit/ZQBGButton.h"
#include "shell/WebPageViewController.h"
#include "signup/ConsumeQRCodeViewController.h"
#include "signup/ConsumeResultViewController.h"
#include "support/DeployHosts.h"
#include "support/LogCapture.h"
#include "sys/BarcodeDecoder.h"
#include "sys/Logger.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

#include <QPainter>
#include <QUrlQuery>

namespace {

using namespace consumetest;

const QString kConfirmUrl = QStringLiteral("https://pay.test/pay/submit?no=7&token=ab&x=?");

class ConsumeQRCodeTest : public ConsumeFixture {
protected:
    void SetUp() override
    {
        ConsumeFixture::SetUp();
        clock = std::make_unique<testsupport::VirtualClockScope>();
        flags(0, 0);
    }
    void TearDown() override
    {
        // A first check goes out 3 s after its screen loaded, also once the screen has gone
        // (the stack holds it): it is let out here, before the stack goes.
        nav->popToRootViewController(false);
        settle();
        ui::test::advance(ConsumeQRCodeViewController::kFirstCheckSeconds);
        ConsumeFixture::TearDown();
        clock.reset();
    }
    void flags(int opened, int confirmed)
    {
        answer(kCheckPath,
            QStringLiteral(R"({"open_status": %1, "status": %2})")
                .arg(opened)
                .arg(confirmed)
                .toUtf8());
    }
    ConsumeQRCodeViewController *openCode(
        const QString &url = kConfirmUrl, qint64 ensure = 1, const QString &tip = QString())
    {
        auto *screen = new ConsumeQRCodeViewController;
        screen->setUrl(url);
        screen->setOrderDetail(sys::Dictionary::create({{"teacher_user_name", "周雅琴"},
            {"subject_name", "钢琴一对一"}, {"lesson_way", "老师上门"}, {"total_length", 3},
            {"user_name", "王小明"}, {"purchase_id", "S 1&2"}, {"teacher_user_id", 3001}}));
        screen->setPayInfo(QStringLiteral("本次上课 1.5小时(￥450.00)"));
        if (!tip.isNull())
            screen->setTipText(tip);
        if (ensure)
            screen->setUsePlatEnsure(ensure);
        open(screen);
        return screen;
    }
    int checks() const { return server.requestCount(kCheckPath); }
    // Moves the clock by `seconds` and waits until the checks it set off were answered.
    void passAndAnswer(double seconds)
    {
        ui::test::advance(seconds);
        ASSERT_TRUE(answered(kCheckPath, checks()));
    }

    std::unique_ptr<testsupport::VirtualClockScope> clock;
};

TEST_F(ConsumeQRCodeTest, TheCodeCarriesTheStationAddressAndTheUrlUnescaped)
{
    ConsumeQRCodeViewController *screen
        = openCode(kConfirmUrl, 1, QStringLiteral("上完课后扫一扫，向我确认课酬"));
    const QString expected = ZQDeployEnv::sharedInstance()->hostMobileStation()
        + "/pay/faceSubmitDetail?url=" + kConfirmUrl;
    EXPECT_EQ(ConsumeQRCodeViewController::submitPageText(kConfirmUrl), expected);
    const QImage code = screen->qrImageView()->image().pixels();
    ASSERT_EQ(code.size(), QSize(200, 200));
    QImage page(280, 280, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter(&page).drawImage(40, 40, code);
    const auto symbol = sys::BarcodeDecoder({sys::BarcodeDecoder::Symbology::QRCode}).decode(page);
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->text, expected);
    EXPECT_EQ(screen->teacherAvatarView()->frame(), ui::Rect(85, 85, 30, 30));
    EXPECT_EQ(screen->lessonLabel()->text(), QStringLiteral("钢琴一对一 老师上门 3小时"));
    EXPECT_TRUE(screen->studentView()->isHidden());
    EXPECT_TRUE(ui::Application::shared().isNetworkActivityIndicatorVisible());
    screenshot(QStringLiteral("consume_qr_waiting"));
}

TEST_F(ConsumeQRCodeTest, ChecksAt3SecondsThen2AfterEachAnswerUntilConfirmed)
{
    ConsumeQRCodeViewController *screen = openCode();
    ui::test::advance(2.9);
    EXPECT_EQ(checks(), 0);
    passAndAnswer(0.2);
    ASSERT_EQ(checks(), 1);
    EXPECT_EQ(paramOf(server.lastRequest(), "url"), kConfirmUrl);
    ui::test::advance(1.9);
    EXPECT_EQ(checks(), 1);

    // Opened: the student block is filled once.
    flags(1, 0);
    passAndAnswer(0.2);
    ASSERT_EQ(checks(), 2);
    EXPECT_FALSE(screen->studentView()->isHidden());
    EXPECT_EQ(screen->studentNameLabel()->text(), QStringLiteral("王小明"));
    EXPECT_EQ(screen->statusLabel()->text(), QStringLiteral("确认课酬中..."));
    screenshot(QStringLiteral("consume_qr_opened"));
    screen->studentNameLabel()->setText(QStringLiteral("changed"));
    passAndAnswer(2.1);
    ASSERT_EQ(checks(), 3);
    EXPECT_EQ(screen->studentNameLabel()->text(), QStringLiteral("changed")) << "not refilled";

    // Confirmed: the result opens and checking ends.
    flags(1, 1);
    passAndAnswer(2.1);
    auto *result = qobject_cast<ConsumeResultViewController *>(top());
    ASSERT_TRUE(result);
    EXPECT_FALSE(screen->isFollowing());
    EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible());
    EXPECT_EQ(result->tipText(), QStringLiteral("确认课酬成功"));
    // The code's own status line stays as the opening left it.
    EXPECT_EQ(screen->statusLabel()->text(), QStringLiteral("确认课酬中..."));
    EXPECT_EQ(result->payInfo(), screen->payInfo());
    ui::test::advance(6);
    EXPECT_EQ(checks(), 4);
    screenshot(QStringLiteral("consume_result"));
    EXPECT_EQ(result->lessonLabel()->text(), QStringLiteral("钢琴一对一 老师上门 3小时"));

    // "完成": the order centre with the order, the teacher, the token and the device.
    const QUrl address(result->detailUrl());
    EXPECT_EQ(address.path(), QStringLiteral("/service/jumpOrderCenter.do"));
    const QUrlQuery query(address);
    EXPECT_EQ(query.queryItemValue("purchaseId", QUrl::FullyDecoded), QStringLiteral("S 1&2"));
    EXPECT_EQ(query.queryItemValue("tid"), QStringLiteral("3001"));
    EXPECT_EQ(query.queryItemValue("auth_token", QUrl::FullyDecoded), QStringLiteral("token-1001"));
    EXPECT_FALSE(query.queryItemValue("uuid").isEmpty());

    // The test hosts are https: the in-app web page opens the address.
    ASSERT_TRUE(ui::test::tap(result->finishButton()));
    settle();
    auto *page = qobject_cast<WebPageViewController *>(top());
    ASSERT_TRUE(page);
    // Once the web view starts the load, the page's address is the encoded one with the screen
    // and network fields the page adds.
    const QString opened = QUrl(page->urlPath()).toString(QUrl::FullyEncoded);
    EXPECT_TRUE(opened.startsWith(QUrl(result->detailUrl()).toString(QUrl::FullyEncoded)))
        << qPrintable(opened);
    nav->popViewController(false);
    settle();

    // Over http the address with the token is not opened, and its log line hides the token.
    testsupport::pointDeployHostsAt(QUrl(QStringLiteral("http://127.0.0.1:9")));
    result->setDetailUrl(APIInstitutionWrapper::getOrderDetailUrl(QStringLiteral("S 1&2"), 3001));
    auto capture = std::make_shared<testsupport::LogCapture>();
    sys::Logger::shared().addSink(capture);
    ASSERT_TRUE(ui::test::tap(result->finishButton()));
    sys::Logger::shared().flush();
    sys::Logger::shared().removeSink(capture);
    settle();
    EXPECT_EQ(top(), result);
    const QString logged = capture->lines().join(u'\n');
    EXPECT_TRUE(logged.contains(QStringLiteral("jumpOrderCenter.do"))) << qPrintable(logged);
    EXPECT_FALSE(logged.contains(QStringLiteral("token-1001"))) << qPrintable(logged);

    // Back on the code, which checks no more.
    nav->popViewController(false);
    settle();
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(screen->statusLabel()->text(), QStringLiteral("确认课酬中..."));
    EXPECT_TRUE(ui::Application::shared().isNetworkActivityIndicatorVisible());
    ui::test::advance(6);
    EXPECT_EQ(checks(), 4);
}

TEST_F(ConsumeQRCodeTest, BothFlagsInOneAnswerAndTheLessonTexts)
{
    flags(1, 1);
    ConsumeQRCodeViewController *screen = openCode(kConfirmUrl, 0);
    EXPECT_EQ(screen->tipLabel()->text(), QString("")) << "no tip for a scheduled lesson";
    passAndAnswer(3.1);
    EXPECT_FALSE(screen->studentView()->isHidden());
    EXPECT_EQ(screen->statusLabel()->text(), QStringLiteral("确认上课中..."));
    auto *result = qobject_cast<ConsumeResultViewController *>(top());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->tipText(), QStringLiteral("确认上课成功"));
}

TEST_F(ConsumeQRCodeTest, AFailedCheckToastsAndEndsTheChecking)
{
    ConsumeQRCodeViewController *screen = openCode();
    passAndAnswer(3.1);
    refuse(kCheckPath, QStringLiteral("网络繁忙"));
    passAndAnswer(2.1);
    ASSERT_EQ(checks(), 2);
    ASSERT_TRUE(until([screen] { return toastOn(screen->view()) == u"网络繁忙"; }));
    EXPECT_FALSE(screen->isFollowing());
    flags(1, 1);
    ui::test::advance(10);
    settle();
    EXPECT_EQ(checks(), 2) << "no check follows a failed one";
    EXPECT_EQ(top(), screen);
    EXPECT_TRUE(screen->studentView()->isHidden());
    EXPECT_FALSE(screen->qrImageView()->image().isNull()) << "the code stays";
}

TEST_F(ConsumeQRCodeTest, LeavingLetsASentCheckFinishButNothingFollows)
{
    // The student confirms while the answer is on its way back.
    answer(kCheckPath, R"({"open_status": 1, "status": 1})", 300);
    openCode();
    ui::test::advance(3.1);
    ASSERT_TRUE(until([this] { return checks() == 1; }));
    nav->popViewController(false);
    settle();
    EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible());
    ASSERT_TRUE(answered(kCheckPath, 1));
    ui::test::advance(5);
    EXPECT_EQ(checks(), 1);
    EXPECT_FALSE(qobject_cast<ConsumeResultViewController *>(top()));

    // Left before the first check: it still goes out at 3 seconds, and nothing follows it.
    openCode();
    nav->popViewController(false);
    settle();
    ui::test::advance(2.9);
    EXPECT_EQ(checks(), 1);
    passAndAnswer(0.2);
    EXPECT_EQ(checks(), 2);
    ui::test::advance(5);
    settle();
    EXPECT_EQ(checks(), 2);
    EXPECT_FALSE(qobject_cast<ConsumeResultViewController *>(top()));
}

TEST_F(ConsumeQRCodeTest, WithoutUrlNoCheck)
{
    openCode(QString());
    ui::test::advance(8);
    settle();
    EXPECT_EQ(checks(), 0);
}

}  // namespace
