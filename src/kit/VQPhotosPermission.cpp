#include "kit/VQPhotosPermission.h"

#include "vendor/PhotoLibrary.h"

VQPhotosPermission *VQPhotosPermission::sharedInstance()
{
    return sys::Singleton<VQPhotosPermission>::instance();
}

qint64 VQPhotosPermission::authorizationStatus() const
{
    return statusOf(vendor::PermissionKind::Photos);
}

void VQPhotosPermission::actuallyAuthorize()
{
    switch (authorizationStatus()) {
    case VQAuthorizationStatusDenied:
        complete(false, previouslyDeniedError());
        return;
    case VQAuthorizationStatusAuthorized:
        complete(true);
        return;
    default:
        break;
    }
    // The library answers the walk only once access is decided; its first answer is the
    // grant (the walk is stopped there: no group is needed).
    vendor::PhotoLibrary::shared().enumerateGroups(
        this,
        [this](const QString &, bool *stop) {
            *stop = true;
            complete(true);
        },
        [this](const sys::Error &error) { complete(false, systemDeniedError(error)); });
}
