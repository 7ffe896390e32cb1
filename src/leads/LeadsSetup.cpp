#include "leads/LeadsSetup.h"

#include "leads/ZQStudentSourceListViewController.h"

#include "framework/ZQClassRegistry.h"

void LeadsSetup::install()
{
    // Screens of this layer add one registration line each.
    ZQClassRegistry::registerScreen(QString::fromLatin1(StudentSourceListInterface::kScreenName),
        [] { return new ZQStudentSourceListViewController; });
}
