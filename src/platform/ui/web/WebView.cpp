#include "ui/web/WebView.h"

#include "sys/Logger.h"
#include "ui/Touch.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSslCertificate>
#include <QSslError>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace ui {

namespace {

QStringList &schemes()
{
    static QStringList list;
    return list;
}

// WebEngine's sandbox cannot run as root or in most containers; the environment must say so
// before the engine starts.
void prepareEngine()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// Blocks sub-resource requests (images, scripts) to the app's schemes, which are no
// navigation and so never reach the delegate.
class SchemeBlocker : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (schemes().contains(info.requestUrl().scheme().toLower()))
            info.block(true);
    }
};

// Answers requests that still reach an app scheme (none should: navigations are refused
// first) with a refusal, so nothing in the app's scheme ever loads.
class SchemeRefuser : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
};

void installSchemeHandlers(QWebEngineProfile *profile)
{
    static SchemeRefuser *refuser = new SchemeRefuser(qApp);
    for (const QString &scheme : schemes())
        if (!profile->urlSchemeHandler(scheme.toLatin1()))
            profile->installUrlSchemeHandler(scheme.toLatin1(), refuser);
}

WebViewDelegate::NavigationType navigationType(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return WebViewDelegate::NavigationType::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return WebViewDelegate::NavigationType::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return WebViewDelegate::NavigationType::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return WebViewDelegate::NavigationType::Reload;
    default:
        return WebViewDelegate::NavigationType::Other;
    }
}

}  // namespace

// The page of one web view; asks the view before each navigation.
class WebPage : public QWebEnginePage {
public:
    WebPage(QWebEngineProfile *profile, WebView *view) : QWebEnginePage(profile, view), _view(view)
    { }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        return _view->navigationRequested(url, navigationType(type), isMainFrame);
    }

private:
    WebView *_view;
};

WebView::WebView(const Rect &frame, View *superview) : View(frame, superview)
{
    prepareEngine();
    setBackgroundColor(Color::whiteColor());
    _engine = new QWebEngineView(this);
    _engine->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A profile of its own keeps the user agent per view; cookies are shared through the
    // default profile's store below.
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    static SchemeBlocker *blocker = new SchemeBlocker(qApp);
    profile->setUrlRequestInterceptor(blocker);
    installSchemeHandlers(profile);
    _page = new WebPage(profile, this);
    _engine->setPage(_page);
    // The engine checks certificates against the system's authorities only; a chain that the
    // process's own trusted authorities (the deployment's, Qt's default TLS configuration)
    // verify for the host is accepted too. Verification itself stays on.
    connect(_page, &QWebEnginePage::certificateError, this,
        [](const QWebEngineCertificateError &error) {
            QWebEngineCertificateError decision = error;
            const QList<QSslError> problems
                = QSslCertificate::verify(error.certificateChain(), error.url().host());
            if (!error.certificateChain().isEmpty() && problems.isEmpty())
                decision.acceptCertificate();
            else {
                sys::logWarning("web", "certificate of %@ refused: %@", error.url().host(),
                    problems.isEmpty() ? error.description() : problems.first().errorString());
                decision.rejectCertificate();
            }
        });
    connect(_page, &QWebEnginePage::loadStarted, this, [this] {
        _loading = true;
        _progress = 0;
        _loadingUrl = _page->requestedUrl();
        if (_delegate)
            _delegate->webViewDidStartLoad(this);
    });
    connect(_page, &QWebEnginePage::loadProgress, this, [this](int percent) {
        _progress = percent / 100.0;
        if (_progressContext && _progressHandler)
            _progressHandler(_progress);
    });
    connect(_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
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
    });
}

WebView::~WebView()
{
    // The page must go before the view that shows it.
    _engine->setPage(nullptr);
    delete _page;
}

void WebView::registerAppScheme(const QString &scheme)
{
    const QString s = scheme.toLower();
    if (s.isEmpty() || schemes().contains(s))
        return;
    schemes().append(s);
    // WebEngine hands navigations to a scheme it does not know to the desktop instead of the
    // page; a scheme registered before the application starts reaches the page's checks.
    if (!QCoreApplication::instance()) {
        QWebEngineUrlScheme known(s.toLatin1());
        known.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        known.setFlags(QWebEngineUrlScheme::SecureScheme);
        QWebEngineUrlScheme::registerScheme(known);
    }
}

QStringList WebView::appSchemes()
{
    return schemes();
}

bool WebView::navigationRequested(
    const QUrl &url, WebViewDelegate::NavigationType type, bool mainFrame)
{
    Q_UNUSED(mainFrame);
    QPointer<WebView> self(this);
    const bool allowed = !_delegate || _delegate->shouldStartLoadWithRequest(this, url, type);
    if (!self)
        return false;
    return allowed && !schemes().contains(url.scheme().toLower());
}

void WebView::loadRequest(const QUrl &url)
{
    _loadingUrl = url;
    _page->load(url);
}

void WebView::loadHtmlString(const QString &html, const QUrl &baseUrl)
{
    _loadingUrl = baseUrl;
    _page->setHtml(html, baseUrl.isEmpty() ? QUrl(QStringLiteral("about:blank")) : baseUrl);
}

void WebView::goBack()
{
    _page->triggerAction(QWebEnginePage::Back);
}

void WebView::goForward()
{
    _page->triggerAction(QWebEnginePage::Forward);
}

void WebView::reload()
{
    _page->triggerAction(QWebEnginePage::Reload);
}

void WebView::stopLoading()
{
    _page->triggerAction(QWebEnginePage::Stop);
}

bool WebView::canGoBack() const
{
    return _page->action(QWebEnginePage::Back)->isEnabled();
}

bool WebView::canGoForward() const
{
    return _page->action(QWebEnginePage::Forward)->isEnabled();
}

QUrl WebView::url() const
{
    return _page->url();
}

QString WebView::title() const
{
    return _page->title();
}

void WebView::setProgressHandler(QObject *context, std::function<void(double)> handler)
{
    _progressContext = context;
    _progressHandler = std::move(handler);
}

void WebView::evaluateJavaScript(
    const QString &script, QObject *context, std::function<void(const QVariant &)> done)
{
    QPointer<QObject> guard(context);
    _page->runJavaScript(script, [guard, done](const QVariant &result) {
        if (guard && done)
            done(result);
    });
}

QString WebView::customUserAgent() const
{
    return _page->profile()->httpUserAgent();
}

void WebView::setCustomUserAgent(const QString &agent)
{
    // Qt keeps the agent per profile; the app sets one agent for all its pages.
    _page->profile()->setHttpUserAgent(agent);
}

void WebView::setCookie(const QNetworkCookie &cookie, const QUrl &origin)
{
    prepareEngine();
    QWebEngineProfile::defaultProfile()->cookieStore()->setCookie(cookie, origin);
}

void WebView::deleteCookie(const QNetworkCookie &cookie, const QUrl &origin)
{
    prepareEngine();
    QWebEngineProfile::defaultProfile()->cookieStore()->deleteCookie(cookie, origin);
}

QString WebView::systemUserAgent()
{
    prepareEngine();
    // A fresh off-the-record profile has not seen the app's custom agent.
    QWebEngineProfile profile;
    return profile.httpUserAgent();
}

void WebView::deleteAllCookies()
{
    prepareEngine();
    QWebEngineProfile::defaultProfile()->cookieStore()->deleteAllCookies();
}

void WebView::layoutSubviews()
{
    View::layoutSubviews();
    _engine->setGeometry(bounds().toRect());
}

void WebView::sendMouse(int type, const Touch &touch)
{
    QWidget *target = _engine->focusProxy() ? _engine->focusProxy() : _engine;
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
