// The web view on Qt WebEngine, offscreen: WebEngine loaded only with the first view, a local
// page, script evaluation and the app's own URL scheme caught before it loads.
#include "ui/web/WebView.h"

#include "sys/HttpClient.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/HttpTestServer.h"
#include "support/TestCertificate.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QOpenGLContext>
#include <QSslConfiguration>

#include <gtest/gtest.h>

using namespace ui;

namespace {

// The app registers its scheme in main(), before the application object exists.
const bool kSchemeRegistered = [] {
    WebView::registerAppScheme(QStringLiteral("orbilo"));
    return true;
}();

// The deployment's authority, trusted by the process (as the app's deployment settings make it)
// before the engine starts: the engine takes it over when it is loaded.
testsupport::TestCertificate &deploymentAuthority()
{
    static testsupport::TestCertificate authority
        = testsupport::makeAuthority(QStringLiteral("Orbilo test deployment"));
    return authority;
}

class DeploymentTrust final : public ::testing::Environment {
public:
    void SetUp() override
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        QList<QSslCertificate> trusted = QSslConfiguration::systemCaCertificates();
        trusted.append(deploymentAuthority().certificate);
        config.setCaCertificates(trusted);
        QSslConfiguration::setDefaultConfiguration(config);
        // As the deployment's configuration notes what it adds.
        sys::HttpClient::noteAddedAuthorities({deploymentAuthority().certificate});
    }
};
[[maybe_unused]] ::testing::Environment *const kDeploymentTrust
    = ::testing::AddGlobalTestEnvironment(new DeploymentTrust);

// Whether Qt WebEngine's library is mapped into this process.
bool webEngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

struct Recorder : WebViewDelegate {
    QList<QUrl> asked;
    int finished = 0;
    int failed = 0;
    bool shouldStartLoadWithRequest(WebView *, const QUrl &url, NavigationType) override
    {
        asked << url;
        return true;
    }
    void webViewDidFinishLoad(WebView *) override { ++finished; }
    void didFailLoadWithError(WebView *, const sys::Error &) override { ++failed; }
};

}  // namespace

TEST(WebView, LoadsHtmlEvaluatesScriptsAndCatchesTheAppScheme)
{
    ASSERT_TRUE(kSchemeRegistered);
    Window window;
    window.makeKeyAndVisible();
    // Nothing of WebEngine is loaded before the first view is made.
    EXPECT_FALSE(WebView::isEngineLoaded());
    EXPECT_FALSE(webEngineMapped());
    auto *web = new WebView(Rect(0, 0, 320, 480), &window);
    EXPECT_TRUE(WebView::isEngineLoaded());
    EXPECT_TRUE(webEngineMapped());
    ASSERT_TRUE(web->engineView());
    Recorder recorder;
    web->setDelegate(&recorder);
    web->loadHtmlString(QStringLiteral("<html><head><title>本地页</title></head><body>"
                                       "<a id='go' href='orbilo://share?id=7'>x</a></body></html>"),
        QUrl(QStringLiteral("http://127.0.0.1/")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return recorder.finished == 1; }, 20000));
    EXPECT_EQ(web->title(), QStringLiteral("本地页"));
    EXPECT_DOUBLE_EQ(web->estimatedProgress(), 1);

    QVariant result;
    bool done = false;
    web->evaluateJavaScript(QStringLiteral("6 * 7"), &window, [&](const QVariant &r) {
        result = r;
        done = true;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }, 10000));
    EXPECT_EQ(result.toInt(), 42);

    // A link and an iframe to the app's scheme reach the delegate and load nothing.
    web->evaluateJavaScript(
        QStringLiteral("document.getElementById('go').click();"
                       "var f = document.createElement('iframe');"
                       "f.src = 'orbilo://frame'; document.body.appendChild(f);"),
        &window, {});
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            return recorder.asked.contains(QUrl(QStringLiteral("orbilo://share?id=7")))
                && recorder.asked.contains(QUrl(QStringLiteral("orbilo://frame")));
        },
        10000));
    EXPECT_EQ(web->url(), QUrl(QStringLiteral("http://127.0.0.1/")));
    EXPECT_EQ(web->title(), QStringLiteral("本地页"));
}

// The pages are a Chinese user's: the server hears Chinese first, and the engine's own formats
// (a date as a page's script writes it for the user) are Chinese.
TEST(WebView, PagesRunInChinese)
{
    testsupport::HttpTestServer server;
    ASSERT_TRUE(server.start());
    server.route("GET", QStringLiteral("/page"), [](const testsupport::RecordedRequest &) {
        return testsupport::Reply::text(
            "<html><body>页</body></html>", 200, "text/html; charset=utf-8");
    });
    Window window;
    window.makeKeyAndVisible();
    auto *web = new WebView(Rect(0, 0, 320, 480), &window);
    Recorder recorder;
    web->setDelegate(&recorder);
    web->loadRequest(server.url(QStringLiteral("/page")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return recorder.finished == 1; }, 20000));
    ASSERT_GE(server.requestCount(QStringLiteral("/page")), 1);
    EXPECT_TRUE(server.requests().front().header("Accept-Language").startsWith("zh-CN"))
        << server.requests().front().header("Accept-Language").constData();

    const struct {
        const char *script;
        const char *expected;
    } cases[] = {
        {"navigator.language", "zh-CN"},
        {"new Date(2026, 11, 17).toLocaleDateString()", "2026/12/17"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        QVariant result;
        bool done = false;
        web->evaluateJavaScript(QString::fromLatin1(c.script), &window, [&](const QVariant &r) {
            result = r;
            done = true;
        });
        ASSERT_TRUE(testsupport::waitUntil([&] { return done; }, 10000));
        EXPECT_EQ(result.toString(), QString::fromLatin1(c.expected));
    }
}

// The engine trusts the deployment's authority as the app's network stack does, by itself: its
// page loads even where the app's own check would refuse the chain (the authority taken out of
// the process's configuration again). A chain of any other authority still fails.
TEST(WebView, TheEngineTrustsTheDeploymentsAuthorityAndNoOther)
{
    ASSERT_FALSE(deploymentAuthority().isNull());
    const testsupport::TestCertificate stranger
        = testsupport::makeAuthority(QStringLiteral("Somebody else"));
    Window window;
    window.makeKeyAndVisible();
    auto *web = new WebView(Rect(0, 0, 320, 480), &window);
    const QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    QSslConfiguration withoutIt = trusting;
    withoutIt.setCaCertificates(QSslConfiguration::systemCaCertificates());
    QSslConfiguration::setDefaultConfiguration(withoutIt);
    const struct {
        const char *name;
        const testsupport::TestCertificate *issuer;
        bool loads;
    } cases[] = {{"deployment", &deploymentAuthority(), true}, {"stranger", &stranger, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::TestCertificate server = testsupport::makeServerCertificate(*c.issuer);
        ASSERT_FALSE(server.isNull());
        testsupport::HttpTestServer host;
        ASSERT_TRUE(host.startTls(server.certificate, server.key));
        host.route("GET", QStringLiteral("/secure"), [](const testsupport::RecordedRequest &) {
            return testsupport::Reply::text(
                "<html><head><title>安全页</title></head></html>", 200, "text/html; charset=utf-8");
        });
        Recorder recorder;
        web->setDelegate(&recorder);
        web->loadRequest(host.url(QStringLiteral("/secure")));
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return recorder.finished + recorder.failed == 1; }, 20000));
        EXPECT_EQ(recorder.finished, c.loads ? 1 : 0);
        EXPECT_EQ(host.requestCount(QStringLiteral("/secure")) > 0, c.loads);
        web->setDelegate(nullptr);
    }
    QSslConfiguration::setDefaultConfiguration(trusting);
}

// Starting the engine and the page's process takes seconds: a load shows its progress from the
// moment it is asked for, not once the engine first reports (a blank page without a bar until
// then). The engine's own start of the load at 0 does not take the bar back.
TEST(WebView, ALoadShowsItsProgressFromTheMomentItIsAskedFor)
{
    Window window;
    window.makeKeyAndVisible();
    auto *web = new WebView(Rect(0, 0, 320, 480), &window);
    ASSERT_TRUE(web->engineView());
    QList<double> heard;
    QObject context;
    web->setProgressHandler(&context, [&heard](double progress) { heard << progress; });
    web->loadHtmlString(
        QStringLiteral("<html><body>页</body></html>"), QUrl(QStringLiteral("http://127.0.0.1/")));
    // Before the event loop has run once.
    EXPECT_TRUE(web->isLoading());
    EXPECT_DOUBLE_EQ(web->estimatedProgress(), WebView::kStartProgress);
    ASSERT_EQ(heard, QList<double>{WebView::kStartProgress});
    Recorder recorder;
    web->setDelegate(&recorder);
    ASSERT_TRUE(testsupport::waitUntil([&] { return recorder.finished == 1; }, 20000));
    EXPECT_FALSE(web->isLoading());
    EXPECT_DOUBLE_EQ(heard.last(), 1);
    for (double progress : std::as_const(heard))
        EXPECT_GE(progress, WebView::kStartProgress);
}

// A window readied for pages holds one hidden OpenGL surface that makes it draw through OpenGL
// from its first frame, so the first page does not make the system replace its surface (a
// black window); readying it again adds nothing, and nothing of WebEngine is loaded for it.
// Where no OpenGL context can be made (as offscreen) nothing is added: a surface there broke
// the window's next flush, and a page shown afterwards crashed the app.
TEST(WebView, AReadiedWindowHoldsOneHiddenSurfaceWhereOpenGLWorksAndPagesStillShow)
{
    Window window;
    const bool engineBefore = WebView::isEngineLoaded();
    // As the app does: once the window is on screen, before its first frame.
    window.makeKeyAndVisible();
    WebView::prepareWindow(&window);
    WebView::prepareWindow(&window);
    // On the native window that shows the view (the screen's, where windows share one).
    QWidget *native = static_cast<QWidget &>(window).window();
    const QList<QWidget *> surfaces
        = native->findChildren<QWidget *>(QStringLiteral("webViewSurface"));
    QOpenGLContext probe;
    ASSERT_EQ(surfaces.size(), probe.create() ? 1 : 0);
    EXPECT_EQ(WebView::isEngineLoaded(), engineBefore);
    for (QWidget *surface : surfaces) {
        EXPECT_TRUE(surface->inherits("QOpenGLWidget"));
        EXPECT_FALSE(surface->isVisible());
        // It is no view of the window: nothing lays it out, hit-tests or draws it.
        for (View *sub : window.subviews())
            EXPECT_NE(static_cast<QWidget *>(sub), surface);
    }

    // A page in the readied window loads and draws.
    auto *web = new WebView(Rect(0, 0, 320, 480), &window);
    Recorder recorder;
    web->setDelegate(&recorder);
    web->loadHtmlString(
        QStringLiteral("<html><body>页</body></html>"), QUrl(QStringLiteral("http://127.0.0.1/")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return recorder.finished == 1; }, 20000));
    native->repaint();
}

TEST(WebView, ATapIntoThePageGivesItTheKeyboard)
{
    // The coupon form of the platform is typed into: the tap that focuses a field of the page
    // must also bring the keys to the page, not leave them with the window.
    Window window;
    window.makeKeyAndVisible();
    ui::test::activate();
    auto *web = new WebView(Rect(0, 0, 320, 480), &window);
    Recorder recorder;
    web->setDelegate(&recorder);
    web->loadHtmlString(QStringLiteral("<html><body style='margin:0'><input id='f' "
                                       "style='width:300px;height:60px'></body></html>"),
        QUrl(QStringLiteral("http://127.0.0.1/")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return recorder.finished == 1; }, 20000));
    QWidget *engine = web->engineView();
    ASSERT_TRUE(engine);
    QWidget *keys = engine->focusProxy() ? engine->focusProxy() : engine;
    EXPECT_NE(QApplication::focusWidget(), keys);
    ASSERT_TRUE(ui::test::tap(web, Point(100, 30)));
    EXPECT_TRUE(testsupport::waitUntil([&] { return QApplication::focusWidget() == keys; }, 5000))
        << "the keys go to "
        << (QApplication::focusWidget()
                   ? qPrintable(QApplication::focusWidget()->metaObject()->className())
                   : "nothing");
}
