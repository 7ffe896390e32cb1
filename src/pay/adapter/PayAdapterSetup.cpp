/*
 * Joins the account layer to the payment adapter through a shared interface pointer, and hangs two
 * clean-up steps on the main account's sign-out.
 */
#include "pay/adapter/PayAdapterSetup.h"

#include "account/UserAccountManager.h"
#include "account/ZQPayToolInterface.h"
#include "api/ModelManager.h"
#include "pay/adapter/ZQPayTool.h"

void PayAdapterSetup::install()
{
    ZQPayToolInterface::setShared(ZQPayTool::accountInterface());
    UserAccountManager *accounts = UserAccountManager::defaultManager();
    accounts->addSignOutStep(
        ZQPayTool::kSignOutStepName, accounts, [] { ZQPayTool::clearUserRegistration(); });
    accounts->addSignOutStep(kCourseInfoSignOutStep, accounts,
        [] { ModelManager::defaultManager().setTeacherCourseInfoModel(nullptr); });
}

void PayAdapterSetup::uninstall()
{
    // Cleared only while it still points at this adapter, so another interface set since then
    // stays.
    if (ZQPayToolInterface::shared() == ZQPayTool::accountInterface())
        ZQPayToolInterface::setShared(nullptr);
}
