// The module's web page: the progress bar's course, which loads it lets in, the telephone link
// through the module's confirmation, and a page without an address.
#include "pay/screens/PayScreensTesting.h"

#include "pay/core/ZQPSystemInvokeManager.h"
#include "pay/screens/ZQPWebPageViewController.h"

#include "common/AlertView.h"
#include "sys/UrlOpener.h"
#include "ui/NavigationController.h"
#include "ui/ProgressView.h"

#include <QPointer>

namespace {

// Drives the web page screen by calling its delegate methods directly, so that load decisions, the
// progress bar and the telephone confirmation are checked without a real load. The fixture swaps
// in an alert factory that records alerts instead of showing them, and openPage puts a page with
// an empty address on a stack in the window. Tests then pass requests through startLoad and
// failures through failureOf, move the virtual clock in units of kTick and read the bar. The alert
// factory and the URL opener are shared by the whole process, so the fixture resets both around
// each test.
class ConfirmAlert final : public AlertView {
public:
    QString message;
    Style alertViewStyle() const override { return Style::Default; }
    QString textFieldTextAtIndex(qint64) const override { return QString(); }
    void show() override { }
};

class PayWebPageTest : public PayScreensTest {
protected:
    void SetUp() override
    {
        PayScreensTest::SetUp();
        sys::UrlOpener::shared().reset();
        // The factory captures this fixture, so TearDown has to take it out again before the
        // fixture is destroyed.
        ZQPSystemInvokeManager::setAlertFactory(
            [this](const QString &, const QString &message, const QString &, const QStringList &) {
                auto alert = std::make_shared<ConfirmAlert>();
                alert->message = message;
                // Keeping a share here lets a test answer the alert later through its delegate,
                // and makes the size of the list a count of confirmations.
                alerts.push_back(alert);
                return alert;
            });
    }
    void TearDown() override
    {
        // A test that never called openPage leaves this null, and deleting null does nothing. The
        // stack goes before the base TearDown, whose settle() then runs deletions still pending.
        delete nav.data();
        ZQPSystemInvokeManager::setAlertFactory(nullptr);
        sys::UrlOpener::shared().reset();
        PayScreensTest::TearDown();
    }
    // A page without an address on a stack on the window, so that nothing really loads.
    ZQPWebPageViewController *openPage()
    {
        auto *page = new ZQPWebPageViewController(QString());
        nav = new ui::NavigationController(new PayBackScreen("first"));
        nav->installAsRootOf(&window);
        nav->pushViewController(page, false);
        settle();
        return page;
    }
    static bool startLoad(ZQPWebPageViewController *page, const QString &url)
    {
        return page->shouldStartLoadWithRequest(
            page->webView(), QUrl(url), ui::WebViewDelegate::NavigationType::LinkClicked);
    }
    static sys::Error failureOf(const QString &url)
    {
        // Only the failing address is filled in; domain and code keep their defaults. The page can
        // therefore tell its own failure from a sub-resource's by the address alone.
        sys::Error error;
        auto info = sys::Dictionary::create();
        info->set(QString::fromLatin1(ui::WebView::kFailingUrlKey), url);
        error.userInfo = sys::Value(info);
        return error;
    }
    static constexpr double kTick = ZQPWebPageViewController::kProgressTick;

    QPointer<ui::NavigationController> nav;
    std::vector<std::shared_ptr<ConfirmAlert>> alerts;
};

}  // namespace

TEST_F(PayWebPageTest, APageWithoutAnAddressStaysBlankWithTheBarAtZero)
{
    ZQPWebPageViewController *page = openPage();
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
    EXPECT_FALSE(page->webView()->isLoading());
    ui::test::advance(1);
    EXPECT_DOUBLE_EQ(page->progressBar()->progress(), 0);
    EXPECT_FALSE(page->finished());
}

TEST_F(PayWebPageTest, ProgressHoldsAt95UntilThePageEndsThenFillsAndHides)
{
    ZQPWebPageViewController *page = openPage();
    const QString url = QStringLiteral("http://127.0.0.1:1/web/pay-agreement.html");
    ASSERT_TRUE(startLoad(page, url));
    EXPECT_EQ(page->urlPath(), url);
    // The extra half tick keeps the reading away from a timer boundary: 50 whole ticks at 0.01
    // each give 0.5.
    ui::test::advance(kTick * 50.5);
    EXPECT_NEAR(page->progressBar()->progress(), 0.5, 0.02);
    // At 0.01 a tick, 150 ticks would come to 1.5, so 0.95 here shows the cap and not a bar still
    // on its way.
    ui::test::advance(kTick * 100);
    EXPECT_DOUBLE_EQ(page->progressBar()->progress(), 0.95);

    // A sub-resource failing keeps the bar running; the page's own failure ends it.
    page->didFailLoadWithError(
        page->webView(), failureOf(QStringLiteral("http://127.0.0.1:1/a.css")));
    ui::test::advance(kTick * 10);
    EXPECT_FALSE(page->finished());
    EXPECT_DOUBLE_EQ(page->progressBar()->progress(), 0.95);
    page->didFailLoadWithError(page->webView(), failureOf(url));
    EXPECT_TRUE(page->finished());
    // Steps of 0.01 would only reach 0.98 from 0.95 in three ticks, so the end of a load must fill
    // the bar faster than loading does.
    ui::test::advance(kTick * 3);
    EXPECT_DOUBLE_EQ(page->progressBar()->progress(), 1);
    EXPECT_TRUE(page->progressBar()->isHidden());

    // A new web load starts the bar again; a finished load ends it.
    ASSERT_TRUE(startLoad(page, QStringLiteral("https://127.0.0.1:1/next")));
    ui::test::advance(kTick * 3.5);
    EXPECT_FALSE(page->progressBar()->isHidden());
    // Three ticks after the restart the bar reads 0.03, which shows that it began again from zero
    // and not from the full bar left before.
    EXPECT_NEAR(page->progressBar()->progress(), 0.03, 0.001);
    page->webViewDidFinishLoad(page->webView());
    ui::test::advance(kTick * 12);
    EXPECT_TRUE(page->progressBar()->isHidden());
}

TEST_F(PayWebPageTest, OnlyWebPagesLoadAndATelephoneLinkAsksBeforeDialling)
{
    ZQPWebPageViewController *page = openPage();
    const struct {
        const char *url;
        bool loads;
        // A running total, because the alerts are not cleared between rows: the second telephone
        // link brings it to 2 and the later refused links must leave it there. The order of the
        // rows matters.
        int confirmations;
    } cases[] = {
        {"https://pay.example/page", true, 0},
        {"tel:4008001234", false, 1},
        {"tel:400-800-1235", false, 2},
        {"orbilo-pay://settle?order=1", false, 2},
        {"javascript:alert(1)", false, 2},
        {"file:///etc/passwd", false, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        const QString before = page->urlPath();
        EXPECT_EQ(startLoad(page, QString::fromUtf8(c.url)), c.loads);
        EXPECT_EQ(int(alerts.size()), c.confirmations);
        if (!c.loads) {
            EXPECT_EQ(page->urlPath(), before) << "a refused link leaves the bar alone";
        }
    }
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_TRUE(alerts[0]->message.contains(QStringLiteral("4008001234")));
    EXPECT_TRUE(alerts[1]->message.contains(QStringLiteral("400-800-1235")));
    EXPECT_TRUE(
        sys::UrlOpener::shared().openedUrls(sys::UrlOpener::Destination::ExternalApp).isEmpty())
        << "nothing is dialled before the confirmation";
    // Button index 1 is the answer that dials. Only the first alert is answered, so exactly one
    // address may reach the opener although two links asked.
    alerts[0]->delegate()->alertView(*alerts[0], 1);
    const QList<QUrl> dialled
        = sys::UrlOpener::shared().openedUrls(sys::UrlOpener::Destination::ExternalApp);
    ASSERT_EQ(dialled.size(), 1);
    EXPECT_EQ(dialled[0].scheme(), QStringLiteral("tel"));
}
