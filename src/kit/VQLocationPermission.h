// The location requester: the app's pre-prompt, then the system's request for always or
// when-in-use access, as the info dictionary's usage descriptions allow.
#pragma once

#include "kit/VQPermissionsCore.h"
#include "sys/Singleton.h"

class VQLocationPermission final : public VQBoolPermission {
    Q_OBJECT
public:
    static inline const QString kAlwaysUsageKey
        = QStringLiteral("NSLocationAlwaysUsageDescription");
    static inline const QString kWhenInUseUsageKey
        = QStringLiteral("NSLocationWhenInUseUsageDescription");

    static VQLocationPermission *sharedInstance();

    qint64 permissionType() const override { return VQPermissionTypeLocation; }
    // When-in-use counts as authorized.
    qint64 authorizationStatus() const override;
    // Completes on the location service's delegate thread. Location updates this requester
    // starts stop as soon as the answer is in: it only needs the status.
    void actuallyAuthorize() override;

    // The answer of the location manager, as its delegate hears it.
    void didChangeAuthorizationStatus(vendor::PermissionStatus status);

protected:
    QString authorizeTitle() const override;

private:
    friend class sys::Singleton<VQLocationPermission>;
    VQLocationPermission() { liveOnMainThread(); }
    void startUpdates();
    void stopUpdates();

    bool _startedUpdates = false;
};
