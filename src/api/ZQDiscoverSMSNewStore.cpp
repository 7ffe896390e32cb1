/*
 * Both methods go straight to the standard user defaults under one key, and a write is followed by
 * synchronize so that it is saved at once.
 */
#include "api/ZQDiscoverSMSNewStore.h"

#include "sys/UserDefaults.h"

ZQDiscoverSMSNewStore *ZQDiscoverSMSNewStore::shareInstance()
{
    return sys::Singleton<ZQDiscoverSMSNewStore>::instance();
}

bool ZQDiscoverSMSNewStore::isShow() const
{
    return sys::UserDefaults::standard().boolForKey(kNewKey);
}

void ZQDiscoverSMSNewStore::setShow(bool show)
{
    sys::UserDefaults &defaults = sys::UserDefaults::standard();
    defaults.setBool(show, kNewKey);
    defaults.synchronize();
}
