#include "leads/LeadsSetup.h"

#include "leads/GrabbedStudentViewController.h"
#include "leads/StudentResViewController.h"
#include "leads/ZQStudentSourceListViewController.h"

#include "leads/QMBusinessOrderViewController.h"
#include "shell/ViewControllerManager.h"

void LeadsSetup::install()
{
    using Arguments = ViewControllerManager::ScreenArguments;
    ViewControllerManager::setScreenFactory(
        QString::fromLatin1(StudentSourceListInterface::kScreenName),
        [](const Arguments &) { return new ZQStudentSourceListViewController; });
    ViewControllerManager::setScreenFactory(
        QMBusinessOrderViewController::kClassName, [](const Arguments &) {
            auto *screen = new QMBusinessOrderViewController();
            screen->setHidesBottomBarWhenPushed(true);
            return screen;
        });
    ViewControllerManager::setScreenFactory(QStringLiteral("StudentResViewController"),
        [](const Arguments &) { return new StudentResViewController(); });
    ViewControllerManager::addOpenedScreens({ZQStudentSourceListViewController::kDetailScreenName,
        GrabbedStudentViewController::kGrabScreen, GrabbedStudentViewController::kComplainScreen,
        QMBusinessOrderViewController::kVipScreen});
    GrabbedStudentViewController::registerClasses();
}
