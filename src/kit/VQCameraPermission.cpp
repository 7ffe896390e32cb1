/*
 * Answers the camera status and asks the system for access, passing the result to the completion
 * kept by VQBoolPermission.
 */
#include "kit/VQCameraPermission.h"

#include "sys/Device.h"
#include "sys/Dispatch.h"

VQCameraPermission *VQCameraPermission::sharedInstance()
{
    return sys::Singleton<VQCameraPermission>::instance();
}

bool VQCameraPermission::hasCaptureStatusQuery()
{
    return sys::Device::current().systemVersion().toFloat() >= 7;
}

// Without the status query this answers Authorized, so authorizeWithTitle completes with a grant
// and shows no pre-prompt.
qint64 VQCameraPermission::authorizationStatus() const
{
    if (!hasCaptureStatusQuery())
        return VQAuthorizationStatusAuthorized;
    return statusOf(vendor::PermissionKind::Camera);
}

void VQCameraPermission::actuallyAuthorize()
{
    // The answer is passed on to the main thread, so the caller's completion runs there.
    vendor::Permissions::shared().request(vendor::PermissionKind::Camera, this,
        [this](bool granted) { sys::dispatchMain(this, [this, granted] { complete(granted); }); });
}
