/*
 * Filters the names in openedScreens() down to those without a registered factory, then logs them
 * as one joined line. The filter keeps that list's order, so a sorted result depends on a sorted
 * source.
 */
#include "shell/ScreenRegistryCheck.h"

#include "shell/ViewControllerManager.h"
#include "sys/Logger.h"

namespace ScreenRegistryCheck {

QStringList unregisteredScreens()
{
    QStringList missing;
    for (const QString &name : ViewControllerManager::openedScreens()) {
        if (!ViewControllerManager::hasScreenFactory(name))
            missing << name;
    }
    return missing;
}

void logUnregisteredScreens()
{
    const QStringList missing = unregisteredScreens();
    if (!missing.isEmpty()) {
        sys::logWarning("app", "%ld screens open as placeholders: %@", qint64(missing.size()),
            missing.join(QStringLiteral(", ")));
    }
}

}  // namespace ScreenRegistryCheck
