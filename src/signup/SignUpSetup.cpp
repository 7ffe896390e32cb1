#include "signup/SignUpSetup.h"

#include "signup/FacePayViewController.h"
#include "signup/SignUpAndChargeVC.h"

#include "shell/ViewControllerManager.h"

void SignUpSetup::install()
{
    using Arguments = ViewControllerManager::ScreenArguments;
    ViewControllerManager::setScreenFactory(SignUpAndChargeVC::kClassName, [](const Arguments &) {
        auto *screen = new SignUpAndChargeVC;
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    });
    ViewControllerManager::setScreenFactory(
        FacePayViewController::kClassName, [](const Arguments &) {
            auto *screen = new FacePayViewController;
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        });
    // The hub's records control opens the records by name.
    ViewControllerManager::addOpenedScreens({SignUpAndChargeVC::kRecordsScreen});
    // The home grid's entry is not built yet; debug builds reach the hub from the test panel.
    ViewControllerManager::addTestPanelScreen(
        SignUpAndChargeVC::kTitle, SignUpAndChargeVC::kClassName);
}
