// The in-app web page: one platform page in a web view, given the account's auth cookie, the
// app's user agent, the screen and network parameters and the page bridge (Courier) with its
// events. Openers set the URL (and a title or options) before pushing it.
#pragma once

#include "api/ZQData.h"
#include "common/Courier.h"
#include "framework/BaseViewController.h"
#include "shell/MyWebView.h"
#include "ui/Button.h"
#include "ui/ProgressView.h"
#include "ui/web/WebView.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class WebPageViewController : public BaseViewController,
                              public ZQDataDelegate,
                              public ui::WebViewDelegate {
    Q_OBJECT
public:
    static inline const QString kUserAgentDefaultsKey = QStringLiteral("zq_user_agent");
    static inline const QString kUserAgentRegistrationKey = QStringLiteral("UserAgent");
    static inline const QString kUserAgentFormat = QStringLiteral("%@-Orbilo-institution-%@");
    static inline const QString kCookieName = QStringLiteral("ORG_AUTH_TOKEN");
    static inline const QString kHideTitleKey = QStringLiteral("hideTitle");
    static inline const QString kCloseTitle = QStringLiteral("关闭");
    static inline const QString kShareTitle = QStringLiteral("分享");
    static inline const QString kHelpImage = QStringLiteral("ic_help");
    static inline const QString kInfoContactKey = QStringLiteral("contact");
    // Deployment settings (DeployConfig): the hosts whose https pages may use the bridge and
    // get the cookie, the platform's cookie domain and the maker's development cookie domain
    // (test and development environments only).
    static constexpr const char *kBridgeHostsSetting = "webBridgeHosts";
    static constexpr const char *kCookieDomainSetting = "webCookieDomain";
    static constexpr const char *kDevCookieDomainSetting = "webDevCookieDomain";
    static constexpr double kProgressBarHeight = 3;
    // How long the full bar takes to fade once the page has loaded.
    static constexpr double kProgressFadeSeconds = 0.27;
    static constexpr double kStatusStripHeight = 20;

    explicit WebPageViewController(QObject *parent = nullptr);
    ~WebPageViewController() override;

    // Stores the text; a "hideTitle" query parameter sets hideTitle ("1"/"true" or "0").
    void setUrlPath(const QString &urlPath);
    QString urlPath() const { return _urlPath; }

    bool enableShare() const { return _enableShare; }
    void setEnableShare(bool on) { _enableShare = on; }
    bool showButtomShareBtn() const { return _showButtomShareBtn; }
    void setShowButtomShareBtn(bool on) { _showButtomShareBtn = on; }
    bool signupCompleted() const { return _signupCompleted; }
    void setSignupCompleted(bool on) { _signupCompleted = on; }
    bool hideTitle() const { return _hideTitle; }
    void setHideTitle(bool on) { _hideTitle = on; }
    // The screen a charge flow started from this page returns to.
    ui::ViewController *controller() const { return _controller; }
    void setController(ui::ViewController *controller) { _controller = controller; }
    // The opener's context; "contact" is the chat peer (an IM user or group object) a coupon
    // goes to.
    sys::DictionaryPtr infoDic() const { return _infoDic; }
    void setInfoDic(const sys::DictionaryPtr &info) { _infoDic = info; }
    QString couponRuleUrl() const { return _couponRuleUrl; }
    void setCouponRuleUrl(const QString &url) { _couponRuleUrl = url; }
    // The share content the page last declared; null until then or after it was cleared.
    sys::DictionaryPtr shareParameters() const { return _shareParameters; }

    MyWebView *webView() const { return _webView; }
    Courier *courier() { return &_courier; }
    ui::ProgressView *progressBar() const { return _progressBar; }
    // The share button in use (bar item's button or the bottom one); null until shown.
    ui::Button *shareButton() const { return _shareButton; }

    bool shouldHiddenNavigationBar() const override { return _hideTitle; }
    void onBack(QObject *sender) override;
    void close();
    void setShareButton();
    void shareAction(QObject *sender);
    void setCouponHelpButton(const sys::Value &dic);
    void couponHelpAction(QObject *sender);
    // The auth cookie for the configured cookie domains, Secure; only for a bridge page.
    void addLocalCookie();
    // Removes the auth cookie of every configured domain.
    static void removeLocalCookie();
    // Captures the engine's own user agent into "zq_user_agent" once.
    static void saveHttpDefaultUser_Agent();
    // "%@-Orbilo-institution-%@" of the captured agent and the app version.
    static QString appUserAgent();
    void addJSListener();

    // Whether a page at `url` may use the bridge and receive the cookie: https on a host of
    // the deployment's list.
    static bool isBridgeUrl(const QUrl &url);
    // The bridge page test for what the web view shows now.
    bool isBridgePage() const;
    // The cookie domains of the current environment (one, or two in test and development).
    static QStringList cookieDomains();

    // Bridge events the screen answers itself.
    void sendCouponToIm(const sys::Value &payload);
    // Sends a coupon link into the chat with `contact` (an IM user or group); the chat
    // screens' sending helper installs it. Until then nothing is sent (and it says so).
    using CouponCardSender
        = std::function<void(const QString &shortUrl, const sys::Value &contact)>;
    static void setCouponCardSender(CouponCardSender sender);

    // Web view delegate.
    bool shouldStartLoadWithRequest(
        ui::WebView *view, const QUrl &url, NavigationType type) override;
    void webViewDidFinishLoad(ui::WebView *view) override;
    void didFailLoadWithError(ui::WebView *view, const sys::Error &error) override;
    void webViewProgressUpdateProgress(double progress);

    // Account events of the main account while the screen listens.
    void dataEvent(ZQData *data, qint64 error, qint64 ope, const QString &error_message,
        const sys::Value &params) override;
    // Whether the screen still listens to the account (loaded and not covered yet).
    bool listensToAccount() const { return _listening; }

    // Sends an event to the page through the bridge, only while it is a bridge page.
    void sendToPage(const QString &type, const sys::DictionaryPtr &payload = nullptr);

Q_SIGNALS:
    // The page finished a load and its title was read.
    void pageTitleRead();

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    class PageAdapter;
    void stopListening();
    void registerBridgeHandler(
        const char *type, std::function<void(WebPageViewController *, const sys::Value &)>);
    void handleLocation(const sys::Value &payload);
    void handleSendCouponPage(const sys::Value &payload);
    void handleFinishCharge(const sys::Value &payload);
    void handleToChat(const sys::Value &payload);
    void showOrderHint();
    void pushWebPage(const QString &url);

    QString _urlPath;
    bool _enableShare = true;
    bool _showButtomShareBtn = false;
    bool _signupCompleted = false;
    bool _hideTitle = false;
    bool _listening = false;
    QPointer<ui::ViewController> _controller;
    sys::DictionaryPtr _infoDic;
    sys::DictionaryPtr _shareParameters;
    QString _couponRuleUrl;
    // Children of the screen's view, which may go first.
    QPointer<MyWebView> _webView;
    QPointer<ui::ProgressView> _progressBar;
    QPointer<ui::Button> _shareButton;
    Courier _courier;
    std::unique_ptr<PageAdapter> _pageAdapter;
};
