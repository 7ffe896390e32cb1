#include "home/HomeSetup.h"

#include "home/BaseInfoViewController.h"
#include "home/DiscoverViewController.h"
#include "home/HomeViewController.h"
#include "home/VisitorListViewController.h"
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
    // The data overview takes the home page's share data; no control of the app opens it, so
    // debug builds reach it from the test panel.
    ViewControllerManager::setScreenFactory(
        BaseInfoViewController::kClassName, [](const Arguments &arguments) {
            auto *screen = new BaseInfoViewController;
            screen->setDicShareInfo(arguments.options);
            return screen;
        });
    ViewControllerManager::addTestPanelScreen(
        BaseInfoViewController::kTitle, BaseInfoViewController::kClassName);
    // The discover tab's root; its entries open other features' screens by name.
    ViewControllerManager::setScreenFactory(DiscoverViewController::kClassName,
        [](const Arguments &) { return new DiscoverViewController; });
    ViewControllerManager::addOpenedScreens(
        {DiscoverViewController::kRecommendScreen, DiscoverViewController::kGrabScreen,
            DiscoverViewController::kSmsScreen, DiscoverViewController::kConsumeScreen});
    // The visitor summary of the opener heads the list.
    ViewControllerManager::setScreenFactory(
        VisitorListViewController::kClassName, [](const Arguments &arguments) {
            auto *screen = new VisitorListViewController;
            screen->setDicTitleInfo(arguments.options);
            return screen;
        });
}
