/*
 * Creates the one shared manager on first use and returns it.
 */
#include "pay/core/ZQPPayActionManager.h"

ZQPPayActionManager &ZQPPayActionManager::sharedInstance()
{
    static ZQPPayActionManager manager;
    return manager;
}
