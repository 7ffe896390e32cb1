// The calendar requester: the app's pre-prompt, then the system's own request.
#pragma once

#include "kit/VQPermissionsCore.h"
#include "sys/Singleton.h"

class VQCalendarPermission final : public VQBoolPermission {
    Q_OBJECT
public:
    static VQCalendarPermission *sharedInstance();

    qint64 permissionType() const override { return VQPermissionTypeCalendar; }
    qint64 authorizationStatus() const override;
    void actuallyAuthorize() override;

private:
    friend class sys::Singleton<VQCalendarPermission>;
    VQCalendarPermission() { liveOnMainThread(); }
};
