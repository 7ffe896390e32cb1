/*
 * Sorts each URL into one of four destinations by scheme and acts on it. Both canOpenURL and
 * openURL rest on destinationOf, so they share one set of rules, but openURL can still fail later,
 * when no handler is set or the desktop refuses. Whatever openURL accepts is appended to a log and
 * then announced by signal. The scheme lists are kept trimmed and in lower case, which lets
 * destinationOf compare them with a plain contains.
 */
#include "sys/UrlOpener.h"

#include "sys/Bundle.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>

namespace sys {

namespace {

// Blank entries and repeats are dropped and first-seen order is kept: {" Tel", "tel", ""} becomes
// {"tel"}.
QStringList lowerCased(const QStringList &schemes)
{
    QStringList out;
    for (const QString &s : schemes) {
        const QString lower = s.trimmed().toLower();
        if (!lower.isEmpty() && !out.contains(lower))
            out.append(lower);
    }
    return out;
}

bool isWeb(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace

QStringList UrlOpener::defaultInstalledSchemes()
{
    // "app-settings" is the system's settings page of this app (a window of the desktop stand-in).
    return {QStringLiteral("tel"), QStringLiteral("telprompt"), QStringLiteral("sms"),
        QStringLiteral("mailto"), QStringLiteral("app-settings")};
}

UrlOpener::UrlOpener(QObject *parent) : QObject(parent), _installed(defaultInstalledSchemes()) { }

UrlOpener &UrlOpener::shared()
{
    static UrlOpener opener;
    return opener;
}

void UrlOpener::reset()
{
    _appSchemes.reset();
    _installed = defaultInstalledSchemes();
    _handlerContext.clear();
    _handler = nullptr;
    _recordBrowser.reset();
    _opened.clear();
}

QStringList UrlOpener::appSchemes() const
{
    // An empty list that was set explicitly counts as set, so it does not fall back to the bundle.
    return _appSchemes ? *_appSchemes : lowerCased(Bundle::urlSchemes());
}

void UrlOpener::setAppSchemes(const QStringList &schemes)
{
    _appSchemes = lowerCased(schemes);
}

void UrlOpener::setAppHandler(QObject *context, Handler handler)
{
    _handlerContext = context;
    _handler = context ? std::move(handler) : Handler();
}

void UrlOpener::setInstalledSchemes(const QStringList &schemes)
{
    _installed = lowerCased(schemes);
}

void UrlOpener::setSchemeInstalled(const QString &scheme, bool installed)
{
    const QString lower = scheme.trimmed().toLower();
    // Removing first keeps the list free of duplicates when a scheme is installed twice.
    _installed.removeAll(lower);
    if (installed && !lower.isEmpty())
        _installed.append(lower);
}

bool UrlOpener::recordsBrowserUrls() const
{
    if (_recordBrowser)
        return *_recordBrowser;
    const QByteArray fromEnvironment = qgetenv(kRecordEnvironment);
    // Unset and empty are treated alike and fall through to the platform check; any other text
    // except exactly "0" turns recording on.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment != "0";
    const QString platform = QGuiApplication::platformName();
    // Without a GUI application there is no browser to hand a page to either.
    return platform.isEmpty() || platform == QLatin1String("offscreen")
        || platform == QLatin1String("minimal");
}

std::optional<UrlOpener::Destination> UrlOpener::destinationOf(const QUrl &url) const
{
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty())
        return std::nullopt;
    // Checked first, so a scheme the app claims wins even if it is also a web or installed one.
    if (appSchemes().contains(scheme))
        return Destination::App;
    if (isWeb(scheme))
        return url.host().isEmpty() ? std::nullopt : std::optional(Destination::Browser);
    if (_installed.contains(scheme))
        return Destination::ExternalApp;
    // The file must exist and be a regular file; a directory has no destination.
    if (url.isLocalFile())
        return QFileInfo(url.toLocalFile()).isFile() ? std::optional(Destination::DefaultApp)
                                                     : std::nullopt;
    return std::nullopt;
}

bool UrlOpener::canOpenURL(const QUrl &url) const
{
    return destinationOf(url).has_value();
}

bool UrlOpener::openURL(const QUrl &url)
{
    const std::optional<Destination> destination = destinationOf(url);
    if (!destination)
        return false;
    switch (*destination) {
    case Destination::App: {
        // canOpenURL does not look at the handler, so it can answer true for a URL that is refused
        // here.
        if (!_handlerContext || !_handler)
            return false;
        // The handler is copied: a later setAppHandler must not change a delivery in flight.
        QMetaObject::invokeMethod(
            _handlerContext.data(), [handler = _handler, url] { handler(url); },
            Qt::QueuedConnection);
        break;
    }
    case Destination::Browser:
    case Destination::DefaultApp:
        // While recording, the short circuit keeps the desktop from being called at all.
        if (!recordsBrowserUrls() && !QDesktopServices::openUrl(url))
            return false;
        break;
    case Destination::ExternalApp:
        // Never dialled, texted or launched: the recorder is the other app.
        break;
    }
    // Appended before the signal, so a slot already finds the URL in the log. An app URL is logged
    // once queued, before its handler runs, and the handler's answer is not used.
    _opened.append({url, *destination});
    emit urlOpened(url, *destination);
    return true;
}

QList<QUrl> UrlOpener::openedUrls(Destination destination) const
{
    QList<QUrl> out;
    for (const Opened &o : _opened) {
        if (o.destination == destination)
            out.append(o.url);
    }
    return out;
}

}  // namespace sys
