// The reminders requester: the app's pre-prompt, then the system's own request.
#pragma once

#include "kit/VQPermissionsCore.h"
#include "sys/Singleton.h"

class VQRemindersPermission final : public VQBoolPermission {
    Q_OBJECT
public:
    static VQRemindersPermission *sharedInstance();

    qint64 permissionType() const override { return VQPermissionTypeReminders; }
    qint64 authorizationStatus() const override;
    void actuallyAuthorize() override;

private:
    friend class sys::Singleton<VQRemindersPermission>;
    VQRemindersPermission() { liveOnMainThread(); }
};
