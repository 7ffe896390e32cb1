#include "institution/InstitutionSetup.h"

#include "institution/EditTelphoneViewController.h"
#include "shell/ViewControllerManager.h"

void InstitutionSetup::install()
{
    // Screens of this layer add one registration line each; the profile pieces built so far
    // (forms, slots, rings, rows) are views that those screens place.
    using Arguments = ViewControllerManager::ScreenArguments;
    // The settings screen's telephone row opens it by name.
    ViewControllerManager::setScreenFactory(
        EditTelphoneViewController::kClassName, [](const Arguments &) {
            auto *screen = new EditTelphoneViewController();
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        });
}
