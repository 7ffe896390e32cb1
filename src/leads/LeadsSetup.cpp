#include "leads/LeadsSetup.h"

#include "leads/GrabbedStudentViewController.h"
#include "leads/StudentResViewController.h"

#include "framework/ZQClassRegistry.h"

void LeadsSetup::install()
{
    // Screens of this layer add one registration line each.
    ZQClassRegistry::registerScreen(
        QStringLiteral("StudentResViewController"), [] { return new StudentResViewController(); });
    GrabbedStudentViewController::registerClasses();
}
