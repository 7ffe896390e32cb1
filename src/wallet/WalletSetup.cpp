#include "wallet/WalletSetup.h"

#include "wallet/CashQueryViewController.h"
#include "wallet/CouponTableViewController.h"
#include "wallet/IntegralViewController.h"
#include "wallet/WalletManageViewController.h"
#include "wallet/WalletQueryViewController.h"
#include "wallet/ZQSMSServiceViewController.h"

#include "shell/ViewControllerManager.h"

void WalletSetup::install()
{
    using Arguments = ViewControllerManager::ScreenArguments;
    // The coupon list and its forms have no opener in the app (the discover page and the chat
    // open the coupon web page); debug builds reach the list from the test panel, without a
    // chat contact, so a tap shows a coupon's page. An opener that hands it a contact puts it
    // in the chat mode.
    CouponTableViewController::registerClasses();
    ViewControllerManager::setScreenFactory(
        CouponTableViewController::kClassName, [](const Arguments &a) {
            auto *list = new CouponTableViewController();
            list->setDicContactInfo(a.contact);
            list->setShowCouponType(a.type);
            return list;
        });
    ViewControllerManager::addTestPanelScreen(
        CouponTableViewController::kTitle, CouponTableViewController::kClassName);
    ViewControllerManager::setScreenFactory(
        WalletManageViewController::kClassName, [](const Arguments &) {
            auto *wallet = new WalletManageViewController;
            wallet->setHidesBottomBarWhenPushed(true);
            return wallet;
        });
    // The fund details button opens the records by name.
    ViewControllerManager::addOpenedScreens({WalletManageViewController::kQueryScreen});
    ViewControllerManager::setScreenFactory(WalletQueryViewController::kClassName,
        [](const Arguments &) { return new WalletQueryViewController; });
    // No page of the app opens the money centre; the points open from the me page's signed-in
    // row by name. Debug builds reach both from the test panel.
    CashQueryViewController::registerClasses();
    ViewControllerManager::setScreenFactory(CashQueryViewController::kClassName,
        [](const Arguments &) { return new CashQueryViewController; });
    ViewControllerManager::addTestPanelScreen(
        CashQueryViewController::kPanelTitle, CashQueryViewController::kClassName);
    IntegralViewController::registerClasses();
    ViewControllerManager::setScreenFactory(IntegralViewController::kClassName,
        [](const Arguments &) { return new IntegralViewController; });
    ViewControllerManager::addTestPanelScreen(
        IntegralViewController::kTitle, IntegralViewController::kClassName);
    // The discover page and the institution management screen open the SMS centre by name.
    ViewControllerManager::setScreenFactory(
        ZQSMSServiceViewController::kClassName, [](const Arguments &) {
            auto *centre = new ZQSMSServiceViewController;
            centre->setHidesBottomBarWhenPushed(true);
            return centre;
        });
}
