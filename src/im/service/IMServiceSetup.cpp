/*
 * Gives each of the three IM interfaces a lambda that asks for the shared ZQIMManager only when it
 * is called, so installing makes no facade, and uninstalling sets a null provider in each.
 */
#include "im/service/IMServiceSetup.h"

#include "im/service/ZQIMManager.h"

void IMServiceSetup::install()
{
    ZQIMManagerInterface::setProvider(
        []() -> ZQIMManagerInterface * { return ZQIMManager::shareInstance(); });
    ZQIMManagerAccountInterface::setProvider(
        []() -> ZQIMManagerAccountInterface * { return ZQIMManager::shareInstance(); });
    ZQIMManagerAutoResponseInterface::setProvider(
        []() -> ZQIMManagerAutoResponseInterface * { return ZQIMManager::shareInstance(); });
}

void IMServiceSetup::uninstall()
{
    ZQIMManagerInterface::setProvider(nullptr);
    ZQIMManagerAccountInterface::setProvider(nullptr);
    ZQIMManagerAutoResponseInterface::setProvider(nullptr);
}
