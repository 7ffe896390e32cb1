/*
 * Shows a web page inside the app, lends it the login token as a cookie and passes messages
 * between its scripts and the app. viewDidLoad() sets the user agent, puts the cookie in the store
 * and only then starts the load. From there the web view's delegate calls drive the progress bar,
 * the title and the current address, while account events refresh the cookie and reload the page.
 * One test, an https host found in the configured list, decides who gets the token, who may call
 * the bridge and who receives events. setUrlPath() has to run before the view loads, since
 * viewDidLoad() reads the address once.
 */
#include "shell/WebPageViewController.h"

#include "api/Common.h"
#include "api/DeployConfig.h"
#include "api/NSDictionaryJsonObject.h"
#include "api/NSStringURLParam.h"
#include "api/ZQDeployEnv.h"
#include "api/ZQUserAccount.h"
#include "framework/UIViewControllerBarButtonItem.h"
#include "shell/MyWebView.h"
#include "shell/ShareHelper.h"
#include "sys/Dispatch.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "sys/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressView.h"

#include <QNetworkCookie>
#include <QRegularExpression>

namespace {

constexpr const char *kWebPageLog = "web";

// Looked up anew on each use and may be null, so callers check it before they use it.
ZQUserAccount *webPageMainAccount()
{
    return Common::shareInstance()->mainAccount();
}

// A missing setting gives an empty list, and entries that are blank after trimming are dropped.
// For the bridge hosts an empty list means that no page counts as the platform's.
QStringList webPageSettingList(const char *key)
{
    QStringList out;
    const sys::ArrayPtr list = DeployConfig::value(QString::fromLatin1(key)).array();
    if (!list)
        return out;
    for (qsizetype i = 0; i < list->count(); ++i) {
        const QString entry = list->at(i).toString().trimmed();
        if (!entry.isEmpty())
            out << entry;
    }
    return out;
}

// A cookie of the auth token for one domain; its origin is the https site of that domain.
QNetworkCookie webPageCookie(const QString &domain, const QString &token)
{
    QNetworkCookie cookie(WebPageViewController::kCookieName.toUtf8(), token.toUtf8());
    cookie.setDomain(domain);
    cookie.setPath(QStringLiteral("/"));
    // A secure cookie is sent over https only, which matches the https origin it is stored under.
    cookie.setSecure(true);
    return cookie;
}

QUrl webPageCookieOrigin(const QString &domain)
{
    QString host = domain;
    // A cookie domain may begin with a dot, but a host in a URL may not, so leading dots are
    // removed.
    while (host.startsWith(QLatin1Char('.')))
        host.remove(0, 1);
    return QUrl(QStringLiteral("https://") + host + QLatin1Char('/'));
}

}  // namespace

// The bridge's view of the screen's web view: scripts go to the page, late completions are
// tied to the web view's life.
class WebPageViewController::PageAdapter final : public CourierWebView {
public:
    explicit PageAdapter(WebPageViewController *screen) : _screen(screen) { }
    void stringByEvaluatingJavaScriptFromString(const QString &script) override
    {
        // The result of the script is dropped: the callback is empty, and the web view itself is
        // the context.
        if (_screen && _screen->webView())
            _screen->webView()->evaluateJavaScript(script, _screen->webView(), {});
    }
    QObject *courierViewObject() override { return _screen ? _screen->webView() : nullptr; }

private:
    QPointer<WebPageViewController> _screen;
};

WebPageViewController::WebPageViewController(QObject *parent)
    : BaseViewController(parent), _pageAdapter(std::make_unique<PageAdapter>(this))
{
    setHidesBottomBarWhenPushed(true);
}

WebPageViewController::~WebPageViewController()
{
    // The account holds a pointer to this screen as its delegate, so it is taken off before the
    // object goes.
    stopListening();
    if (_webView) {
        // The delegate is cleared before the stop, so that stopping a running load cannot call
        // back into a screen that is being destroyed.
        _webView->setDelegate(nullptr);
        _webView->stopLoading();
    }
}

void WebPageViewController::setUrlPath(const QString &urlPath)
{
    _urlPath = urlPath;
    const sys::DictionaryPtr params = NSStringURLParam::getURLParams(urlPath);
    // Without the parameter the earlier setting stays, so a link inside the page that does not
    // mention it keeps the title as it was.
    if (params && params->contains(kHideTitleKey)) {
        _hideTitle = NSDictionaryJsonObject::boolValueForKey(
            sys::Value(params), kHideTitleKey, _hideTitle);
    }
}

void WebPageViewController::saveHttpDefaultUser_Agent()
{
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    defaults.setObject(ui::WebView::systemUserAgent(), kUserAgentDefaultsKey);
    defaults.synchronize();
}

QString WebPageViewController::appUserAgent()
{
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    // The system agent is read and stored on the first call only. Later calls build on the stored
    // text until saveHttpDefaultUser_Agent() runs again.
    if (defaults.objectForKey(kUserAgentDefaultsKey).isNothing())
        saveHttpDefaultUser_Agent();
    const QString system = defaults.stringForKey(kUserAgentDefaultsKey);
    return sys::format(kUserAgentFormat, system, Common::shareInstance()->app_version());
}

void WebPageViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setBackArrow();
    const QString agent = appUserAgent();
    addJSListener();

    view()->setBackgroundColor(ui::Color::rgb(252, 126, 35));
    _webView = new MyWebView(view()->bounds(), view());
    _webView->setDelegate(this);
    _webView->setCustomUserAgent(agent);
    _webView->setProgressHandler(
        this, [this](double progress) { webViewProgressUpdateProgress(progress); });

    if (!_urlPath.startsWith(QLatin1String("http:"))
        && !_urlPath.startsWith(QLatin1String("https:"))) {
        // Nothing to show: the screen leaves at once, after the push that brought it ends.
        QPointer<WebPageViewController> self(this);
        sys::dispatchMain(this, [self] {
            ui::NavigationController *nav = self ? self->navigationController() : nullptr;
            if (!nav)
                return;
            // If another screen has been pushed on top in the meantime, a pop would remove that
            // one. This screen is then cut out of the middle of the stack instead.
            if (nav->topViewController() == self) {
                nav->popViewController(false);
            } else {
                QList<ui::ViewController *> stack = nav->viewControllers();
                stack.removeAll(self.data());
                nav->setViewControllers(stack, false);
            }
        });
        // Leaves before the progress bar and the account listener exist, so the other methods must
        // cope without them.
        return;
    }
    sys::logInfo(kWebPageLog, "webview url:--%@---", _urlPath);
    const QUrl url(_urlPath, QUrl::StrictMode);
    // The cookie goes in before loadRequest(), so that the first request already carries the
    // token.
    if (url.isValid())
        addLocalCookie();
    // The bar is there before the load starts, so that it shows the load's first progress.
    _progressBar = new ui::ProgressView(ui::ProgressView::Style::Bar, view());
    _progressBar->setProgressTintColor(ui::Color::rgb(252, 126, 35));
    _progressBar->setTrackTintColor(ui::Color::clear());
    _progressBar->setProgress(0);
    // An address that fails the strict parse, for instance one with a raw space, is still loaded
    // through Qt's tolerant parse, but without the cookie step above.
    _webView->loadRequest(url.isValid() ? url : QUrl(_urlPath));
    if (ZQUserAccount *account = webPageMainAccount()) {
        account->addDelegate(this);
        // Records that the delegate was added, so that stopListening() removes it exactly once.
        _listening = true;
    }
    viewDidLayoutSubviews();
}

void WebPageViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    if (!_webView)
        return;
    const ui::Rect bounds = view()->bounds();
    const double top = _hideTitle ? kStatusStripHeight : 0;
    // The page starts below the status strip when the title is hidden. The height is held at zero
    // or more, for a view shorter than the strip.
    _webView->setFrame(ui::Rect(0, top, bounds.width(), std::max(0.0, bounds.height() - top)));
    if (_progressBar)
        _progressBar->setFrame(ui::Rect(0, top, bounds.width(), kProgressBarHeight));
}

void WebPageViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Account events reach a page only until it is first covered.
    stopListening();
}

// Runs when the screen is covered and again from the destructor; the flag turns the second call
// into a no-op.
void WebPageViewController::stopListening()
{
    if (!_listening)
        return;
    _listening = false;
    if (ZQUserAccount *account = webPageMainAccount())
        account->removeDelegate(this);
}

bool WebPageViewController::isBridgeUrl(const QUrl &url)
{
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return false;
    // The whole host must match an entry, so listing a domain does not admit its subdomains.
    return webPageSettingList(kBridgeHostsSetting).contains(url.host(), Qt::CaseInsensitive);
}

// Judges the page now in the web view, not _urlPath, which already changes when a load is only
// requested.
bool WebPageViewController::isBridgePage() const
{
    return _webView && isBridgeUrl(_webView->url());
}

QStringList WebPageViewController::cookieDomains()
{
    QStringList domains;
    const QString platform = DeployConfig::string(QString::fromLatin1(kCookieDomainSetting));
    if (!platform.isEmpty())
        domains << platform;
    const qint64 env = ZQDeployEnv::sharedInstance()->envType();
    if (env == ZQDeployEnv::kEnvTest || env == ZQDeployEnv::kEnvDevelopment) {
        const QString dev = DeployConfig::string(QString::fromLatin1(kDevCookieDomainSetting));
        // When both settings name the same domain it is listed once, so the cookie is set once.
        if (!dev.isEmpty() && !domains.contains(dev))
            domains << dev;
    }
    return domains;
}

// Works on _urlPath, so it follows the page's own navigation. It does nothing while nobody is
// logged in or the token is empty, which lets callers run it without checking first.
void WebPageViewController::addLocalCookie()
{
    const QUrl url(_urlPath, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return;
    // The token goes only to the platform's own https pages.
    if (!isBridgeUrl(url))
        return;
    ZQUserAccount *account = webPageMainAccount();
    if (!account || !account->isLogin() || account->authToken().isEmpty())
        return;
    for (const QString &domain : cookieDomains())
        ui::WebView::setCookie(
            webPageCookie(domain, account->authToken()), webPageCookieOrigin(domain));
}

void WebPageViewController::removeLocalCookie()
{
    QStringList domains;
    // Both domains are cleared whatever the environment, unlike in cookieDomains(), so a cookie
    // set under a test environment goes too.
    for (const char *key : {kCookieDomainSetting, kDevCookieDomainSetting}) {
        const QString domain = DeployConfig::string(QString::fromLatin1(key));
        if (!domain.isEmpty())
            domains << domain;
    }
    // A cookie is identified by its name, domain and path, so the token value can stay empty here.
    for (const QString &domain : domains)
        ui::WebView::deleteCookie(webPageCookie(domain, QString()), webPageCookieOrigin(domain));
}

bool WebPageViewController::shouldStartLoadWithRequest(
    ui::WebView *, const QUrl &url, NavigationType)
{
    static const QRegularExpression httpScheme(QStringLiteral("^https?"));
    // Keeps _urlPath on the address being requested, for the cookie check after a later login and
    // for the failure log. Bridge addresses have another scheme and leave it alone. The fully
    // encoded form is used because addLocalCookie() parses it strictly.
    if (httpScheme.match(url.scheme()).hasMatch())
        setUrlPath(url.toString(QUrl::FullyEncoded));
    sys::logDebug(kWebPageLog, "request url:%@", url.toString());
    // The page that sends the message is tested, not the message's own address, which carries the
    // bridge scheme and could never pass as https.
    if (url.scheme() == QLatin1String(Courier::kScheme) && !isBridgePage()) {
        sys::logWarning(kWebPageLog, "bridge message from a page outside the platform dropped");
        return false;
    }
    // The bridge sees the remaining requests, and its answer decides whether the load goes on.
    return _courier.webView(_pageAdapter.get(), url);
}

void WebPageViewController::webViewDidFinishLoad(ui::WebView *)
{
    if (!_webView)
        return;
    webViewProgressUpdateProgress(1);
    QPointer<WebPageViewController> self(this);
    // The title arrives later, when the screen may be gone, hence the guarded pointer. The signal
    // follows setTitle(), so listeners find the new title in place.
    _webView->evaluateJavaScript(
        QStringLiteral("document.title"), this, [self](const QVariant &result) {
            if (!self)
                return;
            self->setTitle(result.toString());
            Q_EMIT self->pageTitleRead();
        });
}

void WebPageViewController::didFailLoadWithError(ui::WebView *, const sys::Error &error)
{
    sys::logError(
        kWebPageLog, "webView didFailLoadWithError[url:%@][error:%@]", _urlPath, error.message);
    // A failed load also fills the bar, so that it fades instead of standing half full.
    webViewProgressUpdateProgress(1);
}

void WebPageViewController::webViewProgressUpdateProgress(double progress)
{
    // The bar only moves forward: at 0.6 a report of 0.4 is ignored. A second report of 1 is
    // dropped too, so the fade is not started again.
    if (!_progressBar || progress <= _progressBar->progress())
        return;
    _progressBar->setProgress(std::min(progress, 1.0), true);
    // The loaded page shows without a full-width bar across its top.
    if (progress >= 1) {
        QPointer<ui::ProgressView> bar = _progressBar;
        ui::animate(this, kProgressFadeSeconds, [bar] {
            if (bar)
                bar->setAlpha(0);
        });
    }
}

void WebPageViewController::onBack(QObject *sender)
{
    // Leaves the screen only when the page has no history left; otherwise back moves within the
    // page.
    if (!_webView || !_webView->canGoBack()) {
        BaseViewController::onBack(sender);
        return;
    }
    _webView->goBack();
    // The item that shows is the one of the screen that sits in the navigation stack itself.
    ui::ViewController *screen = this;
    // When this screen is embedded in another, climbs until the parent is the navigation
    // controller or there is none.
    while (screen->parentViewController()
        && !qobject_cast<ui::NavigationController *>(screen->parentViewController()))
        screen = screen->parentViewController();
    ui::NavigationItem *item = screen->navigationItem();
    const QList<ui::BarButtonItem *> left = item->leftBarButtonItems();
    // The first step back turns the lone arrow into arrow and close button. The next one finds two
    // items and stops here, so no second close button appears.
    if (left.size() >= 2)
        return;
    auto *closeItem = new ui::BarButtonItem(kCloseTitle, ui::BarButtonItem::Style::Plain, item);
    QPointer<WebPageViewController> self(this);
    closeItem->setAction(this, [self](ui::BarButtonItem *) {
        if (self)
            self->close();
    });
    QList<ui::BarButtonItem *> items;
    if (!left.isEmpty())
        items << left.first();
    items << closeItem;
    item->setLeftBarButtonItems(items);
}

void WebPageViewController::close()
{
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void WebPageViewController::setShareButton()
{
    // The button is made once, so the choice between bottom and right placement has to be set
    // before the first call.
    if (!_enableShare || _shareButton)
        return;
    auto action = [this](QObject *sender) { shareAction(sender); };
    if (_showButtomShareBtn)
        _shareButton
            = UIViewControllerBarButtonItem::zq_setBottomString(this, action, kShareTitle, view());
    else
        _shareButton = UIViewControllerBarButtonItem::zq_setRightString(this, action, kShareTitle);
}

void WebPageViewController::shareAction(QObject *)
{
    ShareHelper::shareWebViewWithDic(
        _shareParameters ? sys::Value(_shareParameters) : sys::Value());
}

void WebPageViewController::setCouponHelpButton(const sys::Value &dic)
{
    _couponRuleUrl = NSDictionaryJsonObject::stringValueForKey(dic, QStringLiteral("url"), "");
    UIViewControllerBarButtonItem::zq_setRightButton(
        this, [this](QObject *sender) { couponHelpAction(sender); }, kHelpImage);
}

void WebPageViewController::couponHelpAction(QObject *)
{
    // The button is shown even when the dictionary has no address; a tap then does nothing.
    if (!_couponRuleUrl.isEmpty())
        pushWebPage(_couponRuleUrl);
}

void WebPageViewController::pushWebPage(const QString &url)
{
    ui::NavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *page = new WebPageViewController;
    // Set before the push, because the new page reads its address when its view loads.
    page->setUrlPath(url);
    nav->pushViewController(page, true);
}

// The test is made at the moment of sending, so a user who has followed a link to another site
// gets no account events delivered there.
void WebPageViewController::sendToPage(const QString &type, const sys::DictionaryPtr &payload)
{
    if (!isBridgePage()) {
        sys::logWarning(kWebPageLog, "event %@ not sent: the page is outside the platform", type);
        return;
    }
    _courier.send(type, payload, _pageAdapter.get());
}

void WebPageViewController::dataEvent(
    ZQData *data, qint64 error, qint64 ope, const QString &, const sys::Value &)
{
    if (!_webView)
        return;
    if (data && data == webPageMainAccount()) {
        if (ope == kZQDataOpeLogin) {
            // The error is not looked at here, since addLocalCookie() checks for itself that the
            // account is logged in.
            addLocalCookie();
        } else if (ope == kZQDataOpeLogout || ope == kZQDataOpeKickedOut) {
            // Sent while the old page is still loaded, ahead of the reload below, and being kicked
            // out counts as a logout.
            sendToPage(QStringLiteral("removeUserInfo"));
            sendToPage(QStringLiteral("removeAuthToken"));
            // A signed-out token must not stay in the store for the next page.
            removeLocalCookie();
        }
    }
    // Comes after the cookie changes, so that the new request goes out with the store as it now
    // stands.
    _webView->reload();
    // Only a login without an error is announced to the page.
    if (error == 0 && ope == kZQDataOpeLogin)
        sendToPage(QStringLiteral("login"));
}
