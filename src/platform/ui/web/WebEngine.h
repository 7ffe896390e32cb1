// The half of the web view that runs on Qt WebEngine. It is built as a module of its own and
// loaded when the first page opens, so that starting the app loads neither WebEngine nor the
// libraries beneath it. Only Qt's own types cross between the two halves: the module links
// nothing of ours, so no singleton of ours exists twice.
#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;

namespace ui::webengine {

// The navigation kinds of WebViewDelegate::NavigationType, in its order.
enum class Navigation { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// What a page tells its view, on the main thread.
struct PageEvents {
    // Asked before every navigation of the page or of a frame in it; false stops it.
    std::function<bool(const QUrl &url, Navigation type, bool mainFrame)> navigationRequested;
    std::function<void(const QUrl &requestedUrl)> loadStarted;
    std::function<void(int percent)> loadProgress;
    std::function<void(bool ok)> loadFinished;
    // A chain the engine's own check refused; true accepts it.
    std::function<bool(
        const QList<QSslCertificate> &chain, const QUrl &url, const QString &description)>
        certificateRefused;
};

// One page shown in a widget of its own, a child of the view that made it.
class Page {
public:
    enum class Action { Back, Forward, Reload, Stop };

    virtual ~Page() = default;
    virtual QWidget *widget() const = 0;
    virtual void load(const QUrl &url) = 0;
    virtual void setHtml(const QString &html, const QUrl &baseUrl) = 0;
    virtual void trigger(Action action) = 0;
    [[nodiscard]] virtual bool isEnabled(Action action) const = 0;
    [[nodiscard]] virtual QUrl url() const = 0;
    [[nodiscard]] virtual QString title() const = 0;
    // `done` gets the result (invalid when the script failed) unless the page is gone first.
    virtual void runJavaScript(const QString &script, std::function<void(const QVariant &)> done)
        = 0;
    [[nodiscard]] virtual QString userAgent() const = 0;
    virtual void setUserAgent(const QString &agent) = 0;
};

// The engine of the process: pages, and the cookies every page shares.
class Engine {
public:
    virtual ~Engine() = default;
    // Requests to these schemes (lower case) load nothing, as navigations or as resources.
    virtual void setAppSchemes(const QStringList &schemes) = 0;
    virtual std::unique_ptr<Page> createPage(QWidget *host, PageEvents events) = 0;
    virtual void setCookie(const QNetworkCookie &cookie, const QUrl &origin) = 0;
    virtual void deleteCookie(const QNetworkCookie &cookie, const QUrl &origin) = 0;
    virtual void deleteAllCookies() = 0;
    // The engine's own user agent, before any custom one.
    virtual QString systemUserAgent() = 0;
    // Authorities the engine's own check trusts besides the system's (the deployment's), as
    // the app's network stack does; given before the first page or cookie, when the engine has
    // not started. False (with the reason) when they could not be given to the engine: its
    // pages then meet the refused-certificate event.
    [[nodiscard]] virtual bool trustAuthorities(
        const QList<QSslCertificate> &authorities, QString *problem)
        = 0;
};

// The module's one exported function, resolved by this name: the process's engine, made on
// the first call. The app's schemes are registered with WebEngine then, before it starts.
using EntryPoint = Engine *(*)(const QStringList &appSchemes);
inline constexpr const char *kEntryPointName = "orbiloWebEngine";

}  // namespace ui::webengine
