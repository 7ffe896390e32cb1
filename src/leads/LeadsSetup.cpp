#include "leads/LeadsSetup.h"

#include "leads/GrabbedStudentViewController.h"
#include "leads/StudentResViewController.h"
#include "leads/ZQStudentSourceListViewController.h"

#include "framework/ZQClassRegistry.h"
#include "leads/QMBusinessOrderViewController.h"

void LeadsSetup::install()
{
    // Screens of this layer add one registration line each.
    ZQClassRegistry::registerScreen(QString::fromLatin1(StudentSourceListInterface::kScreenName),
        [] { return new ZQStudentSourceListViewController; });
    ZQClassRegistry::registerScreen(QMBusinessOrderViewController::kClassName, [] {
        auto *screen = new QMBusinessOrderViewController();
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    });
    ZQClassRegistry::registerScreen(
        QStringLiteral("StudentResViewController"), [] { return new StudentResViewController(); });
    GrabbedStudentViewController::registerClasses();
}
