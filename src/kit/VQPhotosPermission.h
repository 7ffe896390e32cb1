// The photo-library requester: the app's pre-prompt, then a walk over the library's groups,
// which makes the system ask.
#pragma once

#include "kit/VQPermissionsCore.h"
#include "sys/Singleton.h"

class VQPhotosPermission final : public VQBoolPermission {
    Q_OBJECT
public:
    static VQPhotosPermission *sharedInstance();

    qint64 permissionType() const override { return VQPermissionTypePhotos; }
    qint64 authorizationStatus() const override;
    // Completes on the library's callback thread: (true, null) on the first group the walk
    // answers, (false, system denied) when the library refuses.
    void actuallyAuthorize() override;

private:
    friend class sys::Singleton<VQPhotosPermission>;
    VQPhotosPermission() { liveOnMainThread(); }
};
