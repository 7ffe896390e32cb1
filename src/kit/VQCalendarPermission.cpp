/*
 * Supplies the calendar kind to the shared status and request helpers of VQBoolPermission, which
 * hold the completion and report the answer.
 */
#include "kit/VQCalendarPermission.h"

#include "sys/Singleton.h"

VQCalendarPermission *VQCalendarPermission::sharedInstance()
{
    return sys::Singleton<VQCalendarPermission>::instance();
}

qint64 VQCalendarPermission::authorizationStatus() const
{
    return statusOf(vendor::PermissionKind::Calendar);
}

void VQCalendarPermission::actuallyAuthorize()
{
    requestThroughSystem(vendor::PermissionKind::Calendar);
}
