/*
 * Holds one process-wide pointer for each shell service and serves it through that interface's
 * static shared() and setShared(). The slots do not own what they point to: setShared() overwrites
 * the old value without deleting it, and null uninstalls. Each interface's destructor empties its
 * slot if the dying object is still the installed one.
 */
#include "shell/ShellInterfaces.h"

namespace {

// Null is a constant initialiser, so a service installed from another static object's constructor
// is not overwritten later.
SyncDataManagerInterface *g_shellSyncDataManager = nullptr;
HomeAdManagerInterface *g_shellHomeAdManager = nullptr;
URLActionRoutingInterface *g_shellRouting = nullptr;
ZQIMManagerLifeCycleInterface *g_shellIMLifeCycle = nullptr;

}  // namespace

SyncDataManagerInterface::~SyncDataManagerInterface()
{
    // Only the installed object clears the slot: if B was installed over A, deleting A leaves B in
    // place.
    if (g_shellSyncDataManager == this)
        g_shellSyncDataManager = nullptr;
}

SyncDataManagerInterface *SyncDataManagerInterface::shared()
{
    // Null before the first installation and again after the installed object is destroyed, so
    // callers have to check.
    return g_shellSyncDataManager;
}

void SyncDataManagerInterface::setShared(SyncDataManagerInterface *manager)
{
    g_shellSyncDataManager = manager;
}

HomeAdManagerInterface::~HomeAdManagerInterface()
{
    if (g_shellHomeAdManager == this)
        g_shellHomeAdManager = nullptr;
}

HomeAdManagerInterface *HomeAdManagerInterface::shared()
{
    return g_shellHomeAdManager;
}

void HomeAdManagerInterface::setShared(HomeAdManagerInterface *manager)
{
    g_shellHomeAdManager = manager;
}

URLActionRoutingInterface::~URLActionRoutingInterface()
{
    if (g_shellRouting == this)
        g_shellRouting = nullptr;
}

URLActionRoutingInterface *URLActionRoutingInterface::shared()
{
    return g_shellRouting;
}

void URLActionRoutingInterface::setShared(URLActionRoutingInterface *routing)
{
    g_shellRouting = routing;
}

ZQIMManagerLifeCycleInterface::~ZQIMManagerLifeCycleInterface()
{
    if (g_shellIMLifeCycle == this)
        g_shellIMLifeCycle = nullptr;
}

ZQIMManagerLifeCycleInterface *ZQIMManagerLifeCycleInterface::shared()
{
    return g_shellIMLifeCycle;
}

void ZQIMManagerLifeCycleInterface::setShared(ZQIMManagerLifeCycleInterface *facade)
{
    g_shellIMLifeCycle = facade;
}

namespace {

NewMessageSoundInterface *g_shellNewMessageSound = nullptr;

}  // namespace

NewMessageSoundInterface::~NewMessageSoundInterface()
{
    if (g_shellNewMessageSound == this)
        g_shellNewMessageSound = nullptr;
}

NewMessageSoundInterface *NewMessageSoundInterface::shared()
{
    return g_shellNewMessageSound;
}

void NewMessageSoundInterface::setShared(NewMessageSoundInterface *sound)
{
    g_shellNewMessageSound = sound;
}
