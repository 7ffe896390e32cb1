// The web engine module: pages and cookies over Qt WebEngine, for ui::WebView. Loaded by the
// web view when the first page opens; see ui/web/WebEngine.h.
#include "ui/web/WebEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

// NSS names a structure member "slots", which Qt's keyword macro would replace.
#pragma push_macro("slots")
#undef slots
#include <cert.h>
#include <certdb.h>
#include <nss.h>
#include <pk11pub.h>
#include <secmod.h>
#pragma pop_macro("slots")

namespace {

using ui::webengine::Navigation;

// The pages are a Chinese user's: the engine's own texts (error pages, form controls) and its
// date and number formats follow Chromium's language, which it reads once from its flags when it
// starts; the servers learn the language from Accept-Language.
constexpr char kChromiumFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
constexpr char kPageLanguageFlag[] = "--lang=zh-CN";
const QString kAcceptLanguage = QStringLiteral("zh-CN,zh;q=0.9");

// Chromium's certificate check reads its trust from NSS, which it starts itself, on the user's
// own NSS database. NSS is started here first instead, on a database of the process's own in a
// folder that goes with the process, holding the authorities trusted to issue server
// certificates; Chromium's later start of NSS keeps it (a second start changes nothing) and
// adds the system's roots as it always does. So the user's database is never written, and a
// page of the deployment verifies as any other: the refused-certificate event stays for
// chains nobody trusts. When NSS already runs, the database joins it as a further slot.
bool trustInNss(const QList<QSslCertificate> &authorities, QString *problem)
{
    static QTemporaryDir folder;
    if (!folder.isValid()) {
        *problem = QStringLiteral("no folder for the certificate database");
        return false;
    }
    const QByteArray configDir = "sql:" + QFile::encodeName(folder.path());
    PK11SlotInfo *slot = nullptr;
    if (!NSS_IsInitialized()) {
        if (NSS_InitReadWrite(configDir.constData()) != SECSuccess) {
            *problem = QStringLiteral("NSS did not start (error %1)").arg(PORT_GetError());
            return false;
        }
        slot = PK11_GetInternalKeySlot();
    } else {
        const QByteArray userDb
            = "configdir='" + configDir + "' tokenDescription='Orbilo deployment authorities'";
        slot = SECMOD_OpenUserDB(userDb.constData());
    }
    if (!slot) {
        *problem = QStringLiteral("no NSS slot (error %1)").arg(PORT_GetError());
        return false;
    }
    if (PK11_NeedUserInit(slot))
        PK11_InitPin(slot, nullptr, "");
    CERTCertTrust serverAuthority{};
    CERT_DecodeTrustString(&serverAuthority, "C,,");
    bool all = true;
    int index = 0;
    for (const QSslCertificate &authority : authorities) {
        QByteArray der = authority.toDer();
        SECItem item{siBuffer, reinterpret_cast<unsigned char *>(der.data()),
            static_cast<unsigned int>(der.size())};
        CERTCertificate *cert
            = CERT_NewTempCertificate(CERT_GetDefaultCertDB(), &item, nullptr, PR_FALSE, PR_TRUE);
        const QByteArray nickname = "orbilo-authority-" + QByteArray::number(++index);
        const bool kept = cert
            && PK11_ImportCert(slot, cert, CK_INVALID_HANDLE, nickname.constData(), PR_FALSE)
                == SECSuccess
            && CERT_ChangeCertTrust(CERT_GetDefaultCertDB(), cert, &serverAuthority) == SECSuccess;
        if (!kept) {
            all = false;
            *problem = QStringLiteral("%1 not trusted (error %2)")
                           .arg(authority.subjectDisplayName())
                           .arg(PORT_GetError());
        }
        if (cert)
            CERT_DestroyCertificate(cert);
    }
    PK11_FreeSlot(slot);
    return all;
}

void runEngineInChinese()
{
    QByteArray flags = qgetenv(kChromiumFlagsVariable);
    // A language set from outside (a developer's own flags) stays.
    if (flags.contains("--lang="))
        return;
    if (!flags.isEmpty())
        flags += ' ';
    qputenv(kChromiumFlagsVariable, flags + kPageLanguageFlag);
}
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
        // Before any profile or page exists: that is when the engine starts.
        runEngineInChinese();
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
            profile->setHttpAcceptLanguage(kAcceptLanguage);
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
    bool trustAuthorities(const QList<QSslCertificate> &authorities, QString *problem) override
    {
        QString ignored;
        return authorities.isEmpty() || trustInNss(authorities, problem ? problem : &ignored);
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
