/*
 * Keeps the stored list of launch advertisements fresh and runs the showing of one at launch. Each
 * activation fetches the list, stores it and has HomeAdView download the pictures; the launch
 * reads the stored list and never waits for the network. Download and cache check both use the
 * picture address built here, so a change in how it is built makes the pictures cached so far
 * unfindable.
 */
#include "shell/HomeAdManager.h"

#include "api/APIInstitutionWrapper.h"
#include "shell/HomeAdView.h"
#include "shell/ViewControllerManager.h"
#include "shell/WebPageViewController.h"
#include "sys/Dispatch.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "sys/NotificationCenter.h"
#include "sys/UserDefaults.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

HomeAdManager *HomeAdManager::sharedManager()
{
    return sys::Singleton<HomeAdManager>::instance();
}

// Activations before the first sharedManager call go unheard, as the observer is added here.
HomeAdManager::HomeAdManager()
{
    sys::NotificationCenter::defaultCenter().addObserver(this,
        QString::fromLatin1(ui::Application::kDidBecomeActiveNotification), nullptr,
        [this](const sys::Notification &) { applicationDidBecomeActive(); });
}

HomeAdManager::~HomeAdManager()
{
    sys::NotificationCenter::defaultCenter().removeObserver(this);
}

sys::ArrayPtr HomeAdManager::adArray() const
{
    return sys::UserDefaults::standard().arrayForKey(kLanchAdKey);
}

void HomeAdManager::setAdArray(const sys::ArrayPtr &items)
{
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    if (!items) {
        defaults.removeObjectForKey(kLanchAdKey);
        return;
    }
    if (defaults.value(kLanchAdKey) == sys::Value(items))
        return;
    (void)defaults.setObject(sys::Value(items), kLanchAdKey);
    (void)defaults.synchronize();
}

// An answer without a list clears the stored one, while a failed request leaves it untouched, so
// the next launch can still show the earlier advertisements.
void HomeAdManager::applicationDidBecomeActive()
{
    APIInstitutionWrapper::getLaunchAdSuccess(
        [this](const HTTPRequestPtr &, const sys::Value &data) {
            const sys::DictionaryPtr answer = data.dictionary();
            const sys::ArrayPtr items = answer ? answer->value(kItemsKey).array() : nullptr;
            setAdArray(items);
            sys::logDebug("ad", "result is %@", data);
            HomeAdView::cacheImages(items);
        },
        [](const HTTPRequestPtr &, const sys::Error &error) {
            sys::logError("ad", "error %@", error.description());
        },
        this);
}

// The callback runs for every outcome, tapped or not, and calls the handler in each, so the launch
// goes on.
void HomeAdManager::showHomeADViewHandleNotification(std::function<void()> handler)
{
    HomeAdView *overlay = HomeAdView::showInView(nullptr, adArray(),
        [handler](bool hasCacheImages, bool isTap, const sys::DictionaryPtr &item) {
            if (hasCacheImages && isTap && item) {
                // A page URL from the server opens only in the app's web page screen, which
                // keeps its own list of hosts allowed the bridge and the sign-in cookie.
                const QString url = item->value(HomeAdView::kClickThroughKey).toString();
                // The page waits 0.1 seconds while the handler runs right after this call, so the
                // screens it puts up come first. That is why the navigation stack is looked up
                // inside the block and not at the tap.
                sys::dispatchAfter(
                    kClickThroughDelay, ViewControllerManager::defaultManager(), [url] {
                        ui::NavigationController *nav
                            = ViewControllerManager::defaultManager()->currentNavgation();
                        if (!nav) {
                            sys::logWarning("ad", "no navigation stack to open the page on");
                            return;
                        }
                        auto *page = new WebPageViewController;
                        page->setUrlPath(url);
                        nav->pushViewController(page, false);
                    });
            }
            if (handler)
                handler();
        });
    // Null when no picture was cached; the handler has already run by then.
    if (overlay)
        overlay->setBackgroundImageNamed(kLogoImageName);
}

// The height is compared exactly: 320 by 480 keeps its full size, 375 by 667 gives 375 by 557.
ui::Size HomeAdManager::pictureAreaSize(const ui::Size &screen)
{
    if (screen.height() == kFullPictureScreenHeight)
        return screen;
    return ui::Size(screen.width(), screen.height() - kLogoStripHeight);
}

QUrl HomeAdManager::pictureUrl(const sys::DictionaryPtr &item, const ui::Size &screen, double scale)
{
    if (!item)
        return QUrl();
    const QString material = item->value(kMaterialKey).toString();
    if (material.isEmpty())
        return QUrl();
    const ui::Size area = pictureAreaSize(screen);
    // For 375 by 667 at scale 2 the area of 375 by 557 gives "750w" and "1114h" in the suffix.
    return QUrl(material
        + sys::format(
            kPictureSuffixFormat, qint64(screen.width() * scale), qint64(area.height() * scale)));
}

QUrl HomeAdManager::pictureUrl(const sys::DictionaryPtr &item)
{
    return pictureUrl(item, ui::Screen::size(), ui::Screen::scale());
}
