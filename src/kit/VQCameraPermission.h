// The camera requester: the app's pre-prompt, then the system's request for video capture.
#pragma once

#include "kit/VQPermissionsCore.h"
#include "sys/Singleton.h"

class VQCameraPermission final : public VQBoolPermission {
    Q_OBJECT
public:
    static VQCameraPermission *sharedInstance();

    // The capture-device status exists from system 7 on; before it the camera is always open.
    static bool hasCaptureStatusQuery();

    qint64 permissionType() const override { return VQPermissionTypeCamera; }
    qint64 authorizationStatus() const override;
    // The system's answer arrives as (granted, null): its refusal carries no error.
    void actuallyAuthorize() override;

private:
    friend class sys::Singleton<VQCameraPermission>;
    VQCameraPermission() { liveOnMainThread(); }
};
