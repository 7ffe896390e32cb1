/*
 * Asks for location access and turns the system's answer into one call of the stored completion.
 * actuallyAuthorize chooses the request from the system version, the current status and the info
 * dictionary; the answer comes back through didChangeAuthorizationStatus, which stops the updates
 * started here before it completes. _startedUpdates records whether the running updates belong to
 * this object.
 */
#include "kit/VQLocationPermission.h"

#include "sys/Bundle.h"
#include "sys/Device.h"
#include "sys/Dispatch.h"
#include "sys/Format.h"
#include "sys/Logger.h"
#include "vendor/Location.h"

namespace {
const char *const kLocationPermissionLog = "permissions";
}

VQLocationPermission *VQLocationPermission::sharedInstance()
{
    return sys::Singleton<VQLocationPermission>::instance();
}

qint64 VQLocationPermission::authorizationStatus() const
{
    return statusOf(vendor::PermissionKind::Location);
}

QString VQLocationPermission::authorizeTitle() const
{
    return sys::format("\"%@\" 想要访问您的位置", appName());
}

void VQLocationPermission::startUpdates()
{
    // Another client may be running the shared service: only updates started here stop here.
    vendor::LocationService &service = vendor::LocationService::shared();
    if (service.isUpdating())
        return;
    service.startUpdates();
    // Set only after this object's own start, so stopUpdates can tell its updates from another
    // client's.
    _startedUpdates = true;
}

void VQLocationPermission::stopUpdates()
{
    // Clearing the flag while reading it makes a second stop do nothing, even when several answers
    // arrive.
    if (!std::exchange(_startedUpdates, false))
        return;
    vendor::LocationService::shared().stopUpdates();
}

void VQLocationPermission::actuallyAuthorize()
{
    vendor::Permissions &permissions = vendor::Permissions::shared();
    // The boolean is ignored and the status read afresh, because an undecided status must keep the
    // caller waiting rather than count as a refusal.
    auto answer = [this](bool) {
        didChangeAuthorizationStatus(
            vendor::Permissions::shared().status(vendor::PermissionKind::Location));
    };
    const bool modern = sys::Device::current().systemVersion().toFloat() >= 8;
    const vendor::PermissionStatus current = permissions.status(vendor::PermissionKind::Location);
    if (!modern || current != vendor::PermissionStatus::NotDetermined) {
        // Starting updates is what asks on older systems; a decided status is reported to the
        // new manager's delegate at once.
        startUpdates();
        permissions.request(vendor::PermissionKind::Location, this, answer);
        return;
    }
    // The always description is tried first, so when both are present the wider access is
    // requested.
    if (sys::Bundle::objectForInfoDictionaryKey(kAlwaysUsageKey).isNothing() == false) {
        permissions.request(vendor::PermissionKind::Location, this, answer);
    } else if (sys::Bundle::objectForInfoDictionaryKey(kWhenInUseUsageKey).isNothing() == false) {
        permissions.requestLocationWhenInUse(this, answer);
    } else {
        // The system would never ask without a usage description: say so rather than leave
        // the caller waiting.
        sys::logWarning(kLocationPermissionLog,
            "%@ and %@ are both missing from the info "
            "dictionary; location access cannot be asked",
            kAlwaysUsageKey, kWhenInUseUsageKey);
        // No request was made on this path, so the stored completion is released here with a
        // refusal.
        complete(false, systemDeniedError(sys::Error()));
    }
}

void VQLocationPermission::didChangeAuthorizationStatus(vendor::PermissionStatus status)
{
    sys::logInfo(kLocationPermissionLog, "Status is %@", QString::number(int(status)));
    switch (status) {
    case vendor::PermissionStatus::Restricted:
    case vendor::PermissionStatus::Denied:
        stopUpdates();
        complete(false, systemDeniedError(sys::Error()));
        break;
    case vendor::PermissionStatus::Authorized:
    case vendor::PermissionStatus::AuthorizedWhenInUse:
        stopUpdates();
        complete(true);
        break;
    // Nothing is decided yet: the completion stays stored and the updates go on until a later call
    // brings a decided status.
    case vendor::PermissionStatus::NotDetermined:
        break;
    }
}
