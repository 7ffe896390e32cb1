/*
 * Asks the update service for a newer version, keeps its answer in the manager and turns it into
 * an alert. The answer arrives in a callback that fills the members first, because the alert and
 * the later page opening read them from there. One flag, reset at the start of each check, limits
 * a check to one alert. The presenter and the terminator are file-wide, so replacing either
 * affects later alerts of the whole process.
 */
#include "account/VersionUpgradeManager.h"

#include "common/ZQUpdateManager.h"
#include "framework/CusAlertView.h"
#include "sys/Format.h"
#include "sys/HttpClient.h"
#include "sys/Logger.h"
#include "sys/Singleton.h"
#include "sys/UrlOpener.h"
#include "vendor/Analytics.h"

#include <QPointer>
#include <QUrl>

#include <cstdlib>

namespace {

// The app's own alert in its app look; tests and the shell may install another.
void versionUpgradeCusAlert(const QString &title, const QString &message,
    const QString &cancelTitle, const QStringList &otherTitles,
    std::function<void(qint64 buttonIndex)> completion)
{
    CusAlertView::showSimpleAlertWithTitle(title, message, cancelTitle, otherTitles,
        [completion = std::move(completion)](bool, qint64 index) {
            if (completion)
                completion(index);
        });
}

VersionUpgradeManager::SimpleAlertPresenter g_upgradeAlertPresenter = versionUpgradeCusAlert;
VersionUpgradeManager::Terminator g_upgradeTerminator;

}  // namespace

VersionUpgradeManager *VersionUpgradeManager::defaultManager()
{
    return sys::Singleton<VersionUpgradeManager>::instance();
}

VersionUpgradeManager::VersionUpgradeManager() = default;
VersionUpgradeManager::~VersionUpgradeManager() = default;

void VersionUpgradeManager::setAlertPresenter(SimpleAlertPresenter presenter)
{
    g_upgradeAlertPresenter = std::move(presenter);
}

VersionUpgradeManager::SimpleAlertPresenter VersionUpgradeManager::appAlertPresenter()
{
    return versionUpgradeCusAlert;
}

void VersionUpgradeManager::setTerminator(Terminator terminator)
{
    g_upgradeTerminator = std::move(terminator);
}

void VersionUpgradeManager::checkUpdate()
{
    vendor::Analytics::shared().event(kCheckUpdateEvent);
    // Reset before the request, so that a second check can offer its update again.
    _isShowUpgradeAlert = false;
    QPointer<VersionUpgradeManager> self(this);
    ZQUpdate::checkUpdate(
        kAppType, kChannel,
        [self](bool force, const QString &version, const QString &url, const QString &notice) {
            if (!self)
                return;
            self->_isForcedUpgrade = force;
            self->_version = version;
            self->_downloadUrl = url;
            self->_updateLog = notice;
            self->showForcedUpgradeAlert();
        },
        this);
}

void VersionUpgradeManager::openDownloadUrl() const
{
    // An empty or relative address has an empty scheme and is refused by the same test as a
    // foreign one.
    const QUrl url(_downloadUrl);
    const QString scheme = url.scheme().toLower();
    // The address comes from the server: only a web page may open, never one of the app's own
    // links (which can sign in) or a local file.
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) {
        sys::logWarning("app", "upgrade address is not a web page: not opened");
        return;
    }
    if (!sys::UrlOpener::shared().openURL(url))
        sys::logWarning("app", "upgrade page could not be opened");
}

void VersionUpgradeManager::showForcedUpgradeAlert()
{
    // The flag is set before the presenter is looked up, so a check without a presenter also
    // counts as offered and a repeated call returns here.
    if (_isShowUpgradeAlert)
        return;
    _isShowUpgradeAlert = true;
    if (!g_upgradeAlertPresenter) {
        sys::logWarning("app", "no alert presenter installed: upgrade to %@ not offered", _version);
        return;
    }
    const QString title = sys::format(kTitleFormat, _version);
    QPointer<VersionUpgradeManager> self(this);
    if (_isForcedUpgrade) {
        // The index is ignored: whichever way the alert completes, the app ends. The terminator
        // stands outside the test of self, so it runs even when the manager is gone.
        g_upgradeAlertPresenter(title, _updateLog, kUpgradeTitle, {}, [self](qint64) {
            if (self)
                self->openDownloadUrl();
            // Even when the page cannot open, a forced update ends the app.
            if (g_upgradeTerminator)
                g_upgradeTerminator(0);
            else
                std::exit(0);
        });
        return;
    }
    // Index 0 is the ignore button and 1 the first of the other titles, here the upgrade; every
    // other index leaves the app running and opens nothing.
    g_upgradeAlertPresenter(title, _updateLog, kIgnoreTitle, {kUpgradeTitle}, [self](qint64 index) {
        if (index == 1 && self)
            self->openDownloadUrl();
    });
}
