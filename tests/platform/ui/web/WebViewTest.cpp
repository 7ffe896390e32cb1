// The web view on Qt WebEngine, offscreen: WebEngine loaded only with the first view, a local
// page, script evaluation and the app's own URL scheme caught before it loads.
#include "ui/web/WebView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QOpenGLContext>

#include <gtest/gtest.h>

using namespace ui;

namespace {

// The app registers its scheme in main(), before the application object exists.
const bool kSchemeRegistered = [] {
    WebView::registerAppScheme(QStringLiteral("orbilo"));
    return true;
}();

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
