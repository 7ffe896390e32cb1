#include "signup/SignUpSetup.h"

#include "signup/FacePayViewController.h"
#include "signup/SignUpAndChargeVC.h"
#include "signup/SignUpListViewController.h"
#include "signup/SignUpRecordViewController.h"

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
    SignUpListViewController::registerClasses();
    ViewControllerManager::setScreenFactory(
        SignUpRecordViewController::kClassName, [](const Arguments &) {
            auto *screen = new SignUpRecordViewController;
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        });
    // The records open the voucher, the sign-up form and the charging screen by name.
    ViewControllerManager::addOpenedScreens({SignUpListViewController::kVoucherScreen,
        SignUpListViewController::kFormScreen, SignUpListViewController::kChargeScreen});
    // The home grid's entry is not built yet; debug builds reach the hub from the test panel.
    ViewControllerManager::addTestPanelScreen(
        SignUpAndChargeVC::kTitle, SignUpAndChargeVC::kClassName);
}
