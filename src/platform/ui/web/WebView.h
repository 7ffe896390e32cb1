// A web view over Qt WebEngine: loads requests or HTML with a base URL, navigates, runs
// scripts, and hands navigations to the app's own URL schemes to its delegate instead of
// loading them. WebEngine itself is a module loaded when the first view is made (or a cookie
// is first set), never at start-up.
#pragma once

#include "sys/Error.h"
#include "ui/View.h"

#include <QNetworkCookie>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

namespace ui {

namespace webengine {
class Engine;
class Page;
}  // namespace webengine

class WebView;

class WebViewDelegate {
public:
    enum class NavigationType {
        LinkClicked,
        FormSubmitted,
        BackForward,
        Reload,
        FormResubmitted,
        Other
    };
    virtual ~WebViewDelegate() = default;
    // Asked before every navigation of the page or of a frame in it; false stops it. A URL in
    // one of the app's schemes is never loaded, whatever the answer.
    virtual bool shouldStartLoadWithRequest(WebView *view, const QUrl &url, NavigationType type)
    {
        Q_UNUSED(url);
        Q_UNUSED(type);
        return view != nullptr;
    }
    virtual void webViewDidStartLoad(WebView *view) { Q_UNUSED(view); }
    virtual void webViewDidFinishLoad(WebView *view) { Q_UNUSED(view); }
    // The error's user info holds "NSErrorFailingURLStringKey" with the failing URL.
    virtual void didFailLoadWithError(WebView *view, const sys::Error &error)
    {
        Q_UNUSED(view);
        Q_UNUSED(error);
    }
};

class WebView : public View {
    Q_OBJECT
public:
    static constexpr const char *kErrorDomain = "WebKitErrorDomain";
    static constexpr const char *kFailingUrlKey = "NSErrorFailingURLStringKey";
    static constexpr int kErrorLoadFailed = -1;

    explicit WebView(const Rect &frame = Rect(), View *superview = nullptr);
    ~WebView() override;

    // Navigations to these schemes (page or iframe) reach the delegate and are never loaded.
    // Call it at start-up (in main), as WebEngine must learn the scheme before it starts; a
    // call after the first page opened still keeps the scheme from loading.
    static void registerAppScheme(const QString &scheme);
    static QStringList appSchemes();
    // Whether the WebEngine module has been loaded in this process.
    static bool isEngineLoaded();
    // Readies a window to show pages later without going black: a page draws through OpenGL,
    // and the first one in a window that draws without it makes the system replace the
    // window's surface (a black window until the page's first frame). Called for the app's
    // window before its first frame, the window draws through OpenGL from the start; it loads
    // nothing of WebEngine. Idempotent.
    static void prepareWindow(QWidget *window);
    // The progress a load shows from the moment it is asked for, until the engine reports:
    // starting the engine and the page's process takes seconds.
    static constexpr double kStartProgress = 0.1;

    WebViewDelegate *delegate() const { return _delegate; }
    void setDelegate(WebViewDelegate *delegate) { _delegate = delegate; }

    void loadRequest(const QUrl &url);
    void loadHtmlString(const QString &html, const QUrl &baseUrl);
    void goBack();
    void goForward();
    void reload();
    void stopLoading();
    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const { return _loading; }
    QUrl url() const;
    QString title() const;
    // 0...1 while loading, 1 when done.
    double estimatedProgress() const { return _progress; }
    // Called with each progress step while `context` lives.
    void setProgressHandler(QObject *context, std::function<void(double)> handler);

    // Runs a script in the page; `done` gets its result (invalid when the script failed)
    // while `context` lives.
    void evaluateJavaScript(
        const QString &script, QObject *context, std::function<void(const QVariant &)> done);

    // The user agent of this view's requests; empty restores the default.
    QString customUserAgent() const;
    void setCustomUserAgent(const QString &agent);
    // Cookies shared by every web view of the app.
    static void setCookie(const QNetworkCookie &cookie, const QUrl &origin = QUrl());
    // Removes the stored cookie of that name, domain and path.
    static void deleteCookie(const QNetworkCookie &cookie, const QUrl &origin = QUrl());
    static void deleteAllCookies();
    // The engine's own user agent, before any custom one.
    static QString systemUserAgent();

    bool scalesPageToFit() const { return _scales; }
    void setScalesPageToFit(bool on) { _scales = on; }
    // The engine's own widget (none when the module could not be loaded).
    QWidget *engineView() const;

    void layoutSubviews() override;
    void touchesBegan(const Touch &touch) override;
    void touchesMoved(const Touch &touch) override;
    void touchesEnded(const Touch &touch) override;

private:
    // The process's engine, loaded on the first call; null (logged) when it cannot be loaded.
    static webengine::Engine *engine();
    bool navigationRequested(const QUrl &url, WebViewDelegate::NavigationType type, bool mainFrame);
    void sendMouse(int type, const Touch &touch);
    // Loading, at `progress` (0...1), told to the progress handler.
    void reportProgress(double progress);

    std::unique_ptr<webengine::Page> _page;
    // False from the start of the destructor on; shared with the pending scripts' callbacks.
    std::shared_ptr<bool> _scriptsAnswered = std::make_shared<bool>(true);
    WebViewDelegate *_delegate = nullptr;
    QPointer<QObject> _progressContext;
    std::function<void(double)> _progressHandler;
    bool _loading = false;
    double _progress = 0;
    bool _scales = false;
    QUrl _loadingUrl;
};

}  // namespace ui
