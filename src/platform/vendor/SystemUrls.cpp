/*
 * Turns a settings request or a phone number into a URL and hands it to the shared opener, whose
 * bool is the answer. The settings window hangs off the opener's urlOpened signal, so it appears
 * only after installSettingsWindow() has run.
 */
#include "vendor/SystemUrls.h"

#include "sys/UrlOpener.h"
#include "vendor/PermissionSettingsWindow.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace vendor::SystemUrls {

QUrl settingsUrl()
{
    return QUrl(kSettingsUrl);
}

bool canOpenSettings()
{
    return sys::UrlOpener::shared().canOpenURL(settingsUrl());
}

bool openSettings()
{
    return sys::UrlOpener::shared().openURL(settingsUrl());
}

bool dial(const QString &number)
{
    static const QRegularExpression allowed(QStringLiteral("^[0-9+*#()\\- ]+$"));
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty() || !allowed.match(trimmed).hasMatch())
        return false;
    // Only spaces go; other punctuation stays, so " +49 (30) 12-3 " dials as "+49(30)12-3".
    QString digits = trimmed;
    digits.remove(QLatin1Char(' '));
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(digits);
    return sys::UrlOpener::shared().openURL(url);
}

void installSettingsWindow()
{
    // Without this flag a second call would connect a second lambda, and one opening would show
    // the window twice.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    sys::UrlOpener &opener = sys::UrlOpener::shared();
    QObject::connect(&opener, &sys::UrlOpener::urlOpened, qApp,
        [](const QUrl &url, sys::UrlOpener::Destination) {
            if (url.scheme().compare(QStringLiteral("app-settings"), Qt::CaseInsensitive) != 0)
                return;
            if (!sys::UrlOpener::shared().recordsBrowserUrls())
                PermissionSettingsWindow::showShared();
        });
}

}  // namespace vendor::SystemUrls
