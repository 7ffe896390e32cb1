#include "ui/web/WebView.h"

#include "sys/HttpClient.h"
#include "sys/Logger.h"
#include "ui/Touch.h"
#include "ui/web/WebEngine.h"

#include <QApplication>
#include <QLibrary>
#include <QMouseEvent>
#include <QSslCertificate>
#include <QSslError>

#include <algorithm>
#if QT_CONFIG(opengl)
#include <QOpenGLContext>
#include <QOpenGLWidget>
#endif

#if QT_CONFIG(opengl)
QT_BEGIN_NAMESPACE
// Qt Gui's setter of the context every OpenGL context shares with; WebEngine's own start-up
// sets it through the same function.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE
#endif

// Where the build put the WebEngine module (generated).
extern const char kOrbiloWebEngineModule[];

namespace ui {

namespace {

QStringList &webViewSchemes()
{
    static QStringList list;
    return list;
}

#if QT_CONFIG(opengl)
QOpenGLContext *g_webViewShareContext = nullptr;

void webViewDeleteShareContext()
{
    qt_gl_set_global_share_context(nullptr);
    delete g_webViewShareContext;
    g_webViewShareContext = nullptr;
}
#endif

// What WebEngine does when it is linked and starts with the application: a context that its
// renderer shares textures with. Made here, once the first page is wanted, before the module is
// loaded (its start checks for one).
void webViewShareOpenGLContexts()
{
#if QT_CONFIG(opengl)
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication *>(qApp))
        return;
    g_webViewShareContext = new QOpenGLContext;
    g_webViewShareContext->setFormat(QSurfaceFormat::defaultFormat());
    // Without OpenGL (the offscreen platform) this fails and the engine draws in software.
    g_webViewShareContext->create();
    qt_gl_set_global_share_context(g_webViewShareContext);
    qAddPostRoutine(webViewDeleteShareContext);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
}

bool g_webViewEngineLoaded = false;

webengine::Engine *webViewLoadEngine()
{
    // WebEngine's sandbox cannot run as root or in most containers; the environment must say so
    // before the engine starts.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The pages' certificates are judged against the process's trusted authorities.
    sys::HttpClient::prepareConnections();
    webViewShareOpenGLContexts();
    QLibrary module(QString::fromUtf8(kOrbiloWebEngineModule));
    const auto entry
        = reinterpret_cast<webengine::EntryPoint>(module.resolve(webengine::kEntryPointName));
    if (!entry) {
        sys::logError("web", "the web engine module could not be loaded: %@", module.errorString());
        return nullptr;
    }
    g_webViewEngineLoaded = true;
    webengine::Engine *engine = entry(webViewSchemes());
    // The authorities the process trusts beyond the system's (the deployment's) are the
    // engine's too, before it starts.
    QString problem;
    if (engine && !engine->trustAuthorities(sys::HttpClient::addedAuthorities(), &problem))
        sys::logWarning("web", "the web engine does not trust the deployment: %@", problem);
    return engine;
}

WebViewDelegate::NavigationType webViewNavigationType(webengine::Navigation type)
{
    switch (type) {
    case webengine::Navigation::LinkClicked:
        return WebViewDelegate::NavigationType::LinkClicked;
    case webengine::Navigation::FormSubmitted:
        return WebViewDelegate::NavigationType::FormSubmitted;
    case webengine::Navigation::BackForward:
        return WebViewDelegate::NavigationType::BackForward;
    case webengine::Navigation::Reload:
        return WebViewDelegate::NavigationType::Reload;
    case webengine::Navigation::FormResubmitted:
        return WebViewDelegate::NavigationType::FormResubmitted;
    case webengine::Navigation::Other:
        break;
    }
    return WebViewDelegate::NavigationType::Other;
}

// The chain is accepted when the process's own trusted authorities (the deployment's, Qt's
// default TLS configuration) verify it for the host: the engine checks against the system's
// authorities only. Verification itself stays on.
bool webViewAcceptsChain(const QList<QSslCertificate> &chain, const QUrl &url, const QString &why)
{
    const QList<QSslError> problems = QSslCertificate::verify(chain, url.host());
    if (!chain.isEmpty() && problems.isEmpty())
        return true;
    sys::logWarning("web", "certificate of %@ refused: %@", url.host(),
        problems.isEmpty() ? why : problems.first().errorString());
    return false;
}

}  // namespace

webengine::Engine *WebView::engine()
{
    static webengine::Engine *const loaded = webViewLoadEngine();
    return loaded;
}

bool WebView::isEngineLoaded()
{
    return g_webViewEngineLoaded;
}

WebView::WebView(const Rect &frame, View *superview) : View(frame, superview)
{
    setBackgroundColor(Color::whiteColor());
    webengine::Engine *web = engine();
    if (!web)
        return;
    webengine::PageEvents events;
    events.navigationRequested = [this](const QUrl &url, webengine::Navigation type, bool main) {
        return navigationRequested(url, webViewNavigationType(type), main);
    };
    events.loadStarted = [this](const QUrl &requested) {
        _loadingUrl = requested;
        reportProgress(kStartProgress);
        if (_delegate)
            _delegate->webViewDidStartLoad(this);
    };
    events.loadProgress = [this](int percent) {
        // The engine starts each load at 0: what was shown since the request stays.
        if (_loading)
            reportProgress(std::max(kStartProgress, percent / 100.0));
    };
    events.loadFinished = [this](bool ok) {
        _loading = false;
        _progress = 1;
        if (_progressContext && _progressHandler)
            _progressHandler(1);
        if (!_delegate)
            return;
        if (ok) {
            _delegate->webViewDidFinishLoad(this);
            return;
        }
        sys::Error error(
            QString::fromLatin1(kErrorDomain), kErrorLoadFailed, QStringLiteral("无法加载网页"));
        auto info = sys::Dictionary::create();
        info->set(QString::fromLatin1(kFailingUrlKey), _loadingUrl.toString());
        error.userInfo = sys::Value(info);
        _delegate->didFailLoadWithError(this, error);
    };
    events.certificateRefused = &webViewAcceptsChain;
    _page = web->createPage(this, std::move(events));
    // A child widget made inside a view already on screen stays hidden until it is shown: a
    // web view added to a screen that shows already (a page whose address arrives later)
    // would stay blank.
    if (_page && _page->widget())
        _page->widget()->show();
}

WebView::~WebView()
{
    // A page going away answers its scripts still pending, while their callers may be half
    // destroyed themselves (a screen deleting its views): those answers are dropped.
    *_scriptsAnswered = false;
    // The page may still report while it goes: before the members its reports touch.
    _page.reset();
}

void WebView::registerAppScheme(const QString &scheme)
{
    const QString s = scheme.toLower();
    if (s.isEmpty() || webViewSchemes().contains(s))
        return;
    webViewSchemes().append(s);
    // A scheme added once the engine runs is too late for WebEngine to learn, but still loads
    // nothing.
    if (g_webViewEngineLoaded)
        engine()->setAppSchemes(webViewSchemes());
}

QStringList WebView::appSchemes()
{
    return webViewSchemes();
}

QWidget *WebView::engineView() const
{
    return _page ? _page->widget() : nullptr;
}

bool WebView::navigationRequested(
    const QUrl &url, WebViewDelegate::NavigationType type, bool mainFrame)
{
    Q_UNUSED(mainFrame);
    QPointer<WebView> self(this);
    const bool allowed = !_delegate || _delegate->shouldStartLoadWithRequest(this, url, type);
    if (!self)
        return false;
    return allowed && !webViewSchemes().contains(url.scheme().toLower());
}

void WebView::prepareWindow(QWidget *window)
{
#if QT_CONFIG(opengl)
    // Where no OpenGL context can be made (no GL library, an offscreen platform) pages draw in
    // software and the window never changes its surface; a GL surface there only breaks the
    // window's later flushes. The offscreen and minimal platforms have no OpenGL widgets even
    // where they make a context (offscreen does over GLX when DISPLAY is set), and one crashes.
    static const bool canComposite = [] {
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
            return false;
        QOpenGLContext probe;
        return probe.create();
    }();
    if (!window || !canComposite)
        return;
    window = window->window();
    if (window->findChild<QOpenGLWidget *>(
            QStringLiteral("webViewSurface"), Qt::FindDirectChildrenOnly))
        return;
    // Never shown, never drawn: its presence alone makes the window draw through OpenGL.
    auto *surface = new QOpenGLWidget(window);
    surface->setObjectName(QStringLiteral("webViewSurface"));
    surface->setAttribute(Qt::WA_TransparentForMouseEvents);
    surface->setGeometry(0, 0, 1, 1);
    surface->hide();
#else
    Q_UNUSED(window);
#endif
}

void WebView::reportProgress(double progress)
{
    _loading = true;
    _progress = progress;
    if (_progressContext && _progressHandler)
        _progressHandler(_progress);
}

void WebView::loadRequest(const QUrl &url)
{
    _loadingUrl = url;
    if (!_page)
        return;
    // Shown before the engine has even started the load (the page's process starts first).
    reportProgress(kStartProgress);
    _page->load(url);
}

void WebView::loadHtmlString(const QString &html, const QUrl &baseUrl)
{
    _loadingUrl = baseUrl;
    if (!_page)
        return;
    reportProgress(kStartProgress);
    if (_page)
        _page->setHtml(html, baseUrl.isEmpty() ? QUrl(QStringLiteral("about:blank")) : baseUrl);
}

void WebView::goBack()
{
    if (_page)
        _page->trigger(webengine::Page::Action::Back);
}

void WebView::goForward()
{
    if (_page)
        _page->trigger(webengine::Page::Action::Forward);
}

void WebView::reload()
{
    if (_page)
        _page->trigger(webengine::Page::Action::Reload);
}

void WebView::stopLoading()
{
    if (_page)
        _page->trigger(webengine::Page::Action::Stop);
}

bool WebView::canGoBack() const
{
    return _page && _page->isEnabled(webengine::Page::Action::Back);
}

bool WebView::canGoForward() const
{
    return _page && _page->isEnabled(webengine::Page::Action::Forward);
}

QUrl WebView::url() const
{
    return _page ? _page->url() : QUrl();
}

QString WebView::title() const
{
    return _page ? _page->title() : QString();
}

void WebView::setProgressHandler(QObject *context, std::function<void(double)> handler)
{
    _progressContext = context;
    _progressHandler = std::move(handler);
}

void WebView::evaluateJavaScript(
    const QString &script, QObject *context, std::function<void(const QVariant &)> done)
{
    if (!_page)
        return;
    QPointer<QObject> guard(context);
    _page->runJavaScript(
        script, [guard, done, answered = _scriptsAnswered](const QVariant &result) {
            if (*answered && guard && done)
                done(result);
        });
}

QString WebView::customUserAgent() const
{
    return _page ? _page->userAgent() : QString();
}

void WebView::setCustomUserAgent(const QString &agent)
{
    if (_page)
        _page->setUserAgent(agent);
}

void WebView::setCookie(const QNetworkCookie &cookie, const QUrl &origin)
{
    if (webengine::Engine *web = engine())
        web->setCookie(cookie, origin);
}

void WebView::deleteCookie(const QNetworkCookie &cookie, const QUrl &origin)
{
    if (webengine::Engine *web = engine())
        web->deleteCookie(cookie, origin);
}

QString WebView::systemUserAgent()
{
    webengine::Engine *web = engine();
    return web ? web->systemUserAgent() : QString();
}

void WebView::deleteAllCookies()
{
    if (webengine::Engine *web = engine())
        web->deleteAllCookies();
}

void WebView::layoutSubviews()
{
    View::layoutSubviews();
    if (_page)
        _page->widget()->setGeometry(bounds().toRect());
}

void WebView::sendMouse(int type, const Touch &touch)
{
    QWidget *engineWidget = engineView();
    if (!engineWidget)
        return;
    QWidget *target = engineWidget->focusProxy() ? engineWidget->focusProxy() : engineWidget;
    // Touches reach the page as sent events, which move no keyboard focus: a tap into a form
    // field of the page gives the page the keys, as a click into the engine would.
    if (type == QEvent::MouseButtonPress && !target->hasFocus())
        target->setFocus(Qt::MouseFocusReason);
    const QPointF local = touch.locationIn(this);
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent e(QEvent::Type(type), local, global,
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

void WebView::touchesBegan(const Touch &touch)
{
    sendMouse(QEvent::MouseButtonPress, touch);
}

void WebView::touchesMoved(const Touch &touch)
{
    sendMouse(QEvent::MouseMove, touch);
}

void WebView::touchesEnded(const Touch &touch)
{
    sendMouse(QEvent::MouseButtonRelease, touch);
}

}  // namespace ui
