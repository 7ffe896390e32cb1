/*
 * Subscribes one shared object to the enter-foreground and will-terminate notifications and keeps
 * an on/off flag; both handlers are empty, so neither moment changes anything.
 */
#include "common/ZQCNOptimizeManager.h"

#include "sys/NotificationCenter.h"
#include "sys/Singleton.h"

ZQCNOptimizeManager *ZQCNOptimizeManager::sharedInstance()
{
    return sys::Singleton<ZQCNOptimizeManager>::instance();
}

ZQCNOptimizeManager::ZQCNOptimizeManager()
{
    auto &center = sys::NotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(kWillEnterForegroundNotification), nullptr,
        [this](const sys::Notification &) { applicationWillEnterForeground(); });
    center.addObserver(this, QString::fromLatin1(kWillTerminateNotification), nullptr,
        [this](const sys::Notification &) { applicationWillTerminate(); });
}

ZQCNOptimizeManager::~ZQCNOptimizeManager()
{
    // The observer blocks capture a bare this, so they must be gone before the object is.
    sys::NotificationCenter::defaultCenter().removeObserver(this);
}

void ZQCNOptimizeManager::enableOptimizeWithConfiguration(const ZQCNOptimizeConfiguration &)
{
    _enabled = true;
}
