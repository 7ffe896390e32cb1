/*
 * Passes the number on as given once the badge bit is found among the allowed notification types;
 * capping it and clearing it with 0 are the callers' work.
 */
#include "account/ApplicationBadge.h"

#include "sys/Logger.h"
#include "ui/Application.h"
#include "vendor/Notifications.h"

namespace ApplicationBadge {

void setApplicationBadgeNumber(int number)
{
    if (!(vendor::Notifications::shared().allowedTypes() & vendor::Notifications::Badge)) {
        sys::logWarning("app", "access denied for UIUserNotificationTypeBadge");
        return;
    }
    sys::logDebug("app", "badge number changed to %ld", qint64(number));
    ui::Application::shared().setBadgeNumber(number);
}

}  // namespace ApplicationBadge
