#include "home/HomeSetup.h"

#include "home/HomeViewController.h"
#include "home/ZQDataSummaryViewController.h"
#include "shell/ViewControllerManager.h"

void HomeSetup::install()
{
    using Arguments = ViewControllerManager::ScreenArguments;
    ViewControllerManager::setScreenFactory(
        HomeViewController::kClassName, [](const Arguments &) { return new HomeViewController; });
    ViewControllerManager::setScreenFactory(ZQDataSummaryViewController::kClassName,
        [](const Arguments &) { return new ZQDataSummaryViewController; });
    // What the grid, the figures, the bars and the data overview open by name.
    ViewControllerManager::addOpenedScreens(
        {HomeViewController::kManageScreen, HomeViewController::kCourseScreen,
            HomeViewController::kOrderScreen, HomeViewController::kSignUpScreen,
            HomeViewController::kDataSummaryScreen, HomeViewController::kWalletScreen,
            HomeViewController::kVisitorScreen, HomeViewController::kCertificationScreen,
            HomeViewController::kBaseInfoScreen, HomeViewController::kCreatePromptScreen});
}
