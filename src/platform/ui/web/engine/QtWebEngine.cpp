// The web engine module: pages and cookies over Qt WebEngine, for ui::WebView. Loaded by the
// web view when the first page opens; see ui/web/WebEngine.h.
#include "ui/web/WebEngine.h"

#include <QCoreApplication>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace {

using ui::webengine::Navigation;
using ui::webengine::PageEvents;

// Blocks sub-resource requests (images, scripts) to the app's schemes, which are no
// navigation and so never reach the view.
class AppSchemeBlocker final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (schemes.contains(info.requestUrl().scheme().toLower()))
            info.block(true);
    }
    QStringList schemes;
};

// Answers requests that still reach an app scheme (none should: navigations are refused
// first) with a refusal, so nothing in the app's scheme ever loads.
class AppSchemeRefuser final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
};

Navigation navigationOf(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return Navigation::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return Navigation::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return Navigation::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return Navigation::Reload;
    default:
        return Navigation::Other;
    }
}

QWebEnginePage::WebAction webActionOf(ui::webengine::Page::Action action)
{
    switch (action) {
    case ui::webengine::Page::Action::Back:
        return QWebEnginePage::Back;
    case ui::webengine::Page::Action::Forward:
        return QWebEnginePage::Forward;
    case ui::webengine::Page::Action::Reload:
        return QWebEnginePage::Reload;
    case ui::webengine::Page::Action::Stop:
        break;
    }
    return QWebEnginePage::Stop;
}

// Asks the view before each navigation.
class NavigationCheckingPage final : public QWebEnginePage {
public:
    NavigationCheckingPage(QWebEngineProfile *profile, const PageEvents &events)
        : QWebEnginePage(profile), _events(events)
    { }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        return !_events.navigationRequested
            || _events.navigationRequested(url, navigationOf(type), isMainFrame);
    }

private:
    const PageEvents &_events;
};

class QtWebEnginePage final : public ui::webengine::Page {
public:
    QtWebEnginePage(QWebEngineProfile *profile, QWidget *host, PageEvents events)
        : _events(std::move(events)),
          _view(new QWebEngineView(host)),
          _page(new NavigationCheckingPage(profile, _events))
    {
        _view->setAttribute(Qt::WA_TransparentForMouseEvents);
        _view->setPage(_page);
        QObject::connect(_page, &QWebEnginePage::certificateError, _page,
            [this](const QWebEngineCertificateError &error) {
                QWebEngineCertificateError decision = error;
                if (_events.certificateRefused
                    && _events.certificateRefused(
                        error.certificateChain(), error.url(), error.description()))
                    decision.acceptCertificate();
                else
                    decision.rejectCertificate();
            });
        QObject::connect(_page, &QWebEnginePage::loadStarted, _page, [this] {
            if (_events.loadStarted)
                _events.loadStarted(_page->requestedUrl());
        });
        QObject::connect(_page, &QWebEnginePage::loadProgress, _page, [this](int percent) {
            if (_events.loadProgress)
                _events.loadProgress(percent);
        });
        QObject::connect(_page, &QWebEnginePage::loadFinished, _page, [this](bool ok) {
            if (_events.loadFinished)
                _events.loadFinished(ok);
        });
    }
    ~QtWebEnginePage() override
    {
        // The page must go before the view that shows it.
        _view->setPage(nullptr);
        delete _page;
        delete _view;
    }
    QtWebEnginePage(const QtWebEnginePage &) = delete;
    QtWebEnginePage &operator=(const QtWebEnginePage &) = delete;

    QWidget *widget() const override { return _view; }
    void load(const QUrl &url) override { _page->load(url); }
    void setHtml(const QString &html, const QUrl &baseUrl) override
    {
        _page->setHtml(html, baseUrl);
    }
    void trigger(Action action) override { _page->triggerAction(webActionOf(action)); }
    bool isEnabled(Action action) const override
    {
        return _page->action(webActionOf(action))->isEnabled();
    }
    QUrl url() const override { return _page->url(); }
    QString title() const override { return _page->title(); }
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) override
    {
        _page->runJavaScript(script, [done = std::move(done)](const QVariant &result) {
            if (done)
                done(result);
        });
    }
    // Qt keeps the agent per profile; the app sets one agent for all its pages.
    QString userAgent() const override { return _page->profile()->httpUserAgent(); }
    void setUserAgent(const QString &agent) override { _page->profile()->setHttpUserAgent(agent); }

private:
    PageEvents _events;
    QWebEngineView *_view;
    NavigationCheckingPage *_page;
};

class QtWebEngine final : public ui::webengine::Engine {
public:
    explicit QtWebEngine(const QStringList &appSchemes)
        : _blocker(new AppSchemeBlocker(qApp)), _refuser(new AppSchemeRefuser(qApp))
    {
        // WebEngine hands navigations to a scheme it does not know to the desktop instead of
        // the page; a scheme registered before the engine starts reaches the page's checks.
        for (const QString &scheme : appSchemes) {
            QWebEngineUrlScheme known(scheme.toLatin1());
            known.setSyntax(QWebEngineUrlScheme::Syntax::Path);
            known.setFlags(QWebEngineUrlScheme::SecureScheme);
            QWebEngineUrlScheme::registerScheme(known);
        }
        _blocker->schemes = appSchemes;
    }

    void setAppSchemes(const QStringList &schemes) override
    {
        _blocker->schemes = schemes;
        if (_profileReady)
            installSchemeHandlers();
    }

    std::unique_ptr<ui::webengine::Page> createPage(QWidget *host, PageEvents events) override
    {
        // Every page uses the default profile, so the pages share their cookies.
        QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
        if (!_profileReady) {
            profile->setUrlRequestInterceptor(_blocker);
            _profileReady = true;
        }
        installSchemeHandlers();
        return std::make_unique<QtWebEnginePage>(profile, host, std::move(events));
    }

    void setCookie(const QNetworkCookie &cookie, const QUrl &origin) override
    {
        QWebEngineProfile::defaultProfile()->cookieStore()->setCookie(cookie, origin);
    }
    void deleteCookie(const QNetworkCookie &cookie, const QUrl &origin) override
    {
        QWebEngineProfile::defaultProfile()->cookieStore()->deleteCookie(cookie, origin);
    }
    void deleteAllCookies() override
    {
        QWebEngineProfile::defaultProfile()->cookieStore()->deleteAllCookies();
    }
    QString systemUserAgent() override
    {
        // A fresh off-the-record profile has not seen the app's custom agent.
        QWebEngineProfile profile;
        return profile.httpUserAgent();
    }

private:
    void installSchemeHandlers()
    {
        QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
        for (const QString &scheme : _blocker->schemes)
            if (!profile->urlSchemeHandler(scheme.toLatin1()))
                profile->installUrlSchemeHandler(scheme.toLatin1(), _refuser);
    }

    AppSchemeBlocker *_blocker;
    AppSchemeRefuser *_refuser;
    bool _profileReady = false;
};

}  // namespace

extern "C" Q_DECL_EXPORT ui::webengine::Engine *orbiloWebEngine(const QStringList &appSchemes)
{
    // Made once, on the main thread, and kept for the process (its helpers belong to the
    // application object).
    static QtWebEngine *engine = new QtWebEngine(appSchemes);
    return engine;
}
