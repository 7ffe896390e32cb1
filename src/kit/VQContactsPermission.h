// The contacts requester: the app's pre-prompt, then the system's own request.
#pragma once

#include "kit/VQPermissionsCore.h"
#include "sys/Singleton.h"

class VQContactsPermission final : public VQBoolPermission {
    Q_OBJECT
public:
    static VQContactsPermission *sharedInstance();

    qint64 permissionType() const override { return VQPermissionTypeContacts; }
    qint64 authorizationStatus() const override;
    void actuallyAuthorize() override;

private:
    friend class sys::Singleton<VQContactsPermission>;
    VQContactsPermission() { liveOnMainThread(); }
};
