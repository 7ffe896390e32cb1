// Debug builds: the class names that the app's openers, routers and push and link routes make
// by name (ViewControllerManager::openedScreens) for which no screen is registered, so that
// each of them opens the "尚未构建" placeholder. Release builds do not contain it.
#pragma once

#include <QStringList>

namespace ScreenRegistryCheck {

// Sorted; empty when every opened name has its screen.
[[nodiscard]] QStringList unregisteredScreens();
// One warning naming them all; nothing when there are none.
void logUnregisteredScreens();

}  // namespace ScreenRegistryCheck
