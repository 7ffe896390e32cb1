/*
 * Answers for the reminders resource by handing its permission kind to the shared status lookup
 * and system request of VQBoolPermission.
 */
#include "kit/VQRemindersPermission.h"

#include "sys/Singleton.h"

VQRemindersPermission *VQRemindersPermission::sharedInstance()
{
    return sys::Singleton<VQRemindersPermission>::instance();
}

qint64 VQRemindersPermission::authorizationStatus() const
{
    return statusOf(vendor::PermissionKind::Reminders);
}

void VQRemindersPermission::actuallyAuthorize()
{
    requestThroughSystem(vendor::PermissionKind::Reminders);
}
