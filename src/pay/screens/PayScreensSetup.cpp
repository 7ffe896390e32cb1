#include "pay/screens/PayScreensSetup.h"

#include "pay/screens/ZQPHuabaiViewController.h"
#include "pay/screens/ZQPRechargeStudyCoinViewController.h"
#include "pay/screens/ZQPViewControllerManager.h"
#include "pay/screens/ZQPaySdk.h"
#include "shell/ViewControllerManager.h"

void PayScreensSetup::install()
{
#if !defined(NDEBUG) || defined(ORBILO_TEST_PANEL)
    // The module must be registered (the app's payment adapter does it at sign-in); before
    // that the entry makes no screen and the registry shows its placeholder.
    const QString className
        = QString::fromLatin1(ZQPViewControllerManager::kOrderViewControllerClassName);
    ViewControllerManager::setScreenFactory(
        className, [](const ViewControllerManager::ScreenArguments &) {
            return ZQPaySdk::payViewControllerWithOrderId(
                QString::fromLatin1(kTestOrderId), false, false, nullptr);
        });
    ViewControllerManager::addTestPanelScreen(QString::fromUtf8(kTestPanelTitle), className);
    // Both rows are keyed by the class of the screen they show.
    const QString huabai
        = QString::fromLatin1(ZQPHuabaiViewController::staticMetaObject.className());
    ViewControllerManager::setScreenFactory(
        huabai, [](const ViewControllerManager::ScreenArguments &) {
            return ZQPaySdk::huabaiViewControllerWithOrderId(
                QString::fromLatin1(kTestOrderId), kTestHuabaiPeriods, nullptr, false, nullptr);
        });
    ViewControllerManager::addTestPanelScreen(QString::fromUtf8(kHuabaiTestPanelTitle), huabai);
    const QString recharge
        = QString::fromLatin1(ZQPRechargeStudyCoinViewController::staticMetaObject.className());
    ViewControllerManager::setScreenFactory(
        recharge, [](const ViewControllerManager::ScreenArguments &) {
            return ZQPaySdk::rechargeStudyCoinViewControllerCallback(nullptr);
        });
    ViewControllerManager::addTestPanelScreen(QString::fromUtf8(kRechargeTestPanelTitle), recharge);
#endif
}
