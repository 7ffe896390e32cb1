#include "wallet/WalletSetup.h"

#include "shell/ViewControllerManager.h"
#include "wallet/WalletManageViewController.h"

void WalletSetup::install()
{
    ViewControllerManager::setScreenFactory(
        WalletManageViewController::kClassName, [](const ViewControllerManager::ScreenArguments &) {
            auto *wallet = new WalletManageViewController;
            wallet->setHidesBottomBarWhenPushed(true);
            return wallet;
        });
    // The fund details button opens the records by name.
    ViewControllerManager::addOpenedScreens({WalletManageViewController::kQueryScreen});
    // The home screen's wallet module is not built yet; debug builds reach the wallet from the
    // test panel.
    ViewControllerManager::addTestPanelScreen(
        WalletManageViewController::kTitle, WalletManageViewController::kClassName);
}
