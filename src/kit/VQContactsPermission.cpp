/*
 * Supplies the contacts kind to the shared status and request helpers of VQBoolPermission, which
 * hold the completion and report the answer.
 */
#include "kit/VQContactsPermission.h"

#include "sys/Singleton.h"

VQContactsPermission *VQContactsPermission::sharedInstance()
{
    return sys::Singleton<VQContactsPermission>::instance();
}

qint64 VQContactsPermission::authorizationStatus() const
{
    return statusOf(vendor::PermissionKind::Contacts);
}

void VQContactsPermission::actuallyAuthorize()
{
    requestThroughSystem(vendor::PermissionKind::Contacts);
}
