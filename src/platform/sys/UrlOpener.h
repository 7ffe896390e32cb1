// Opens URLs the way the phone does: the app's own schemes come back into the app, web pages go
// to the browser, and other apps' schemes go to a recorder standing in for those apps.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace sys {

class UrlOpener : public QObject {
    Q_OBJECT
public:
    // DefaultApp: a local file handed to the desktop's default application for its type.
    enum class Destination { App, Browser, ExternalApp, DefaultApp };
    Q_ENUM(Destination)

    struct Opened {
        QUrl url;
        Destination destination;
    };

    // Answers whether the app handled the URL.
    using Handler = std::function<bool(const QUrl &)>;

    // Schemes of apps every phone has; vendor apps ("weixin", "alipay", "mqq" ...) count as
    // installed only once a test or the desktop set-up says so.
    static QStringList defaultInstalledSchemes();
    // When set to 1 or 0, whether web pages are recorded instead of shown in the browser.
    static constexpr const char *kRecordEnvironment = "ORBILO_RECORD_URLS";

    explicit UrlOpener(QObject *parent = nullptr);

    // The process's opener; lives on the main thread like every caller of it.
    static UrlOpener &shared();

    // The app's own schemes; Bundle::urlSchemes() until set. Compared case-insensitively.
    QStringList appSchemes() const;
    void setAppSchemes(const QStringList &schemes);

    // The receiver of the app's own URLs. It runs on a later turn of the event loop, as the
    // phone delivers them, and is dropped when `context` is gone.
    void setAppHandler(QObject *context, Handler handler);

    QStringList installedSchemes() const { return _installed; }
    void setInstalledSchemes(const QStringList &schemes);
    void setSchemeInstalled(const QString &scheme, bool installed);

    // Web pages and local files are recorded instead of opened under the offscreen and minimal
    // platforms (tests, CI) unless kRecordEnvironment says otherwise.
    bool recordsBrowserUrls() const;
    void setRecordsBrowserUrls(bool record) { _recordBrowser = record; }

    bool canOpenURL(const QUrl &url) const;
    // True when something took the URL: the app's handler, the browser or an installed app.
    bool openURL(const QUrl &url);

    // What was opened, oldest first.
    QList<Opened> opened() const { return _opened; }
    QList<QUrl> openedUrls(Destination destination) const;
    void clearOpened() { _opened.clear(); }

    // Test hook: default schemes, no handler, nothing recorded.
    void reset();

signals:
    void urlOpened(const QUrl &url, sys::UrlOpener::Destination destination);

private:
    std::optional<Destination> destinationOf(const QUrl &url) const;

    std::optional<QStringList> _appSchemes;
    QStringList _installed;
    QPointer<QObject> _handlerContext;
    Handler _handler;
    std::optional<bool> _recordBrowser;
    QList<Opened> _opened;
};

}  // namespace sys
